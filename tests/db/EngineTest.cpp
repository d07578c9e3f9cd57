// Opening, closing, repair and compaction of database files.
#include "tests/db/DbFixture.h"
#include <QDir>
#include <QFile>
#include <sqlite3.h>

using namespace dbtest;
using db::DBEngine;

namespace {

class EngineTest : public DbFixture {
protected:
    void WriteFile(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        // A failed ASSERT in a helper returns from the helper only; the calling test is marked
        // failed but goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Overwrites one page in the middle of the file, as a damaged disk would.
    void DamagePage(int page) {
        QFile f(path());
        // ReadWrite keeps the existing contents, whereas WriteOnly alone would truncate the file
        // and leave nothing but the damaged page.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages count from 0 and are taken to be 4096 bytes long. The cast widens before the
        // multiplication so that a large page number cannot overflow an int.
        f.seek(qint64(page) * 4096);
        f.write(QByteArray(4096, '\x55'));
    }

    // A file whose Debts rows fill several pages, the last of them damaged.
    void FillDebtsAndDamageLastPage() {
        {
            // The inner scope drops the database before the file is measured and damaged, so the
            // new rows are in the file by then and no open object stands in the way.
            auto database = Open();
            // Adds 400 debts for contact 3, X1 to X400. With the three seed rows that makes 403
            // debts, and the highest key handed out is 403.
            database->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                              "INSERT INTO Debts (ContactID, InvoiceNum) SELECT 3, printf('X%d', i) FROM n");
        }
        // The last page has the index of the page count less one: a file of 40960 bytes has 10
        // pages, and page 9 is overwritten.
        DamagePage(int(QFileInfo(path()).size() / 4096) - 1);
    }
};

TEST_F(EngineTest, OpeningWhatIsNoDatabaseRaisesItsError) {
    const QString missingFolder = scratch("nowhere/x.mdb");
    const QString empty = scratch("empty.mdb");
    const QString text = scratch("notes.mdb");
    const QString noise = scratch("noise.mdb");
    WriteFile(empty, QByteArray());
    WriteFile(text, "just some text\r\n");
    WriteFile(noise, QByteArray(8192, '\x7f'));
    // A missing file, a missing folder and a file with foreign contents each have their own
    // number, so a caller can tell a wrong path from a wrong file. Empty, textual and binary
    // contents share 3049.
    const struct {
        QString file;
        int error;
    } cases[] = {
        {scratch("missing.mdb"), 3024},
        {missingFolder, 3044},
        {scratch(""), 3051},
        {empty, 3049},
        {text, 3049},
        {noise, 3049},
    };
    for (const auto& c : cases) {
        // The distance from the start of the array is the index of the case, which a failure
        // message then shows.
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(ErrorNumber([&] { DBEngine::OpenDatabase(c.file); }), c.error) << c.file.toStdString();
    }
}

TEST_F(EngineTest, MissingTableOrQueryRaises3078NamingIt) {
    auto database = Open();
    // Caught by hand instead of through ErrorNumber because the description is checked too. FAIL
    // covers the case where nothing is thrown.
    try {
        database->OpenRecordset("Settings");
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, 3078);
        EXPECT_EQ(e.description, "Cannot find the input table or query 'Settings'.");
    }
    // The same number is raised when the missing name stands inside SQL text, in a select as well
    // as in an action statement.
    EXPECT_EQ(ErrorNumber([&] { database->OpenRecordset("SELECT * FROM Contacts JOIN Nowhere"); }), 3078);
    EXPECT_EQ(ErrorNumber([&] { database->Execute("DELETE FROM Nowhere"); }), 3078);
}

TEST_F(EngineTest, FileIsCompleteOnDiskAfterClose) {
    auto database = Open();
    auto rs = database->OpenRecordset("Contacts");
    rs->AddNew();
    rs->SetField("FirstName", "Dora");
    rs->Update();
    // Close is called while the recordset is still open, and the row must be in the main file all
    // the same.
    database->Close();
    // A journal or write-ahead log left behind could hold changes that the main file lacks, and a
    // copy of that file alone would miss them.
    EXPECT_FALSE(QFile::exists(path() + "-journal"));
    EXPECT_FALSE(QFile::exists(path() + "-wal"));
    // A byte copy of the file, as backup makes, holds the row.
    const QString copy = scratch("copy.mdb");
    ASSERT_TRUE(QFile::copy(path(), copy));
    auto copied = DBEngine::OpenDatabase(copy);
    // The seed rows took keys 1 to 3, so the added contact is number 4.
    EXPECT_EQ(
        copied->OpenRecordset("SELECT FirstName FROM Contacts WHERE ContactID = 4")->Field(0).toString(),
        "Dora");
}

TEST_F(EngineTest, ClosingTheDatabaseClosesItsRecordsets) {
    // Dropping the database object without Close leaves its recordsets working.
    auto kept = Open()->OpenRecordset("Contacts");
    // The temporary database object is already gone here, yet moving to the last row still has to
    // fetch rows from the file.
    kept->MoveLast();
    EXPECT_EQ(kept->Field("FirstName").toString(), "Cy");
    auto database = Open();
    auto rs = database->OpenRecordset("Contacts");
    auto query = database->QueryDefs("qGetContact");
    database->Close();
    // After an explicit Close the recordset, the query definition and the database object itself
    // all raise 3420.
    EXPECT_EQ(ErrorNumber([&] { rs->Field(0); }), 3420);
    EXPECT_EQ(ErrorNumber([&] { query->OpenRecordset(); }), 3420);
    EXPECT_EQ(ErrorNumber([&] { database->OpenRecordset("Contacts"); }), 3420);
}

TEST_F(EngineTest, DatabasesOpenAtOnceDoNotLockEachOtherOut) {
    auto reader = Open();
    auto rows = reader->OpenRecordset("Contacts"); // half read: the first row only
    auto writer = Open();
    // The reader has rows left to fetch, and the update must still succeed and report its one
    // changed row.
    EXPECT_EQ(writer->Execute("UPDATE Contacts SET LastName = 'Zed' WHERE ContactID = 3"), 1);
    writer->Close();
    // The reader had not reached contact 3 when it was updated, so it fetches the row with its new
    // name.
    rows->MoveLast();
    EXPECT_EQ(rows->Field("LastName").toString(), "Zed");
}

TEST_F(EngineTest, DamagedRowsRaise3049AndRepairKeepsWhatCanBeRead) {
    FillDebtsAndDamageLastPage();
    EXPECT_EQ(ErrorNumber([&] {
                  auto database = Open();
                  auto rs = database->OpenRecordset("Debts");
                  // The damage sits in the last page, so it is moving to the end that has to read
                  // it.
                  rs->MoveLast();
              }),
              3049);
    // Taken before the repair, since the repair puts a rebuilt file at the same path.
    const QByteArray damagedBytes = [&] {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    DBEngine::RepairDatabase(path());
    // The damaged file stays beside the rebuilt one, byte for byte, for whatever the rebuild missed.
    QFile kept(DBEngine::DamagedCopyOf(path()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll() == damagedBytes);
    EXPECT_TRUE(DBEngine::IsSound(path()));
    auto database = Open();
    auto contacts = database->OpenRecordset("Contacts");
    contacts->MoveLast();
    EXPECT_EQ(contacts->RecordCount(), 3);
    auto debts = database->OpenRecordset("Debts");
    debts->MoveLast();
    // Some of the 400 added rows must be saved besides the three seed rows, but not all of them:
    // the total lies strictly between 3 and 403.
    EXPECT_GT(debts->RecordCount(), 3);
    EXPECT_LT(debts->RecordCount(), 403);
    // Keys stay unique and saved queries survive the rebuild.
    debts->AddNew();
    // Key 403 was the highest ever handed out, so the next must be 404 or more even though rows
    // were lost; otherwise a lost debt's key could come back for a different debt.
    EXPECT_GE(debts->Field("ID").toLong(), 404);
    // The fixture saves ten queries.
    EXPECT_EQ(database->QueryDefNames().size(), 10);
}

TEST_F(EngineTest, RepairLeavesAHealthyFileAloneAndGivesUpOnNoise) {
    const auto before = QFileInfo(path()).lastModified();
    DBEngine::RepairDatabase(path());
    // An unchanged time of modification shows that a sound file was not rewritten.
    EXPECT_EQ(QFileInfo(path()).lastModified(), before);
    const QString noise = scratch("noise.mdb");
    WriteFile(noise, QByteArray(8192, '\x7f'));
    // Nothing can be read from noise, so the repair raises an error, and the file must still be in
    // its place afterwards.
    EXPECT_EQ(ErrorNumber([&] { DBEngine::RepairDatabase(noise); }), 3049);
    EXPECT_TRUE(QFile::exists(noise));
}

TEST_F(EngineTest, CompactionWritesACopyWithTheSameRows) {
    // Debts 2 and 3 go, which leaves one row to be counted in the copy.
    Open()->Execute("DELETE FROM Debts WHERE ID > 1");
    const QString target = scratch("compact.mdb");
    DBEngine::CompactDatabase(path(), target);
    auto copy = DBEngine::OpenDatabase(target);
    EXPECT_EQ(copy->OpenRecordset("SELECT count(*) FROM Debts")->Field(0).toLong(), 1);
    EXPECT_EQ(copy->QueryDefNames(), Open()->QueryDefNames());
    // The target exists from the first call, and compaction refuses to write over it.
    EXPECT_EQ(ErrorNumber([&] { DBEngine::CompactDatabase(path(), target); }), 3204);
}

TEST_F(EngineTest, SoundnessChecksSeeDamageThatOpeningDoesNot) {
    EXPECT_TRUE(DBEngine::IsSound(path()));
    EXPECT_TRUE(DBEngine::IsSound(path(), true));
    FillDebtsAndDamageLastPage();
    // Opening and closing does not touch the damaged page, so no error appears; only the check
    // finds it, with either value of its second argument.
    EXPECT_NO_THROW(Open()->Close());
    EXPECT_FALSE(DBEngine::IsSound(path()));
    EXPECT_FALSE(DBEngine::IsSound(path(), true));
    const QString noise = scratch("noise.mdb");
    WriteFile(noise, QByteArray(8192, '\x7f'));
    // A file that is no database at all raises an error instead of giving false, so callers have
    // to handle both outcomes.
    EXPECT_EQ(ErrorNumber([&] { DBEngine::IsSound(noise); }), 3049);
}

TEST_F(EngineTest, TransactionsCommitRollBackAndNest) {
    // Each count opens a database of its own, so it shows what others see of the transaction and
    // not only the object that runs it.
    auto count = [&] { return Scalar("SELECT count(*) FROM Debts").toLong(); };
    const long before = count();
    auto database = Open();
    database->BeginTrans();
    database->Execute("DELETE FROM Debts WHERE ID = 1");
    database->BeginTrans();
    database->Execute("DELETE FROM Debts WHERE ID = 2");
    // Debt 2 comes back while the deletion of debt 1 stays pending, and the outer commit then
    // makes that one final: 3 rows become 2.
    database->Rollback(); // the inner level only
    database->CommitTrans();
    EXPECT_EQ(count(), before - 1);

    {
        db::Transaction transaction(*database);
        database->Execute("DELETE FROM Debts");
        EXPECT_EQ(count(), 0) << "the same file's other databases share the transaction";
    } // not committed: rolled back
    EXPECT_EQ(count(), before - 1);

    database->BeginTrans();
    database->Execute("DELETE FROM Debts");
    database->Close(); // closing with a transaction open takes it back
    EXPECT_EQ(count(), before - 1);
    // Committing or rolling back without a BeginTrans raises 3034.
    EXPECT_EQ(ErrorNumber([&] { Open()->CommitTrans(); }), 3034);
    EXPECT_EQ(ErrorNumber([&] { Open()->Rollback(); }), 3034);
}

TEST_F(EngineTest, UpgradeAddsWhatTheReferenceHasAndKeepsTheRows) {
    const QString reference = scratch("reference.mdb");
    // The reference differs from the fixture in each way the upgrade handles: two new columns with
    // defaults in Debts, a new table with a row, a new index and a new saved query. It has no
    // Contacts table and lacks the index made below.
    DBEngine::CreateFromScript(reference,
                               "CREATE TABLE SavedQueries (Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT);"
                               "CREATE TABLE Debts (ID INTEGER PRIMARY KEY AUTOINCREMENT, Extra TEXT(20) "
                               "COLLATE NOCASE DEFAULT 'x', Due CURRENCY DEFAULT 0);"
                               "CREATE TABLE Notes (ID LONG, Body LONGTEXT COLLATE NOCASE);"
                               "INSERT INTO Notes VALUES (1, 'shipped');"
                               "CREATE INDEX DebtsDue ON Debts (Due);"
                               "INSERT INTO SavedQueries VALUES ('qNew', 'SELECT * FROM Notes');");
    const QString rows = Rows("SELECT ID, InvoiceNum FROM Debts ORDER BY ID");
    Open()->Execute("CREATE INDEX DebtsInvoice ON Debts (InvoiceNum)");
    DBEngine::UpgradeSchema(path(), reference);
    EXPECT_EQ(Rows("SELECT ID, InvoiceNum FROM Debts ORDER BY ID"), rows);
    // DISTINCT folds the rows into one, so a single "x|0" proves that every existing debt received
    // both defaults.
    EXPECT_EQ(Rows("SELECT DISTINCT Extra, Due FROM Debts"), "x|0");
    EXPECT_EQ(Rows("SELECT * FROM Notes"), "1|shipped");
    EXPECT_EQ(Rows("qNew"), "1|shipped");
    // The index that the reference does not have is gone after the upgrade, and the one it has is
    // there.
    EXPECT_EQ(Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'DebtsInvoice'").toLong(), 0);
    EXPECT_EQ(Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'DebtsDue'").toLong(), 1);
    // Nothing more to do the second time.
    DBEngine::UpgradeSchema(path(), reference);
    // Still one row: a second run must not insert the shipped rows again.
    EXPECT_EQ(Rows("SELECT * FROM Notes"), "1|shipped");
    // A script does not run over an existing file; the call raises 3204.
    EXPECT_EQ(ErrorNumber([&] { DBEngine::CreateFromScript(reference, "SELECT 1"); }), 3204);
}

} // namespace
