// Where the library looks for the accounting program's windows, and whom it signals: the user's own
// temporary root, never a folder all users share, and only the user's own accounting program.
#include "platform/runtime/Error.h"
#include "tests/xamdb/XamdbFixture.h"
#include "xamdb/Outside.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace xamdbtest {
namespace {

class RegistryTest : public XamdbTest {
protected:
    // A process that runs /bin/sleep; as another user's when `otherUser` and the test may make one.
    pid_t Sleeper(bool otherUser) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (otherUser && ::setuid(65534) != 0)
                ::_exit(1);
            ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            ::_exit(1);
        }
        sleepers_.push_back(pid);
        // Until it is the user it should be and runs sleep; one that could not become either has ended.
        const uid_t owner = otherUser ? 65534 : ::getuid();
        while (Lives(pid) && !(xamdb::ProcessOwner(pid) == owner && RunsSleep(pid)))
            std::this_thread::yield();
        EXPECT_TRUE(Lives(pid)) << "the sleeper did not start";
        return pid;
    }

    static bool RunsSleep(pid_t pid) {
        return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() ==
               QFileInfo(QStringLiteral("/bin/sleep")).canonicalFilePath();
    }

    static bool Lives(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

    void Announce(const char* windowClass, pid_t pid) const {
        WriteFile(registry_ + "/" + windowClass, QByteArray::number(pid));
    }

    void TearDown() override {
        for (const pid_t pid : sleepers_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        XamdbTest::TearDown();
    }

    std::vector<pid_t> sleepers_;
};

// Without a folder named for it, the registry is in the checked per-user root, wherever the runtime
// folder is or is not; a root that others may change is refused, not used.
TEST_F(RegistryTest, LivesInTheUsersOwnCheckedRoot) {
    SetEnv("SOLVANTO_WINDOW_REGISTRY", "");
    qunsetenv("SOLVANTO_WINDOW_REGISTRY");
    const QString tmp = scratch("tmp"), runtime = scratch("runtime");
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    SetEnv("TMPDIR", tmp.toUtf8());
    SetEnv("XDG_RUNTIME_DIR", "");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString root = tmp + QStringLiteral("/Kavo-%1/").arg(::getuid());
    EXPECT_EQ(xamdb::WindowRegistry(), root + "kavo-windows");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ::chmod(QFile::encodeName(root).constData(), 0777);
    try {
        xamdb::WindowRegistry();
        ADD_FAILURE() << "a root others may change was used";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, platform::err::PermissionDenied);
    }
    // The library reports it and looks no further.
    EXPECT_NE(Convert(), 0);
    EXPECT_FALSE(messages().isEmpty());

    SetEnv("XDG_RUNTIME_DIR", runtime.toUtf8());
    EXPECT_EQ(xamdb::WindowRegistry(), runtime + "/Kavo/kavo-windows");
}

// A window announced by a process of another user counts for nothing, and the close request goes only
// to the accounting program itself, not to whatever process of the user's the registry names.
TEST_F(RegistryTest, OnlyTheUsersOwnAccountingProgramIsSignalled) {
    const QString accounting = programDir_ + "/xantala.exe";
    const pid_t own = Sleeper(false);
    Announce("PeloFrame", own);
    EXPECT_EQ(xamdb::FindWindow("PeloFrame"), own);
    EXPECT_TRUE(xamdb::RunsProgram(own, "/bin/sleep"));
    EXPECT_FALSE(xamdb::RunsProgram(own, accounting));
    xamdb::PostClose(own, accounting);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Lives(own));

    // Through the library: the exporter cannot start, and the "running" program is not the accounting
    // program, so nothing is closed.
    QFile::remove(appPath() + "export.exe");
    EXPECT_EQ(Convert(), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Lives(own));

    const pid_t other = ::getuid() == 0 ? Sleeper(true) : 1;
    Announce("PeloFrame", other);
    EXPECT_EQ(xamdb::FindWindow("PeloFrame"), 0);
    EXPECT_FALSE(xamdb::RunsProgram(other, "/bin/sleep"));
}

} // namespace
} // namespace xamdbtest
