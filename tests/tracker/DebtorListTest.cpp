/*
 * Checks what the debtor window lists for each tab: the lines, their ticks, the total owed and the
 * buttons that depend on them. The tests open the window through the picker, change the tables
 * behind its back with SQL, and then click a tab or reload so that the list is read again. Default
 * ticks depend on the letters recorded in SentWhat, while ticks changed by hand are kept in
 * Selected as long as the window is open. Message boxes must be announced on the script before the
 * step that raises them.
 */
#include "core/Registry.h"
#include "tests/tracker/TrackerFixture.h"

namespace {

TEST_F(TrackerTest, TabsStandForTheChosenActionsOrTheAgeBands) {
    frmDebtors& debtors = OpenDebtors(1);
    EXPECT_EQ(Frame().ActiveChildName(), "frmDebtors");
    EXPECT_EQ(debtors.Caption(), "Select The Debtors to Mail Merge With");
    EXPECT_EQ(TabCaptions(), (QStringList{"Reminder", "VIP Note", "Overdue", "Final"}));
    // A tab's key is a letter followed by the action's ID, here 1001. With the age bands, further
    // down, the number is the band's position instead.
    EXPECT_EQ(debtors.TabStrip1.Tabs()(1).Key(), "A1001");
    EXPECT_EQ(debtors.TabStrip1.Tabs()(2).ToolTipText(), "0+");
    EXPECT_EQ(debtors.TabStrip1.Tabs()(3).ToolTipText(), "31 - 60");
    EXPECT_EQ(Panel("ID"), "Using Identifier 'All'");

    debtors.OptRange1.SetValue(true);
    EXPECT_EQ(TabCaptions(), (QStringList{"0 - 29", "30 - 59", "60 - 89", "90 - 119", "120+"}));
    EXPECT_EQ(debtors.TabStrip1.Tabs()(5).ToolTipText(), "Collection Warning");
    EXPECT_EQ(debtors.TabStrip1.Tabs()(1).Key(), "A1");
    for (ui::CommandButton* b :
         {&debtors.cmdOK, &debtors.cmdMergeOne, &debtors.cmdSelectAll, &debtors.cmdSelectNone})
        EXPECT_FALSE(b->Enabled()) << b->Caption().toStdString();
    EXPECT_TRUE(debtors.cmdBack.Enabled());
    EXPECT_EQ(Ticks(), (QList<bool>{true, true})) << "Ann's A-2 and Bob's B-1 are under 30 days";
    // One of the two ticks remains, which is enough for the button; clearing the second one leaves
    // nothing to merge and disables it again.
    debtors.lstDebtors.SetSelected(0, false);
    EXPECT_TRUE(debtors.cmdMergeOne.Enabled()) << "a tick change in Time mode enables Merge This Action";
    debtors.lstDebtors.SetSelected(1, false);
    EXPECT_FALSE(debtors.cmdMergeOne.Enabled());
}

TEST_F(TrackerTest, DebtorLinesFollowTheSettings) {
    Registry::SaveSetting("DebtText", "Inv");
    struct Case {
        const char* focus;
        std::vector<std::pair<const char*, const char*>> settings;
        QStringList lines;
        int columns;
    };
    // An empty DebtText still leaves its blank in front of the invoice number, hence the two
    // spaces in "Acme,  C-1". A list showing nothing but names goes into two columns, and a single
    // extra piece such as the phone brings it back to one.
    const Case cases[] = {
        {"Company's", {}, {"Acme, Inv C-1, 01/01/2004, £900.00, 555-3"}, 1},
        {"Company's", {{"DebtText", ""}}, {"Acme,  C-1, 01/01/2004, £900.00, 555-3"}, 1},
        {"Company's",
         {{"Invoice", "False"}, {"Date", "False"}, {"Amount", "False"}, {"Phone", "False"}},
         {"Acme"},
         2},
        {"Client's",
         {{"Invoice", "False"}, {"Date", "False"}, {"Amount", "False"}, {"Phone", "False"}},
         {"Cy Doe"},
         2},
        {"Client's", {{"Invoice", "False"}, {"Date", "False"}, {"Amount", "False"}}, {"Cy Doe, 555-3"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join("|").toStdString());
        // Saved settings outlive a row, so each piece is switched on again before the row's own
        // settings are applied.
        for (const char* key : {"Invoice", "Date", "Amount", "Phone"})
            Registry::SaveSetting(key, "True");
        for (const auto& [key, value] : c.settings)
            Registry::SaveSetting(key, value);
        StartWith();
        // The second letter tells the two styles apart: the "o" of Company's picks menu entry 0,
        // the "l" of Client's picks entry 1.
        Frame().mnuViewFocusStyle[c.focus[1] == 'o' ? 0 : 1].DoClick();
        Frame().mnuWindowTracker.DoClick();
        Picker().cmdOK.Press();
        Settle();
        ClickTab(3);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(Debtors().lstDebtors.Columns(), c.columns);
        Reset();
        Registry::SaveSetting("DebtText", "Inv");
    }
}

TEST_F(TrackerTest, ANonYesNoSettingIsReportedAndItsPieceShown) {
    Registry::SaveSetting("Phone", "Maybe");
    // One load comes from opening the window and the other from the click on tab 3, so both
    // messages must be expected before the window opens.
    script.expectMessage("13 Type mismatch").expectMessage("13 Type mismatch"); // once per list load
    OpenDebtors();
    ClickTab(3);
    EXPECT_EQ(Lines(), QStringList{"Acme,  C-1, 01/01/2004, £900.00, 555-3"});
}

TEST_F(TrackerTest, ListsTickUnsentLettersSortByTextAndShowTheTotal) {
    // Debt 10 is invoice A-1 and 1002 is the Overdue action, so this letter counts as sent and the
    // debt should appear there without a tick.
    Sql(UserDb(), "INSERT INTO SentWhat (DebtID, TemplateID, Date) VALUES (10, 1002, '2004-06-01')");
    frmDebtors& debtors = OpenDebtors(1);
    EXPECT_EQ(Lines(), (QStringList{"Acme,  A-2, 01/06/2004, £250.00, 555-1"}));
    EXPECT_EQ(Panel("AMOUNT"), "£250.00 Owed") << "VIP's B-1 belongs to the VIP action";
    EXPECT_EQ(debtors.lstDebtors.ListIndex(), 0);
    ClickTab(3);
    EXPECT_EQ(Lines(), (QStringList{"Acme,  A-1, 01/05/2004, £300.00, 555-1"}));
    EXPECT_EQ(Ticks(), QList<bool>{false}) << "its Overdue letter is recorded";
    EXPECT_FALSE(debtors.cmdMergeOne.Enabled());
    ClickTab(2);
    // The line ends in a comma and a blank because this debtor has no phone number.
    EXPECT_EQ(Lines(), (QStringList{"Zeta Ltd,  B-1, 20/05/2004, £500.00, "}));
    EXPECT_EQ(Panel("AMOUNT"), "£500.00 Owed");

    Sql(UserDb(), "UPDATE Debts SET Paid = 1 WHERE ID = 20");
    // The tab has to be left and entered again, since the payment was written straight to the
    // table and shows only after a reload.
    ClickTab(1);
    ClickTab(2);
    EXPECT_EQ(Lines(), QStringList{});
    EXPECT_EQ(Panel("AMOUNT"), "£0.00 Owed");
    EXPECT_FALSE(debtors.cmdMergeOne.Enabled());
}

// Amounts due whose total lies past the range of money are listed all the same, and the total shows as
// the number it is.
TEST_F(TrackerTest, ATotalPastTheRangeOfMoneyStillListsTheDebts) {
    // This is the largest amount that a currency value, a 64-bit integer counting ten-thousandths,
    // can hold, so adding any further debt takes the sum out of range.
    Sql(UserDb(), "UPDATE Debts SET DebtAmount = 922337203685477.5807, [Amount Due] = 922337203685477.5807 "
                  "WHERE ID = 11");
    Sql(UserDb(),
        "INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum, "
        "Paid) VALUES (12, 1, 250, 0, 250, '2004-06-01', 'A-3', 0)");
    OpenDebtors(1);
    EXPECT_EQ(Lines(), (QStringList{"Acme,  A-2, 01/06/2004, £922,337,203,685,477.58, 555-1",
                                    "Acme,  A-3, 01/06/2004, £250.00, 555-1"}));
    // The sum is 922,337,203,685,727.5807. It shows as 728.00 because it is rounded to its fifteen
    // whole digits, while the single amount above keeps its pence.
    EXPECT_EQ(Panel("AMOUNT"), "£922,337,203,685,728.00 Owed");
}

TEST_F(TrackerTest, TicksAreStoredOnLeavingATabAndGoneAfterReopening) {
    frmDebtors& debtors = OpenDebtors();
    ASSERT_EQ(Ticks(), (QList<bool>{true}));
    debtors.lstDebtors.SetSelected(0, false);
    ClickTab(3);
    // A cleared tick is stored too, as a row with Selected = 0. Without that row the default would
    // tick the debt again on return.
    EXPECT_EQ(SavedTicks(1001), 1);
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Selected WHERE TemplateID = 1001 AND Selected = 0"), 1);
    ClickTab(1);
    EXPECT_EQ(Ticks(), (QList<bool>{false})) << "the stored tick, not the default";
    // Ticks are filed under the action's ID, so nothing may turn up under the tab's position.
    EXPECT_EQ(SavedTicks(3), 0);

    debtors.cmdBack.Press();
    Settle();
    EXPECT_TRUE(Picker().Visible());
    EXPECT_FALSE(ui::IsLoaded<frmDebtors>());
    Picker().cmdOK.Press();
    Settle();
    // Reopening empties the table, and the debt is ticked by default once more.
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Selected"), 0);
    EXPECT_EQ(Ticks(), (QList<bool>{true}));
}

TEST_F(TrackerTest, LeavingAnEmptyTabDeletesItsTicksAndAddsNone) {
    Sql(UserDb(), "INSERT INTO Selected (DebtID, Selected, TemplateID) VALUES (99, 1, 1002)");
    frmDebtors& debtors = OpenDebtors();
    (void)debtors;
    Sql(UserDb(), "UPDATE Debts SET Paid = 1 WHERE ID = 10");
    // Opening the window clears the stored ticks, so the stray row for debt 99 is put in a second
    // time. Leaving the empty tab must then delete it, although no line of the list stands for it.
    Sql(UserDb(), "INSERT INTO Selected (DebtID, Selected, TemplateID) VALUES (99, 1, 1002)");
    ClickTab(2);
    EXPECT_EQ(Lines(), QStringList{});
    ClickTab(1);
    EXPECT_EQ(SavedTicks(1002), 0);
}

} // namespace

namespace {

TEST_F(TrackerTest, ATabWhoseActionIsGoneIsReportedAndTheLoadGoesOn) {
    frmDebtors& debtors = OpenDebtors();
    // The tab was built while the action still existed, so it can still be clicked. The load then
    // finds no row, which is error 3021, no current record.
    Sql(UserDb(), "DELETE FROM Templates WHERE ID = 1002");
    script.expectMessage("3021 ");
    ClickTab(2);
    EXPECT_EQ(Lines(), QStringList{});
    EXPECT_EQ(Panel("AMOUNT"), "£0.00 Owed");
    EXPECT_TRUE(debtors.cmdBack.Enabled()) << "the load ended";
}

TEST_F(TrackerTest, AListQueryThatCannotBeReadLeavesTheListEmpty) {
    frmDebtors& debtors = OpenDebtors();
    ASSERT_EQ(Lines().size(), 1);
    Sql(UserDb(), "DELETE FROM SavedQueries WHERE Name IN ('qDebtsTrueAuto', 'qSumDebtsTrueAuto')");
    // One message is for the list query and one for the total query; 3265 means that an item is
    // not found in its collection.
    script.expectMessage("3265 ").expectMessage("3265 ");
    debtors.LoadDebtorList();
    EXPECT_EQ(Lines(), QStringList{});
    EXPECT_EQ(Panel("AMOUNT"), "£0.00 Owed");
    EXPECT_TRUE(debtors.cmdBack.Enabled());
}

// The lines are read before the old ones go: a read that fails midway must still take the old tab's
// lines away, and the total then comes from the total query.
TEST_F(TrackerTest, AListQueryWithoutTheLinesColumnsLeavesTheListEmpty) {
    frmDebtors& debtors = OpenDebtors();
    ASSERT_EQ(Lines().size(), 1);
    Sql(UserDb(), "UPDATE SavedQueries SET SQL = 'SELECT ID, [Amount Due] FROM Debts WHERE Paid = 0 AND "
                  ":Which > 0' WHERE Name = 'qDebtsTrueAuto'");
    script.expectMessage("3265 ");
    debtors.LoadDebtorList();
    EXPECT_EQ(Lines(), QStringList{});
    // This is 250 + 300 + 500 + 900, the four unpaid debts that the replaced query lets through,
    // where the tab by itself owed £250.00. A total of zero would mean that the failed list had
    // stopped the total as well.
    EXPECT_EQ(Panel("AMOUNT"), "£1,950.00 Owed");
    EXPECT_TRUE(debtors.cmdBack.Enabled());
}

} // namespace
