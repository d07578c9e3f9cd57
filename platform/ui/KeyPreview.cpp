#include "platform/ui/KeyPreview.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyCodes.h"
#include <QApplication>
#include <QKeyEvent>

namespace ui {

KeyPreview::KeyPreview(QWidget& window) : QObject(&window), window_(&window) {
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    if (qApp)
        qApp->removeEventFilter(this);
}

// The key goes first to the widget with the focus and, when that one ignores it, to its parents: only
// the first delivery is previewed, so that one key press runs KeyDown once.
bool KeyPreview::isOurs(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || !(widget == window_ || window_->isAncestorOf(widget)))
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return focus ? widget == focus : widget == window_;
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !KeyDown || !isOurs(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    const int pressed = KeyCodeOf(*key);
    int keyCode = pressed;
    const int shift = ShiftOf(key->modifiers());
    const QPointer<QObject> target(watched);
    {
        HandlerScope scope;
        platform::Step([&] { KeyDown(keyCode, shift); });
    }
    // A handler that closed the window has taken the key with it.
    return !target || (pressed != 0 && keyCode == 0);
}

} // namespace ui
