/*
 * Checks when a program may expect to find a D-Bus session bus, and what it notes in its
 * environment when it cannot. The decision is first tested as a plain function of its clues, then
 * through the real environment variables. The note must stay within this process: started programs
 * get the environment without it.
 */
#include "platform/shell/SessionBus.h"
#include "platform/shell/Launch.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SessionBus, MayBeFoundUnlessNothingCouldGiveOne) {
    struct Case {
        const char* label;
        shell::SessionBusClues clues;
        bool mayBeFound;
    };
    // The clues are, in order, the address, whether the user's socket exists, the display and
    // whether there is a launcher. Only a display with none of the other three gives false.
    const Case cases[] = {
        {"an address given", {"unix:path=/run/user/1000/bus", false, ":0", false}, true},
        {"the user's bus socket", {"", true, ":0", false}, true},
        {"no display: the library gives up by itself", {"", false, "", false}, true},
        {"a launcher to ask", {"", false, ":0", true}, true},
        {"a display, but nothing to ask", {"", false, ":0", false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(shell::SessionBusMayBeFound(c.clues), c.mayBeFound);
    }
}

// A session with a display but no bus and no launcher: the program notes so for itself, and the programs
// it starts see the environment as it was.
TEST(SessionBus, NotedForThisProgramOnlyWhereNoneCanBeFound) {
    // The launcher at this fixed path would be found even with PATH emptied.
    if (QFileInfo(QStringLiteral("/usr/bin/dbus-launch")).isExecutable())
        GTEST_SKIP() << "this machine has the bus launcher";
    QTemporaryDir runtime, emptyPath;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("DISPLAY", ":99");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    shell::NoteMissingSessionBus();
    // PATH is put back before RunProgram below has to find sh.
    qputenv("PATH", path);

    // This path is no socket, so connecting to it fails without a search for a bus.
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/dev/null");
    EXPECT_FALSE(shell::ChildEnvironment().contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
    // The expansion gives "set" even for an empty variable, so the shell ends with 0 only if the
    // variable is absent altogether.
    EXPECT_EQ(shell::RunProgram("sh", {"-c", "test -z \"${DBUS_SESSION_BUS_ADDRESS+set}\""}, 5000), 0)
        << "a started program looks for the bus as it would have";
}

TEST(SessionBus, LeftAloneWhereOneIsGiven) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
    shell::NoteMissingSessionBus();
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");
    EXPECT_EQ(shell::ChildEnvironment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
              QStringLiteral("unix:path=/run/user/1000/bus"));
}

} // namespace
