/*
 * Exercises backing up the live database to a chosen file and restoring it from one, using real
 * files. Dialog answers are queued in a DialogScript before BackupDatabase, RestoreDatabase or
 * BackupOrRestore is called, since the dialogs come up during those calls, and verify() then
 * checks the script. The name of the single contact serves as a label that tells which state of
 * the database a file holds. Inode numbers, safety copies and leftover partial files show what
 * happened on disk beyond that content.
 */
#include "core/Backup.h"
#include "platform/ui/Pointer.h"
#include "tests/core_data/CoreDataEnv.h"
#include "tests/support/DialogScript.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Solvanto_Source;
using Kind = testsupport::DialogScript::Kind;

namespace {

class BackupTest : public coretest::CoreDataEnv {
protected:
    void SetUp() override {
        CoreDataEnv::SetUp();
        Sql("INSERT INTO Contacts (FirstName) VALUES ('Original')");
    }
    QString backupFolder() const { return appPath() + "Backup/"; }
    // The name under which a restore keeps the database it replaced, in the same folder as
    // user.mdb.
    QString safetyCopy() const { return appPath() + "user.tmp"; }
    // The default argument is evaluated at each call, so a test that points core::DatabasePath
    // elsewhere reads the new file without passing a path.
    static QStringList Names(const QString& path = core::DatabasePath) {
        return Rows("SELECT FirstName FROM Contacts ORDER BY ContactID", path);
    }
    // stat follows soft links, so a link reports the inode of the file it leads to. A failed
    // lookup gives 0.
    static ino_t Inode(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }
    // Two more names of the live database: a hard link and a soft link.
    static void NameTheDatabase(const QString& hardLink, const QString& softLink) {
        // The ASSERT macros need a function returning void, and a failure here leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(::link(QFile::encodeName(core::DatabasePath).constData(),
                         QFile::encodeName(hardLink).constData()),
                  0);
        ASSERT_TRUE(QFile::link(core::DatabasePath, softLink));
    }
    // A backup holding one contact of the given name.
    QString MakeBackup(const QString& name) {
        // The copy is made from the live database as it stands, and the update is given the path
        // of the copy, so the live contact keeps its name.
        const QString path = backupFolder() + name + ".mdb";
        QFile::copy(core::DatabasePath, path);
        Sql(QString("UPDATE Contacts SET FirstName = '%1'").arg(name), path);
        return path;
    }
};

TEST_F(BackupTest, BackupProposesTodaysNameInTheBackupFolder) {
    // With the folder gone, the backup can only succeed if the folder is created on the way.
    QDir(backupFolder()).removeRecursively();
    const QString chosen = backupFolder() + "Backup On 14-06-2004.mdb";
    testsupport::DialogScript script;
    script.expectSaveFile(chosen);
    BackupDatabase();
    script.verify();
    const ui::FileRequest& asked = script.asked().at(0).file;
    EXPECT_EQ(asked.title, "Backup Database");
    EXPECT_EQ(asked.fileName, "Backup On 14-06-2004.mdb");
    // Canonical paths are compared so that a trailing slash or a link in the path makes no
    // difference.
    EXPECT_EQ(QDir(asked.initDir).canonicalPath(), QDir(backupFolder()).canonicalPath());
    EXPECT_EQ(asked.filter, "Backup Files|*.mdb");
    EXPECT_EQ(asked.flags, 526342);
    EXPECT_EQ(Names(chosen), QStringList({"Original"}));
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(BackupTest, BackupAddsTheExtensionAndAsksBeforeReplacing) {
    testsupport::DialogScript script;
    // No replace question is queued here because Mine.mdb does not exist yet. The second backup
    // meets the file and has to ask.
    script.expectSaveFile(backupFolder() + "Mine");
    BackupDatabase();
    EXPECT_EQ(Names(backupFolder() + "Mine.mdb"), QStringList({"Original"}));

    // The new name tells the two backups apart: had the old file been left in place, it would
    // still read "Original".
    Sql("UPDATE Contacts SET FirstName = 'Changed'");
    script.expectSaveFile(backupFolder() + "Mine.mdb").expectMessage("replace", ui::vbYes);
    BackupDatabase();
    script.verify();
    EXPECT_EQ(Names(backupFolder() + "Mine.mdb"), QStringList({"Changed"}));
}

TEST_F(BackupTest, CancelledDialogsDoNothing) {
    testsupport::DialogScript script;
    // An empty file name stands for a cancelled dialog.
    script.expectSaveFile("").expectOpenFile("");
    BackupDatabase();
    RestoreDatabase();
    script.verify();
    EXPECT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(Names(), QStringList({"Original"}));
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(BackupTest, RestoreBringsABackupBackAndKeepsTheOldFileAside) {
    const QString monday = MakeBackup("Monday"), tuesday = MakeBackup("Tuesday");
    testsupport::DialogScript script;
    script.expectOpenFile(monday);
    RestoreDatabase();
    EXPECT_EQ(script.asked().at(0).file.title, "Restore Database");
    EXPECT_EQ(Names(), QStringList({"Monday"}));
    EXPECT_EQ(Names(safetyCopy()), QStringList({"Original"}));

    // The second restore shows that the safety copy holds just the database replaced last:
    // user.tmp goes from "Original" to "Monday" while the live file goes from "Monday" to
    // "Tuesday".
    script.expectOpenFile(tuesday);
    RestoreDatabase();
    script.verify();
    EXPECT_EQ(Names(), QStringList({"Tuesday"}));
    EXPECT_EQ(Names(safetyCopy()), QStringList({"Monday"}));
}

TEST_F(BackupTest, RestoreRefusesAFileThatIsNoBackupOfOurs) {
    const QString text = backupFolder() + "notes.mdb";
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    // This file and the next each lack a single table, so a check that looked for only one of the
    // two would let one of them through.
    const QString withoutSettings = MakeBackup("Foreign");
    Sql("DROP TABLE Settings", withoutSettings);
    const QString withoutContacts = MakeBackup("Half");
    Sql("DROP TABLE Contacts", withoutContacts);

    for (const QString& chosen : {text, withoutSettings, withoutContacts}) {
        testsupport::DialogScript script;
        script.expectOpenFile(chosen).expectMessage("not a Backup");
        RestoreDatabase();
        script.verify();
        EXPECT_EQ(Names(), QStringList({"Original"})) << chosen.toStdString();
        // The refusal has to come before the live database is set aside, so no safety copy may
        // appear.
        EXPECT_FALSE(QFile::exists(safetyCopy()));
    }
}

TEST_F(BackupTest, RestoreRefusesADamagedBackupAndChangesNothing) {
    const QString damaged = MakeBackup("Damaged");
    // Writing 20000 random bytes as hex adds 40000 characters to the copy, which gives it extra
    // bulk before DamagePages spoils part of the file.
    Sql("CREATE TABLE Filler (Text LONGTEXT); INSERT INTO Filler VALUES (hex(randomblob(20000)))", damaged);
    testsupport::DamagePages(damaged, 4, 3);
    testsupport::DialogScript script;
    script.expectOpenFile(damaged).expectMessage("not a Backup");
    RestoreDatabase();
    script.verify();
    EXPECT_EQ(Names(), QStringList({"Original"}));
    EXPECT_TRUE(db::DBEngine::IsSound(core::DatabasePath));
    // The pattern would also match user.tmp or any other visible file sharing the stem, so this
    // rules out a safety copy as well as leftovers.
    EXPECT_EQ(QDir(appPath()).entryList({"user.*"}), QStringList({"user.mdb"}));
}

TEST_F(BackupTest, SafetyCopyIsNamedFromTheFileNameInItsOwnFolder) {
    const struct {
        const char* database;
        const char* safety;
    } cases[] = {
        {"/p/user.mdb", "/p/user.tmp"},
        {"/p/Year 2004.MDB", "/p/Year 2004.tmp"},
        {"/p/data/ab", "/p/data/ab.tmp"}, // never "/p/datatmp", a file of another folder
        {"/p/my.mdb.old", "/p/my.mdb.old.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database);
        EXPECT_EQ(RestoreSafetyName(c.database), c.safety);
    }
}

// Every name of the live database is refused as the backup's target with the shell's message, before it
// asks about replacing: a copy renamed over it would leave another copy of the program writing into a
// file that is no longer the database.
TEST_F(BackupTest, BackupRefusesEveryNameOfTheLiveDatabase) {
    const QString hardLink = backupFolder() + "hard.mdb", softLink = backupFolder() + "soft.mdb";
    NameTheDatabase(hardLink, softLink);
    // A copy renamed over the database would give its path a new inode, so an unchanged number
    // shows that the file itself was not swapped.
    const ino_t inode = Inode(core::DatabasePath);
    // The spellings vary on purpose: an extra slash, a "./" step, and a name without extension
    // that only matches the database once .mdb has been added. The two links can be recognised
    // only by the file they lead to, not by their text.
    for (const QString& target :
         {core::DatabasePath, appPath() + "/user.mdb", appPath() + "./user", hardLink, softLink}) {
        SCOPED_TRACE(target.toStdString());
        testsupport::DialogScript script;
        // Only the save dialog and the refusal are queued, so a question about replacing the file
        // has no place in the script.
        script.expectSaveFile(target).expectSystemMessage(
            "Cannot copy user.mdb: The source and destination file names are the same.");
        BackupDatabase();
        script.verify();
        EXPECT_EQ(Inode(core::DatabasePath), inode) << "the database is the file it was";
        EXPECT_EQ(testsupport::PartsBeside(target), QStringList());
    }
    Sql("UPDATE Contacts SET FirstName = 'Kept'");
    EXPECT_EQ(Names(hardLink), QStringList({"Kept"})) << "a commit reaches the file every name shares";
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(BackupTest, BackupNameNeverLeavesTheChosenFolder) {
    testsupport::DialogScript script;
    // A backslash is part of the name here, not a way up.
    script.expectSaveFile(backupFolder() + "..\\..\\x.mdb");
    BackupDatabase();
    // Hidden files are listed too, so that a leftover with a leading dot would be counted.
    const auto files = [&] { return QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden); };
    EXPECT_EQ(files(), QStringList({"..\\..\\x.mdb"}));

    // Here the slashes do lead upwards: from the Backup folder, "../../x.mdb" would land one level
    // above the program folder, which is the place checked below.
    script.expectSaveFile(backupFolder() + "../../x.mdb").expectMessage("52 ");
    BackupDatabase();
    script.verify();
    EXPECT_FALSE(QFile::exists(appPath() + "../x.mdb"));
    EXPECT_EQ(files().size(), 1);
}

TEST_F(BackupTest, RestoreStopsWhenTheDatabaseCannotBeSetAside) {
    // The inner folder keeps the one named user.tmp from being empty, so it can be neither removed
    // as an empty folder nor replaced by renaming a file onto it.
    QDir().mkpath(safetyCopy() + "/in-the-way"); // a folder where the safety copy must go
    testsupport::DialogScript script;
    script.expectOpenFile(MakeBackup("Monday")).expectMessage("75 ");
    RestoreDatabase();
    script.verify();
    EXPECT_EQ(Names(), QStringList({"Original"}));
}

// A link planted beside the target, under the name that a copy beside it once had, to a file of the
// user's: neither the backup nor the restore writes through it.
TEST_F(BackupTest, AFileLeftBesideTheTargetIsNeverWrittenThrough) {
    const QString victim = scratch("precious.txt");
    const QString monday = MakeBackup("Monday");
    const struct {
        const char* what;
        QString planted; // a link beside the target, to the victim
        // Queues its own dialog answer as well as making the call, because a backup asks for a
        // file to save and a restore for one to open.
        std::function<void(testsupport::DialogScript&)> run;
        QString target;
        QString name; // the contact the target holds afterwards
    } cases[] = {
        {"backup", backupFolder() + "Mine.mdb.part",
         [&](testsupport::DialogScript& s) {
             s.expectSaveFile(backupFolder() + "Mine.mdb");
             BackupDatabase();
         },
         backupFolder() + "Mine.mdb", "Original"},
        {"restore", core::DatabasePath + ".part",
         [&](testsupport::DialogScript& s) {
             s.expectOpenFile(monday);
             RestoreDatabase();
         },
         core::DatabasePath, "Monday"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written afresh for each case, so damage done in one case could not show up
        // in the next.
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        ASSERT_TRUE(QFile::link(victim, c.planted));
        testsupport::DialogScript script;
        c.run(script);
        script.verify();
        // Anything written through the planted link would have changed this text.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "precious");
        file.close();
        EXPECT_EQ(Names(c.target), QStringList({c.name}));
    }
}

// Links in the folders on the way to a backup are the user's to choose and are followed, by the backup
// and by the restore from it.
TEST_F(BackupTest, LinkedFoldersOnTheWayAreFollowed) {
    const QString elsewhere = scratch("other disk");
    ASSERT_TRUE(QDir().mkpath(elsewhere + "/sub"));
    // The real folder has to go before a link can take its name. The link is then created without
    // the trailing slash that backupFolder() adds.
    ASSERT_TRUE(QDir(backupFolder()).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, appPath() + "Backup"));
    ASSERT_TRUE(QFile::link(elsewhere, scratch("linked")));
    ASSERT_TRUE(QFile::link(appPath(), scratch("program")));
    const struct {
        const char* what;
        QString database;
        QString chosen;
        QString lands; // where the backup really is
    } cases[] = {
        {"the Backup folder is a link", core::DatabasePath, backupFolder() + "Backup On 14-06-2004.mdb",
         elsewhere + "/Backup On 14-06-2004.mdb"},
        {"the chosen folder lies under a linked folder", core::DatabasePath,
         scratch("linked") + "/sub/Mine.mdb", elsewhere + "/sub/Mine.mdb"},
        {"the database's folder is reached through a link", scratch("program") + "/user.mdb",
         backupFolder() + "Mine.mdb", elsewhere + "/Mine.mdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // From here on the helpers and the code under test work through this path. In the last
        // case it leads through the "program" link to the same user.mdb, so safetyCopy() still
        // names the right file.
        core::DatabasePath = c.database;
        Sql("UPDATE Contacts SET FirstName = 'Backed up'");
        testsupport::DialogScript script;
        script.expectSaveFile(c.chosen);
        BackupDatabase();
        ASSERT_TRUE(QFile::exists(c.lands));
        EXPECT_EQ(Names(c.lands), QStringList({"Backed up"}));

        // Changing the contact after the backup makes the restore visible: the live file must go
        // back to "Backed up", while the safety copy must hold "Later".
        Sql("UPDATE Contacts SET FirstName = 'Later'");
        script.expectOpenFile(c.chosen);
        RestoreDatabase();
        script.verify();
        EXPECT_EQ(Names(), QStringList({"Backed up"}));
        EXPECT_EQ(Names(safetyCopy()), QStringList({"Later"}));
        // Checked at the place where the backup really lies, since a partial copy would be left
        // beside the real file and not beside the link.
        EXPECT_EQ(testsupport::PartsBeside(c.lands), QStringList());
        EXPECT_EQ(testsupport::PartsBeside(c.database), QStringList());
    }
}

// Every name of the live database, chosen as the backup to restore, is refused with the shell's message
// about copying a file onto itself: nothing would be restored, and the user is told so. The database
// stays the file it was, byte for byte, and no safety copy is made.
TEST_F(BackupTest, RestoreRefusesEveryNameOfTheLiveDatabase) {
    const QString hardLink = backupFolder() + "hard.mdb", softLink = backupFolder() + "soft.mdb";
    NameTheDatabase(hardLink, softLink);
    const ino_t inode = Inode(core::DatabasePath);
    const auto bytes = [] {
        QFile file(core::DatabasePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    const struct {
        QString chosen;
        // The message names the file by the last part of the path that was chosen, so a link
        // appears under its own name and not as user.mdb.
        const char* shown;
    } cases[] = {
        {core::DatabasePath, "user.mdb"},
        {appPath() + "./user.mdb", "user.mdb"},
        {"/" + core::DatabasePath, "user.mdb"},
        {hardLink, "hard.mdb"},
        {softLink, "soft.mdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        testsupport::DialogScript script;
        // Goes in through the question that offers both actions, where No leads to the restore.
        script.expectMessage("Do you wish to Backup your Data or Restore your Data?", ui::vbNo)
            .expectOpenFile(c.chosen)
            .expectSystemMessage(
                QString("Cannot copy %1: The source and destination file names are the same.").arg(c.shown));
        core::BackupOrRestore();
        script.verify();
        // Must hold before the third dialog is read by its index: the question, the open dialog
        // and the refusal.
        ASSERT_EQ(script.asked().size(), 3u);
        EXPECT_EQ(script.asked()[2].title, "Restore Database");
        EXPECT_EQ(Inode(core::DatabasePath), inode);
        // Compared inside EXPECT_TRUE so that a failure does not print the contents of two whole
        // databases.
        EXPECT_TRUE(bytes() == before);
        EXPECT_FALSE(QFile::exists(safetyCopy()));
        EXPECT_EQ(testsupport::PartsBeside(core::DatabasePath), QStringList());
        EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    }
}

TEST_F(BackupTest, BackupOrRestoreAsksWhichAndRunsIt) {
    const struct {
        int answer;
        std::vector<Kind> asked;
    } cases[] = {
        {ui::vbYes, {Kind::Message, Kind::SaveFile}},
        {ui::vbNo, {Kind::Message, Kind::OpenFile}},
        {ui::vbCancel, {Kind::Message}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        testsupport::DialogScript script;
        script.expectMessage("Do you wish to Backup your Data or Restore your Data?", c.answer);
        // The file dialog that follows is cancelled at once, since the test is about which one
        // opens and not about copying.
        if (c.answer == ui::vbYes)
            script.expectSaveFile("");
        if (c.answer == ui::vbNo)
            script.expectOpenFile("");
        core::BackupOrRestore();
        script.verify();
        // Stops the test on a mismatch, because the loop below indexes both lists by this size.
        ASSERT_EQ(script.asked().size(), c.asked.size()) << c.answer;
        EXPECT_EQ(script.asked()[0].style, 35);
        for (size_t i = 0; i < c.asked.size(); ++i)
            EXPECT_EQ(script.asked()[i].kind, c.asked[i]) << c.answer;
    }
}

} // namespace
