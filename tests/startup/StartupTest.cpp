/*
 * Runs the program's start against good, foreign, damaged and older databases and checks which one
 * it opens, what it asks, and what it repairs or brings up to date. A test prepares files,
 * settings or saved queries, queues the expected messages and answers on the script, then calls
 * Start(), which gives true when the program ended on the way. The database finally accepted is
 * found in core::DatabasePath. Tests that start several times call Reset() after each round, so
 * that no window or unused answer passes into the next.
 */
#include "core/Password.h"
#include "core/SchemaTexts.h"
#include "core/frmLogin.h"
#include "core/frmSplash.h"
#include "tests/startup/ProgramFixture.h"
#include "tracker/frmWP.h"
#include <QFile>
#include <QFileInfo>

namespace {

// The refusal of a file that opens as a database but lacks the tables or columns this program
// needs; a file that is no database at all gets another message.
const QString NotValid = QStringLiteral("This is not a Valid Kavo Solvanto Database!");

TEST_F(ProgramTest, UserDatabaseInProgramFolderOpensFrameWithoutQuestions) {
    ASSERT_FALSE(Start());
    EXPECT_EQ(core::DatabasePath, UserDb());
    EXPECT_EQ(core::AppPath, appPath());
    EXPECT_EQ(Solvanto_Source::HelpFile, appPath() + "Solvanto.hlp");
    EXPECT_EQ(db::DBEngine::SystemDB, appPath() + "master.mda");
    EXPECT_EQ(db::DBEngine::DefaultUser, "Kavo");
    EXPECT_EQ(db::DBEngine::DefaultPassword, "TRLX40257");
    EXPECT_TRUE(Frame().Visible());
    EXPECT_EQ(Frame().Caption(), "Kavo Solvanto");
    EXPECT_FALSE(ui::IsLoaded<frmSplash>());
    // The editor window is loaded during the start but stays hidden, and it is not among the
    // frame's children.
    ASSERT_TRUE(ui::IsLoaded<frmWP>());
    EXPECT_FALSE(ui::Get<frmWP>().Visible());
    EXPECT_TRUE(Frame().Children().empty());
    EXPECT_TRUE(Frame().Timer1.Running());
    // Timer2 ends the program after the frame has closed, so it must not run while the program is
    // in use.
    EXPECT_FALSE(Frame().Timer2.Running());
    EXPECT_TRUE(script.asked().empty());
}

TEST_F(ProgramTest, EngineLogOnComesFromTheSettings) {
    // Both settings must be saved before Start(), which hands them to the database engine in place
    // of the built-in log-on.
    Registry::SaveSetting("EngineUser", "Clerk");
    Registry::SaveSetting("EnginePassword", "secret");
    ASSERT_FALSE(Start());
    EXPECT_EQ(db::DBEngine::DefaultUser, "Clerk");
    EXPECT_EQ(db::DBEngine::DefaultPassword, "secret");
}

TEST_F(ProgramTest, CommandLineChoosesTheCandidateDatabase) {
    // Every round deletes user.mdb, so an untouched copy is kept outside the program folder to put
    // it back from.
    const QString pristine = scratch("pristine.mdb");
    ASSERT_TRUE(QFile::copy(UserDb(), pristine));
    // A path with a space reaches the program as two arguments. CommandLineOf leaves out the
    // program's name and joins the rest with a space, which gives the path ending in "my data.mdb"
    // again.
    const QString spaced = Solvanto_Source::CommandLineOf({"solvanto", scratch("my"), "data.mdb"});
    ASSERT_TRUE(QFile::copy(pristine, spaced));
    // With 304 characters the name is longer than common file systems allow, so the check for the
    // file itself fails instead of answering that it is missing.
    const QString overlong = scratch(QString(300, 'x') + ".mdb");

    struct Case {
        const char* what;
        QString commandLine;
        bool withUserDb;
        QString reported;     // an error report expected first
        bool dialog;          // "Select Database..." is asked
        QString answer;       // its answer; "" is Cancel
        QString expectedPath; // "" when the program ends
    };
    const Case cases[] = {
        {"whole command line names an existing file", spaced, true, "", false, "", spaced},
        {"missing file: user.mdb is not tried", scratch("gone.mdb"), true, "", true, pristine, pristine},
        {"a text that is no file name", overlong, true, "52 Bad file name or number", true, UserDb(),
         UserDb()},
        {"no command line and no user.mdb: Cancel ends", "", false, "", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from a known folder: user.mdb is either a fresh copy or not there at
        // all, whatever the round before did to it.
        QFile::remove(UserDb());
        if (c.withUserDb) {
            ASSERT_TRUE(QFile::copy(pristine, UserDb()));
        }
        // The error report comes before the dialog, so the two are queued in that order.
        if (!c.reported.isEmpty())
            script.expectMessage(c.reported);
        if (c.dialog)
            script.expectOpenFile(c.answer);
        const bool ended = Start(c.commandLine);
        EXPECT_EQ(ended, c.expectedPath.isEmpty());
        if (!ended) {
            // In the second case the command line names a missing file while user.mdb is there:
            // the user is asked, and the path is the answer, not the user.mdb at hand.
            EXPECT_EQ(core::DatabasePath, c.expectedPath);
        }
        EXPECT_TRUE(!ui::IsLoaded<MDI>() || Frame().Children().empty());
        // Looked at only when a dialog was due; it is the last thing asked, after any error
        // report.
        if (c.dialog && !script.asked().empty()) {
            const auto& asked = script.asked().back();
            EXPECT_EQ(asked.file.title, "Select Database...");
            EXPECT_EQ(asked.file.filter, "Solvanto Databases|*.mdb|All Files|*.*");
            EXPECT_EQ(asked.file.initDir, appPath());
            EXPECT_EQ(asked.file.flags, 0x89004);
        }
        // Checks that every expected question was asked, then closes the windows so that the next
        // round starts the program anew.
        Reset();
    }
}

TEST_F(ProgramTest, FileThatIsNoDatabaseIsRepairedOnceThenRefused) {
    const QString junk = scratch("junk.mdb");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 equal bytes hold no database header and nothing that a repair could save.
    file.write(QByteArray(4096, 'z'));
    file.close();
    script.expectMessage(QStringLiteral("The Database '%1' is Not a Valid Database!").arg(junk));
    EXPECT_TRUE(Start(junk));
    // A single message and no dialog: unlike a sound but foreign database, a file beyond repair
    // ends the program without asking for another.
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].style, ui::vbCritical);
    EXPECT_EQ(Registry::GetSetting("ToolBarSize"), ""); // ended at once: nothing saved
}

TEST_F(ProgramTest, DatabaseWithoutSettingsTableIsRefused) {
    const QString foreign = scratch("foreign.mdb");
    // A sound database without a single table, so the refusal can only come from the check of its
    // content.
    db::DBEngine::CreateDatabase(foreign)->Close();
    struct Case {
        const char* what;
        QString answer;
    };
    for (const Case& c : {Case{"another choice", UserDb()}, Case{"Cancel ends the program", QString()}}) {
        SCOPED_TRACE(c.what);
        // The message is queued before the dialog that asks for another file, in the order in
        // which they appear.
        script.expectMessage(NotValid).expectOpenFile(c.answer);
        const bool ended = Start(foreign);
        // Cancel ends the program, while a good answer goes through the same checks and is opened.
        EXPECT_EQ(ended, c.answer.isEmpty());
        EXPECT_EQ(script.asked().front().style, ui::vbCritical);
        if (!ended) {
            EXPECT_EQ(core::DatabasePath, UserDb());
        }
        Reset();
    }
}

TEST_F(ProgramTest, PasswordQuestionAtTheStartIsNotHiddenByTheSplash) {
    // Existing rows are cleared first, so that the hash put in next is the only password the login
    // can compare with.
    Sql(UserDb(), "DELETE FROM pwd");
    Sql(UserDb(), "INSERT INTO pwd (Pwd) VALUES ('" + Password::Hash("pw") + "')");
    // Starts as true so that the test also fails if the login window never comes up and the
    // handler never runs.
    bool splashShown = true;
    script.expectModal("frmLogin", [&](ui::Form& f) {
        // Has to be read while the login is open, because the splash is gone after a finished
        // start in any case.
        splashShown = ui::IsLoaded<frmSplash>();
        auto& login = static_cast<frmLogin&>(f);
        login.txtPassword.SetText("pw");
        login.cmdOK.Press();
    });
    ASSERT_FALSE(Start());
    EXPECT_FALSE(splashShown);
    EXPECT_TRUE(core::LoginOK);
}

TEST_F(ProgramTest, DatabaseLackingATableOrColumnIsRefused) {
    // One missing table and two missing columns: it is not enough that the tables are there, their
    // columns are checked too.
    const struct {
        const char* what;
        const char* damage;
    } cases[] = {
        {"no Contacts table", "DROP TABLE Contacts"},
        {"no Amount Due column", "ALTER TABLE Debts DROP COLUMN \"Amount Due\""},
        {"no Identifiers column", "ALTER TABLE Templates DROP COLUMN Identifiers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString other = scratch("other.mdb");
        // QFile::copy does not write over an existing file; without this the second round would
        // run on the copy damaged in the first.
        QFile::remove(other);
        QFile::copy(UserDb(), other);
        Sql(other, c.damage);
        // Only the copy is damaged, so the untouched user.mdb can serve as the good answer to the
        // dialog.
        script.expectMessage(NotValid).expectOpenFile(UserDb());
        ASSERT_FALSE(Start(other));
        EXPECT_EQ(core::DatabasePath, UserDb());
        Reset();
    }
}

TEST_F(ProgramTest, DamageInsideTheDataIsRepairedAtStartAndTheDamagedFileKept) {
    // Each filler row is 4000 characters of hex, nearly a page of 4096 bytes, so twenty of them
    // make the file grow by about as many pages.
    Sql(UserDb(), "CREATE TABLE Filler (Text LONGTEXT)");
    for (int i = 0; i < 20; ++i)
        Sql(UserDb(), "INSERT INTO Filler VALUES (hex(randomblob(2000)))");
    Sql(UserDb(), "INSERT INTO Contacts (FirstName) VALUES ('Kept')");
    const QString before = QString::number(QFileInfo(UserDb()).size());
    // Counted back from the file's size in pages, the damage falls near the end, among the filler,
    // and leaves the contact to be saved. In a file of 100 pages the figure is 97.
    testsupport::DamagePages(UserDb(), QFileInfo(UserDb()).size() / 4096 - 3, 2);
    // Makes sure that the damage can be found at all before the start is asked to repair it.
    ASSERT_FALSE(db::DBEngine::IsSound(UserDb(), true));

    script.expectMessage("was Damaged and has been Repaired");
    ASSERT_FALSE(Start());
    EXPECT_TRUE(db::DBEngine::IsSound(UserDb()));
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts WHERE FirstName = 'Kept'"), 1);
    const QString damaged = db::DBEngine::DamagedCopyOf(UserDb());
    ASSERT_TRUE(QFile::exists(damaged));
    // The same size as before the damage: the damaged file is kept whole beside the repaired one.
    EXPECT_EQ(QString::number(QFileInfo(damaged).size()), before);
}

TEST_F(ProgramTest, RestoreLeftUnfinishedIsPutBackAtStart) {
    Sql(UserDb(), "INSERT INTO Contacts (FirstName) VALUES ('Mine')");
    // As a restore left it when stopped after setting the database aside, its marker still there.
    ASSERT_TRUE(QFile::rename(UserDb(), appPath() + "user.tmp"));
    QFile marker(UserDb() + ".restoring");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // The marker names the database that was set aside and, on the second line, the unfinished new
    // file. That second file does not exist here, so the start must manage without it.
    marker.write("user.tmp\nuser.mdb.part");
    marker.close();
    script.expectMessage("did not Finish");
    ASSERT_FALSE(Start());
    EXPECT_EQ(core::DatabasePath, UserDb());
    // The row written before the restore shows that the user's own database came back, not a new
    // one.
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts WHERE FirstName = 'Mine'"), 1);
    EXPECT_FALSE(QFile::exists(appPath() + "user.tmp"));
}

TEST_F(ProgramTest, DatabaseOfAnEarlierBuildGetsWhatTheShippedSchemaAdds) {
    // A fresh copy already carries the shipped schema's version: the start has nothing to compare.
    const int shippedVersion = db::DBEngine::SchemaVersion(UserDb());
    EXPECT_NE(shippedVersion, 0);
    // Version 0 differs from the shipped one, which is what makes the start compare the schemas.
    db::DBEngine::SetSchemaVersion(UserDb(), 0); // as an earlier build left it
    Sql(UserDb(), "INSERT INTO Contacts (FirstName, CompanyName) VALUES ('Mine', 'Ärger')");
    // A shipped query taken away, which the start has to add again.
    Sql(UserDb(), "DELETE FROM SavedQueries WHERE Name = 'qGetAllDebts'");
    Sql(UserDb(), "CREATE INDEX ContactsCompanyName ON Contacts (CompanyName)"); // an index over text
    const long contacts = Count(UserDb(), "SELECT count(*) FROM Contacts");

    ASSERT_FALSE(Start());
    EXPECT_FALSE(QueryText(UserDb(), "qGetAllDebts").isEmpty());
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM sqlite_master WHERE name = 'ContactsCompanyName'"), 0);
    // The upkeep changes queries and indexes but must neither lose nor double the user's rows.
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), contacts);
    // The shipped version is written back at the end, so the next start has nothing to compare.
    EXPECT_EQ(db::DBEngine::SchemaVersion(UserDb()), shippedVersion);
}

// The upkeep and total queries of an earlier build worked money out in doubles: a book that still holds
// such a text takes the shipped one at the start, while a query its user changed keeps its own text.
TEST_F(ProgramTest, QueriesAnEarlierBuildShippedTakeTheShippedTextAndTheUsersOwnStay) {
    // The shipped texts are read before they are overwritten below; they are what the start has to
    // bring back.
    const QString shippedCalculate = QueryText(UserDb(), "Calculate Amounts");
    const QString shippedSum = QueryText(UserDb(), "qSumDebts");
    const QString oldCalculate =
        "UPDATE Debts SET [Amount Due] = round(coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0), 4)\n"
        "WHERE [Amount Due] IS NOT round(coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0), 4)";
    const QString oldSum = "SELECT coalesce(Sum(Debts.[Amount Due]), 0) AS [Sum] FROM Debts\n"
                           "WHERE Debts.ContactID = :Who AND coalesce(Debts.Paid, 0) = 0";
    // A text that no build shipped: the start must see it as the user's work and leave it alone.
    const QString mine =
        "UPDATE Debts SET PaidAmount = round(PaidAmount, 2) WHERE PaidAmount <> round(PaidAmount, 2)";
    {
        auto database = db::DBEngine::OpenDatabase(UserDb());
        database->QueryDefs("Calculate Amounts")->SetSQL(oldCalculate);
        database->QueryDefs("qSumDebts")->SetSQL(oldSum);
        database->QueryDefs("Update Paid Amounts")->SetSQL(mine);
        database->Close();
    }
    db::DBEngine::SetSchemaVersion(UserDb(), 0); // as an earlier build left it
    ASSERT_FALSE(Start());
    EXPECT_EQ(QueryText(UserDb(), "Calculate Amounts"), shippedCalculate);
    EXPECT_EQ(QueryText(UserDb(), "qSumDebts"), shippedSum);
    EXPECT_EQ(QueryText(UserDb(), "Update Paid Amounts"), mine);
    // The table of retired query texts serves only the comparison and must not stay behind in the
    // user's database.
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM sqlite_master WHERE name = 'RetiredSavedQueries'"), 0);
}

TEST_F(ProgramTest, OldestDebtQueriesAreRewrittenOnceKeepingTheirTexts) {
    const QString oldOldest = "SELECT Debts.ID AS ID FROM Debts";
    const QString oldGet = "SELECT Debts.* FROM Debts WHERE Debts.ID = 0";
    {
        auto database = db::DBEngine::OpenDatabase(UserDb());
        database->QueryDefs("qOldestDebt")->SetSQL(oldOldest);
        database->QueryDefs("qGetOldestDebt")->SetSQL(oldGet);
        database->Close();
    }
    ASSERT_FALSE(Start());
    // The old text of each query is kept under its name with "Backup" added, and that backup later
    // marks the query as rewritten.
    EXPECT_EQ(QueryText(UserDb(), "qOldestDebtBackup"), oldOldest);
    EXPECT_EQ(QueryText(UserDb(), "qGetOldestDebtBackup"), oldGet);
    EXPECT_EQ(QueryText(UserDb(), "qOldestDebt"), core::kOldestDebtSql);
    EXPECT_EQ(QueryText(UserDb(), "qGetOldestDebt"), core::kGetOldestDebtSql);

    // Marked as rewritten: a text other than the old one stays.
    const QString other = "SELECT Debts.ID AS ID FROM Debts WHERE Debts.ID > 1";
    // The query now differs from its backup, which tells a user's later change from a rewrite that
    // never finished.
    auto database = db::DBEngine::OpenDatabase(UserDb());
    database->QueryDefs("qOldestDebt")->SetSQL(other);
    database->Close();
    // Called directly, without a second start; it works on core::DatabasePath, which the start
    // above has set.
    Solvanto_Source::EnsureOldestDebtQueries();
    EXPECT_EQ(QueryText(UserDb(), "qOldestDebt"), other);
}

TEST_F(ProgramTest, RewriteLeftHalfDoneIsFinished) {
    const QString oldOldest = "SELECT Debts.ID AS ID FROM Debts";
    {
        // As a start killed between keeping the old text and writing the new one leaves it.
        auto database = db::DBEngine::OpenDatabase(UserDb());
        database->QueryDefs("qOldestDebt")->SetSQL(oldOldest);
        // The backup is there but the query still has the very text it holds: that is how a
        // half-done rewrite differs from a finished one, so the new text must still be written.
        database->CreateQueryDef("qOldestDebtBackup", oldOldest);
        database->Close();
    }
    // No start runs in this test, so the path that EnsureOldestDebtQueries works on is set by
    // hand.
    core::DatabasePath = UserDb();
    Solvanto_Source::EnsureOldestDebtQueries();
    EXPECT_EQ(QueryText(UserDb(), "qOldestDebtBackup"), oldOldest);
    EXPECT_EQ(QueryText(UserDb(), "qOldestDebt"), core::kOldestDebtSql);
    EXPECT_EQ(QueryText(UserDb(), "qGetOldestDebt"), core::kGetOldestDebtSql);
}

TEST_F(ProgramTest, FailingRewriteIsReportedAndTheStartGoesOn) {
    auto database = db::DBEngine::OpenDatabase(UserDb());
    const QString oldOldest = "SELECT Debts.ID AS ID FROM Debts";
    // Both queries get old texts so that both are due for rewriting. The trigger below lets the
    // first be updated and aborts the second, which makes the rewrite fail midway.
    database->QueryDefs("qOldestDebt")->SetSQL(oldOldest);
    database->QueryDefs("qGetOldestDebt")->SetSQL("SELECT Debts.* FROM Debts WHERE Debts.ID = 0");
    database->Close();
    // The second query cannot be written.
    Sql(UserDb(), "CREATE TRIGGER Refuse BEFORE UPDATE ON SavedQueries WHEN NEW.Name = 'qGetOldestDebt' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    script.expectMessage("");
    ASSERT_FALSE(Start());
    // All or nothing: the query keeps its text and no backup is left to mark it as rewritten.
    EXPECT_EQ(QueryText(UserDb(), "qOldestDebt"), oldOldest);
    EXPECT_FALSE(db::DBEngine::OpenDatabase(UserDb())->QueryDefNames().contains("qOldestDebtBackup"));
    // A failed rewrite costs a message, not the session: the frame still comes up.
    EXPECT_TRUE(Frame().Visible());
}

} // namespace
