/*
 * Checks the totals in the status bar and the contents of the list as the user clicks through the
 * explorer's four views. A click on a tree node fills the list and writes the TREE panel; a click
 * on a list item then writes the LIST panel. The expected sums follow from the fixture's small
 * book of debts, which some tests change by SQL before they open the explorer.
 */
#include "core/frmSelectDate.h"
#include "tests/explorer/ExplorerFixture.h"
#include <QTimer>

namespace {

TEST_F(ExplorerTest, NodeAndItemClicksWriteWhatIsOwedInEachView) {
    struct Step {
        int view;
        const char* node; // clicked in the tree
        const char* item; // then clicked in the list ("" none)
        const char* tree; // panel TREE afterwards
        const char* list; // panel LIST afterwards
    };
    // The whole book owes 300 + 250 + 500.50 = 1,050.50 in every view; only the grouping differs.
    // In view 3 the band of 30 to 59 days holds Ann's 300 and Bob's 500.50, together 800.50, and
    // the band from 90 days holds Ann's 250. The step on "p4" clicks no item and expects an empty
    // LIST, so choosing a node must clear what the step before left there.
    const Step steps[] = {
        {0, "TheDB", "p2", "4 Client(s) £1,050.50 Owed", "1 Debt(s) £500.50 Owed"},
        {0, "p1", "d10", "2 Debt(s) £550.00 Owed", "£300.00 Owed"},
        {0, "p4", "", "0 Debt(s) £0.00 Owed", ""},
        {0, "d20", "Debt Info DebtAmount", "£500.50 Owed", ""},
        {1, "TheDB", "t1", "2 TimeFrame(s) £1,050.50 Owed", "1 Contact(s) £500.50 Owed"},
        {1, "t0", "p1", "1 Contact(s) £550.00 Owed", "2 Debt(s) £550.00 Owed"},
        {2, "TheDB", "l1000", "2 Actions(s) £1,050.50 Owed", "1 Contact(s) £500.50 Owed"},
        {2, "l1001", "i1001z1", "1 Contact(s) £550.00 Owed", "2 Debt(s) £550.00 Owed"},
        {2, "i1001z1", "b1001d11", "2 Debt(s) £550.00 Owed", "£250.00 Owed"},
        {3, "TheDB", "l1", "2 Actions(s) £1,050.50 Owed", "2 Contact(s) £800.50 Owed"},
        {3, "l2", "i2z1", "1 Contact(s) £250.00 Owed", "1 Debt(s) £550.00 Owed"},
    };
    frmExplorerStyle& explorer = Open();
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.node) + " " + s.item);
        // Steps of one view follow each other, so the view is clicked only when it changes.
        if (!explorer.Option1(s.view).Value())
            QTest::mouseClick(explorer.Option1(s.view).widget(), Qt::LeftButton);
        ClickNode(s.node);
        if (*s.item)
            ClickItem(s.item);
        EXPECT_EQ(Panel("TREE"), s.tree);
        EXPECT_EQ(Panel("LIST"), s.list);
    }
}

TEST_F(ExplorerTest, ANodeListsItsChildrenAndADebtItsDetails) {
    frmExplorerStyle& explorer = Open();
    ClickNode("TheDB");
    EXPECT_EQ(Items(explorer.ListView1),
              QStringList({"p1|Ann Lee", "p2|Bob Brown", "p3|Cy Doe", "p4|Dee Fox"}));
    EXPECT_EQ(explorer.ListView1.ListItems()("p1").Icon().index(), 16);

    // A double-click goes one level down.
    ClickItem("p1", true);
    EXPECT_EQ(explorer.ClientTree.SelectedItem()->Key(), "p1");
    // Ann's debt of 1 March comes before the one of 1 May, although its ID is higher.
    EXPECT_EQ(Items(explorer.ListView1), QStringList({"d11|No Invoice Number", "d10|Invoice A-1"}));
    ClickItem("d10", true);
    EXPECT_EQ(explorer.ClientTree.SelectedItem()->Key(), "d10");
    EXPECT_EQ(Items(explorer.ListView1),
              QStringList({"Debt Info Description|roof", "Debt Info DebtAmount|The Debt Amount is £300.00",
                           "Debt Info PaidAmount|The Paid Amount is £0.00",
                           "Debt Info Amount Due|The Amount Due is £300.00",
                           "Debt Info DebtDate|The Debt was Incurred on 01/05/2004"}));
    EXPECT_EQ(explorer.ListView1.ListItems()(1).Icon().index(), 17);

    ClickNode("d11");
    EXPECT_EQ(explorer.ListView1.ListItems()(1).Text(), "No Invoice Information");
    ClickNode("p4");
    EXPECT_EQ(explorer.ListView1.ListItems().Count(), 0);
}

// A list of many children fills in steps, and stops when the window closes in between.
TEST_F(ExplorerTest, ListingStopsWhenTheWindowCloses) {
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
        "INSERT INTO Debts (ContactID, DebtAmount, [Amount Due], InvoiceNum, Paid) "
        "SELECT 4, 1, 1, 'X-' || i, 0 FROM n");
    frmExplorerStyle& explorer = Open();
    ClickNode("p4");
    EXPECT_EQ(explorer.ListView1.ListItems().Count(), 400);

    // Another node is chosen first, so that the next click on "p4" is a change of node and lists
    // the 400 debts again.
    ClickNode("TheDB");
    // The window closes as soon as the first items are in the list.
    QPointer<frmExplorerStyle> alive(&explorer);
    int listed = -1;
    // A timer with no interval fires whenever events are handled. The listing lets that happen
    // after its first 50 items, so the window closes in the middle of it.
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (alive && alive->ListView1.ListItems().Count() > 0) {
            // The timer is stopped before the window closes, so that it cannot close it a second
            // time.
            closer.stop();
            listed = alive->ListView1.ListItems().Count();
            alive->Unload();
        }
    });
    closer.start();
    ClickNode("p4");
    EXPECT_EQ(listed, 50);
    EXPECT_FALSE(ui::IsLoaded<frmExplorerStyle>());
    // If the form object outlives its closing, its list must still hold 50 items: the listing must
    // not have gone on after the pause.
    if (alive) {
        EXPECT_EQ(alive->ListView1.ListItems().Count(), 50);
    }
}

TEST_F(ExplorerTest, TotalsCarryOnlyTheDecimalsTheCurrencyFormatShows) {
    Sql("UPDATE Debts SET [Amount Due] = 10.1234 WHERE ID = 10");
    Open();
    // The stored 10.1234 counts as 10.12, so a total agrees with the amounts on screen. The second
    // call has no debts to add up and gives zero, not null.
    EXPECT_EQ(Solvanto_Source::GetTotal(10, 1), vb::CCur("10.12"));
    EXPECT_EQ(Solvanto_Source::GetTotal(4, 0), vb::CCur("0"));
}

// Totals past the range of money show as the numbers they are, in every view, with no error on the way.
TEST_F(ExplorerTest, TotalsPastTheRangeOfMoneyShowAsTheNumbersTheyAre) {
    // Each amount fits the range of money by itself, the first by less than a hundredth, so it is
    // the adding up that goes past the highest, 922337203685477.5807.
    Sql("UPDATE Debts SET DebtAmount = 922337203685477.58, [Amount Due] = 922337203685477.58 WHERE ID = 10");
    Sql("UPDATE Debts SET DebtAmount = 5000000000000.70, [Amount Due] = 5000000000000.70 WHERE ID = 11");
    // Each total as the currency format shows a number: to fifteen significant digits.
    const QString ann = "£927,337,203,685,478.00", all = "£927,337,203,685,979.00";
    // Ann's two debts make 927337203685478.28, shown to fifteen digits as ...478. Bob's 500.50
    // brings the whole book to 927337203685978.78, which rounds up to ...979.
    const struct {
        int view;
        const char* node;
        QString tree;
    } steps[] = {
        {0, "TheDB", "4 Client(s) " + all + " Owed"},    {0, "p1", "2 Debt(s) " + ann + " Owed"},
        {1, "TheDB", "2 TimeFrame(s) " + all + " Owed"}, {1, "t0", "1 Contact(s) " + ann + " Owed"},
        {2, "TheDB", "2 Actions(s) " + all + " Owed"},   {2, "l1001", "1 Contact(s) " + ann + " Owed"},
        {3, "TheDB", "2 Actions(s) " + all + " Owed"},
    };
    frmExplorerStyle& explorer = Open();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.node);
        if (!explorer.Option1(s.view).Value())
            QTest::mouseClick(explorer.Option1(s.view).widget(), Qt::LeftButton);
        ClickNode(s.node);
        EXPECT_EQ(Panel("TREE").toStdString(), s.tree.toStdString());
    }
    script.verify(); // no error was reported
}

} // namespace
