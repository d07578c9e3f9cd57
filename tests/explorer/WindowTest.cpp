/*
 * Drives the explorer window with mouse and keys and checks what follows outside the tree's
 * contents: which client and debt open in the client database, when F5 rebuilds, how a build ends
 * when its window closes, which view is remembered, and which labels may be edited. Settings
 * outlive a window, so a new one can start in the view the last one left. Loops therefore unload
 * and delete their windows before the next pass, and set the view they need.
 */
#include "tests/explorer/ExplorerFixture.h"
#include <QLabel>
#include <QTimer>

namespace {

// An index below zero means that nothing is chosen; it gives an empty string, so a comparison
// fails with a readable message and List is not asked for a negative entry.
QString Chosen(const ui::ComboBox& combo) {
    return combo.ListIndex() < 0 ? QString() : combo.List(combo.ListIndex());
}
QString Chosen(const ui::ListBox& list) {
    return list.ListIndex() < 0 ? QString() : list.List(list.ListIndex());
}

TEST_F(ExplorerTest, PicturePanelAndPopupOpenTheChosenClientOrDebt) {
    struct Case {
        int view;
        const char* node;
        const char* item;   // chosen in the list, which then has the focus ("": the tree has it)
        const char* client; // chosen in the client database ("": it does not open)
        const char* debt;
    };
    // The list's item decides when it stands for a client or debt: p1 in the tree with d10 in the
    // list opens debt A-1. "Debt Info Description" stands for neither, so the tree's d20 counts.
    // The root and group nodes (t0, l1001) open nothing.
    const Case cases[] = {
        {0, "TheDB", "", "", ""},
        {0, "p2", "", "Bob Brown", ""},
        {0, "d10", "", "Ann Lee", "Invoice A-1"},
        {0, "p1", "d10", "Ann Lee", "Invoice A-1"},
        {0, "TheDB", "p2", "Bob Brown", ""},
        {0, "d20", "Debt Info Description", "Bob Brown", "Invoice B-1"},
        {1, "t0", "", "", ""},
        {2, "l1001", "", "", ""},
        {2, "i1001z1", "", "Ann Lee", ""},
        {2, "b1001d10", "", "Ann Lee", "Invoice A-1"},
    };
    for (const bool popup : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(popup ? "popup " : "panel ") + c.node + " " + c.item);
            frmExplorerStyle& explorer = Open();
            // The window may open in the view a former case left, as at the start of the popup
            // pass, so the option is clicked only when it is not already on.
            if (!explorer.Option1(c.view).Value())
                QTest::mouseClick(explorer.Option1(c.view).widget(), Qt::LeftButton);
            ClickNode(c.node);
            explorer.ClientTree.SetFocus();
            QWidget* pane = explorer.ClientTree.tree()->viewport();
            if (*c.item) {
                ClickItem(c.item);
                explorer.ListView1.SetFocus();
                pane = explorer.ListView1.tree()->viewport();
            }
            if (popup) {
                // The expectation has to be in place before the mouse press that opens the menu.
                // An empty second name means that no entry is picked.
                script.expectPopup("mnuExplorerPopup", *c.client ? "mnuExplorerPopupCD" : "");
                QTest::mousePress(pane, Qt::RightButton, {}, QPoint(2, 2));
                EXPECT_EQ(Frame().mnuExplorerPopupCD.Visible(), *c.client != 0);
                EXPECT_EQ(Frame().mnuExplorerPopupSep1.Visible(), *c.client != 0);
            } else {
                QTest::mouseDClick(explorer.StatusBar1.Panels("PIC").label(), Qt::LeftButton);
            }
            ASSERT_EQ(ui::IsLoaded<frmClient>(), *c.client != 0);
            if (*c.client) {
                frmClient& client = ui::Get<frmClient>();
                EXPECT_EQ(Chosen(client.cboClient(0)), c.client);
                if (*c.debt) {
                    EXPECT_EQ(Chosen(client.lstDebts), c.debt);
                }
                // A client window left open would fail the next case that expects none to be
                // loaded.
                client.Unload();
            }
            explorer.Unload();
            ui::DeleteUnloadedForms();
        }
    }
}

TEST_F(ExplorerTest, F5RebuildsTheViewOnlyWithoutShiftKeys) {
    frmExplorerStyle& explorer = Open();
    // The row is added after the tree was built, so node p5 can appear only through a rebuild.
    Sql("INSERT INTO Contacts (ContactID, FirstName, LastName) VALUES (5, 'Eve', 'Gray')");
    for (const Qt::KeyboardModifier shift : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(explorer.ClientTree.widget(), Qt::Key_F5, shift);
        EXPECT_FALSE(explorer.ClientTree.Nodes().Find("p5"));
    }
    ClickNode("TheDB");
    explorer.ListView1.SetFocus();
    QTest::keyClick(explorer.ListView1.tree()->viewport(), Qt::Key_F5);
    EXPECT_TRUE(explorer.ClientTree.Nodes().Find("p5"));
}

TEST_F(ExplorerTest, ClosingTheWindowStopsALongBuildAndHidesTheProgressBar) {
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO Debts (ContactID, DebtAmount, [Amount Due], InvoiceNum, Paid) "
        "SELECT 4, 1, 1, 'X-' || i, 0 FROM n");
    // The build starts from F5, or from clicking the Debts option in another view.
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F5" : "option");
        frmExplorerStyle& explorer = Open();
        if (!byKey)
            QTest::mouseClick(explorer.Option1(2).widget(), Qt::LeftButton);
        // The window unloads itself inside its own build and may be deleted at any point after
        // that, so it is watched through a QPointer and not through the reference.
        QPointer<frmExplorerStyle> alive(&explorer);
        int built = -1;
        bool cleared = false; // the build has begun again from an empty tree
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // The tree is already full from Open, with over 1000 nodes, so the count alone would
            // close the window too early. Falling below 10 first shows that the new build is
            // running.
            cleared = cleared || (alive && alive->ClientTree.Nodes().Count() < 10);
            if (alive && cleared && alive->ClientTree.Nodes().Count() > 1000) {
                // Stopped before Unload, so that the timer cannot fire again should Unload process
                // events.
                closer.stop();
                built = alive->ClientTree.Nodes().Count();
                alive->Unload();
            }
        });
        closer.start();
        if (byKey)
            QTest::keyClick(explorer.ClientTree.widget(), Qt::Key_F5);
        else
            QTest::mouseClick(explorer.Option1(0).widget(), Qt::LeftButton);
        // Stays at -1 if the timer never ran during the build, which means the build must let
        // events through.
        EXPECT_GT(built, 1000);
        // A full tree has the root, 4 clients, 3 debts and the 3000 new ones, 3008 nodes; fewer
        // proves that the build was cut short.
        EXPECT_LT(built, 1 + 4 + 3 + 3000);
        EXPECT_FALSE(ui::IsLoaded<frmExplorerStyle>());
        EXPECT_FALSE(Frame().ProgressBar1.Visible());
        if (alive) {
            // No node may be added once the window is unloaded.
            EXPECT_EQ(alive->ClientTree.Nodes().Count(), built);
        }
        ui::DeleteUnloadedForms();
    }
}

TEST_F(ExplorerTest, TheChosenViewIsRememberedAndAStrangeOneGivesTheDebtsView) {
    frmExplorerStyle& explorer = Open();
    QTest::mouseClick(explorer.Option1(3).widget(), Qt::LeftButton);
    explorer.Unload();
    ui::DeleteUnloadedForms();
    EXPECT_EQ(Registry::GetSetting("Explorer"), "3");
    EXPECT_TRUE(Open().Option1(3).Value());
    // Key l2 belongs to the age bands, so this shows that the remembered view was also built, not
    // just its option set.
    EXPECT_TRUE(Explorer().ClientTree.Nodes().Find("l2"));
    Explorer().Unload();
    ui::DeleteUnloadedForms();
    // A number above the last option, a negative one, a word and a fraction: each must fall back
    // to option 0.
    for (const char* stored : {"7", "-1", "two", "1.5"}) {
        SCOPED_TRACE(stored);
        Registry::SaveSetting("Explorer", stored);
        EXPECT_TRUE(Open().Option1(0).Value());
        EXPECT_TRUE(Explorer().ClientTree.Nodes().Find("p1"));
        Explorer().Unload();
        ui::DeleteUnloadedForms();
    }
}

TEST_F(ExplorerTest, TheRootsTextCannotBeEditedInPlace) {
    frmExplorerStyle& explorer = Open();
    for (const char* key : {"TheDB", "p1"}) {
        SCOPED_TRACE(key);
        ClickNode(key);
        // The handler gets no node, only the flag, so the node has to be clicked first. It sets
        // the flag to 1 to refuse the edit and leaves it at 0 to allow it.
        int cancel = 0;
        explorer.ClientTree.BeforeLabelEdit(cancel);
        EXPECT_EQ(cancel, QString(key) == "TheDB" ? 1 : 0);
    }
}

} // namespace
