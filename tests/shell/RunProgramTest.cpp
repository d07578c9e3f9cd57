#include "platform/shell/Launch.h"
#include <QElapsedTimer>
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

} // namespace
