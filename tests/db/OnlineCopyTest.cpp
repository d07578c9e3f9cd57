// Copies of a database made while another connection, standing for another copy of the program, commits
// to it between the copy's steps.
#include "platform/runtime/Waiting.h"
#include "tests/db/DbFixture.h"
#include <QFile>
#include <sqlite3.h>

using namespace dbtest;
using db::DBEngine;

namespace {

class OnlineCopyTest : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        // Far more pages than a step may copy within its share of the busy limit below.
        Open()->Execute("CREATE TABLE Filler (Text LONGTEXT)");
        Open()->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) "
                        "INSERT INTO Filler SELECT hex(randomblob(10000)) FROM n");
        DBEngine::SetBusyLimit(1);
        sqlite3_open_v2(path().toUtf8().constData(), &other_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(other_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        platform::SetWaitingHook({});
        sqlite3_close_v2(other_);
        DBEngine::SetBusyLimit(busyLimit_);
        DbFixture::TearDown();
    }

    // Between each two steps of the copy (where the windows would paint), the other copy commits a row
    // of its own while `committing` holds.
    void CommitBetweenSteps() {
        platform::SetWaitingHook({[this] {
                                      if (!committing)
                                          return;
                                      ++steps;
                                      if (sqlite3_exec(other_,
                                                       "INSERT INTO Contacts (FirstName) VALUES ('Other')",
                                                       nullptr, nullptr, nullptr) == SQLITE_OK)
                                          ++committed;
                                  },
                                  {}},
                                 std::chrono::milliseconds(0));
    }

    bool committing = true;
    int steps = 0, committed = 0;

private:
    sqlite3* other_ = nullptr;
    const int busyLimit_ = DBEngine::BusyLimit();
};

// A copy that the other copy's commits start over at every step gives up once started over more than
// twelve times instead of going on for ever, and leaves the older file of its name as it was; once they stop
// it gets through, with every row committed before.
TEST_F(OnlineCopyTest, ACopyKeptStartingOverGivesUpAndLeavesTheOldFile) {
    const QString target = scratch("copy.mdb");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the older backup");
    }
    CommitBetweenSteps();
    EXPECT_EQ(ErrorNumber([&] { DBEngine::CopyDatabase(path(), target); }), 3260);
    // A commit after each step but the last, each of which started the next step over: the thirteenth
    // start-over is one more than a copy takes.
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(committed, 13);
    EXPECT_EQ(testsupport::PartsBeside(target), QStringList());
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the older backup");
    old.close();

    committing = false;
    DBEngine::CopyDatabase(path(), target);
    EXPECT_TRUE(DBEngine::IsSound(target));
    auto copy = DBEngine::OpenDatabase(target);
    EXPECT_EQ(
        copy->OpenRecordset("SELECT count(*) FROM Contacts WHERE FirstName = 'Other'")->Field(0).toLong(),
        13);
    EXPECT_EQ(copy->OpenRecordset("SELECT count(*) FROM Filler")->Field(0).toLong(), 800);
}

} // namespace
