// What the start finds after a stop: a restore cut short, a damaged database.
#include "core/Backup.h"
#include "core/Startup.h"
#include "platform/ui/Form.h"
#include "tests/core_data/CoreDataEnv.h"
#include "tests/support/DialogScript.h"
#include <QFile>
#include <QFileInfo>

using namespace Solvanto_Source;

namespace {

// Puts the files of a program folder into a chosen state, runs the start over them and looks at
// what is left. A test decides which of the four paths below exist before Start or CheckDataFile
// runs.
class RecoveryTest : public coretest::CoreDataEnv {
protected:
    void SetUp() override {
        CoreDataEnv::SetUp();
        // An end of the program reaches the test as a ProgramEnded exception. TearDown puts an
        // empty action back, so the throwing one does not outlast the test.
        platform::SetEndAction([](int code) { throw platform::ProgramEnded(code); });
    }
    void TearDown() override {
        ui::DestroyAllForms();
        platform::SetEndAction({});
        CoreDataEnv::TearDown();
    }
    QString db() const { return appPath() + "user.mdb"; }
    QString safety() const { return appPath() + "user.tmp"; }
    QString incoming() const { return appPath() + "user.mdb.part"; }
    QString marker() const { return appPath() + "user.mdb.restoring"; }

    void Start() { Main(QString(), appPath() + "solvanto"); }
    // A database with one contact of this name.
    void Lay(const QString& path, const QString& name) {
        // QFile::copy refuses to overwrite, so an earlier file at this path has to go first. A
        // failed ASSERT leaves just this helper; the calling test goes on.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(scratch("pristine.mdb"), path));
        Sql(QString("INSERT INTO Contacts (FirstName) VALUES ('%1')").arg(name), path);
    }
    static void Write(const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST_F(RecoveryTest, StartUndoesARestoreOnlyAsItsMarkerSays) {
    // Taken before the loop removes user.mdb, since Lay builds each database from this copy. The
    // one contact added to each file is how the checks tell the files apart.
    ASSERT_TRUE(QFile::copy(db(), scratch("pristine.mdb")));
    const struct {
        const char* what;
        const char* database; // the contact in user.mdb; "" when it is missing
        bool withIncoming;    // the checked copy of the backup still waits beside it
        bool withMarker;
        bool told;         // "did not Finish"
        const char* after; // the contact in user.mdb after the start; "" when it is still missing
        bool safetyKept;   // the safety copy stays; else it became the database
    } cases[] = {
        {"a safety copy of an earlier, finished restore", "", false, false, false, "", true},
        {"stopped before the rename", "Mine", true, true, true, "Mine", true},
        {"stopped before the rename, the database lost since", "", true, true, true, "Mine", false},
        {"stopped after the rename", "Friday", false, true, false, "Friday", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers of the case before. The safety copy is not listed because Lay replaces it just
        // below.
        for (const QString& file : {db(), incoming(), marker()})
            QFile::remove(file);
        // The safety copy exists in all four cases, so its presence alone must not cause an undo:
        // in the first case it stays put and user.mdb stays missing, in the third the marker makes
        // it the database.
        Lay(safety(), "Mine");
        if (*c.database)
            Lay(db(), c.database);
        if (c.withIncoming)
            Lay(incoming(), "Friday");
        if (c.withMarker)
            Write(marker(), "user.tmp\nuser.mdb.part");
        testsupport::DialogScript script;
        if (c.told)
            script.expectMessage("A Restore of Your Data did not Finish.", ui::vbOK);
        Start();
        script.verify();
        if (*c.after) {
            EXPECT_EQ(core::DatabasePath, db());
            EXPECT_EQ(Rows("SELECT FirstName FROM Contacts", db()), QStringList({c.after}));
        } else {
            EXPECT_FALSE(QFile::exists(db()));
            EXPECT_EQ(core::DatabasePath, "");
        }
        EXPECT_EQ(QFile::exists(safety()), c.safetyKept);
        if (c.safetyKept) {
            EXPECT_EQ(Rows("SELECT FirstName FROM Contacts", safety()), QStringList({"Mine"}));
        }
        EXPECT_FALSE(QFile::exists(incoming()));
        // The fourth case starts with the marker present and the new database already in place:
        // Friday stays and the marker still has to go.
        EXPECT_FALSE(QFile::exists(marker()));
        ui::DestroyAllForms();
    }
}

TEST_F(RecoveryTest, RepairAtTheStartKeepsEveryKeySequenceAndSaysSo) {
    Sql("CREATE TABLE Filler (Text LONGTEXT)");
    for (int i = 0; i < 20; ++i)
        Sql("INSERT INTO Filler VALUES (hex(randomblob(2000)))");
    Sql("INSERT INTO Contacts (FirstName) VALUES ('Kept')");
    const QStringList sequences = Rows("SELECT name, seq FROM sqlite_sequence ORDER BY name");
    ASSERT_TRUE(sequences.contains("Templates|999")) << "the shipped range of templates' keys";
    // The position is reckoned from the end of the file: 409,600 bytes would give 100 - 3 = 97.
    // The twenty rows above add 4000 characters each, as hex doubles the 2000 bytes.
    testsupport::DamagePages(db(), QFileInfo(db()).size() / 4096 - 3, 2);

    testsupport::DialogScript script;
    script.expectMessage(QString("The Database '%1' was Damaged and has been Repaired.\r\n"
                                 "The Damaged File has been Kept as '%1.damaged'.")
                             .arg(db()));
    CheckDataFile();
    script.verify();
    EXPECT_TRUE(db::DBEngine::IsSound(db()));
    EXPECT_EQ(Rows("SELECT name, seq FROM sqlite_sequence ORDER BY name"), sequences);
    // With 999 kept as the last key used, SQLite hands out 1000. Had the repair lost the sequence,
    // the empty table would start again at 1, inside the shipped range.
    Sql("INSERT INTO Templates (TemplateName) VALUES ('New')");
    EXPECT_EQ(Rows("SELECT ID FROM Templates"), QStringList({"1000"}));
}

// A database whose folder is reached through a link is repaired in that folder, as any other.
TEST_F(RecoveryTest, RepairAtTheStartFollowsALinkedFolder) {
    ASSERT_TRUE(QFile::link(appPath(), scratch("program")));
    // The program gets the path through the link, while the damage and the checks use the real
    // path from db(). That shows the repaired file landed in the real folder.
    core::DatabasePath = scratch("program") + "/user.mdb";
    Sql("CREATE TABLE Filler (Text LONGTEXT)");
    for (int i = 0; i < 20; ++i)
        Sql("INSERT INTO Filler VALUES (hex(randomblob(2000)))");
    Sql("INSERT INTO Contacts (FirstName) VALUES ('Kept')");
    testsupport::DamagePages(db(), QFileInfo(db()).size() / 4096 - 3, 2);

    testsupport::DialogScript script;
    script.expectMessage("was Damaged and has been Repaired");
    CheckDataFile();
    script.verify();
    EXPECT_TRUE(db::DBEngine::IsSound(db()));
    EXPECT_EQ(Rows("SELECT FirstName FROM Contacts", db()), QStringList({"Kept"}));
    EXPECT_EQ(testsupport::PartsBeside(db()), QStringList());
}

} // namespace
