/*
 * Works the debtor window the way a user does and checks its layout, status panels, popup menu,
 * merging and closing, and the shifted debt dates it holds while open. Answers to questions,
 * popups and save dialogs are queued on the script before the step that asks for them. Going back
 * and closing finish only once pending events have run, so the tests call Settle before they look
 * at which windows are loaded. Two tests act in the middle of a merge or a list load, through a
 * replaced handler or a timer, to check that a close waits its turn.
 */
#include "clients/frmClient.h"
#include "core/Registry.h"
#include "tests/tracker/TrackerFixture.h"
#include <QTimer>

namespace {

// Gives the window this inner size in pixels (a twip is 1/15 of a pixel here).
void SetInnerSize(frmDebtors& debtors, QSize inner) {
    // A maximised window would not take the new size.
    debtors.SetWindowState(ui::vbNormal);
    QWidget* outer = debtors.Outer();
    // The frame and title bar are the difference between the outer and inner sizes; adding it
    // makes the inner area come out as asked.
    outer->resize(inner + (outer->size() - debtors.size()));
    QApplication::processEvents();
    // The second pass handles events that were posted while the first one ran.
    QApplication::processEvents();
}

TEST_F(TrackerTest, LayoutSharesTheWidthBetweenTabsAndButtons) {
    struct Case {
        QSize inner;
        double stripWidth, stripHeight, listWidth, listHeight, buttonWidth, buttonLeft;
    };
    // The strip takes 7/9 of the width and a button 1/6: 9000 twips give 7000 and 1500, 8190 give
    // 6370 and 1365. The buttons stand in the middle of the space right of the strip, so for 8190
    // the left edge is 6470 + (1720 - 1365) / 2, about 6648. The strip's height is 4005 less the
    // 330 of the status bar and 150 of margins. The list is 300 narrower and 480 lower than the
    // strip.
    const Case cases[] = {
        {{600, 267}, 7000, 3525, 6700, 3045, 1500, 7300}, // 9000 x 4005 twips
        {{546, 267}, 6370, 3525, 6070, 3045, 1365, 6648}, // 8190 wide
    };
    frmDebtors& debtors = OpenDebtors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stripWidth);
        SetInnerSize(debtors, c.inner);
        // The expected heights are worked out from this bar height, so the other checks mean
        // nothing if it differs.
        ASSERT_EQ(debtors.StatusBar1.Height(), 330);
        // A tolerance of 15 twips is one pixel, since positions are rounded to whole pixels.
        EXPECT_NEAR(debtors.TabStrip1.Left(), 100, 15);
        EXPECT_NEAR(debtors.TabStrip1.Top(), 100, 15);
        EXPECT_NEAR(debtors.TabStrip1.Width(), c.stripWidth, 15);
        EXPECT_NEAR(debtors.TabStrip1.Height(), c.stripHeight, 15);
        EXPECT_NEAR(debtors.lstDebtors.Left(), 200, 15);
        EXPECT_NEAR(debtors.lstDebtors.Top(), 480, 15);
        EXPECT_NEAR(debtors.lstDebtors.Width(), c.listWidth, 30); // its Left is a whole pixel
        EXPECT_NEAR(debtors.lstDebtors.Height(), c.listHeight, 15);
        EXPECT_EQ(debtors.Picture1.widget()->geometry(), debtors.lstDebtors.widget()->geometry());
        for (ui::Control* b : std::initializer_list<ui::Control*>{
                 &debtors.cmdMergeOne, &debtors.OptRange1, &debtors.cmdCancel, &debtors.cmdTemplateSetup}) {
            EXPECT_NEAR(b->Width(), c.buttonWidth, 15);
            EXPECT_NEAR(b->Left(), c.buttonLeft, 15);
            EXPECT_EQ(b->Height(), 375);
        }
        EXPECT_EQ(debtors.cmdOK.Top(), 780);
        EXPECT_EQ(debtors.cmdCancel.Top(), 3480);
    }
}

TEST_F(TrackerTest, StatusPanelsHideAndShowTheEmptyTabsAndGoBack) {
    frmDebtors& debtors = OpenDebtors();
    EXPECT_EQ(Panel("ID"), "Using Identifier 'General'");
    EXPECT_EQ(Panel("AMOUNT"), "£250.00 Owed");
    // Paying debts 10 and 30 empties the Overdue and Final tabs, which leaves Reminder as the one
    // tab with a debtor.
    Sql(UserDb(), "UPDATE Debts SET Paid = 1 WHERE ID IN (10, 30)");
    ui::StatusPanel& pic = debtors.StatusBar1.Panels("PIC");

    script.expectMessage("Hide the Tabs that have no clients in them?", ui::vbNo);
    debtors.StatusBar1.PanelDblClick(pic);
    EXPECT_EQ(TabCaptions().size(), 3);
    script.expectMessage("Hide the Tabs that have no clients in them?", ui::vbYes);
    debtors.StatusBar1.PanelDblClick(pic);
    EXPECT_EQ(TabCaptions(), QStringList{"Reminder"});
    EXPECT_EQ(debtors.Check1.Value(), 1);
    EXPECT_EQ(Lines().size(), 1);

    // A mode switch shows every tab of the new mode and keeps the state.
    debtors.OptRange1.SetValue(true);
    EXPECT_EQ(TabCaptions().size(), 5);
    debtors.OptRange0.SetValue(true);
    // Being asked to show the tabs, and not to hide them, proves that the hidden state survived
    // the switch to the age bands and back.
    script.expectMessage("Show All Tabs?", ui::vbYes);
    debtors.StatusBar1.PanelDblClick(pic);
    EXPECT_EQ(TabCaptions().size(), 3);
    EXPECT_EQ(debtors.Check1.Value(), 0);
    EXPECT_EQ(debtors.Activated, true);

    debtors.StatusBar1.PanelDblClick(debtors.StatusBar1.Panels("ID"));
    Settle();
    EXPECT_FALSE(ui::IsLoaded<frmDebtors>());
    EXPECT_TRUE(Picker().Visible());
    EXPECT_TRUE(Picker().cmdOK.Enabled());
}

TEST_F(TrackerTest, HidingEveryTabLeavesNothingToMergeUntilTheyAreShown) {
    frmDebtors& debtors = OpenDebtors();
    Sql(UserDb(), "UPDATE Debts SET Paid = 1");
    // The answers are used in this order, and the start of a question is enough to match it.
    script.expectMessage("Hide the Tabs", ui::vbYes).expectMessage("Show All Tabs?", ui::vbYes);
    debtors.StatusBar1.PanelDblClick(debtors.StatusBar1.Panels("PIC"));
    EXPECT_EQ(TabCaptions(), QStringList{});
    EXPECT_FALSE(debtors.cmdOK.Enabled());
    EXPECT_FALSE(debtors.cmdMergeOne.Enabled());
    // With no tab left the mode cannot be switched either; a double click on the panel brings the
    // tabs back.
    EXPECT_FALSE(debtors.OptRange1.Enabled());
    debtors.StatusBar1.PanelDblClick(debtors.StatusBar1.Panels("PIC"));
    EXPECT_EQ(TabCaptions().size(), 3);
}

TEST_F(TrackerTest, ADoubleClickOpensTheDebtInTheClientDatabaseAlsoWhenChosenAlready) {
    frmDebtors& debtors = OpenDebtors();
    ClickTab(2);
    // In the second round the client is already chosen in the client window, so choosing it again
    // changes nothing there, and the debt must be found all the same.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        debtors.lstDebtors.DblClick();
        Settle();
        EXPECT_EQ(Frame().ActiveChildName(), "frmClient");
        EXPECT_EQ(Chosen(Client().cboClient(0)), "Acme");
        EXPECT_TRUE(Chosen(Client().lstDebts).contains("A-1")) << Chosen(Client().lstDebts).toStdString();
        // Brings the debtor window to the front again, so that each round starts from it.
        debtors.ZOrder();
        Settle();
    }
}

TEST_F(TrackerTest, ThePopupFollowsTheModeAndMergesTheCurrentClientAlone) {
    // The older date moves invoice A-1 to the Final tab, which then holds two debtors; merging one
    // of them can be told from merging both.
    Sql(UserDb(), "UPDATE Debts SET DebtDate = '2004-01-05' WHERE ID = 10");
    frmDebtors& debtors = OpenDebtors();
    ClickTab(3);
    ASSERT_EQ(Ticks(), (QList<bool>{true, true}));
    debtors.lstDebtors.SetListIndex(1);
    script.expectPopup("mnuDebtorsPopUp", "mnuDebtorsPopUpClient").expectSaveFile(SentFolder() + "one.rtf");
    // Button 2 is the right mouse button.
    debtors.lstDebtors.MouseDown(2, 0, 0, 0);
    EXPECT_EQ(script.asked()[0].detail, "mnuDebtorsPopUpClient");
    EXPECT_EQ(SentRows(), QStringList{"30:1003@14/06/2004"}) << "only the current debtor";

    // The remembered ticks come back by position, within the reloaded list.
    EXPECT_EQ(Ticks(), (QList<bool>{true, true}));
    EXPECT_EQ(debtors.lstDebtors.ListIndex(), 1);

    // Without a current line the popup can still be opened and its client entry picked, but there
    // is no debtor to write to, so the count of letters must stay at one.
    debtors.lstDebtors.SetListIndex(-1);
    script.expectPopup("mnuDebtorsPopUp", "mnuDebtorsPopUpClient");
    debtors.lstDebtors.MouseDown(2, 0, 0, 0);
    EXPECT_EQ(script.asked().back().detail, "mnuDebtorsPopUpTemplate");
    EXPECT_EQ(SentRows().size(), 1) << "no current entry: Merge This Client does nothing";

    debtors.OptRange1.SetValue(true);
    script.expectPopup("mnuDebtorsPopUp");
    debtors.lstDebtors.MouseDown(2, 0, 0, 0);
    EXPECT_FALSE(Frame().mnuDebtorsPopUpTemplate.Enabled());
    EXPECT_FALSE(Frame().mnuDebtorsPopUpClient.Enabled());
    EXPECT_FALSE(Frame().mnuDebtorsPopUpAll.Enabled());
    EXPECT_TRUE(Frame().mnuDebtorsPopUpSetup.Enabled());
}

TEST_F(TrackerTest, CalcDateCountsFromTheEndOfTheNextMonthWhileTheWindowIsOpen) {
    Sql(UserDb(), "INSERT INTO Debts (ID, ContactID, DebtAmount, [Amount Due], DebtDate, InvoiceNum, Paid) "
                  "VALUES (50, 1, 5, 5, '2023-01-15', 'J-1', 0), (51, 1, 5, 5, '2023-12-31', 'D-1', 0)");
    // Gives 1 for debt 50 and 10 for debt 51, so 11 means both dates are shifted, 0 means neither,
    // and a wrong result tells which one failed. 15 January 2023 goes to 28 February, and 31
    // December 2023 goes over the year's end to 31 January 2024.
    const auto dates = [this] {
        return Count(UserDb(), "SELECT count(*) FROM Debts WHERE ID = 50 AND date(DebtDate) = '2023-02-28'") +
               10 * Count(UserDb(),
                          "SELECT count(*) FROM Debts WHERE ID = 51 AND date(DebtDate) = '2024-01-31'");
    };
    // Must be saved before the window opens, as opening it is what shifts the dates.
    Registry::SaveSetting("CalcDate", "True");
    OpenDebtors();
    EXPECT_EQ(dates(), 11);
    EXPECT_EQ(Lines(), QStringList{}) << "A-2 counts from 31/07/2004";

    // A date saved meanwhile is the debt's own date; a change of the setting meanwhile still restores.
    Sql(UserDb(), "UPDATE Debts SET DebtDate = '2004-03-10' WHERE ID = 11");
    Registry::SaveSetting("CalcDate", "False");
    Frame().mnuFileClose.DoClick();
    Settle();
    EXPECT_FALSE(ui::IsLoaded<frmDebtors>());
    EXPECT_EQ(dates(), 0);
    // The four are debts 50, 51 and 10 with their first dates back, and debt 11 with the date
    // saved in the meantime, not the 1 June it had before.
    EXPECT_EQ(Count(UserDb(),
                    "SELECT count(*) FROM Debts WHERE date(DebtDate) IN ('2023-01-15', '2023-12-31', "
                    "'2004-03-10', '2004-05-01')"),
              4);
    // A backup left behind would count as a shift still held, and the next start would put that
    // old date back.
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts WHERE DebtDateBackup IS NOT NULL"), 0);
}

TEST_F(TrackerTest, AShiftStillHeldAtStartIsUndone) {
    // Builds the state of a run that ended without restoring: the true date, 1 May, is in the
    // backup, and the shifted one, the end of June, is in its place.
    Sql(UserDb(), "UPDATE Debts SET DebtDateBackup = DebtDate, DebtDate = '2004-06-30' WHERE ID = 10");
    StartWith();
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts WHERE ID = 10 AND date(DebtDate) = '2004-05-01' "
                              "AND DebtDateBackup IS NULL"),
              1);
}

TEST_F(TrackerTest, DuringAMergeTheWindowIgnoresTheUserAndACloseWaitsAsAStop) {
    AddOldDebtors();
    frmDebtors& debtors = OpenDebtors();
    ClickTab(3);
    // Keeps the window's own handler, so that the replacement can still call it and the tick rules
    // go on working.
    const auto tickRule = debtors.lstDebtors.ItemCheck;
    bool asked = false;
    // The merge changes ticks as it goes, which calls this handler in the middle of its work. The
    // flag is set before the steps below so that they run once, even if they or later letters
    // change a tick again. The handler holds references to local variables, so the window has to
    // be gone before the test returns.
    debtors.lstDebtors.ItemCheck = [&](int item) {
        tickRule(item);
        if (asked)
            return;
        asked = true;
        // Neither the timer nor the tab click may start a reload now, as that would replace the
        // list the merge is working through.
        debtors.Timer1.OnTimer();
        ClickTab(1);
        EXPECT_EQ(debtors.TabStrip1.SelectedItem()->Caption(), "Final");
        EXPECT_FALSE(debtors.cmdBack.Enabled()) << "no reload enabled the buttons";
        script.expectMessage("Do You Wish To See the Results of the Merge?", ui::vbNo);
        Frame().mnuFileClose.DoClick();
        EXPECT_TRUE(ui::IsLoaded<frmDebtors>()) << "the close waits for the merge";
    };
    script.expectSaveFile(SentFolder() + "closing.rtf");
    debtors.cmdMergeOne.Press();
    EXPECT_EQ(SentRows().size(), 1) << "the close stopped the merge after its letter";
    Settle();
    EXPECT_FALSE(ui::IsLoaded<frmDebtors>());
}

TEST_F(TrackerTest, ACloseDuringAListLoadWaitsForIt) {
    frmDebtors& debtors = OpenDebtors();
    bool stayed = false;
    // The timer fires when the load lets events through, so the close arrives while the list is
    // half read. If the load handled no events, stayed would still be false at the check below.
    QTimer::singleShot(0, &debtors, [&] {
        debtors.Outer()->close();
        stayed = ui::IsLoaded<frmDebtors>();
    });
    debtors.LoadDebtorList();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Lines().size(), 1) << "the load ran to its end";
    Settle();
    EXPECT_FALSE(ui::IsLoaded<frmDebtors>());
}

TEST_F(TrackerTest, LettersOfADeletedClientGoAndNoNewDebtInheritsThem) {
    frmDebtors& debtors = OpenDebtors();
    ClickTab(3);
    script.expectSaveFile(SentFolder() + "cy.rtf");
    debtors.cmdMergeOne.Press();
    ASSERT_EQ(SentRows(), QStringList{"30:1003@14/06/2004"});
    Frame().mnuFileClose.DoClick();
    // Puts the client's name first, so that the entry can be found below as "Cy Doe" and not by
    // the company.
    Frame().mnuViewFocusStyle[1].DoClick();
    Frame().mnuWindowDatabase.DoClick();
    Settle();
    Client().cboClient(0).SetListIndex(Client().cboClient(0).FindString("Cy Doe"));
    Client().Option1(1).SetValue(true);
    script.expectMessage("Are You Sure You Want to Remove 'Cy Doe' from the database?", ui::vbYes);
    Client().cmdDelete.Press();
    EXPECT_EQ(SentRows(), QStringList{});
    Sql(UserDb(), "INSERT INTO Debts (ContactID, DebtAmount, [Amount Due], DebtDate, InvoiceNum, Paid) "
                  "VALUES (1, 7, 7, '2004-01-01', 'N-1', 0)");
    // IDs must not be used again: letters are recorded by debt ID, and a new debt that got number
    // 30 could take over the old one's letters.
    EXPECT_GT(Count(UserDb(), "SELECT max(ID) FROM Debts"), 31);
    Frame().mnuWindowTracker.DoClick();
    Settle();
    Picker().cmdOK.Press();
    Settle();
    ClickTab(3);
    EXPECT_EQ(Ticks(), QList<bool>{true}) << "the new debt has no letter of its own yet";
}

} // namespace

namespace {

// The frame's bar may hold a long count from a tick store; a list load then starts it afresh.
TEST_F(TrackerTest, AListLoadTakesTheProgressBarBackFromALongCount) {
    frmDebtors& debtors = OpenDebtors();
    // A value of 300 does not fit the range of 100 that a list load uses, so the load has to reset
    // both the maximum and the value.
    Frame().ProgressBar1.SetMax(500);
    Frame().ProgressBar1.SetValue(300);
    debtors.LoadDebtorList();
    EXPECT_EQ(Frame().ProgressBar1.Max(), 100);
    EXPECT_EQ(Frame().ProgressBar1.Value(), 0);
    EXPECT_EQ(Lines().size(), 1);
}

} // namespace

namespace {

TEST_F(TrackerTest, SelectAllAndNoneKeepTheCurrentEntryAndCancelClosesWhenIdle) {
    // Gives the Final tab two lines, so that the current entry can be one other than the first.
    Sql(UserDb(), "UPDATE Debts SET DebtDate = '2004-01-05' WHERE ID = 10");
    frmDebtors& debtors = OpenDebtors();
    ClickTab(3);
    debtors.lstDebtors.SetListIndex(1);
    debtors.cmdSelectNone.Press();
    EXPECT_EQ(Ticks(), (QList<bool>{false, false}));
    EXPECT_FALSE(debtors.cmdMergeOne.Enabled());
    debtors.cmdSelectAll.Press();
    EXPECT_EQ(Ticks(), (QList<bool>{true, true}));
    EXPECT_TRUE(debtors.cmdMergeOne.Enabled());
    // Ticking every line must not move the current entry, because the popup's client merge goes by
    // it.
    EXPECT_EQ(debtors.lstDebtors.ListIndex(), 1);
    EXPECT_FALSE(debtors.Picture1.Visible());

    // With no merge running, this button closes the window. Unlike cmdBack it does not bring the
    // picker back but unloads it too.
    debtors.cmdCancel.Press();
    Settle();
    EXPECT_FALSE(ui::IsLoaded<frmDebtors>());
    EXPECT_FALSE(ui::IsLoaded<frmSelectTemplates>()) << "the picker goes with the debtor window";
}

} // namespace
