#include "platform/shell/SessionBus.h"
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

namespace shell {
namespace {

const char* const BusAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// A path that is never a socket: connecting is refused at once.
const char* const RefusingAddress = "unix:path=/dev/null";
// Where the bus library looks for its launcher before it searches the PATH.
const char* const LauncherInstallPath = "/usr/bin/dbus-launch";

bool& Noted() {
    static bool noted = false;
    return noted;
}

bool IsSocket(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISSOCK(info.st_mode);
}

SessionBusClues CluesOfThisSession() {
    SessionBusClues clues;
    clues.busAddress = qEnvironmentVariable(BusAddressVariable);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    clues.userBusSocket = !runtime.isEmpty() && IsSocket(runtime + QStringLiteral("/bus"));
    clues.display = qEnvironmentVariable("DISPLAY");
    clues.launcherInstalled = QFileInfo(QString::fromLatin1(LauncherInstallPath)).isExecutable() ||
                              !QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty();
    return clues;
}

} // namespace

bool SessionBusMayBeFound(const SessionBusClues& clues) {
    if (!clues.busAddress.isEmpty() || clues.userBusSocket)
        return true;
    // Without a display the library gives up without the fork; with one it forks to run the launcher.
    return clues.display.isEmpty() || clues.launcherInstalled;
}

void NoteMissingSessionBus() {
    if (SessionBusMayBeFound(CluesOfThisSession()))
        return;
    qputenv(BusAddressVariable, RefusingAddress);
    Noted() = true;
}

QProcessEnvironment ChildEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (Noted())
        environment.remove(QString::fromLatin1(BusAddressVariable));
    return environment;
}

} // namespace shell
