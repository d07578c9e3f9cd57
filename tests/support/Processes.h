#pragma once
// Whether the processes that a stand-in program started have ended.
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace testsupport {

// The process ids a stand-in wrote into `file`, separated by white space; none when it did not get that far.
inline QList<pid_t> PidsIn(const QString& file) {
    QFile f(file);
    QList<pid_t> pids;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& word : f.readAll().simplified().split(' '))
            if (const int pid = word.toInt(); pid > 1)
                pids << pid_t(pid);
    return pids;
}

// Whether process `pid` runs. One that has ended but was not reaped (a zombie) counts as ended: an orphan
// waits for the first process of the system to reap it, which in a container may never happen.
inline bool Runs(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')'); // the state follows the name, which may hold anything
    return name >= 0 && name + 2 < line.size() && line[name + 2] != 'Z' && line[name + 2] != 'X';
}

// Waits some seconds for process `pid` to end, since a killed process takes a moment to go on a busy
// machine. False when it still runs; it is killed then, so that a failing test leaves nothing running.
inline bool HasEnded(pid_t pid) {
    QElapsedTimer timer;
    timer.start();
    while (Runs(pid)) {
        if (timer.elapsed() > 10000) {
            ::kill(pid, SIGKILL);
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

} // namespace testsupport
