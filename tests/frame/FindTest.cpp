/*
 * Runs the frame's finds against small books of clients and debts and reads what they choose in
 * the client database window. A test fills the tables first, then starts the program, then clicks
 * the find. Messages and the modal search window are scripted before that click, because the click
 * does not return until they have been answered. The menu finds choose a client and perhaps a debt
 * by amount or date; the search window pairs persons with companies, and its choice ends up in the
 * client box.
 */
#include "frame/frmSearch.h"
#include "tests/frame/FrameFixture.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

TEST_F(FrameTest, FindsChooseTheClientAndTheDebt) {
    SeedBook();
    // The expected debt entries below are this word followed by the invoice number.
    Registry::SaveSetting("DebtText", "Invoice");
    StartWith("frmClient");
    struct Case {
        ui::Menu MDI::*entry;
        const char* client;
        const char* debt; // "" when the find chooses no debt
    };
    // Largest: B-1 at 500 beats 300 and 250. Oldest: A-1 of 2004-05-01, since C-1 of 2004-01-01 is
    // paid and does not count. Debtor: Ann's 300 + 250 = 550 beats Bob's 500, although his single
    // debt is larger.
    const Case cases[] = {
        {&MDI::mnuOptionsFindLargest, "Zeta Ltd", "Invoice B-1"},
        {&MDI::mnuEditFindOldest, "Acme", "Invoice A-1"},
        {&MDI::mnuEditFindDebtor, "Acme", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        // Clears the debt chosen by the case before, so that only this find can have chosen the
        // one checked below.
        Client().lstDebts.SetListIndex(-1);
        (Frame().*c.entry).DoClick();
        EXPECT_EQ(Chosen(Client().cboClient(0)), c.client);
        if (*c.debt) {
            EXPECT_EQ(Chosen(Client().lstDebts), c.debt);
        }
        EXPECT_EQ(Frame().ProgressBar1.Value(), 0);
    }
}

TEST_F(FrameTest, FindsOnAnEmptyBookSayThereAreNoDebts) {
    Sql(UserDb(), "INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES (1, 'Ann', "
                  "'Lee', 'Acme')");
    // The book is empty only of open debts: this one is paid in full and marked Paid.
    Sql(UserDb(), "INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], Paid) "
                  "VALUES (5, 1, 100, 100, 0, 1)");
    StartWith("frmClient");
    for (ui::Menu* entry :
         {&Frame().mnuOptionsFindLargest, &Frame().mnuEditFindOldest, &Frame().mnuEditFindDebtor}) {
        script.expectMessage("There are No Debts Currently Active!");
        entry->DoClick();
        script.verify();
        EXPECT_EQ(script.asked().back().style, ui::vbInformation);
    }
}

// A debtor whose debts add up to nothing never wins the debtor find.
TEST_F(FrameTest, DebtorFindIgnoresTotalsOfNothing) {
    Sql(UserDb(), "INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES (1, 'Ann', "
                  "'Lee', 'Acme')");
    // Unlike the debt in the test above, this one is still marked unpaid, but 100 - 100 leaves 0
    // due, so the debtor's total is nothing.
    Sql(UserDb(), "INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], Paid) "
                  "VALUES (5, 1, 100, 100, 0, 0)");
    StartWith("frmClient");
    script.expectMessage("There are No Debts Currently Active!");
    Frame().mnuEditFindDebtor.DoClick();
    EXPECT_EQ(Frame().ProgressBar1.Value(), 0);
}

// The client who owes the most is found whatever the totals, also past the range of money: one that
// passes it owes more than any amount of money, and totals next to the edge compare exactly.
TEST_F(FrameTest, DebtorFindComparesTotalsAcrossTheRangeOfMoney) {
    const struct {
        const char* what;
        // Kept as text so that the digits reach the SQL as written here, with no rounding on the
        // way.
        QStringList ann, bob; // the amounts of their unpaid debts
        const char* found;
    } cases[] = {
        {"past the range against a small total",
         {"922337203685477.58", "5000000000000.70"},
         {"126976.67"},
         "Acme"},
        {"the greatest amount against less", {"922337203685477.58"}, {"922337203685477.25"}, "Acme"},
        {"less against the greatest amount", {"922337203685477.25"}, {"922337203685477.58"}, "Zeta Ltd"},
        {"at the edge against just past it",
         {"900000000000000.00", "22337203685477.50"},
         {"900000000000000.00", "22337203685477.75"},
         "Zeta Ltd"},
        {"past the range on both sides",
         {"922337203685477.58", "5000000000000.70"},
         {"922337203685477.58", "922337203685477.58"},
         "Zeta Ltd"},
    };
    // With sums: 927337203685478.28 beats 126976.67 in the first case; in the fourth, totals
    // ending in 477.50 and 477.75 differ by only 0.25; in the last, 927337203685478.28 loses to
    // 1844674407370955.16. The second and third swap the same two amounts, so a find that favoured
    // one client whatever the totals would fail one of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // Each case uses contact ids 1 and 2 and debt ids from 1 again, so the rows of the case
        // before have to go first.
        Sql(UserDb(), "DELETE FROM Debts");
        Sql(UserDb(), "DELETE FROM Contacts");
        Sql(UserDb(), "INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES "
                      "(1, 'Ann', 'Lee', 'Acme'), (2, 'Bob', 'Brown', 'Zeta Ltd')");
        // Runs on across both clients, so no two debts of a case share an id.
        int id = 1;
        for (const auto& [who, amounts] : {std::pair{1, c.ann}, std::pair{2, c.bob}})
            for (const QString& amount : amounts)
                Sql(UserDb(),
                    QString("INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], "
                            "DebtDate, Paid) VALUES (%1, %2, %3, 0, %3, '2004-05-01', 0)")
                        .arg(id++)
                        .arg(who)
                        .arg(amount));
        StartWith("frmClient");
        // Starts from no chosen client, so that a choice made at startup cannot pass for the
        // find's result.
        Client().cboClient(0).SetListIndex(-1);
        Frame().mnuEditFindDebtor.DoClick();
        script.verify();
        EXPECT_EQ(Chosen(Client().cboClient(0)).toStdString(), c.found);
        EXPECT_EQ(Frame().ProgressBar1.Value(), 0);
    }
}

// Typing completes a person's name; Enter chooses it and lists the person's companies.
TEST_F(FrameTest, SearchWindowFindsAPersonInACompanyByTyping) {
    SeedBook();
    StartWith("frmClient");
    Frame().DoTheToolBar();
    ASSERT_TRUE(Frame().Toolbar1.Buttons("FIND_PERSON").Enabled());
    script.expectModal("frmSearch", [](ui::Form& form) {
        auto& search = static_cast<frmSearch&>(form);
        EXPECT_EQ(search.Tag(), "PERSON");
        EXPECT_EQ(search.cboSearch.List(0), "Ann Lee");
        EXPECT_EQ(search.lstPersons.List(0), "Acme") << "the first entry is searched at once";
        // The window opens with Ann Lee searched already; dropping that choice makes the text
        // typed next start a new one.
        search.cboSearch.SetListIndex(-1);
        search.cboSearch.SetText("bo");
        EXPECT_EQ(search.cboSearch.Text(), "Bob Brown");
        // Completing the name does not search yet: the companies are listed only after Enter.
        EXPECT_EQ(search.lstPersons.ListCount(), 0);
        // 13 is the character code of Enter. The key handlers are called directly here; the next
        // test sends real key events.
        int enter = 13;
        search.cboSearch_KeyUp();
        search.cboSearch_KeyPress(enter);
        EXPECT_EQ(Chosen(search.lstPersons), "Zeta Ltd");
        search.cmdOK.Press();
    });
    Frame().Toolbar1.Buttons("FIND_PERSON").Press();
    EXPECT_FALSE(ui::IsLoaded<frmSearch>());
    EXPECT_EQ(Chosen(Client().cboClient(0)), "Zeta Ltd");
}

// Typed as a user types: the results follow the text while typing, and Enter opens the chosen one.
TEST_F(FrameTest, SearchWindowListsResultsWhileTypingAndEnterOpensThem) {
    SeedBook();
    StartWith("frmClient");
    script.expectModal("frmSearch", [](ui::Form& form) {
        auto& search = static_cast<frmSearch&>(form);
        QWidget* box = search.cboSearch.widget();
        box->setFocus();
        // The box opens with an entry in it, and the typed letters have to replace that text, not
        // join it.
        static_cast<QComboBox*>(box)->lineEdit()->clear();
        QTest::keyClicks(box, "bo");
        // Keeps the event loop running for 300 ms, so that a search that follows the typing can
        // finish before Enter is pressed.
        QTest::qWait(300);
        EXPECT_EQ(search.cboSearch.Text(), "Bob Brown");
        EXPECT_EQ(Chosen(search.lstPersons), "Zeta Ltd");
        // Enter alone has to accept the result and close the window; cmdOK is not pressed in this
        // test.
        QTest::keyClick(box, Qt::Key_Return);
    });
    Frame().mnuOptionsFindPerson_Click();
    EXPECT_FALSE(ui::IsLoaded<frmSearch>());
    EXPECT_EQ(Chosen(Client().cboClient(0)), "Zeta Ltd");
}

TEST_F(FrameTest, SearchWindowInClientFocusListsTheCompanysPersons) {
    SeedBook();
    StartWith("frmClient");
    // Swaps the two sides: the search box now holds companies and the list below it their persons.
    Frame().mnuViewFocusStyle_Click(1);
    script.expectModal("frmSearch", [](ui::Form& form) {
        auto& search = static_cast<frmSearch&>(form);
        EXPECT_EQ(search.Label1.Caption(), "Select the Company");
        EXPECT_EQ(Chosen(search.cboSearch), "Acme");
        // Ann Lee and Cy Doe, both of Acme; Cy is listed although his debt is paid.
        EXPECT_EQ(search.lstPersons.ListCount(), 2);
        search.lstPersons.SetListIndex(1);
        search.cmdOK.Press();
    });
    Frame().mnuOptionsFindPerson_Click();
    // The client box names persons in this style, so the second entry of the list, index 1, shows
    // up there as Cy Doe and not as Acme.
    EXPECT_EQ(Chosen(Client().cboClient(0)), "Cy Doe");
}

} // namespace
