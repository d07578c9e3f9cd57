// Rows written many at a time in one transaction, each step reporting its failure and going on as the
// program's procedures do, under a disk that fills up or fails.
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include "tests/fulldisk/Faults.h"
#include "tests/support/TestEnv.h"
#include <QFile>
#include <optional>

namespace {

using fulldisk::Fault;
using platform::Step;

// Each run starts from the same two-row database, kept aside as before.mdb, and what the steps
// report is gathered in reported_. The vfs member exists before SetUp runs, so the database is
// created through it too.
class RowWriterFaultTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        path_ = scratch("rows.mdb");
        auto database = db::DBEngine::CreateDatabase(path_);
        database->Execute("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(50) COLLATE "
                          "NOCASE, Amount CURRENCY)");
        database->Execute("INSERT INTO Items (Name, Amount) VALUES ('old one', 1), ('old two', 2)");
        database->Close();
        ASSERT_TRUE(QFile::copy(path_, scratch("before.mdb")));
        platform::SetReporter([this](const platform::Error& e) {
            reported_ << QString::number(e.number) + ' ' + e.description;
        });
    }

    void TearDown() override {
        // The reporter captures this, so it must be replaced before the fixture is destroyed.
        platform::SetReporter({});
        TestEnv::TearDown();
    }

    void Restore() {
        fulldisk::PutBack(scratch("before.mdb"), path_);
        reported_.clear();
    }

    // 1,000 rows in one transaction on `database`, each step reported on its own.
    static void WriteRows(db::Database& database) {
        std::optional<db::Transaction> transaction;
        // A failed start has been reported by then; going on would write rows outside the
        // transaction.
        if (!Step([&] { transaction.emplace(database); }))
            return;
        std::optional<db::RowWriter> writer;
        Step([&] { writer.emplace(database, "Items", QStringList{"Name", "Amount"}); });
        // A failed Add does not end the loop: the later steps and the commit still run, and the
        // test demands that they neither report again nor store a row. If the writer could not be
        // made, the optional is empty and the loop is skipped.
        for (int i = 0; i < 1000 && writer; ++i)
            Step([&] { writer->Add({platform::Value(QString("new item %1").arg(i)), platform::Value(i)}); });
        if (writer)
            Step([&] { writer->Flush(); });
        writer.reset();
        Step([&] { transaction->Commit(); });
    }

    long Count() const {
        auto database = db::DBEngine::OpenDatabase(path_);
        return database->OpenRecordset("SELECT count(*) FROM Items")->Field(0).toLong();
    }

    QString path_;
    QStringList reported_;
    fulldisk::FaultVfs vfs;
};

TEST_F(RowWriterFaultTest, TheRowsGoInAllOrNoneTheFailureIsToldOnceAndTheDatabaseWorksOn) {
    Restore();
    vfs.Heal();
    // This run without faults measures the growth and the flushes from which the faults are
    // placed; 2 old rows and 1000 new ones make 1002.
    WriteRows(*db::DBEngine::OpenDatabase(path_));
    ASSERT_EQ(Count(), 1002);
    for (const Fault& fault : fulldisk::FaultsAcross(vfs.Peak(), vfs.Growths(), vfs.Syncs())) {
        SCOPED_TRACE(fault.label.toStdString());
        Restore();
        auto database = db::DBEngine::OpenDatabase(path_);
        // Set once the database is open, so that the counting begins with the writing.
        fault.Inject(vfs);
        WriteRows(*database);
        EXPECT_TRUE(vfs.Struck());
        // Struck is read before this because Heal clears it, and the checks below need a disk
        // without faults.
        vfs.Heal();
        ASSERT_EQ(reported_.size(), 1) << reported_.join('\n').toStdString();
        EXPECT_TRUE(reported_[0].startsWith(fault.Message())) << reported_[0].toStdString();
        EXPECT_TRUE(db::DBEngine::IsSound(path_));
        // Just the two rows from SetUp; the insert below makes them 3.
        EXPECT_EQ(Count(), 2);
        // The same database, with the disk well again, writes as before.
        database->Execute("INSERT INTO Items (Name) VALUES ('after')");
        database->Close();
        EXPECT_EQ(Count(), 3);
    }
}

} // namespace
