#pragma once
// The outside programs: starting them with an argument list, waiting for them, and finding their
// windows. A program announces a window class by a file of that name in the presence folder holding its
// process id; the class is found while the file is there and the process lives.
#include <QString>
#include <QStringList>
#include <chrono>
#include <sys/types.h>

namespace xamdb {

using Millis = std::chrono::milliseconds;

// How long the library waits for the accounting program to become idle, for its message boxes and
// forms to go, and for the exporter to end. SOLVANTO_XAMDB_IDLE_MS, _FORMS_MS and _EXPORT_MS shorten
// them (tests).
struct WaitLimits {
    Millis idle{60'000};
    Millis forms{600'000};
    Millis exporter{1'800'000};
    static WaitLimits FromEnvironment();
};

// The presence folder: SOLVANTO_WINDOW_REGISTRY (tests), or kavo-windows in the user's own temporary
// root, which is checked as every use of that root checks it (raises 70 when it is not the user's
// alone). Never a folder that every user of the system shares.
QString WindowRegistry();
// The process of the user's own that shows a window of `windowClass`, or 0 when none does: a file
// naming another user's process counts for nothing.
pid_t FindWindow(const char* windowClass);
// The real user of process `pid`, as the kernel keeps it; uid_t(-1) when there is no such process. (The owner
// of its folder in /proc is root while the process may not be inspected, between a change of user and the
// next program it runs, whoever it belongs to.)
uid_t ProcessOwner(pid_t pid);
// Whether `pid` is a process of the user's own running `program` (a full path).
bool RunsProgram(pid_t pid, const QString& program);
// The close request (the process is asked to end), sent only when the process runs `program`.
void PostClose(pid_t pid, const QString& program);

// Starts `program` (a full path) with `args` in the current folder, in a new session, with nothing
// open but the standard streams; 0 when it could not be started.
pid_t Spawn(const QString& program, const QStringList& args);
// Waits until the process has announced its main window. False when it ended first or the limit
// passed.
bool WaitUntilIdle(pid_t pid, Millis limit);
// Waits until the process has ended; one that runs past the limit is stopped.
void WaitUntilEnded(pid_t pid, Millis limit);
// Waits while any of the classes is shown, looking every `step`, at most `limit`.
void WaitWhileShown(std::initializer_list<const char*> classes, Millis step, Millis limit);

// Starts a program and optionally waits for it. True when it was started (and, when asked, became idle).
bool RunProgram(const QString& program, const QStringList& args, bool waitIdle, bool waitEnded,
                const WaitLimits& limits);

} // namespace xamdb
