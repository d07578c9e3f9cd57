/*
 * Switches the mouse pointer between busy and default, and centres windows and controls in a
 * parent, a window or the primary screen. The centring functions differ only in the area they
 * measure; one shared template does the placing and ignores failures.
 */
#include "core/ThreeD.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include <QGuiApplication>
#include <QScreen>

namespace ThreeD {

namespace {
// Left and Top are set one at a time, so that one failing still lets the other happen.
template <class T> void centre(T& item, double areaWidth, double areaHeight) {
    // In an area 10000 wide, an item 4000 wide gets Left 3000; an item wider than the area gets a
    // negative Left.
    platform::TrySilently([&] { item.SetLeft(areaWidth / 2 - item.Width() / 2); });
    platform::TrySilently([&] { item.SetTop(areaHeight / 2 - item.Height() / 2); });
}
} // namespace

void BusyPointer() {
    ui::SetMousePointer(ui::vbHourglass);
}
void DefaultPointer() {
    ui::SetMousePointer(ui::vbDefault);
}

void CenterInParent(ui::Form& parent, ui::Form& window) {
    centre(window, parent.ScaleWidth(), parent.ScaleHeight());
}

void CenterControl(ui::Form& window, ui::Control& control) {
    centre(control, window.ScaleWidth(), window.ScaleHeight());
}

void CenterOnScreen(ui::Form& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    centre(window, ui::toTwips(screen->size().width()), ui::toTwips(screen->size().height()));
}

} // namespace ThreeD
