#include "tests/support/WindowManager.h"
#include "tests/support/UserInput.h"
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <array>
#include <cstring>
#include <vector>
#ifdef SOLVANTO_TEST_XCB
#include <xcb/xcb.h>
#endif

namespace testsupport {

bool WindowManagerWanted() {
    return !qEnvironmentVariableIsEmpty("SOLVANTO_TEST_WM");
}

#ifdef SOLVANTO_TEST_XCB

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A window's property of this type as 32-bit values, at most `count` of them; none when it has none.
std::vector<uint32_t> propertyValues(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, uint32_t count = 1) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, property, type, 0, count);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    std::vector<uint32_t> values;
    if (reply) {
        const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(first, first + xcb_get_property_value_length(reply) / int(sizeof(uint32_t)));
    }
    std::free(reply);
    return values;
}

// A window manager that follows the desktop's conventions names its own window on the root window.
bool managed(xcb_connection_t* c) {
    return propertyValues(c, root(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).size() == 1;
}

// A request about a window, sent to the root window for the window manager, as the desktop's tools send it.
void ask(xcb_connection_t* c, xcb_window_t window, const char* request, std::array<uint32_t, 5> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(c, request);
    std::memcpy(message.data.data32, data.data(), sizeof(message.data.data32));
    xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

void ask(const QWidget& window, const char* request, std::array<uint32_t, 5> data) {
    if (xcb_connection_t* c = connection())
        ask(c, xcb_window_t(window.window()->winId()), request, data);
}

// The first 32-bit value of a window's property of this type, 0 when it has none.
uint32_t firstValue(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    const std::vector<uint32_t> values = propertyValues(c, window, property, type);
    return values.empty() ? 0 : values.front();
}

// The window's WM_STATE, which the window manager sets once it has shown (1) or minimised (3) it; 0 when
// it has set none.
uint32_t managedState(const QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c || !window.window()->internalWinId())
        return 0;
    const xcb_atom_t wmState = atom(c, "WM_STATE");
    return firstValue(c, xcb_window_t(window.window()->internalWinId()), wmState, wmState);
}

} // namespace

unsigned long TransientFor(const QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c || !window.window()->internalWinId())
        return 0;
    return firstValue(c, xcb_window_t(window.window()->internalWinId()), XCB_ATOM_WM_TRANSIENT_FOR,
                      XCB_ATOM_WINDOW);
}

bool ManagedActive(const QWidget& window) {
    xcb_connection_t* c = connection();
    const WId id = window.window()->internalWinId();
    return c && id &&
           firstValue(c, root(c), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW) == xcb_window_t(id);
}

bool HasDisplayFocus(const QWidget& window) {
    xcb_connection_t* c = connection();
    const WId id = window.window()->internalWinId();
    if (!c || !id)
        return false;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool focused = reply && reply->focus == xcb_window_t(id);
    std::free(reply);
    return focused;
}

bool ManagedMinimised(const QWidget& window) {
    return managedState(window) == 3;
}

bool ManagedNormal(const QWidget& window) {
    return managedState(window) == 1;
}

bool WindowManagerRuns() {
    xcb_connection_t* c = connection();
    return c && QTest::qWaitFor([c] { return managed(c); }, 10000);
}

void AskToMinimise(const QWidget& window) {
    constexpr uint32_t IconicState = 3;
    ask(window, "WM_CHANGE_STATE", {IconicState, 0, 0, 0, 0});
}

void AskToActivate(const QWidget& window) {
    constexpr uint32_t FromTaskBar = 2;
    ask(window, "_NET_ACTIVE_WINDOW", {FromTaskBar, XCB_CURRENT_TIME, 0, 0, 0});
}

// The program's requests and this one travel on the same connection, so the window manager receives them
// in that order. It answers a request for the frame extents of a window it does not manage (a new one,
// never shown) by setting them on it.
bool WindowManagerCaughtUp() {
    xcb_connection_t* c = connection();
    if (!c || !managed(c))
        return true;
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root(c), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    ask(c, probe, "_NET_REQUEST_FRAME_EXTENTS", {0, 0, 0, 0, 0});
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const bool answered = QTest::qWaitFor(
        [&] { return !propertyValues(c, probe, extents, XCB_ATOM_CARDINAL, 4).empty(); }, Patience);
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return answered;
}

#else

bool WindowManagerRuns() {
    return false;
}
unsigned long TransientFor(const QWidget&) {
    return 0;
}
void AskToMinimise(const QWidget&) {}
bool ManagedMinimised(const QWidget&) {
    return false;
}
bool ManagedNormal(const QWidget&) {
    return false;
}
void AskToActivate(const QWidget&) {}
bool ManagedActive(const QWidget&) {
    return false;
}
bool HasDisplayFocus(const QWidget&) {
    return false;
}
bool WindowManagerCaughtUp() {
    return true;
}

#endif

void TypeOnDisplay(const char* keys) {
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
}

} // namespace testsupport
