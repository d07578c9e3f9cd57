#pragma once
// The window manager of a real display (a test run under xvfb-run with openbox): whether one runs, and the
// requests a user makes of it with a title bar's buttons, a task bar or Alt+Tab. It answers them in its
// own time; a test waits for what it does (QTest::qWaitFor).
class QWidget;

namespace testsupport {

// Whether a window manager manages the display, waiting a few seconds for one that is starting; false
// offscreen.
bool WindowManagerRuns();
// Whether this run was started under one (ctest's ...UnderWindowManager tests): there, a test that finds
// none fails rather than skips.
bool WindowManagerWanted();

// Asks the window manager to minimise the window, as its minimise button does. It minimises the window's
// whole family: a dialog together with the window it belongs to.
void AskToMinimise(const QWidget& window);
// Asks it to bring the window back and make it the active one, as a task bar or Alt+Tab does; a
// minimised family comes back with it.
void AskToActivate(const QWidget& window);

// The state of the window as the window manager has made it: whether it is minimised, whether it shows.
// The toolkit may learn of a change before the window manager is through with it.
bool ManagedMinimised(const QWidget& window);
bool ManagedNormal(const QWidget& window);
// Whether the window manager names the window as the active one (_NET_ACTIVE_WINDOW).
bool ManagedActive(const QWidget& window);
// Whether the display sends the keys typed to the window: it has the display's input focus.
bool HasDisplayFocus(const QWidget& window);
// Waits until the window manager has dealt with every request the program has made of it so far (a
// window it was asked to activate is active by then): it answers a request sent after them in turn. True
// at once where none runs.
bool WindowManagerCaughtUp();
// Types keys (in xdotool's names: "ctrl+m") through the display, to whatever window has its input focus, as
// the user's keyboard does.
void TypeOnDisplay(const char* keys);
// The window the window manager keeps `window` over and minimises with it (WM_TRANSIENT_FOR): the native
// id of the window it belongs to, 0 when none is set.
unsigned long TransientFor(const QWidget& window);

} // namespace testsupport
