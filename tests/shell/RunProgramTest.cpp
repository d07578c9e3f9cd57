#include "platform/shell/Launch.h"
#include "tests/support/Processes.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RunProgram, GivesTheExitCodeOrMinusOne) {
    struct Case {
        const char* program;
        QStringList args;
        int timeoutMs;
        int result;
    };
    const Case cases[] = {
        {"sh", {"-c", "exit 0"}, 5000, 0},
        {"sh", {"-c", "exit 7"}, 5000, 7},
        {"sh", {"-c", "kill -9 $$"}, 5000, -1},
        {"no-such-program-here", {}, 5000, -1},
        {"sleep", {"600"}, 100, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(shell::RunProgram(c.program, c.args, c.timeoutMs), c.result);
        // Far above what any case needs on a busy machine, far below the ten minutes of the one that runs on.
        EXPECT_LT(timer.elapsed(), 120000) << "a program that runs too long is not waited for";
    }
}

// A program past its limit is killed with the programs it started, as a launcher script's real program.
TEST(RunProgram, AProgramPastItsLimitIsKilledWithAllItStarted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString launcher = dir.filePath("launcher.sh"), pids = dir.filePath("pids");
    QFile script(launcher);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("sleep 600 &\necho $$ $! > \"$1\"\nexec sleep 600\n");
    script.close();
    // The limit has to pass once the script has started its program, which a busy machine may be slow to do.
    for (int limitMs = 250; testsupport::PidsIn(pids).size() < 2; limitMs *= 4) {
        ASSERT_LT(limitMs, 60000) << "the script never started its program";
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(shell::RunProgram("/bin/sh", {launcher, pids}, limitMs), -1);
        EXPECT_LT(timer.elapsed(), limitMs + 120000) << "killed, the programs are not waited for long";
    }
    for (const pid_t pid : testsupport::PidsIn(pids)) {
        SCOPED_TRACE(pid);
        EXPECT_TRUE(testsupport::HasEnded(pid));
    }
}

// Without a limit it waits as long as the program runs; what a program that ends leaves running is not
// RunProgram's to end.
TEST(RunProgram, AProgramThatEndsLeavesWhatItStartedRunning) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pids = dir.filePath("pids");
    EXPECT_EQ(shell::RunProgram("/bin/sh", {"-c", "sleep 600 & echo $! > \"$0\"; exit 3", pids}, -1), 3);
    const QList<pid_t> started = testsupport::PidsIn(pids);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(testsupport::Runs(started[0]));
    ::kill(started[0], SIGKILL);
}

} // namespace
