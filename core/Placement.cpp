#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/StatusBar.h"

namespace Solvanto_Source {

void SetStatusText(const QString& text) {
    if (text.isEmpty() && ui::MousePointer() == ui::vbHourglass)
        return;
    ui::MdiFrame* frame = ui::MainFrame();
    ui::StatusBar* bar = frame ? frame->StatusPanelBar() : nullptr;
    ui::StatusPanel* panel = bar ? bar->Find(QStringLiteral("DOING")) : nullptr;
    if (!panel)
        return;
    panel->SetText(text);
    ui::DoEvents();
}

void CenterChild(ui::Form& window) {
    platform::TrySilently([&] {
        ui::MdiFrame* frame = ui::MainFrame();
        if (frame && frame->WindowState() != ui::vbMinimized && frame->AutoCenterChildren())
            ThreeD::CenterInParent(*frame, window);
    });
}

void HideForm(ui::Form& window) {
    window.Hide();
    ui::DoEvents();
}

} // namespace Solvanto_Source

namespace WINDOWS {

namespace {

// Positions and sizes are kept as the text of a single-precision number.
QString singleText(double value) {
    return vb::CStr(platform::Value(double(float(value))));
}
double single(const QString& text) {
    return double(float(vb::CDbl(platform::Value(text))));
}

void savePosition(ui::Form& window) {
    const QString name = window.Name();
    const int state = window.WindowState();
    platform::Step([&] { Registry::SaveSetting(name + "WindowState", QString::number(state)); });
    if (state == ui::vbMaximized)
        return;
    // A minimised window is kept where it comes back to, not as the bar it is minimised to: it opens again
    // in its normal place and size.
    const ui::Form::Placement at = window.NormalPlacement();
    platform::Step([&] { Registry::SaveSetting(name + "Top", singleText(at.top)); });
    platform::Step([&] { Registry::SaveSetting(name + "Left", singleText(at.left)); });
    platform::Step([&] { Registry::SaveSetting(name + "Width", singleText(at.width)); });
    platform::Step([&] { Registry::SaveSetting(name + "Height", singleText(at.height)); });
}

// A child of the frame reads its state as a number with the default 2; one that cannot be read
// counts as maximised. Other windows are maximised only when "2" itself is stored.
bool storedMaximised(ui::Form& window) {
    const QString key = window.Name() + "WindowState";
    bool maximised = window.MDIChild();
    platform::Step([&] {
        maximised = window.MDIChild() ? vb::CDbl(platform::Value(Registry::GetSetting(key, "2"))) == 2
                                      : Registry::GetSetting(key) == QLatin1String("2");
    });
    return maximised;
}

// The stored normal place, in the normal state: a maximised window cannot be moved. The stored size is the
// window's own, as the user left it; a window that can't be that small widens itself, and is kept inside
// the work area.
void placeAsStored(ui::Form& window, const QString& top) {
    const QString name = window.Name();
    platform::Step([&] { window.SetWindowState(ui::vbNormal); });
    platform::Step([&] { window.SetTop(single(top)); });
    platform::Step([&] { window.SetLeft(single(Registry::GetSetting(name + "Left"))); });
    platform::Step([&] { window.SetWidth(single(Registry::GetSetting(name + "Width"))); });
    platform::Step([&] { window.SetHeight(single(Registry::GetSetting(name + "Height"))); });
    window.KeepSizeAsSet();
    window.KeepInsideWorkArea();
}

void restorePosition(ui::Form& window) {
    const QString name = window.Name();
    QString top;
    platform::Step([&] { top = Registry::GetSetting(name + "Top"); });
    // A window that opens maximised comes back to its stored normal place when it is restored.
    if (storedMaximised(window)) {
        if (!top.isEmpty() && window.MDIChild())
            placeAsStored(window, top);
        platform::Step([&] { window.SetWindowState(ui::vbMaximized); });
        return;
    }
    if (top.isEmpty()) {
        ThreeD::CenterOnScreen(window);
        return;
    }
    placeAsStored(window, top);
}

} // namespace

void SaveRestoreFormPosition(ui::Form& window, bool save) {
    if (save)
        savePosition(window);
    else
        restorePosition(window);
}

} // namespace WINDOWS
