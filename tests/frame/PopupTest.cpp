/*
 * Pops up the frame's menus from the windows they serve and checks what the chosen entry does
 * there. Each test opens its window first, then queues in the script the menu it expects and the
 * entry to pick, with any dialog or message that follows, because these are answered while the
 * popup call or mouse press is still running. The entry handed to PopupMenu is just the default
 * one; the script decides which is chosen. The script's asked() list records the questions, so its
 * last detail shows the default and its growth shows how often something popped up.
 */
#include "explorer/frmExplorerStyle.h"
#include "graphs/frmGraphs.h"
#include "templates/frmChangeRange.h"
#include "templates/frmTemplateSetup.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/UserInput.h"
#include "tracker/frmDebtors.h"
#include <QTest>

namespace {

// The debtor lists window in its action mode, as it sets the menu before it pops it up.
void PopDebtorsMenu(MDI& f, frmDebtors& debtors) {
    // The template entry follows the merge button's state, while the client entry needs at least
    // one row in the list.
    f.mnuDebtorsPopUpTemplate.SetEnabled(debtors.cmdMergeOne.Enabled());
    f.mnuDebtorsPopUpClient.SetEnabled(debtors.lstDebtors.ListCount() > 0);
    f.mnuDebtorsPopUpAll.SetEnabled(true);
    // ListIndex is -1 when no row is current, and then the template entry is the default. With row
    // 1 of three current the client entry is; after Clear it is the template entry again.
    f.mnuDebtorsPopUp.PopupMenu(debtors.lstDebtors.ListIndex() == -1 ? &f.mnuDebtorsPopUpTemplate
                                                                     : &f.mnuDebtorsPopUpClient);
}

// The client entry has to merge the current row alone although the merge works on ticked rows, so
// the ticks must change for the press and come back afterwards.
TEST_F(FrameTest, MergeThisClientMergesOneDebtorAndPutsTheTicksBack) {
    script.expectMessage("No Templates Have Been Created!");
    StartWith("frmDebtors");
    frmDebtors& debtors = ui::Get<frmDebtors>();
    for (const char* name : {"Acme", "Bolt", "Cray"})
        debtors.lstDebtors.AddItem(name);
    debtors.lstDebtors.SetSelected(0, true);
    debtors.lstDebtors.SetSelected(2, true);
    // The current row, Bolt, is deliberately not a ticked one. A merge that used the user's ticks
    // would record Acme and Cray instead.
    debtors.lstDebtors.SetListIndex(1);
    QStringList merged;
    // Replaces the button's handler with one that notes the rows ticked at the moment of the
    // press, which is the only time the temporary ticks can be seen.
    debtors.cmdMergeOne.Click = [&] {
        for (int i = 0; i < debtors.lstDebtors.ListCount(); ++i)
            if (debtors.lstDebtors.Selected(i))
                merged << debtors.lstDebtors.List(i);
    };
    script.expectPopup("mnuDebtorsPopUp", "mnuDebtorsPopUpClient");
    PopDebtorsMenu(Frame(), debtors);
    // The detail is the name of the default entry, here the client one because row 1 is current.
    EXPECT_EQ(script.asked().back().detail, "mnuDebtorsPopUpClient");
    EXPECT_EQ(merged, QStringList{"Bolt"});
    EXPECT_TRUE(debtors.lstDebtors.Selected(0));
    EXPECT_FALSE(debtors.lstDebtors.Selected(1));
    EXPECT_TRUE(debtors.lstDebtors.Selected(2));
    EXPECT_EQ(debtors.lstDebtors.ListIndex(), 1);

    int mergedAll = 0;
    debtors.cmdOK.Click = [&] { ++mergedAll; };
    // Emptying the list covers the other branch of PopDebtorsMenu: the default becomes the
    // template entry and the client entry is disabled, while the entry for all still presses OK
    // once.
    debtors.lstDebtors.Clear();
    script.expectPopup("mnuDebtorsPopUp", "mnuDebtorsPopUpAll");
    PopDebtorsMenu(Frame(), debtors);
    EXPECT_EQ(script.asked().back().detail, "mnuDebtorsPopUpTemplate");
    EXPECT_FALSE(Frame().mnuDebtorsPopUpClient.Enabled());
    EXPECT_EQ(mergedAll, 1);
}

TEST_F(FrameTest, GraphMenusRefreshTheTabsAfterTheSetUp) {
    StartWith("frmGraphs");
    frmGraphs& graphs = ui::Get<frmGraphs>();
    const int tabs = graphs.tbsOptions.Tabs().Count();
    ASSERT_GT(tabs, 0);
    for (ui::Menu* entry : {&Frame().mnuChartClickGraphs, &Frame().mnuGOptionsGraphs}) {
        // The tabs are emptied before each popup, so a count equal to the first one can only come
        // from a refill after the set-up dialog closes.
        graphs.tbsOptions.Tabs().Clear();
        script.expectPopup(entry->Parent()->Name(), entry->Name())
            .expectModal("frmGraphSetup", [](ui::Form& w) { w.Unload(); });
        // The menu's first entry serves as default whichever entry the script picks.
        entry->Parent()->PopupMenu(entry->Parent()->Entries().front());
        EXPECT_EQ(graphs.tbsOptions.Tabs().Count(), tabs);
    }
    script.expectPopup("mnuGOptions", "mnuGOptionsShow");
    Frame().mnuGOptions.PopupMenu(&Frame().mnuGOptionsShow);
    EXPECT_TRUE(graphs.Frame1.Visible());
}

TEST_F(FrameTest, TemplateMenusDriveTheSetUpWindow) {
    frmTemplateSetup& setup = OpenSetUpWindow();
    MDI& f = Frame();
    // ListItems counts from 1, not 0.
    setup.ListView1.ListItems()(1).SetSelected(true); // the first default template

    script.expectPopup("mnuTemplatePopUp", "mnuTemplatePopUpAdd");
    f.mnuTemplatePopUp.PopupMenu(&f.mnuTemplatePopUpAdd);
    ui::ListItem* added = setup.lstTemplatesView.SelectedItem();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Text(), setup.ListView1.ListItems()(1).Text());

    setup.ShowSelectedAction(added);
    // A foreign name is put in the box so that the path checked below must have been written by
    // the file entry.
    setup.txtFilename.SetText("elsewhere.rtf");
    script.expectPopup("mnuTemplatePopUp", "mnuTemplatePopUpFile");
    f.mnuTemplatePopUp.PopupMenu(&f.mnuTemplatePopUpAdd);
    EXPECT_EQ(setup.txtFilename.Text(),
              appPath() + "Templates/" + setup.ListView1.ListItems()(1).SubItems(2));

    script.expectPopup("mnuTemplateSetup", "mnuTemplateSetupSave");
    // Popped up without a default entry, the menu is recorded with an empty detail.
    f.mnuTemplateSetup.PopupMenu();
    EXPECT_EQ(script.asked().back().detail, "");

    // The range dialog is unloaded without OK, and the window must still show a consistent range:
    // the slider ends at 120 and the caption reads one less with a plus, 119+.
    script.expectPopup("mnuTemplateSetup", "mnuTemplateSetupMaxMin")
        .expectModal("frmChangeRange", [](ui::Form& w) { w.Unload(); });
    f.mnuTemplateSetup.PopupMenu();
    EXPECT_EQ(setup.lblNumber(2).Caption(), "119+");
    EXPECT_EQ(setup.SliderDayTo.Max(), 120);
    ASSERT_NE(setup.lstTemplatesView.SelectedItem(), nullptr);
    EXPECT_EQ(setup.lstTemplatesView.SelectedItem()->Text(), setup.txtTemplateName.Text());

    // Set by hand, so that an empty tag at the end proves the entry cleared it.
    setup.cmdView.SetTag("Word");
    script.expectPopup("mnuTemplatePopUp", "mnuTemplatePopUpWord");
    // No program opens the template here: the user is asked for one, and the tag still clears.
    script.expectOpenFile("");
    f.mnuTemplatePopUp.PopupMenu(&f.mnuTemplatePopUpAdd);
    EXPECT_EQ(setup.cmdView.Tag(), "");
}

// A point of the window where no control stands.
QPoint BareSpot(const QWidget& window) {
    // Probes a grid of points 4 pixels apart, row by row from (2, 2), and takes the first with no
    // visible child under it. A fully covered window records a failure and yields a null point,
    // but does not stop the caller.
    for (int y = 2; y < window.height(); y += 4)
        for (int x = 2; x < window.width(); x += 4)
            if (!window.childAt(x, y))
                return {x, y};
    ADD_FAILURE() << "no bare spot in the window";
    return {};
}

// The right button on the day-range frame, its captions, its sliders or the window's background pops the
// set-up window's menu up once, however the menu is left: Esc, or "Modify Max & Min Range..." and its
// dialog closed with OK, Cancel or Esc. A press a control leaves unhandled is not the window's as well.
TEST_F(FrameTest, TheSetUpMenuPopsUpOnceAPress) {
    frmTemplateSetup& setup = OpenSetUpWindow();
    // Settles what opening the window asked for, before the presses are counted.
    script.verify();
    const struct {
        const char* what;
        QWidget* widget;
        // In the widget's own coordinates. A day-range frame 100 pixels high is pressed at (4,
        // 96), near its lower left corner.
        QPoint at;
    } presses[] = {
        {"the day-range frame", setup.Frame1.widget(), QPoint(4, setup.Frame1.widget()->height() - 4)},
        {"the first caption", setup.Label1(0).widget(), setup.Label1(0).widget()->rect().center()},
        {"the second caption", setup.Label1(1).widget(), setup.Label1(1).widget()->rect().center()},
        {"the first slider", setup.SliderDayFrom.widget(), setup.SliderDayFrom.widget()->rect().center()},
        {"the second slider", setup.SliderDayTo.widget(), setup.SliderDayTo.widget()->rect().center()},
        {"the window's background", &setup, BareSpot(setup)},
    };
    // Wraps a step written for the range dialog as one taking any form. The cast holds because the
    // step is queued only for frmChangeRange; the step is captured by value because the wrapper
    // outlives this call.
    const auto closeRange = [](std::function<void(frmChangeRange&)> close) {
        return [close](ui::Form& w) { close(static_cast<frmChangeRange&>(w)); };
    };
    const struct {
        const char* what;
        // An empty name leaves the menu with nothing chosen.
        const char* entry;
        // Left empty when no dialog follows, which the loop tests before queuing one.
        std::function<void(ui::Form&)> closeRange;
    } leavings[] = {
        {"Esc on the menu", "", {}},
        {"the range dialog's OK", "mnuTemplateSetupMaxMin",
         closeRange([](frmChangeRange& d) { testsupport::ClickButton(d.cmdOK); })},
        {"the range dialog's Cancel", "mnuTemplateSetupMaxMin",
         closeRange([](frmChangeRange& d) { testsupport::ClickButton(d.cmdCancel); })},
        {"Esc on the range dialog", "mnuTemplateSetupMaxMin", closeRange([](frmChangeRange& d) {
             // The key goes to whatever has the focus, so the dialog must be active and its box
             // focused before Esc is typed.
             QApplication::setActiveWindow(&d);
             d.txtMin.SetFocus();
             testsupport::TypeAtFocus(Qt::Key_Escape);
         })},
    };
    for (const auto& press : presses) {
        for (const auto& leaving : leavings) {
            SCOPED_TRACE(std::string(press.what) + ", " + leaving.what);
            // The list keeps growing over all 24 combinations, so each one compares against its
            // own starting size.
            const size_t asked = script.asked().size();
            script.expectPopup("mnuTemplateSetup", leaving.entry);
            if (leaving.closeRange)
                script.expectModal("frmChangeRange", leaving.closeRange);
            QTest::mousePress(press.widget, Qt::RightButton, {}, press.at);
            QTest::mouseRelease(press.widget, Qt::RightButton, {}, press.at);
            script.verify();
            // One question for the menu, plus one for the dialog if it opens. A press handled by
            // both a control and the window would add a second menu.
            EXPECT_EQ(script.asked().size() - asked, leaving.closeRange ? 2u : 1u);
            EXPECT_FALSE(ui::IsLoaded<frmChangeRange>());
        }
    }
}

TEST_F(FrameTest, ExplorerPopupOpensTheClientOrTheDebt) {
    SeedBook();
    Registry::SaveSetting("DebtText", "Invoice");
    StartWith("frmExplorerStyle");
    frmExplorerStyle& explorer = ui::Get<frmExplorerStyle>();
    ui::NodeCollection& nodes = explorer.ClientTree.Nodes();
    // The tree is built by hand to hold both shapes of key at once. The last number is the row's
    // ID: p2 and i7z1 lead to clients 2 and 1, d20 and b7d11 to debts 20 and 11.
    nodes.Clear();
    nodes.Add(QString(), ui::tvwLast, "TheDB", "All");
    nodes.Add("TheDB", ui::tvwChild, "p2", "Zeta Ltd");
    nodes.Add("p2", ui::tvwChild, "d20", "B-1");
    nodes.Add("TheDB", ui::tvwChild, "l7", "Second Letter");
    nodes.Add("l7", ui::tvwChild, "i7z1", "Acme");
    nodes.Add("i7z1", ui::tvwChild, "b7d11", "A-2");
    struct Case {
        const char* node;
        const char* client;
        const char* debt; // "" leaves the debt list alone
    };
    const Case cases[] = {
        {"p2", "Zeta Ltd", ""},
        {"d20", "Zeta Ltd", "Invoice B-1"},
        {"i7z1", "Acme", ""},
        {"b7d11", "Acme", "Invoice A-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // The previous case left the client database in front, so the explorer has to come forward
        // again.
        explorer.ZOrder();
        explorer.ClientTree.SetSelectedItem(&nodes(QString(c.node)));
        explorer.ClientTree.SetFocus();
        script.expectPopup("mnuExplorerPopup", "mnuExplorerPopupCD");
        Frame().mnuExplorerPopup.PopupMenu();
        EXPECT_EQ(Frame().ActiveChildName(), "frmClient");
        EXPECT_EQ(Chosen(Client().cboClient(0)), c.client);
        // For a client node the debt list is not checked.
        if (*c.debt) {
            EXPECT_EQ(Chosen(Client().lstDebts), c.debt);
        }
    }

    // A debt of the list belongs to the client selected in the tree.
    explorer.ZOrder();
    // The tree's selection gives the client, Zeta Ltd, and the list's gives the debt, B-1.
    explorer.ClientTree.SetSelectedItem(&nodes("p2"));
    explorer.ListView1.ListItems().Add("d20", "B-1").SetSelected(true);
    explorer.ListView1.SetFocus();
    script.expectPopup("mnuExplorerPopup", "mnuExplorerPopupCD");
    Frame().mnuExplorerPopup.PopupMenu();
    EXPECT_EQ(Chosen(Client().lstDebts), "Invoice B-1");

    script.expectPopup("mnuExplorerPopup", "mnuExplorerPopupProperties")
        .expectModal("frmProperties", [](ui::Form& w) { w.Unload(); });
    Frame().mnuExplorerPopup.PopupMenu();
}

} // namespace
