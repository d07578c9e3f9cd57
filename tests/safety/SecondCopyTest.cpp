// A second copy of the program working on the same database, as a child process of the test: while it
// has the database open, nothing renames a new file over it.
#include "core/Backup.h"
#include "core/Files.h"
#include "core/Startup.h"
#include "platform/db/FileLock.h"
#include "platform/db/Files.h"
#include "platform/runtime/Waiting.h"
#include "platform/ui/Form.h"
#include "tests/safety/SlowReads.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserDb.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <utility>

namespace {

const QString ChildDatabase = QStringLiteral("KAVO_SECOND_COPY_DB");
const QString ChildRows = QStringLiteral("KAVO_SECOND_COPY_ROWS");
const QString ChildPad = QStringLiteral("KAVO_SECOND_COPY_PAD");        // bytes of notes in each row
const QString ChildBusy = QStringLiteral("KAVO_SECOND_COPY_BUSY");      // its busy limit in ms
const QString ChildBackup = QStringLiteral("KAVO_SECOND_COPY_BACKUP");  // the file it backs up to
const QString ChildCopyFrom = QStringLiteral("KAVO_SECOND_COPY_FROM");  // what it copies beside the database
const QString ChildDoes = QStringLiteral("KAVO_SECOND_COPY_DOES");      // "compact" or "repair"
const QString ChildStopAt = QStringLiteral("KAVO_SECOND_COPY_STOP_AT"); // the name that stops it
const QString InUse = QStringLiteral("The database is in use by another copy of Kavo Solvanto.");

void Say(const QByteArray& line) {
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// Commits the row numbered `i`, with `pad` bytes of notes; tells the test when the commit failed.
void CommitRow(const QString& database, int i, int pad) {
    try {
        testsupport::Sql(
            QStringLiteral("INSERT INTO Contacts (FirstName, Notes) VALUES ('Copy %1', hex(randomblob(%2)))")
                .arg(i)
                .arg(pad),
            database);
    } catch (const platform::Error& e) {
        Say("failed " + QByteArray::number(i) + ": " + e.description.toUtf8());
    }
}

// The second copy: holds the database for its session as a started program does, commits the rows it
// is asked for one by one (telling every tenth, and every commit that failed) and says it is done; then
// commits one more row each time the test sends it a line, telling each, until the test closes its
// input.
TEST(SecondCopyChild, Run) {
    const QString database = qEnvironmentVariable(qPrintable(ChildDatabase));
    if (database.isEmpty())
        GTEST_SKIP() << "runs only as the child of a second-copy test";
    if (const int busy = qEnvironmentVariableIntValue(qPrintable(ChildBusy)); busy > 0)
        db::DBEngine::SetBusyLimit(busy);
    db::HoldForSession(database);
    Say("held");
    const int rows = qEnvironmentVariableIntValue(qPrintable(ChildRows));
    const int pad = qEnvironmentVariableIntValue(qPrintable(ChildPad));
    int i = 1;
    for (; i <= rows; ++i) {
        CommitRow(database, i, pad);
        if (i % 10 == 0)
            Say("row");
    }
    Say("done");
    char line[64];
    for (; std::fgets(line, sizeof line, stdin); ++i) {
        CommitRow(database, i, pad);
        Say("row");
    }
}

// Waits until the test closes the second copy's input, or kills it.
void WaitForTheTest() {
    while (std::fgetc(stdin) != EOF) {
    }
}

// The second copy backing up the database through the Options menu's procedure: it stops between the
// first two steps of its copy, which it has then only begun, and goes on once the test lets it.
TEST(SecondCopyChild, BackUp) {
    const QString target = qEnvironmentVariable(qPrintable(ChildBackup));
    if (target.isEmpty())
        GTEST_SKIP() << "runs only as the child of a second-copy test";
    testsupport::UseProgramFolder(QFileInfo(qEnvironmentVariable(qPrintable(ChildDatabase))).path() + "/");
    platform::SetWaitingHook({[] {
                                  Say("copying");
                                  WaitForTheTest();
                              },
                              {}},
                             std::chrono::milliseconds(0));
    testsupport::DialogScript script;
    script.expectSaveFile(target);
    Solvanto_Source::BackupDatabase();
    script.verify();
    Say("done");
}

// The second copy making its copy of a backup beside the database, as a restore does first; it keeps
// the file while it waits.
TEST(SecondCopyChild, CopyBeside) {
    const QString from = qEnvironmentVariable(qPrintable(ChildCopyFrom));
    if (from.isEmpty())
        GTEST_SKIP() << "runs only as the child of a second-copy test";
    db::FileBeside copy(qEnvironmentVariable(qPrintable(ChildDatabase)));
    copy.CopyFrom(from);
    Say("written");
    WaitForTheTest();
}

// The second copy compacting the database, or repairing it at its start, stopped in the midst of the
// work: once a file of the name `ChildStopAt` (a wildcard) lies beside the database, it waits at its next
// read of the database until the test kills it.
TEST(SecondCopyChild, Stop) {
    const QString stopAt = qEnvironmentVariable(qPrintable(ChildStopAt));
    if (stopAt.isEmpty())
        GTEST_SKIP() << "runs only as the child of a second-copy test";
    const QString database = qEnvironmentVariable(qPrintable(ChildDatabase));
    testsupport::UseProgramFolder(QFileInfo(database).path() + "/");
    db::HoldForSession(database);
    safety::SlowReads disk(database, std::chrono::milliseconds(0));
    std::function<void()> cue = [&] {
        if (QDir(core::AppPath).entryList({stopAt}, QDir::Files | QDir::Hidden).isEmpty())
            return disk.CueAt(1, cue);
        Say("stopped");
        WaitForTheTest();
    };
    disk.CueAt(1, cue);
    testsupport::DialogScript script;
    if (qEnvironmentVariable(qPrintable(ChildDoes)) == "repair") {
        script.expectMessage("was Damaged and has been Repaired");
        Solvanto_Source::CheckDataFile();
    } else {
        Files_And_Stuff::CompactDataFile(database);
    }
    script.verify();
    Say("done");
}

class SecondCopyTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        testsupport::UseProgramFolder(appPath());
        platform::SetEndAction([](int code) { throw platform::ProgramEnded(code); });
    }
    void TearDown() override {
        platform::SetWaitingHook({});
        EndSecondCopy();
        ui::DestroyAllForms();
        db::DBEngine::SetBusyLimit(busyLimit);
        platform::SetEndAction({});
        TestEnv::TearDown();
    }

    QString db() const { return appPath() + "user.mdb"; }
    QStringList WrittenBeside() const;
    // The program's start, as far as it goes before it opens the database.
    void Start() {
        Solvanto_Source::Main(QString(), appPath() + "solvanto");
        ui::DestroyAllForms();
    }

    void StartSecondCopy(int rows = 0) {
        Launch("Run",
               {{ChildDatabase, db()},
                {ChildRows, QString::number(rows)},
                {ChildBusy, QString::number(db::DBEngine::BusyLimit())}},
               "held");
    }

    // The second copy as the child test of this name, with these settings, once it says `ready`.
    void Launch(const QString& name, const QMap<QString, QString>& settings, const QByteArray& ready) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = settings.begin(); it != settings.end(); ++it)
            env.insert(it.key(), it.value());
        second.setProcessEnvironment(env);
        second.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SecondCopyChild." + name});
        ASSERT_EQ(WaitFor(ready), ready);
    }

    // Stops the second copy where it is, as a kill or a power cut does.
    void KillSecondCopy() {
        second.kill();
        EXPECT_TRUE(second.waitForFinished(30000));
        second.readAll();
    }

    // The second copy's next word ("held", "row", "done"), past the test runner's own lines; "" when it
    // said none within 30 s.
    QByteArray WaitFor(const QByteArray& word) {
        for (;;) {
            while (!second.canReadLine() && second.waitForReadyRead(30000)) {
            }
            if (!second.canReadLine())
                break;
            const QByteArray said = Heard(second.readLine());
            if (said == word || said == "done")
                return said;
        }
        ADD_FAILURE() << "the second copy never said " << word.constData();
        return QByteArray();
    }

    // A line of the second copy; a commit of it that failed fails the test.
    static QByteArray Heard(const QByteArray& line) {
        const QByteArray said = line.trimmed();
        if (said.startsWith("failed"))
            ADD_FAILURE() << "a commit of the second copy " << said.constData();
        return said;
    }

    void EndSecondCopy() {
        if (second.state() == QProcess::NotRunning)
            return;
        second.closeWriteChannel();
        EXPECT_TRUE(second.waitForFinished(30000));
    }

    // Every file of the program folder with its contents.
    QMap<QString, QByteArray> Folder() const {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(appPath()).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(appPath() + name);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files[name] = file.readAll();
        }
        return files;
    }

    // Backups made one after another while the other copy commits on cue in the midst of each copy.
    struct Cued {
        int backups;
        int commits; // rows committed in each copy
        int every;   // reads of the database from the start of a copy to the first commit, and between two
        int pad;     // bytes of notes in each row
        int busy;    // the other copy's busy limit in ms
    };
    void BackUpWhileCommittingOnCue(const Cued& cued);

    QProcess second;
    const int busyLimit = db::DBEngine::BusyLimit();
};

// The three operations that put a new file in place of the database, as the user starts them: the
// questions each asks before it needs the database alone, after it was refused, and once it ran.
struct Operation {
    const char* name;
    std::function<void(testsupport::DialogScript&)> before, refused, ran;
    std::function<void()> run;
};

TEST_F(SecondCopyTest, ReplacingTheDatabaseWaitsUntilTheOtherCopyEnds) {
    testsupport::Sql("INSERT INTO Contacts (FirstName) VALUES ('Mine')");
    // Room that a compaction wins back, so that its work shows.
    testsupport::Sql("CREATE TABLE Bulk (Text LONGTEXT)");
    testsupport::Sql("INSERT INTO Bulk SELECT hex(randomblob(50000))");
    testsupport::Sql("DROP TABLE Bulk");
    const QString backup = appPath() + "Backup/Friday.mdb";
    QDir().mkpath(appPath() + "Backup");
    ASSERT_TRUE(QFile::copy(db(), backup));
    testsupport::Sql("UPDATE Contacts SET FirstName = 'Friday'", backup);
    const auto none = [](testsupport::DialogScript&) {};
    const Operation operations[] = {
        {"compaction", none, none, none, [] { Files_And_Stuff::CompactDataFile(core::DatabasePath); }},
        {"restore", [&](testsupport::DialogScript& s) { s.expectOpenFile(backup); }, none, none,
         Solvanto_Source::RestoreDatabase},
        {"repair at the start", none,
         [&](testsupport::DialogScript& s) { s.expectMessage("is Not a Valid Database!"); },
         [&](testsupport::DialogScript& s) { s.expectMessage("was Damaged and has been Repaired"); },
         [] {
             try {
                 Solvanto_Source::CheckDataFile();
             } catch (const platform::ProgramEnded&) {
             }
         }},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        if (op.name == std::string("repair at the start")) {
            testsupport::Sql("CREATE TABLE Filler (Text LONGTEXT)");
            for (int i = 0; i < 20; ++i)
                testsupport::Sql("INSERT INTO Filler VALUES (hex(randomblob(2000)))");
            testsupport::DamagePages(db(), QFileInfo(db()).size() / 4096 - 3, 2);
        }
        StartSecondCopy();
        const auto before = Folder();
        testsupport::DialogScript script;
        op.before(script);
        script.expectMessage(InUse);
        op.refused(script);
        op.run();
        script.verify();
        for (const auto& asked : script.asked())
            if (asked.text == InUse) {
                EXPECT_EQ(asked.style, ui::vbExclamation);
            }
        EXPECT_TRUE(Folder() == before) << "a file changed while the other copy had the database";

        EndSecondCopy();
        op.before(script);
        op.ran(script);
        op.run();
        script.verify();
        EXPECT_FALSE(Folder() == before) << "nothing done once the other copy ended";
        EXPECT_TRUE(db::DBEngine::IsSound(db()));
    }
    EXPECT_EQ(testsupport::Rows("SELECT FirstName FROM Contacts"), QStringList({"Friday"}));
}

TEST_F(SecondCopyTest, CompactingWhileAnotherCopyCommitsLosesNoRow) {
    const int rows = 400;
    StartSecondCopy(rows);
    testsupport::DialogScript script;
    for (int compactions = 0; WaitFor("row") == "row" && compactions < 40; ++compactions) {
        script.expectMessage(InUse);
        Files_And_Stuff::CompactDataFile(core::DatabasePath);
    }
    script.verify();
    EndSecondCopy();
    Files_And_Stuff::CompactDataFile(core::DatabasePath);
    EXPECT_TRUE(db::DBEngine::IsSound(db()));
    EXPECT_EQ(testsupport::Rows("SELECT count(*) FROM Contacts WHERE FirstName LIKE 'Copy %'")
                  .join("")
                  .toStdString(),
              std::to_string(rows));
}

// Each read of the database waits this long while the backups of the tests below are made, so that a
// copy of it takes at least as long as its pages say, however fast or busy the machine is.
constexpr auto PerRead = std::chrono::milliseconds(2);

// About this many pages more in the database.
void AddPages(int pages) {
    testsupport::Sql("CREATE TABLE Bulk (Text LONGTEXT)");
    testsupport::Sql(QStringLiteral("INSERT INTO Bulk SELECT hex(randomblob(%1))").arg(pages * 2040));
}

// Rows numbered from 1 without a gap, as the second copy commits them, and as many as `rows`, in the
// backup at `path`.
void ExpectWholeCommits(const QString& path, int rows) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(db::DBEngine::IsSound(path));
    EXPECT_EQ(testsupport::Rows("SELECT count(*) || ' ' || coalesce(max(CAST(substr(FirstName, 6) AS "
                                "INTEGER)), 0) FROM Contacts WHERE FirstName LIKE 'Copy %'",
                                path)
                  .join('\n')
                  .toStdString(),
              QStringLiteral("%1 %1").arg(rows).toStdString());
}

// Backs up `backups` times one after another through the File menu's procedure, answering its file
// question, while the database is read slowly. A second copy of the program commits `commits` rows in
// the midst of each copy, one every `every` reads of the database, each while a step of the copy reads.
// This copy's steps past its first one of 64 pages hold the database for 25 to 100 ms each, a
// sixteenth to a quarter of its busy limit. No commit of the other copy fails, and every backup is a sound
// database of whole commits that holds every row committed before it was done.
void SecondCopyTest::BackUpWhileCommittingOnCue(const Cued& cued) {
    db::DBEngine::SetBusyLimit(400);
    Launch("Run",
           {{ChildDatabase, db()},
            {ChildPad, QString::number(cued.pad)},
            {ChildBusy, QString::number(cued.busy)}},
           "done");
    safety::SlowReads disk(db(), PerRead);
    int left = 0;
    const std::function<void()> cue = [&] {
        second.write("commit\n");
        second.waitForBytesWritten(30000);
        if (--left > 0)
            disk.CueAt(cued.every, cue);
    };
    const QString folder = appPath() + "Backup";
    QDir().mkpath(folder);
    const auto backup = [&](int i) { return folder + QStringLiteral("/b%1.mdb").arg(i); };
    testsupport::DialogScript script;
    for (int i = 0; i < cued.backups; ++i) {
        left = cued.commits;
        disk.CueAt(cued.every, cue);
        script.expectSaveFile(backup(i));
        Solvanto_Source::BackupDatabase();
        for (int c = 0; c < cued.commits; ++c)
            WaitFor("row");
    }
    script.verify();
    EndSecondCopy();
    for (int i = 0; i < cued.backups; ++i)
        ExpectWholeCommits(backup(i), (i + 1) * cued.commits);
    EXPECT_EQ(testsupport::Rows("SELECT count(*) FROM Contacts WHERE FirstName LIKE 'Copy %'")
                  .join('\n')
                  .toStdString(),
              std::to_string(cued.backups * cued.commits));
}

// Each backup made while the other copy, with the program's own busy limit, commits rows of many pages
// each holds whole commits: two rows of ten pages each land between two steps of each copy, which
// starts over and holds them.
TEST_F(SecondCopyTest, BackingUpWhileAnotherCopyCommitsCopiesWholeCommits) {
    AddPages(500);
    BackUpWhileCommittingOnCue({.backups = 4, .commits = 2, .every = 150, .pad = 20000, .busy = busyLimit});
}

// Backups made one after another while the other copy commits never keep its commit waiting until it
// fails: the commit that comes a few steps into each copy waits only for the step under way, which this
// copy, not yet started over, means to take a sixteenth of its busy limit (25 ms). The other copy's
// commit may wait a second, forty times that, and a copy made in one step would keep it waiting four.
TEST_F(SecondCopyTest, BackingUpNeverMakesACommitOfTheOtherCopyFail) {
    AddPages(2000);
    BackUpWhileCommittingOnCue({.backups = 3, .commits = 1, .every = 200, .pad = 0, .busy = 1000});
}

// Two copies backing up to the same name at the same moment: the second starts its copy between the
// first two steps of this copy's and has only begun it when this one is done. Each writes a file of its
// own and puts in place only that, whole: the backup this copy reports made is a sound database with
// every row, and stays so when the second copy is killed then.
TEST_F(SecondCopyTest, TwoCopiesBackingUpToOneNameEachPutInPlaceOnlyTheirOwnWholeCopy) {
    // Many more pages than the first step of a copy takes.
    testsupport::Sql("CREATE TABLE Filler (Text LONGTEXT)");
    testsupport::Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                     "INSERT INTO Filler SELECT hex(randomblob(10000)) FROM n");
    QDir().mkpath(appPath() + "Backup");
    const QString target = appPath() + "Backup/Backup On 14-06-2004.mdb";
    bool started = false;
    platform::SetWaitingHook(
        {[&] {
             if (!std::exchange(started, true))
                 Launch("BackUp", {{ChildDatabase, db()}, {ChildBackup, target}}, "copying");
         },
         {}},
        std::chrono::milliseconds(0));
    testsupport::DialogScript script;
    script.expectSaveFile(target);
    Solvanto_Source::BackupDatabase();
    script.verify();
    platform::SetWaitingHook({});
    ASSERT_TRUE(started) << "the copy was done in one step";
    const auto expectWhole = [&] {
        ASSERT_TRUE(db::DBEngine::IsSound(target));
        EXPECT_EQ(testsupport::Rows("SELECT count(*) FROM Filler", target), QStringList({"100"}));
    };
    expectWhole();
    KillSecondCopy();
    expectWhole();
}

// A restore stopped once its copy of the backup lay beside the database leaves that file, as an earlier
// version left its "user.mdb.part". The next start removes them, but only while no other copy of the
// program holds the database, and never a file that another copy is still writing.
TEST_F(SecondCopyTest, TheStartRemovesWhatAStoppedRestoreLeftBesideTheDatabase) {
    const QString backup = appPath() + "Backup/Friday.mdb";
    QDir().mkpath(appPath() + "Backup");
    ASSERT_TRUE(QFile::copy(db(), backup));
    Launch("CopyBeside", {{ChildDatabase, db()}, {ChildCopyFrom, backup}}, "written");
    KillSecondCopy();
    ASSERT_TRUE(QFile::copy(backup, db() + ".part"));
    const QStringList left = testsupport::PartsBeside(db());
    ASSERT_EQ(left.size(), 2);

    StartSecondCopy();
    Start();
    EXPECT_EQ(testsupport::PartsBeside(db()), left) << "removed while another copy held the database";
    EndSecondCopy();

    Launch("CopyBeside", {{ChildDatabase, db()}, {ChildCopyFrom, backup}}, "written");
    // Its writer removed them before it began: they are left again, as the stops left them.
    for (const QString& name : left)
        ASSERT_TRUE(QFile::exists(appPath() + name) || QFile::copy(backup, appPath() + name));
    QStringList writing = testsupport::PartsBeside(db());
    for (const QString& name : left)
        writing.removeOne(name);
    ASSERT_EQ(writing.size(), 1);
    Start();
    EXPECT_EQ(testsupport::PartsBeside(db()), writing);
    EndSecondCopy();
    EXPECT_EQ(testsupport::PartsBeside(db()), QStringList());
    EXPECT_TRUE(db::DBEngine::IsSound(db()));
}

// Names in one line, so that a failure shows them.
std::string Names(const QStringList& names) {
    return names.join(", ").toStdString();
}

// Every file beside the database that a copy of the program writes there for a while, by name: what the
// compaction, the restore and the repair make, and their journals (but not the database's lock).
QStringList SecondCopyTest::WrittenBeside() const {
    QStringList names = QDir(appPath()).entryList({"user.mdb.*"}, QDir::Files | QDir::Hidden | QDir::System);
    names.removeOne("user.mdb.lock");
    return names;
}

// A compaction, or a repair at the start, stopped in the midst of its work leaves its file beside the
// database and SQLite's journal of it. The next start removes both, but not while the stopped copy was
// still at work, nor while another copy of the program holds the database.
TEST_F(SecondCopyTest, TheStartRemovesWhatAStoppedCompactionOrRepairLeft) {
    // Pages enough that the work still reads the database once its file's journal is there.
    testsupport::Sql("CREATE TABLE Filler (Text LONGTEXT)");
    for (int i = 0; i < 20; ++i)
        testsupport::Sql("INSERT INTO Filler VALUES (hex(randomblob(2000)))");
    const QString sound = scratch("sound.mdb");
    ASSERT_TRUE(QFile::copy(db(), sound));
    const struct {
        const char* what;
        const char* does;
        const char* stopAt;
    } cases[] = {
        {"compaction", "compact", "user.mdb.compacting-journal"},
        {"repair at the start", "repair", "user.mdb.*.part-journal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : WrittenBeside() + QStringList{"user.mdb"})
            ASSERT_TRUE(QFile::remove(appPath() + name));
        ASSERT_TRUE(QFile::copy(sound, db()));
        if (c.does == std::string("repair"))
            testsupport::DamagePages(db(), QFileInfo(db()).size() / 4096 - 3, 2);
        Launch("Stop", {{ChildDatabase, db()}, {ChildDoes, c.does}, {ChildStopAt, c.stopAt}}, "stopped");
        const QStringList left = WrittenBeside();
        ASSERT_EQ(left.size(), 2) << Names(left);
        Start();
        EXPECT_EQ(Names(WrittenBeside()), Names(left)) << "removed while the other copy was at work";
        KillSecondCopy();

        StartSecondCopy();
        Start();
        EXPECT_EQ(Names(WrittenBeside()), Names(left)) << "removed while another copy held the database";
        EndSecondCopy();
        Start();
        EXPECT_EQ(Names(WrittenBeside()), "");
    }
}

// Beside the database the start removes only what its own writers left when they stopped: a file that
// another copy is still writing stays with its journal until that copy is done, and a link, a pipe and
// the user's own files that merely end like one of them stay as they are.
TEST_F(SecondCopyTest, TheStartKeepsFilesStillWrittenLinksAndTheUsersOwn) {
    const QString backup = appPath() + "Backup/Friday.mdb";
    QDir().mkpath(appPath() + "Backup");
    ASSERT_TRUE(QFile::copy(db(), backup));
    const auto write = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::NewOnly)) << path.toStdString();
        file.write("precious");
    };
    const QString victim = scratch("precious.txt");
    write(victim);
    Launch("CopyBeside", {{ChildDatabase, db()}, {ChildCopyFrom, backup}}, "written");
    const QStringList writing = testsupport::PartsBeside(db());
    ASSERT_EQ(writing.size(), 1);
    const QString journal = writing[0] + "-journal"; // as a copy that writes through SQLite has it
    write(appPath() + journal);
    const QStringList users = {"notes.part",
                               "user.mdb.backup.part",
                               "user.mdb.abc.part",
                               "user.mdb.Ab12Cd34.PART",
                               "other.mdb.ABCD1234.part",
                               "other.mdb.compacting",
                               "user.mdb.Ab12Cd34.part-journal.old"};
    for (const QString& name : users)
        write(appPath() + name);
    // A link where a copy's file was, with its journal; a link and a pipe as journals of files now gone.
    ASSERT_TRUE(QFile::link(victim, appPath() + "user.mdb.Zz99Yy88.part"));
    write(appPath() + "user.mdb.Zz99Yy88.part-journal");
    ASSERT_TRUE(QFile::link(victim, appPath() + "user.mdb.Yy88Xx77.part-journal"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(appPath() + "user.mdb.compacting-journal").constData(), 0600), 0);
    const QString stopped = "user.mdb.Ww55Vv44.part-journal"; // a stopped writer's, its file removed since
    write(appPath() + stopped);
    const auto all = [&] {
        return QDir(appPath()).entryList({"*.part*", "*.compacting*"}, QDir::AllEntries | QDir::Hidden |
                                                                           QDir::System |
                                                                           QDir::NoDotAndDotDot);
    };
    QStringList kept = all();
    kept.removeOne(stopped);

    Start();
    EXPECT_EQ(Names(all()), Names(kept));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "precious");

    EndSecondCopy();
    ASSERT_FALSE(QFile::exists(appPath() + writing[0])) << "the other copy's file went with it";
    Start();
    EXPECT_FALSE(QFile::exists(appPath() + journal));
    EXPECT_TRUE(QFile::exists(appPath() + "user.mdb.Zz99Yy88.part-journal"));
}

// Backups of one name stopped part-way (killed, a power cut) leave each a copy of the database under a
// name of its own beside their target. The next backup of that name removes them before it writes, and
// the "<target>.part" of earlier versions too; a copy that another backup is still writing stays, and so
// do the user's own files that merely end like one.
TEST_F(SecondCopyTest, ABackupRemovesWhatStoppedBackupsOfItsNameLeft) {
    // Many more pages than the first step of a copy takes.
    testsupport::Sql("CREATE TABLE Filler (Text LONGTEXT)");
    testsupport::Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                     "INSERT INTO Filler SELECT hex(randomblob(10000)) FROM n");
    const QString folder = appPath() + "Backup/";
    QDir().mkpath(folder);
    const QString name = "Backup On 14-06-2004.mdb";
    const auto beside = [&] {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    };
    Launch("BackUp", {{ChildDatabase, db()}, {ChildBackup, folder + name}}, "copying");
    KillSecondCopy();
    const QStringList stopped = beside();
    ASSERT_EQ(stopped.size(), 1);

    Launch("BackUp", {{ChildDatabase, db()}, {ChildBackup, folder + name}}, "copying");
    QStringList writing = beside();
    EXPECT_FALSE(writing.contains(stopped[0])) << "the next backup left what a stopped one left";
    writing.removeOne(stopped[0]);
    ASSERT_EQ(writing.size(), 1);
    // Left as stopped backups leave them, one by an earlier version; and files of the user's own.
    const QStringList left = {name + ".Ab12Cd34.part", name + ".x9Y8z7W6.part", name + ".part"};
    const QStringList users = {"notes.part", name + ".backup.part", name + ".abc.part",
                               "Other.mdb.ABCD1234.part"};
    for (const QString& file : left + users)
        ASSERT_TRUE(QFile::copy(db(), folder + file));

    testsupport::DialogScript script;
    script.expectMessage("Do you wish to Backup your Data or Restore your Data?", ui::vbYes)
        .expectSaveFile(folder + name);
    core::BackupOrRestore();
    script.verify();
    QStringList expected = writing + users + QStringList{name};
    expected.sort();
    EXPECT_EQ(Names(beside()), Names(expected));
    EndSecondCopy();
    expected.removeOne(writing[0]);
    EXPECT_EQ(Names(beside()), Names(expected));
    ASSERT_TRUE(db::DBEngine::IsSound(folder + name));
    EXPECT_EQ(testsupport::Rows("SELECT count(*) FROM Filler", folder + name), QStringList({"100"}));
}

} // namespace
