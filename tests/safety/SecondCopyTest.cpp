// A second copy of the program working on the same database, as a child process of the test: while it
// has the database open, nothing renames a new file over it.
#include "core/Backup.h"
#include "core/Files.h"
#include "core/Startup.h"
#include "platform/db/FileLock.h"
#include "platform/db/Files.h"
#include "platform/runtime/Waiting.h"
#include "platform/ui/Form.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserDb.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

const QString ChildDatabase = QStringLiteral("KAVO_SECOND_COPY_DB");
const QString ChildRows = QStringLiteral("KAVO_SECOND_COPY_ROWS");
const QString ChildPad = QStringLiteral("KAVO_SECOND_COPY_PAD");       // bytes of notes in each row
const QString ChildGap = QStringLiteral("KAVO_SECOND_COPY_GAP");       // ms between two commits
const QString ChildBusy = QStringLiteral("KAVO_SECOND_COPY_BUSY");     // its busy limit in ms
const QString ChildBackup = QStringLiteral("KAVO_SECOND_COPY_BACKUP"); // the file it backs up to
const QString ChildCopyFrom = QStringLiteral("KAVO_SECOND_COPY_FROM"); // what it copies beside the database
const QString InUse = QStringLiteral("The database is in use by another copy of Kavo Solvanto.");

void Say(const QByteArray& line) {
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// The second copy: holds the database for its session as a started program does, commits the rows it
// is asked for one by one (telling every tenth, and every commit that failed), and ends when the test
// closes its input.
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
    const int gap = qEnvironmentVariableIntValue(qPrintable(ChildGap));
    for (int i = 1; i <= rows; ++i) {
        try {
            testsupport::Sql(
                QStringLiteral(
                    "INSERT INTO Contacts (FirstName, Notes) VALUES ('Copy %1', hex(randomblob(%2)))")
                    .arg(i)
                    .arg(pad),
                database);
        } catch (const platform::Error& e) {
            Say("failed " + QByteArray::number(i) + ": " + e.description.toUtf8());
        }
        if (i % 10 == 0)
            Say("row");
        // A copy with rows this large stands for a user at work, who leaves moments between commits
        // in which another copy may read.
        if (gap > 0 || pad > 0)
            QThread::msleep(gap > 0 ? gap : 3);
    }
    Say("done");
    while (std::fgetc(stdin) != EOF) {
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

    void StartSecondCopy(int rows = 0, int pad = 0, int gap = 0) {
        Launch("Run",
               {{ChildDatabase, db()},
                {ChildRows, QString::number(rows)},
                {ChildPad, QString::number(pad)},
                {ChildGap, QString::number(gap)},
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

    // Whether the second copy is still committing, from what it said since it was last asked.
    bool StillCommitting() {
        second.waitForReadyRead(0);
        while (second.canReadLine())
            if (Heard(second.readLine()) == "done")
                return false;
        return second.state() != QProcess::NotRunning;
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

// Rows numbered from 1 without a gap, as the second copy commits them, in the backup at `path`.
void ExpectWholeCommits(const QString& path) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(db::DBEngine::IsSound(path));
    const QStringList counts = testsupport::Rows(
        "SELECT count(*) || ' ' || coalesce(max(CAST(substr(FirstName, 6) AS INTEGER)), 0) FROM Contacts "
        "WHERE FirstName LIKE 'Copy %'",
        path);
    ASSERT_EQ(counts.size(), 1);
    const QStringList parts = counts[0].split(' ');
    EXPECT_EQ(parts[0], parts[1]);
}

// Backs up through the File menu's procedure, answering its file question, for as long as `more` says,
// then ends the other copy and checks that every backup holds whole commits.
void BackUpWhile(const QString& folder, const std::function<bool()>& more, const std::function<void()>& end) {
    QDir().mkpath(folder);
    testsupport::DialogScript script;
    QStringList backups;
    while (more()) {
        backups << folder + QStringLiteral("/b%1.mdb").arg(backups.size());
        script.expectSaveFile(backups.back());
        Solvanto_Source::BackupDatabase();
    }
    script.verify();
    end();
    ASSERT_FALSE(backups.isEmpty());
    for (const QString& backup : backups)
        ExpectWholeCommits(backup);
}

// Every backup made while the other copy commits rows of many pages each is a sound database that
// holds whole commits: its rows are numbered from 1 without a gap.
TEST_F(SecondCopyTest, BackingUpWhileAnotherCopyCommitsCopiesWholeCommits) {
    StartSecondCopy(1000, 20000);
    int turns = 0;
    BackUpWhile(
        appPath() + "Backup", [&] { return WaitFor("row") == "row" && turns++ < 60; },
        [&] { EndSecondCopy(); });
}

// A database so large that copying its file takes several busy limits: backups made one after another
// while the other copy commits now and then never keep a commit of it waiting until it fails, and each
// is a sound database of whole commits.
TEST_F(SecondCopyTest, BackingUpNeverMakesACommitOfTheOtherCopyFail) {
    testsupport::Sql("CREATE TABLE Bulk (Text LONGTEXT)");
    testsupport::Sql("INSERT INTO Bulk SELECT hex(randomblob(500000))");
    qint64 wholeCopyMs = 0;
    while (wholeCopyMs < 150 && QFileInfo(db()).size() < (qint64(96) << 20)) {
        testsupport::Sql("INSERT INTO Bulk SELECT Text FROM Bulk");
        QElapsedTimer timer;
        timer.start();
        db::CopyOver(db(), scratch("whole.mdb"));
        wholeCopyMs = timer.elapsed();
    }
    const int busy = int(std::clamp<qint64>(wholeCopyMs / 3, 50, 100));
    ASSERT_GT(wholeCopyMs, 2 * busy) << "a copy of the whole file takes too little time to show anything";
    db::DBEngine::SetBusyLimit(busy);
    // Between two commits the other copy leaves time enough for a whole copy, as a user at work does.
    const int rows = 5;
    StartSecondCopy(rows, 0, int(3 * wholeCopyMs));
    BackUpWhile(
        appPath() + "Backup", [&] { return StillCommitting(); }, [&] { EndSecondCopy(); });
    EXPECT_EQ(testsupport::Rows("SELECT count(*) FROM Contacts WHERE FirstName LIKE 'Copy %'"),
              QStringList({QString::number(rows)}));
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
    const auto start = [&] {
        Solvanto_Source::Main(QString(), appPath() + "solvanto");
        ui::DestroyAllForms();
    };
    Launch("CopyBeside", {{ChildDatabase, db()}, {ChildCopyFrom, backup}}, "written");
    KillSecondCopy();
    ASSERT_TRUE(QFile::copy(backup, db() + ".part"));
    const QStringList left = testsupport::PartsBeside(db());
    ASSERT_EQ(left.size(), 2);

    StartSecondCopy();
    start();
    EXPECT_EQ(testsupport::PartsBeside(db()), left) << "removed while another copy held the database";
    EndSecondCopy();

    Launch("CopyBeside", {{ChildDatabase, db()}, {ChildCopyFrom, backup}}, "written");
    QStringList writing = testsupport::PartsBeside(db());
    for (const QString& name : left)
        writing.removeOne(name);
    ASSERT_EQ(writing.size(), 1);
    start();
    EXPECT_EQ(testsupport::PartsBeside(db()), writing);
    EndSecondCopy();
    EXPECT_EQ(testsupport::PartsBeside(db()), QStringList());
    EXPECT_TRUE(db::DBEngine::IsSound(db()));
}

} // namespace
