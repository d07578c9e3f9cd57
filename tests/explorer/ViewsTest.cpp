/*
 * Checks which nodes the explorer's tree holds in the views behind option buttons 0 to 3. A test
 * first sets up settings or rows, then opens the window or switches the view, and reads the tree
 * back, often through Dump as a list of strings in which order counts. Rows changed while the
 * window is open show up only after a rebuild, so the tests trigger one with a click, a menu entry
 * or F5. Tests that loop over cases unload and delete the window each time, so the next case
 * builds a new tree.
 */
#include "tests/explorer/ExplorerFixture.h"

namespace {

// An expected string reads: parent's key, '>', own key, '|', text, '|' and two numbers. The root
// has no parent, so its string starts with '>'; "p1>d10|Invoice A-1|17/18" puts node d10 under
// client p1.
const char* const Root = ">TheDB|The Database|14/0";

TEST_F(ExplorerTest, DebtsViewListsClientsAndTheirUnpaidDebtsByFocusChoiceAndDebtWord) {
    struct Case {
        const char* name;
        bool personFocus;
        bool onlyWithDebts;
        const char* debtText;
        QStringList nodes;
    };
    // The debt word goes into the text as it stands, so an empty word leaves its spaces behind:
    // "No Invoice Number" becomes "No  Number" with two spaces, and "Invoice A-1" becomes " A-1".
    // In company focus the clients stand in the order of their company names, not their keys (p1,
    // p4, p2), and p3 has no node.
    const Case cases[] = {
        {"persons, all, Invoice",
         true,
         false,
         "Invoice",
         {Root, "TheDB>p1|Ann Lee|16/15", "TheDB>p2|Bob Brown|16/15", "TheDB>p3|Cy Doe|16/15",
          "TheDB>p4|Dee Fox|16/15", "p1>d11|No Invoice Number|17/18", "p1>d10|Invoice A-1|17/18",
          "p2>d20|Invoice B-1|17/18"}},
        {"persons, with debts, no word",
         true,
         true,
         "",
         {Root, "TheDB>p1|Ann Lee|16/15", "TheDB>p2|Bob Brown|16/15", "p1>d11|No  Number|17/18",
          "p1>d10| A-1|17/18", "p2>d20| B-1|17/18"}},
        {"companies, all",
         false,
         false,
         "Invoice",
         {Root, "TheDB>p1|Acme|16/15", "TheDB>p4|Fox & Co|16/15", "TheDB>p2|Zeta Ltd|16/15",
          "p1>d11|No Invoice Number|17/18", "p1>d10|Invoice A-1|17/18", "p2>d20|Invoice B-1|17/18"}},
        {"companies, with debts",
         false,
         true,
         "Invoice",
         {Root, "TheDB>p1|Acme|16/15", "TheDB>p2|Zeta Ltd|16/15", "p1>d11|No Invoice Number|17/18",
          "p1>d10|Invoice A-1|17/18", "p2>d20|Invoice B-1|17/18"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The word has to be stored before Open, because the tree is already built when Open
        // returns.
        Registry::SaveSetting("DebtText", c.debtText);
        frmExplorerStyle& explorer = Open(c.personFocus, c.onlyWithDebts);
        EXPECT_TRUE(explorer.Option1(0).Value());
        EXPECT_EQ(Dump(explorer.ClientTree), c.nodes);
        ASSERT_TRUE(explorer.ClientTree.SelectedItem());
        EXPECT_EQ(explorer.ClientTree.SelectedItem()->Key(), "TheDB");
        EXPECT_TRUE(explorer.ClientTree.Nodes()("TheDB").Expanded());
        // The reference must not be used after these two calls; the next case gets its window from
        // a new Open.
        explorer.Unload();
        ui::DeleteUnloadedForms();
    }
}

// The frame's client switches rebuild the Debts view through the same procedure.
TEST_F(ExplorerTest, FrameSwitchRebuildsTheDebtsView) {
    frmExplorerStyle& explorer = Open();
    Frame().mnuViewDebtClients.DoClick();
    // The view starts with 8 nodes: the root, four clients and three debts. Without p3 and p4, who
    // have no unpaid debt, 1 + 2 + 3 = 6 remain.
    EXPECT_EQ(explorer.ClientTree.Nodes().Count(), 6);
    Frame().mnuViewFocusStyle[0].DoClick();
    EXPECT_EQ(explorer.ClientTree.Nodes()("p2").Text(), "Zeta Ltd");
}

TEST_F(ExplorerTest, ClientsToContactGroupsClientsByWeekWithTheirDebts) {
    Registry::SaveSetting("DebtText", "Invoice");
    frmExplorerStyle& explorer = Open();
    QTest::mouseClick(explorer.Option1(1).widget(), Qt::LeftButton);
    ASSERT_TRUE(explorer.Option1(1).Value());
    // A debt without a number shows here as the word and a bare space, "Invoice ", and not as the
    // "No Invoice Number" of the Debts view.
    EXPECT_EQ(Dump(explorer.ClientTree),
              QStringList({Root, "TheDB>t0|This Week|20/0", "TheDB>t1|Next Week|20/0", "t0>p1|Ann Lee|16/15",
                           "t1>p2|Bob Brown|16/15", "p1>d11|Invoice |17/18", "p1>d10|Invoice A-1|17/18",
                           "p2>d20|Invoice B-1|17/18"}));
    EXPECT_EQ(explorer.ClientTree.SelectedItem()->Key(), "TheDB");

    // Weeks from seven ago to five ahead, in company focus.
    Sql("UPDATE Contacts SET NextDate = NULL");
    // With the other clients' dates cleared, each week group holds just the client inserted for
    // it. Week -7, for example, is dated -49 days from the base date and named "Week -7", so a
    // client in the wrong group shows at once.
    for (int week = -7; week <= 5; ++week)
        Sql(QStringLiteral("INSERT INTO Contacts (FirstName, CompanyName, NextDate) VALUES ('W', 'Week %1', "
                           "date('2004-06-14', '%2 days'))")
                .arg(week)
                .arg(week * 7));
    // Both entries are set so that company focus alone is on when F5 rebuilds the view. The
    // inserted rows share the first name 'W', so the "Week n" texts also prove the focus.
    Frame().mnuViewFocusStyle[0].SetChecked(true);
    Frame().mnuViewFocusStyle[1].SetChecked(false);
    QTest::keyClick(explorer.ClientTree.widget(), Qt::Key_F5);
    QStringList groups;
    // Every group must have a child, since its text is read without a check; the one row inserted
    // per week provides it.
    for (ui::Node* n = explorer.ClientTree.Nodes()("TheDB").Child(); n; n = n->Next())
        groups << n->Key() + QLatin1Char('|') + n->Text() + QLatin1Char('|') + n->Child()->Text();
    // Weeks -1, 0 and 1 have names of their own, and so do -4 and 4, which read as months between
    // neighbours counted in weeks. Past weeks end in "Ago", later ones do not.
    EXPECT_EQ(
        groups,
        QStringList({"t-7|7 Weeks Ago|Week -7", "t-6|6 Weeks Ago|Week -6", "t-5|5 Weeks Ago|Week -5",
                     "t-4|Last Month|Week -4", "t-3|3 Weeks Ago|Week -3", "t-2|2 Weeks Ago|Week -2",
                     "t-1|Last Week|Week -1", "t0|This Week|Week 0", "t1|Next Week|Week 1",
                     "t2|2 Weeks|Week 2", "t3|3 Weeks|Week 3", "t4|Next Month|Week 4", "t5|5 Weeks|Week 5"}));
}

TEST_F(ExplorerTest, TrackerViewsGroupDebtsPerActionAndPerAgeBand) {
    struct Case {
        const char* name;
        int option;
        bool identifiersInUse;
        bool personFocus;
        QStringList nodes;
    };
    // Keys below a group carry the group's number, because one client can stand in several groups:
    // Acme is i1z1 in band 1 and i2z1 in band 2, where plain p1 would clash. Likewise b1000d20 is
    // debt d20 under action 1000. With no identifiers in use, VIP Letter stays in the tree without
    // children, Ann moves to Reminder, and her debt d11 appears nowhere.
    const Case cases[] = {
        {"actions, identifiers in use",
         2,
         true,
         true,
         {Root, "TheDB>l1000|Reminder|21/21", "l1000>i1000z2|Bob Brown|16/15",
          "i1000z2>b1000d20|Invoice B-1|17/18", "TheDB>l1001|VIP Letter|21/21", "l1001>i1001z1|Ann Lee|16/15",
          "i1001z1>b1001d11|Invoice |17/18", "i1001z1>b1001d10|Invoice A-1|17/18"}},
        {"actions, no identifiers",
         2,
         false,
         true,
         {Root, "TheDB>l1000|Reminder|21/21", "l1000>i1000z1|Ann Lee|16/15",
          "i1000z1>b1000d10|Invoice A-1|17/18", "l1000>i1000z2|Bob Brown|16/15",
          "i1000z2>b1000d20|Invoice B-1|17/18", "TheDB>l1001|VIP Letter|21/21"}},
        {"age bands, companies",
         3,
         true,
         false,
         {Root, "TheDB>l1|30 - 59|21/21", "l1>i1z1|Acme|16/15", "i1z1>b1d10|Invoice A-1|17/18",
          "l1>i1z2|Zeta Ltd|16/15", "i1z2>b1d20|Invoice B-1|17/18", "TheDB>l2|90+|21/21",
          "l2>i2z1|Acme|16/15", "i2z1>b2d11|Invoice |17/18"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The database outlives the window, so each case writes the identifiers it needs instead
        // of relying on what the case before left.
        Sql(c.identifiersInUse ? "UPDATE Contacts SET Identifier = 'VIP' WHERE ContactID = 1"
                               : "UPDATE Contacts SET Identifier = NULL");
        frmExplorerStyle& explorer = Open(c.personFocus);
        QTest::mouseClick(explorer.Option1(c.option).widget(), Qt::LeftButton);
        EXPECT_EQ(Dump(explorer.ClientTree), c.nodes);
        explorer.Unload();
        ui::DeleteUnloadedForms();
    }
}

TEST_F(ExplorerTest, ATrackerViewWithoutTemplatesHoldsOnlyTheRootUnchosen) {
    Sql("DELETE FROM Templates");
    frmExplorerStyle& explorer = Open();
    QTest::mouseClick(explorer.Option1(2).widget(), Qt::LeftButton);
    EXPECT_EQ(Dump(explorer.ClientTree), QStringList({Root}));
    // Unlike the Debts view, which selects the root after its build, this empty view leaves
    // nothing selected.
    EXPECT_EQ(explorer.ClientTree.SelectedItem(), nullptr);
}

} // namespace

namespace {

// Queries that break the views' expectations: a client returned twice, a debt whose client is not there.
TEST_F(ExplorerTest, ADuplicateKeySkipsItsRowAndAMissingClientIsReportedOnlyWhenContacting) {
    // UNION ALL keeps duplicates, so each client comes back twice with the same key; the tree
    // below still holds each one once.
    Sql("UPDATE SavedQueries SET SQL = 'SELECT * FROM Contacts UNION ALL SELECT * FROM Contacts "
        "ORDER BY ContactID' WHERE Name = 'qGetPersonContacts'");
    // This query reads the debts without looking at their clients, so it still returns d20 once
    // Bob has no contact date.
    Sql("UPDATE SavedQueries SET SQL = 'SELECT Debts.* FROM Debts WHERE coalesce(Debts.Paid, 0) = 0 "
        "ORDER BY Debts.ID' WHERE Name = 'qGetDebtsForDates'");
    Sql("UPDATE Contacts SET NextDate = NULL WHERE ContactID = 2");
    frmExplorerStyle& explorer = Open();
    EXPECT_EQ(
        Dump(explorer.ClientTree),
        QStringList({">TheDB|The Database|14/0", "TheDB>p1|Ann Lee|16/15", "TheDB>p2|Bob Brown|16/15",
                     "TheDB>p3|Cy Doe|16/15", "TheDB>p4|Dee Fox|16/15", "p1>d11|No Invoice Number|17/18",
                     "p1>d10|Invoice A-1|17/18", "p2>d20|Invoice B-1|17/18"}));

    // Bob is no client to contact: his debt is reported once and left out.
    script.expectMessage("35601");
    QTest::mouseClick(explorer.Option1(1).widget(), Qt::LeftButton);
    // Left are the root, the group t0, Ann and her two debts: 1 + 1 + 1 + 2 = 5. Bob's group has
    // gone with him.
    EXPECT_EQ(explorer.ClientTree.Nodes().Count(), 5);
    EXPECT_FALSE(explorer.ClientTree.Nodes().Find("d20"));
}

} // namespace
