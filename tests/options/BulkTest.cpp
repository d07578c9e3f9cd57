/*
 * Checks the bulk operations of the options dialog by the rows they leave in the client database
 * and by the state of the windows afterwards. The usual path is to fill the database with
 * SeedMixedBook, call StartWith, run an operation through RunOperation inside InOptions, and then
 * count rows. The seed gives 5 contacts, 7 debts and 7 rows in SentWhat, and the expected numbers
 * rest on that. Some tests call the frame or the maintenance functions directly, to show what
 * holds without the dialog and its questions.
 */
#include "core/Maintenance.h"
#include "tests/options/OptionsFixture.h"

namespace {

// Runs one operation of the "Operations" frame as the user does, and checks the frame's state after.
void RunOperation(frmOptions& options, int index) {
    options.tbsOptions.SetSelectedItem(options.tbsOptions.Tabs()(3));
    EXPECT_FALSE(options.cmdDoOperation.Enabled());
    // As used in these tests, 1 removes all clients, 2 those without debts, 3 those who have paid
    // everything, 4 all debts, 5 the paid debts, and 6 marks every debt as paid. A question that 1
    // or 4 will ask must be queued before this function is called.
    options.OptOperation[size_t(index)]->SetValue(true);
    ASSERT_TRUE(options.cmdDoOperation.Enabled());
    options.cmdDoOperation.Press();
    // The choice is cleared after every run, also after a refused one, so a second press cannot
    // repeat a removal without choosing it again.
    for (const auto& button : options.OptOperation)
        EXPECT_FALSE(button->Value());
    EXPECT_FALSE(options.cmdDoOperation.Enabled());
}

TEST_F(OptionsTest, EachMaintenanceOperationLeavesExactlyTheRowsItShould) {
    struct Case {
        int operation;
        const char* contacts;
        const char* debts;
    };
    // Operation 3 takes client 2 together with debts 20 and 21, but keeps client 3, who has no
    // debts at all: having none does not count as having paid. Operation 5 removes 11, 20, 21 and
    // 41 and keeps every client, even one left without debts.
    const Case cases[] = {
        {2, "1,2,4,5", "10,11,20,21,40,41,50"}, // clients without debts: Cy
        {3, "1,3,4,5", "10,11,40,41,50"},       // all paid: Bob; Dee's unmarked debt is still owed
        {5, "1,2,3,4,5", "10,40,50"},           // paid debts
        {6, "1,2,3,4,5", "10,11,20,21,40,41,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The seed uses fixed keys, so whatever the previous case left has to go before it is
        // inserted again.
        Sql(UserDb(), "DELETE FROM Contacts");
        Sql(UserDb(), "DELETE FROM Debts");
        Sql(UserDb(), "DELETE FROM SentWhat");
        SeedMixedBook();
        StartWith();
        InOptions([&](frmOptions& o) { RunOperation(o, c.operation); });
        EXPECT_EQ(Keys("SELECT ContactID FROM Contacts ORDER BY 1"), c.contacts);
        EXPECT_EQ(Keys("SELECT ID FROM Debts ORDER BY 1"), c.debts);
        EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM SentWhat WHERE DebtID NOT IN (SELECT ID FROM Debts)"),
                  0);
        // The query has no DISTINCT, so equality with the list of debts means exactly one sent
        // record for each remaining debt, none lost and none doubled.
        EXPECT_EQ(Keys("SELECT DebtID FROM SentWhat ORDER BY 1"), c.debts);
        EXPECT_EQ(Frame().ProgressBar1.Value(), 0);
        Reset();
    }
}

TEST_F(OptionsTest, SetAllDebtsToPaidRewritesEveryDebtAlsoThePaidOnes) {
    SeedMixedBook();
    // Debt 11 is already paid in the seed. The old date makes a rewrite visible: if paid debts
    // were passed over, it would keep 2001 and the count would be 6 instead of 7.
    Sql(UserDb(), "UPDATE Debts SET DatePaid = '2001-01-01' WHERE ID = 11");
    StartWith();
    InOptions([](frmOptions& o) { RunOperation(o, 6); });
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts WHERE Paid = 1 AND [Amount Due] = 0 AND "
                              "PaidAmount = DebtAmount AND date(DatePaid) = '2004-06-14'"),
              7);
}

// A client database that lists only the clients who owe has none left once every debt is marked paid:
// after the dialog it shows no client, and coming back to it reports nothing.
TEST_F(OptionsTest, SetAllDebtsToPaidLeavesAClientDatabaseOfDebtorsEmpty) {
    SeedMixedBook();
    StartWith("frmClient");
    Frame().mnuViewDebtClients.DoClick();
    // Makes sure a debtor is on show beforehand; otherwise the empty page checked later might have
    // been empty from the start.
    ASSERT_TRUE(Client().lstDebts.Enabled());
    InOptions([](frmOptions& o) { RunOperation(o, 6); });
    EXPECT_EQ(Client().cboClient(1).ListCount(), 0);
    EXPECT_EQ(DebtPage(Client()), NoClientDebtPage());
    // Coming back to the window must not bring back a client or raise a message, so the same page
    // is compared a second time.
    ReactivateClient();
    EXPECT_EQ(DebtPage(Client()), NoClientDebtPage());
}

TEST_F(OptionsTest, UnknownWhatRemovesNothing) {
    SeedMixedBook();
    StartWith();
    // "Everyone" and "Unpaid" match no known selection and remove nothing. The third call does
    // remove client 3, who has no debts, so the 7 debts stay; it also shows that the progress bar
    // may be null.
    Solvanto_Source::PurgeContacts("Everyone", &Frame().ProgressBar1);
    Solvanto_Source::PurgeDebts("Unpaid", &Frame().ProgressBar1);
    Solvanto_Source::PurgeContacts("no debts", nullptr); // letter case does not matter here
    EXPECT_EQ(Keys("SELECT ContactID FROM Contacts ORDER BY 1"), "1,2,4,5");
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts"), 7);
}

TEST_F(OptionsTest, TheRemovalsInTheDialogNeedTheExactPhraseAndSayNothingOtherwise) {
    SeedMixedBook();
    StartWith("frmClient");
    // The answer is compared as typed, without trimming or ignoring case, so one extra space is
    // enough to refuse. An empty answer is refused too.
    const QString refused[] = {"zapall okdelete", " ZapAll OkDelete", "ZapAll OkDelete ", "ZAPALL OKDELETE",
                               ""};
    // The data is seeded once for all ten runs. That works only because every refusal must leave
    // the three tables whole, so a single wrong removal also fails the runs after it.
    for (int operation : {1, 4}) {
        for (const QString& answer : refused) {
            SCOPED_TRACE(operation);
            SCOPED_TRACE(answer.toStdString());
            InOptions([&](frmOptions& o) {
                script.expectInput("'ZapAll OkDelete'", answer);
                RunOperation(o, operation);
            });
            // the phrase was the last question: no message followed it
            EXPECT_EQ(script.asked().back().kind, testsupport::DialogScript::Kind::Input);
            EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 5);
            EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts"), 7);
            EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM SentWhat"), 7);
        }
    }
}

TEST_F(OptionsTest, RemoveDebtsKeepsTheContactsAndRemoveClientsEmptiesAllThree) {
    SeedMixedBook();
    StartWith("frmClient");
    InOptions([&](frmOptions& o) {
        script.expectInput("Removal of All Debts.", "ZapAll OkDelete");
        RunOperation(o, 4);
    });
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 5);
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts"), 0);
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM SentWhat"), 0);
    EXPECT_EQ(Client().cboClient(0).ListCount(), 4); // company focus: Acme, Delta, Gamma, Zeta

    // The clients are removed after the debts have gone, so this run also covers a removal that
    // finds no debts to delete.
    InOptions([&](frmOptions& o) {
        script.expectInput("Removal of All Clients and Their Debts.", "ZapAll OkDelete");
        RunOperation(o, 1);
    });
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 0);
    EXPECT_EQ(Client().cboClient(0).ListCount(), 0);
    EXPECT_EQ(Frame().ProgressBar1.Value(), 0);
}

// The frame's removal entries are on its menu only while the client database is the active window; the
// dialog's removals do not depend on that, and a client database that is open is reloaded all the same.
TEST_F(OptionsTest, TheRemovalsInTheDialogWorkWhicheverWindowIsInFront) {
    struct Case {
        const char* name;
        QString startWindow;
        bool clientBehind; // the client database is open, the main window in front of it
    };
    const Case cases[] = {{"no window", "", false},
                          {"the main window", "frmMain", false},
                          {"the client database behind the main window", "frmClient", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(UserDb(), "DELETE FROM Contacts");
        SeedMixedBook();
        StartWith(c.startWindow);
        if (c.clientBehind)
            Frame().mnuWindowMain.DoClick();
        // Confirms the starting point of every case: the client database is not the active window,
        // even where it is open.
        EXPECT_NE(Frame().ActiveChildName(), "frmClient");
        InOptions([&](frmOptions& o) {
            script.expectInput("Removal of All Debts.", "ZapAll OkDelete");
            RunOperation(o, 4);
        });
        // Counts cannot be negative, so a sum of 0 means that both tables are empty.
        EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts") +
                      Count(UserDb(), "SELECT count(*) FROM SentWhat"),
                  0);
        EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 5);
        InOptions([&](frmOptions& o) {
            script.expectInput("Removal of All Clients and Their Debts.", "ZapAll OkDelete");
            RunOperation(o, 1);
        });
        EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 0);
        // The removal must neither open a client window that was not there nor close one that was.
        // An open one has to be reloaded, which the empty list below shows.
        EXPECT_EQ(ui::IsLoaded<frmClient>(), c.clientBehind);
        if (c.clientBehind) {
            EXPECT_EQ(Client().cboClient(0).ListCount(), 0);
        }
        Reset();
    }
}

TEST_F(OptionsTest, TheFramesOwnRemovalsAskNothingAndLeaveTheStatusEmpty) {
    SeedMixedBook();
    StartWith();
    // These calls go past the dialog, so no phrase is queued, and the empty list of questions at
    // the end proves that none was asked.
    Frame().DoKillAllDebts();
    EXPECT_EQ(
        Count(UserDb(), "SELECT count(*) FROM Debts") + Count(UserDb(), "SELECT count(*) FROM SentWhat"), 0);
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 5);
    Frame().DoKillAllClients();
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 0);
    EXPECT_TRUE(script.asked().empty());
    EXPECT_EQ(Frame().StatusBar1.Panels("DOING").Text(), "");
}

TEST_F(OptionsTest, ResetSentTemplatesAsksAndOnlyYesClearsTheRecord) {
    SeedMixedBook();
    StartWith();
    // No has to come first: it must leave the 7 records that Yes then clears.
    for (int answer : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(answer);
        InOptions([&](frmOptions& o) {
            script.expectMessage("Are Sure You Want To Re-Set the Sent Templates?", answer);
            o.cmdReset.Press();
            EXPECT_EQ(script.asked().back().style, ui::vbYesNo + ui::vbQuestion);
        });
        EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM SentWhat"), answer == ui::vbYes ? 0 : 7);
        EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts"), 7);
        EXPECT_EQ(Frame().ProgressBar1.Value(), 0);
        // The bar has to end at rest, with its value at 0 and its maximum at 100, whether or not
        // the reset was carried out.
        EXPECT_EQ(Frame().ProgressBar1.Max(), 100);
    }
}

} // namespace
