// The toolkit learns which window is active from the window system's focus events. When a dialog closes
// on a busy machine, the events of its closing can come in an order that leaves the toolkit believing no
// window of the program is active while the window system's focus is on one of them: the window then
// takes typing but its menus' shortcuts do nothing, until the user switches to another program and back.
// Once the toolkit has had no active window for a moment, the window system is asked where its focus is,
// and a window of the program that holds it is told so again.
#include "platform/ui/WindowFocus.h"
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace ui {
namespace {

// Longer than the window system takes to hand the focus from a closed dialog to the window under it.
constexpr int Settled = 250;

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The program's window that holds the window system's focus, if one does.
QWindow* windowWithTheFocus(xcb_connection_t* c) {
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
    std::free(reply);
    if (focus == XCB_NONE)
        return nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->handle() && xcb_window_t(window->winId()) == focus)
            return window;
    return nullptr;
}

// The focus event the window system sent once, sent to the window again; a window that a dialog blocks
// hands it on to the dialog, as it does the window system's own.
void tellItHasTheFocus(xcb_connection_t* c, const QWindow& window) {
    xcb_focus_in_event_t event{};
    event.response_type = XCB_FOCUS_IN;
    event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    event.event = xcb_window_t(window.winId());
    event.mode = XCB_NOTIFY_MODE_NORMAL;
    xcb_send_event(c, 0, event.event, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void checkOnceSettled() {
    QTimer::singleShot(Settled, qGuiApp, [] {
        if (QGuiApplication::focusWindow())
            return;
        xcb_connection_t* c = connection();
        if (const QWindow* window = c ? windowWithTheFocus(c) : nullptr)
            tellItHasTheFocus(c, *window);
    });
}

} // namespace

void FollowWindowSystemFocus() {
    static bool connected = false;
    if (connected || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    connected = true;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* window) {
        if (!window)
            checkOnceSettled();
    });
}

} // namespace ui
