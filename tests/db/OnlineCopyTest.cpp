// Copies of a database made while another connection, standing for another copy of the program, goes
// on committing to it.
#include "tests/db/DbFixture.h"
#include <QFile>
#include <atomic>
#include <sqlite3.h>
#include <thread>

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
        DBEngine::SetBusyLimit(40);
    }
    void TearDown() override {
        StopCommitting();
        DBEngine::SetBusyLimit(busyLimit_);
        DbFixture::TearDown();
    }

    // The other copy: commits a row of its own every moment, each at once, until told to stop.
    void StartCommitting() {
        other_ = std::thread([this] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(db, 5000);
            sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
            while (!stop_) {
                if (sqlite3_exec(db, "INSERT INTO Contacts (FirstName) VALUES ('Other')", nullptr, nullptr,
                                 nullptr) == SQLITE_OK)
                    ++committed_;
                else
                    ++failed_;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            sqlite3_close_v2(db);
        });
    }
    void StopCommitting() {
        stop_ = true;
        if (other_.joinable())
            other_.join();
    }

    std::atomic<bool> stop_ = false;
    std::atomic<int> committed_ = 0, failed_ = 0;

private:
    std::thread other_;
    const int busyLimit_ = DBEngine::BusyLimit();
};

// A copy that the other copy's commits start over again and again gives up after a while instead of
// going on for ever, and leaves the older file of its name as it was; once they stop it gets through.
TEST_F(OnlineCopyTest, ACopyKeptStartingOverGivesUpAndLeavesTheOldFile) {
    const QString target = scratch("copy.mdb");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the older backup");
    }
    StartCommitting();
    while (committed_ < 5)
        std::this_thread::yield();
    EXPECT_EQ(ErrorNumber([&] { DBEngine::CopyDatabase(path(), target); }), 3260);
    StopCommitting();
    EXPECT_EQ(failed_, 0);
    EXPECT_FALSE(QFile::exists(target + ".part"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the older backup");
    old.close();

    DBEngine::CopyDatabase(path(), target);
    EXPECT_TRUE(DBEngine::IsSound(target));
    auto copy = DBEngine::OpenDatabase(target);
    EXPECT_EQ(
        copy->OpenRecordset("SELECT count(*) FROM Contacts WHERE FirstName = 'Other'")->Field(0).toLong(),
        committed_.load());
    EXPECT_EQ(copy->OpenRecordset("SELECT count(*) FROM Filler")->Field(0).toLong(), 800);
}

} // namespace
