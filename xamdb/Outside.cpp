/*
 * Starts outside programs, watches them by polling, and finds running ones through files that hold
 * a process id. Spawn hands back a process id, and the waits ask about that id again and again
 * through PollUntil until a condition holds or a time limit passes. A process id read from a file
 * counts only after its owner and its life have been checked against the kernel's data in /proc.
 * RunProgram ties the start and the waits together.
 */
#include "xamdb/Outside.h"
#include "platform/shell/TempFiles.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace xamdb {

namespace {

constexpr Millis kPoll{50};
constexpr Millis kStopGrace{2'000};

// Unset, non-numeric or negative text gives the fallback, while 0 is accepted: "1500" gives 1500
// ms, "2s" and "-5" give the fallback.
Millis EnvMillis(const char* name, Millis fallback) {
    bool ok = false;
    const long long value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && value >= 0 ? Millis(value) : fallback;
}

// Alive and not a zombie; a child of ours that has ended is reaped on the way.
bool ProcessLives(pid_t pid) {
    // kill and waitpid take zero and negative ids as process groups, so these must not reach them.
    if (pid <= 0)
        return false;
    ::waitpid(pid, nullptr, WNOHANG);
    // EPERM means the process exists but may not be signalled, so it still counts as alive.
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold ")", so the state letter is
    // sought after the last one: in "412 (a) b) Z 1" it is the Z two places on.
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

// True once the child has ended (and is reaped).
bool Ended(pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // ECHILD counts as ended because ProcessLives, reached through FindWindow, may have reaped the
    // child first. The id must therefore be a child of this process; any other id would look ended
    // at once.
    return r == pid || (r < 0 && errno == ECHILD);
}

// The condition is tested before the clock, so a limit of 0 still gets one look. The wait can
// overrun the limit by about one step.
template <typename Done> bool PollUntil(Done done, Millis limit, Millis step = kPoll) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(step);
    }
}

} // namespace

WaitLimits WaitLimits::FromEnvironment() {
    WaitLimits limits;
    limits.idle = EnvMillis("SOLVANTO_XAMDB_IDLE_MS", limits.idle);
    limits.forms = EnvMillis("SOLVANTO_XAMDB_FORMS_MS", limits.forms);
    limits.exporter = EnvMillis("SOLVANTO_XAMDB_EXPORT_MS", limits.exporter);
    return limits;
}

QString WindowRegistry() {
    const QString named = qEnvironmentVariable("SOLVANTO_WINDOW_REGISTRY");
    if (!named.isEmpty())
        return named;
    return shell::TempRoot() + QStringLiteral("kavo-windows");
}

uid_t ProcessOwner(pid_t pid) {
    if (pid <= 0)
        return uid_t(-1);
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The first number after "Uid:" is the real user; strtoul skips the tab before it and stops at
    // the next one.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Uid:", 0) == 0)
            return uid_t(std::strtoul(line.c_str() + 4, nullptr, 10));
    return uid_t(-1);
}

namespace {

// Whether the process belongs to the user who runs the library.
bool IsOwnProcess(pid_t pid) {
    return ProcessOwner(pid) == ::getuid();
}

} // namespace

// A missing file, text that is not a number, another user's process and a dead process all give 0,
// so a file left behind by an ended program shows no window.
pid_t FindWindow(const char* windowClass) {
    QFile file(WindowRegistry() + QLatin1Char('/') + QLatin1String(windowClass));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const long pid = file.read(32).trimmed().toLong(&ok);
    return ok && pid > 0 && IsOwnProcess(pid_t(pid)) && ProcessLives(pid_t(pid)) ? pid_t(pid) : 0;
}

// Both paths are resolved through symbolic links before they are compared. An unresolved path
// comes back empty, and the empty test keeps two such paths from matching.
bool RunsProgram(pid_t pid, const QString& program) {
    if (!IsOwnProcess(pid))
        return false;
    const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
    return !running.isEmpty() && running == QFileInfo(program).canonicalFilePath();
}

void PostClose(pid_t pid, const QString& program) {
    if (RunsProgram(pid, program))
        ::kill(pid, SIGTERM);
}

pid_t Spawn(const QString& program, const QStringList& args) {
    const QByteArray path = QFile::encodeName(program);
    if (::access(path.constData(), X_OK) != 0)
        return 0;
    std::vector<QByteArray> storage{path};
    for (const QString& arg : args)
        storage.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    // The pointers are taken once storage is complete and stay good only while it lives, which
    // covers the posix_spawn call.
    for (QByteArray& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, path.constData(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns its error number directly, and pid has meaning only when that is 0.
    return rc == 0 ? pid : 0;
}

// The condition also holds when the process ends, so a program that dies early does not use up the
// whole limit; the flag then tells the two outcomes apart.
bool WaitUntilIdle(pid_t pid, Millis limit) {
    bool ended = false;
    const bool idle = PollUntil(
        [&] {
            ended = Ended(pid);
            return ended || FindWindow("PeloFrame") != 0;
        },
        limit);
    return idle && !ended;
}

// Escalates from waiting to SIGTERM, then after kStopGrace to SIGKILL. The last waitpid blocks so
// that the killed child is reaped.
void WaitUntilEnded(pid_t pid, Millis limit) {
    if (PollUntil([pid] { return Ended(pid); }, limit))
        return;
    ::kill(pid, SIGTERM);
    if (PollUntil([pid] { return Ended(pid); }, kStopGrace))
        return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

void WaitWhileShown(std::initializer_list<const char*> classes, Millis step, Millis limit) {
    PollUntil(
        [&] {
            // All classes must be absent in the same pass; one that is still found makes the whole
            // list be looked at again after the step.
            for (const char* windowClass : classes)
                if (FindWindow(windowClass))
                    return false;
            return true;
        },
        limit, step);
}

// When the idle wait fails, the process is neither stopped nor waited for. The wait for the end
// does not change the result.
bool RunProgram(const QString& program, const QStringList& args, bool waitIdle, bool waitEnded,
                const WaitLimits& limits) {
    const pid_t pid = Spawn(program, args);
    if (pid == 0)
        return false;
    if (waitIdle && !WaitUntilIdle(pid, limits.idle))
        return false;
    if (waitEnded)
        WaitUntilEnded(pid, limits.exporter);
    return true;
}

} // namespace xamdb
