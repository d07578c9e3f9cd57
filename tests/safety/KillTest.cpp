// Operations that change the user's files, killed at chosen moments in a child process: afterwards the
// database is whole and holds either everything an operation committed or nothing of it.
#include "clients/frmClient.h"
#include "core/Backup.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "frame/MDI.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "templates/frmTemplateSetup.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>

namespace {

const QString ChildDir = QStringLiteral("KAVO_CHILD_DIR");
const QString ChildOp = QStringLiteral("KAVO_CHILD_OP");
// After the child says it is ready: at once, then at growing delays across the operation's run.
const int KillDelaysMs[] = {0, 1, 3, 8, 15, 30, 60, 120, 250};

QString Scalar(const QString& path, const QString& sql) {
    auto database = db::DBEngine::OpenDatabase(path);
    auto rows = database->OpenRecordset(sql);
    const QString value = rows->EOF_() ? QString() : rows->Field(0).toString();
    rows->Close();
    database->Close();
    return value;
}

void Execute(const QString& path, const QString& sql) {
    auto database = db::DBEngine::OpenDatabase(path);
    database->Execute(sql);
    database->Close();
}

void SayAndFlush(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

// The operations as the user starts them.
void DeleteAcme(testsupport::DialogScript& script) {
    MDI& frame = ui::Get<MDI>();
    frame.SetTag(core::AppTitle);
    frmClient& w = ui::Get<frmClient>();
    w.Option1(1).SetValue(true);
    script.expectMessage("Are You Sure You Want to Remove 'Acme' from the database?", ui::vbYes);
    SayAndFlush("ready");
    w.cmdDelete.Press();
}

void RestoreBackup(testsupport::DialogScript& script) {
    script.expectOpenFile(core::AppPath + "Backup/Friday.mdb");
    SayAndFlush("ready");
    Solvanto_Source::RestoreDatabase();
}

void BackupOverTheOldOne(testsupport::DialogScript& script) {
    script.expectSaveFile(core::AppPath + "Backup/Friday.mdb").expectMessage("replace", ui::vbYes);
    SayAndFlush("ready");
    Solvanto_Source::BackupDatabase();
}

void Compact(testsupport::DialogScript&) {
    SayAndFlush("ready");
    Files_And_Stuff::CompactDataFile(core::DatabasePath);
}

frmTemplateSetup& TemplateSetup() {
    ui::Get<MDI>().SetTag(core::AppTitle);
    return ui::Get<frmTemplateSetup>();
}

// Every action renamed in the list, then saved.
void SaveTemplates(testsupport::DialogScript&) {
    frmTemplateSetup& w = TemplateSetup();
    ui::ListItemCollection& items = w.lstTemplatesView.ListItems();
    for (int i = 1; i <= items.Count(); ++i)
        items(i).SetText(items(i).Text().replace("Old", "New"));
    SayAndFlush("ready");
    w.cmdSave.Press();
}

// Every general action selected and deleted.
void DeleteTemplates(testsupport::DialogScript& script) {
    frmTemplateSetup& w = TemplateSetup();
    ui::ListItemCollection& items = w.lstTemplatesView.ListItems();
    for (int i = 1; i <= items.Count(); ++i)
        items(i).SetSelected(true);
    script.expectMessage("This Action Will Remove the General Actions", ui::vbYes)
        .expectMessage("No Templates Have Been Created for This Group!");
    SayAndFlush("ready");
    w.cmdDelete.Press();
}

// New for an identifier without actions of its own, which first copies every general action for it.
void CopyTemplates(testsupport::DialogScript&) {
    frmTemplateSetup& w = TemplateSetup();
    w.cboIdentifiers.SetListIndex(2); // "A", the first identifier
    SayAndFlush("ready");
    w.cmdNew.Press();
}

// Only as the child of a kill test; skipped in an ordinary run.
TEST(KillChild, Run) {
    const QString dir = qEnvironmentVariable(qPrintable(ChildDir));
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the child of a kill test";
    core::AppPath = dir;
    core::DatabasePath = dir + "user.mdb";
    core::AppTitle = "Kavo Solvanto";
    msg::Install();
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    testsupport::DialogScript script;
    const QString op = qEnvironmentVariable(qPrintable(ChildOp));
    const std::map<QString, void (*)(testsupport::DialogScript&)> ops = {
        {"delete", DeleteAcme},           {"restore", RestoreBackup},
        {"backup", BackupOverTheOldOne},  {"compact", Compact},
        {"template-save", SaveTemplates}, {"template-delete", DeleteTemplates},
        {"template-copy", CopyTemplates}};
    ASSERT_TRUE(ops.count(op)) << op.toStdString();
    ops.at(op)(script);
    script.verify();
    SayAndFlush("done");
}

class KillTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        core::DatabasePath = db();
        Registry::SaveSetting("DebtText", "Invoice");
        // Acme with many debts and letters, so that removing it takes a while; Zeta Ltd beside it.
        Execute(db(), "INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES "
                      "(1, 'Ann', 'Lee', 'Acme'), (2, 'Bob', 'Brown', 'Zeta Ltd')");
        Execute(db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                      "INSERT INTO Debts (ID, ContactID, DebtAmount, InvoiceNum) SELECT 100 + i, 1, i, 'A' "
                      "|| i FROM n");
        Execute(db(), "INSERT INTO Debts (ID, ContactID, DebtAmount, InvoiceNum) VALUES (99, 2, 5, 'Z-1')");
        Execute(db(), "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 7) "
                      "INSERT INTO SentWhat (DebtID, TemplateID, [Date]) SELECT ID, 1 + n.i, '2004-06-01' "
                      "FROM Debts, n");
        Execute(db(), "CREATE TABLE Filler (Text LONGTEXT)");
        Execute(db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                      "INSERT INTO Filler SELECT hex(randomblob(3000)) FROM n");
        Execute(db(), "DELETE FROM Filler WHERE rowid % 2 = 0"); // room for compaction to win back
        QFile::copy(db(), base("user.mdb"));
        QFile::copy(db(), base("Friday.mdb"));
        Execute(base("Friday.mdb"), "UPDATE Contacts SET FirstName = 'Friday' WHERE ContactID = 2");
    }

    QString db() const { return appPath() + "user.mdb"; }
    QString backup() const { return appPath() + "Backup/Friday.mdb"; }
    QString base(const QString& name) const { return scratch(name); }

    // The program folder as it was before the operation.
    void Lay() {
        for (const QString& file : {db(), db() + "-journal", backup(), appPath() + "user.tmp"})
            QFile::remove(file);
        ASSERT_TRUE(QFile::copy(base("user.mdb"), db()));
        ASSERT_TRUE(QFile::copy(base("Friday.mdb"), backup()));
    }

    // Runs `op` in a child and kills it `delayMs` after it is ready; true when it finished first.
    bool RunAndKill(const QString& op, int delayMs) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ChildDir, appPath());
        env.insert(ChildOp, op);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=KillChild.Run"});
        QByteArray out;
        while (!out.contains("ready\n") && child.waitForReadyRead(30000))
            out += child.readAllStandardOutput();
        EXPECT_TRUE(out.contains("ready\n")) << out.toStdString();
        QThread::msleep(delayMs);
        child.kill();
        child.waitForFinished(30000);
        out += child.readAllStandardOutput();
        return out.contains("done\n");
    }

    // Kills the operation at each delay; after each kill the database must be sound and `check` hold.
    void KillAtEveryDelay(const QString& op, const std::function<void(bool finished)>& check) {
        int finished = 0;
        for (int delay : KillDelaysMs) {
            SCOPED_TRACE(op.toStdString() + " killed after " + std::to_string(delay) + " ms");
            Lay();
            const bool done = RunAndKill(op, delay);
            finished += done;
            ASSERT_TRUE(QFile::exists(db()));
            EXPECT_TRUE(db::DBEngine::IsSound(db()));
            check(done);
        }
        // At least one kill must have come in time, or the test proves nothing.
        EXPECT_LT(finished, int(std::size(KillDelaysMs)));
    }
};

TEST_F(KillTest, ClientRemovalIsAllOrNothing) {
    KillAtEveryDelay("delete", [&](bool finished) {
        const QString acme =
            Scalar(db(), "SELECT (SELECT count(*) FROM Contacts WHERE ContactID = 1) || '/' || "
                         "(SELECT count(*) FROM Debts WHERE ContactID = 1) || '/' || "
                         "(SELECT count(*) FROM SentWhat WHERE DebtID > 100)");
        if (finished)
            EXPECT_EQ(acme, "0/0/0");
        else
            EXPECT_TRUE(acme == "1/400/3200" || acme == "0/0/0") << acme.toStdString();
        EXPECT_EQ(Scalar(db(), "SELECT count(*) FROM SentWhat WHERE DebtID = 99"), "8");
    });
}

TEST_F(KillTest, RestoreLeavesTheOldDatabaseOrTheBackup) {
    KillAtEveryDelay("restore", [&](bool finished) {
        const QString name = Scalar(db(), "SELECT FirstName FROM Contacts WHERE ContactID = 2");
        if (finished)
            EXPECT_EQ(name, "Friday");
        else
            EXPECT_TRUE(name == "Bob" || name == "Friday") << name.toStdString();
    });
}

TEST_F(KillTest, BackupLeavesTheOldBackupOrTheNewOne) {
    KillAtEveryDelay("backup", [&](bool finished) {
        ASSERT_TRUE(QFile::exists(backup()));
        EXPECT_TRUE(db::DBEngine::IsSound(backup()));
        const QString name = Scalar(backup(), "SELECT FirstName FROM Contacts WHERE ContactID = 2");
        if (finished)
            EXPECT_EQ(name, "Bob");
        else
            EXPECT_TRUE(name == "Bob" || name == "Friday") << name.toStdString();
    });
}

TEST_F(KillTest, CompactionNeverLosesTheDatabase) {
    KillAtEveryDelay("compact", [&](bool) {
        EXPECT_EQ(Scalar(db(), "SELECT count(*) FROM Debts"), "401");
        EXPECT_EQ(Scalar(db(), "SELECT count(*) FROM SentWhat"), "3208");
        EXPECT_EQ(Scalar(db(), "SELECT count(*) FROM Filler"), "150");
    });
}

// Template Setup's changes of 402 actions, killed anywhere in them, leave every action as it was or
// every one changed.
TEST_F(KillTest, TemplateSetupChangesAreAllOrNothing) {
    Execute(base("user.mdb"),
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 402) "
            "INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, "
            "DayRangeTo) SELECT i, 'Old ' || i, 'Templates\\Reminder.rtf', 0, 99999999 FROM n");
    Execute(base("user.mdb"), "UPDATE Contacts SET Identifier = 'A' WHERE ContactID = 2");
    struct Case {
        const char* op;
        const char* sql;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"template-save",
         "SELECT sum(TemplateName LIKE 'Old %') || '/' || sum(TemplateName LIKE 'New %') FROM Templates",
         "402/0", "0/402"},
        {"template-delete", // the letters sent with the first eight actions go with them
         "SELECT (SELECT count(*) FROM Templates) || '/' || (SELECT count(*) FROM SentWhat)", "402/3208",
         "0/0"},
        {"template-copy", "SELECT count(*) FROM Templates WHERE Identifiers = '\"A\"'", "0", "403"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        KillAtEveryDelay(c.op, [&](bool finished) {
            const QString state = Scalar(db(), c.sql);
            if (finished)
                EXPECT_EQ(state, c.after);
            else
                EXPECT_TRUE(state == c.before || state == c.after) << state.toStdString();
        });
    }
}

} // namespace
