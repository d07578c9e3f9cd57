/*
 * Checks the action list of the set-up window and the editors beside it: which actions a group
 * shows, what the editors hold for none, one or several selected, and how a new name gets back
 * into the list and the database. Choosing a group refills the list and selects its first action;
 * the selection then decides what the editors show and which controls are enabled. An edited name
 * goes into the selected entry at once but into the table only with cmdSave. Changes to the stored
 * rows must come before the first Window(), which reads them.
 */
#include "core/ListHelpers.h"
#include "tests/templates/SetupFixture.h"

namespace {

TEST_F(SetupTest, GroupsListTheirActionsAndAnIdentifierWithoutActionsShowsTheGeneralOnes) {
    frmTemplateSetup& w = Window();
    ui::ComboBox& combo = w.cboIdentifiers;
    QStringList groups;
    for (int i = 0; i < combo.ListCount(); ++i)
        groups << combo.List(i) + "=" + QString::number(combo.ItemData(i));
    // The item data tells the kinds of group apart: -1 for General, -2 for All and 0 for a
    // client's identifier. B and Retail are listed although no action belongs to them.
    EXPECT_EQ(groups, QStringList({"General=-1", "All=-2", "A=0", "B=0", "Retail=0"}));
    // Null and the empty string both count as general: action 1000 has the one, 1001 the other.
    EXPECT_EQ(Keys(w.lstTemplatesView), QStringList({"a1000", "a1001"}));
    EXPECT_EQ(Entries(w.lstTemplatesView).first(), "First Letter|0 - 30|" + Shipped("Reminder.rtf"));
    EXPECT_EQ(w.txtTemplateName.Text(), "First Letter");
    EXPECT_FALSE(w.cmdChange.Enabled());

    struct Case {
        const char* group;
        QStringList keys;
    };
    // "All" is ordered by day range, not by ID: 1002 starts at day 0 and so comes before 1001,
    // which starts at 31. B shows the general actions themselves, with their own IDs; merely
    // looking at a group copies nothing.
    for (const Case& c : {Case{"All", {"a1000", "a1002", "a1001"}}, Case{"A", {"a1002"}},
                          Case{"B", {"a1000", "a1001"}}, Case{"General", {"a1000", "a1001"}}}) {
        SCOPED_TRACE(c.group);
        ChooseGroup(c.group);
        EXPECT_EQ(Keys(w.lstTemplatesView), c.keys);
        // Compares addresses, so it must be the very entry at position 1, not one that looks the
        // same.
        EXPECT_EQ(w.lstTemplatesView.SelectedItem(), &w.lstTemplatesView.ListItems()(1));
    }
    ChooseGroup("B");
    EXPECT_TRUE(w.cmdChange.Enabled());
    EXPECT_FALSE(w.cmdChange.Visible());

    // No group at all empties the list without any message.
    combo.SetListIndex(-1);
    EXPECT_EQ(w.lstTemplatesView.ListItems().Count(), 0);
    EXPECT_EQ(w.txtTemplateName.Text(), "First Letter") << "the editors keep their contents";
}

TEST_F(SetupTest, AnEmptyGroupDisablesTheEditorsButNewStillWorks) {
    Sql("DELETE FROM Templates");
    // Queued before Window(), because the message comes up while the window loads.
    script.expectMessage("No Templates Have Been Created for This Group!");
    frmTemplateSetup& w = Window();
    script.verify();
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&w.cboIdentifiers, &w.txtTemplateName, &w.txtFilename,
                                             &w.cmdSave, &w.cmdEdit, &w.cmdBrowse, &w.Frame1}) {
        SCOPED_TRACE(c->Name().toStdString());
        EXPECT_FALSE(c->Enabled());
    }
    for (ui::Control* c : std::initializer_list<ui::Control*>{&w.cmdNew, &w.cmdDelete, &w.cmdCancel,
                                                              &w.ListView1, &w.lstTemplatesView, &w.cmdView})
        EXPECT_TRUE(c->Enabled());
    // The button is pressed through its value. The new action makes the group usable again, so the
    // editors come back on.
    w.cmdNew.SetValue(true);
    EXPECT_EQ(Entries(w.lstTemplatesView), QStringList({"New Action|0 - 0|No File Selected"}));
    // Column gives "" for Null as well as for an empty text; coalesce keeps the two apart and
    // shows that the identifier really is Null.
    EXPECT_EQ(Column("SELECT coalesce(Identifiers, 'null') FROM Templates"), QStringList({"null"}));
    EXPECT_TRUE(w.txtTemplateName.Enabled());
}

TEST_F(SetupTest, SelectionStatesFillOrBlankTheEditors) {
    frmTemplateSetup& w = Window();
    ChooseGroup("All");
    Click(3); // Last Letter, 31+
    EXPECT_EQ(w.txtTemplateName.Text(), "Last Letter");
    // Action 1001 runs from 31 to 99999999. Such an open upper limit is shown in three ways: 200
    // on the slider, "199+" in the box and "31+" in the list.
    EXPECT_EQ(w.SliderDayFrom.Value(), 31);
    EXPECT_EQ(w.SliderDayTo.Value(), 200);
    EXPECT_EQ(w.txtDayTo.Text(), "199+");
    EXPECT_EQ(w.lstTemplatesView.ListItems()(3).SubItems(1), "31+");

    Click(1); // First Letter, 0 - 30
    EXPECT_EQ(w.txtDayFrom.Text(), "0");
    EXPECT_EQ(w.txtDayTo.Text(), "30");
    EXPECT_EQ(w.SliderDayTo.Value(), 30);

    ui::ListView& list = w.lstTemplatesView;
    // Adds to the selection from Click(1), so two actions are selected when the handler runs. It
    // has to go by that number, not by the entry it is handed.
    list.ListItems()(2).SetSelected(true);
    w.lstTemplatesView_ItemClick(list.ListItems()(2));
    EXPECT_EQ(w.txtTemplateName.Text(), "Multiple Actions Selected!");
    EXPECT_FALSE(w.cmdSave.Enabled());
    EXPECT_FALSE(w.cboIdentifiers.Enabled());
    EXPECT_EQ(w.txtFilename.Text(), "");
    // Text in the name box is normally passed on to the selected entry; the notice about several
    // actions must not be.
    EXPECT_EQ(Names(list), QStringList({"First Letter", "For A", "Last Letter"})) << "no entry renamed";

    Select(list, {});
    // Makes entry 2 the current one and then takes its selection away: a current entry exists, but
    // none is selected.
    list.SetSelectedItem(&list.ListItems()(2));
    list.ListItems()(2).SetSelected(false);
    w.lstTemplatesView_ItemClick(list.ListItems()(2));
    EXPECT_EQ(w.txtTemplateName.Text(), "No Actions Selected!");
    EXPECT_EQ(w.SliderDayFrom.Value(), 0);
}

// A drag with the left button over several actions selects them all; the editors then show the state
// of several selected, and a click on another action brings its editors back.
TEST_F(SetupTest, ADragOverSeveralActionsShowsTheMultipleSelectionState) {
    frmTemplateSetup& w = Window();
    ui::ListView& list = w.lstTemplatesView;
    struct Case {
        const char* group;
        int from, to; // positions in the list
    };
    // Two drags go down the list and one goes up. From 3 to 2 selects |2 - 3| + 1 = 2 actions.
    for (const Case& c : {Case{"All", 1, 3}, Case{"General", 1, 2}, Case{"All", 3, 2}}) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.from) + "-" + std::to_string(c.to));
        ChooseGroup(c.group);
        const QStringList names = Names(list);
        DragOver(c.from, c.to);
        EXPECT_EQ(WINDOWS::CountSelected(list), std::abs(c.to - c.from) + 1);
        EXPECT_EQ(w.txtTemplateName.Text(), "Multiple Actions Selected!");
        EXPECT_EQ(w.txtFilename.Text(), "");
        EXPECT_EQ(w.SliderDayFrom.Value(), 0);
        EXPECT_EQ(w.SliderDayTo.Value(), 0);
        for (ui::Control* off : std::initializer_list<ui::Control*>{
                 &w.txtTemplateName, &w.txtFilename, &w.cmdSave, &w.cmdEdit, &w.cmdBrowse, &w.cboIdentifiers})
            EXPECT_FALSE(off->Enabled()) << off->Name().toStdString();
        // These three need no single action, so they stay on.
        for (ui::Control* on : std::initializer_list<ui::Control*>{&w.cmdNew, &w.cmdDelete, &w.cmdCancel})
            EXPECT_TRUE(on->Enabled()) << on->Name().toStdString();
        EXPECT_EQ(Names(list), names) << "no action renamed";
    }
    DragOver(1, 1); // a click on the one action left out
    EXPECT_EQ(w.txtTemplateName.Text(), "First Letter");
    EXPECT_EQ(w.txtDayTo.Text(), "30");
    for (ui::Control* on :
         std::initializer_list<ui::Control*>{&w.txtTemplateName, &w.cmdSave, &w.cboIdentifiers})
        EXPECT_TRUE(on->Enabled()) << on->Name().toStdString();
    int cancel = 0;
    // No message is queued: the blanked editors of the drags before must not be taken for edits.
    w.CheckUnsavedActions(false, cancel); // nothing changed: no question
}

// A Ctrl-click that leaves one action selected shows that action, whichever action was clicked, and the
// editors then change that action.
TEST_F(SetupTest, TheOneActionLeftSelectedIsTheOneTheEditorsShowAndChange) {
    frmTemplateSetup& w = Window();
    ui::ListView& list = w.lstTemplatesView;
    ChooseGroup("All"); // First Letter, For A, Last Letter
    // Choosing the group selected First Letter, so this Ctrl-click makes two selected actions.
    DragOver(3, 3, Qt::ControlModifier);
    ASSERT_EQ(w.txtTemplateName.Text(), "Multiple Actions Selected!");
    DragOver(1, 1, Qt::ControlModifier); // First Letter unselected: Last Letter alone is left
    EXPECT_EQ(WINDOWS::CountSelected(list), 1);
    // The entry clicked was First Letter, but the editors must load the one that is still
    // selected.
    EXPECT_EQ(w.txtTemplateName.Text(), "Last Letter");
    EXPECT_EQ(w.txtDayFrom.Text() + "|" + w.txtDayTo.Text(), "31|199+");
    EXPECT_TRUE(w.cmdSave.Enabled());
    w.txtTemplateName.SetText("Last Letter Sent");
    // The new text goes to Last Letter, not to the entry clicked last.
    EXPECT_EQ(Names(list), QStringList({"First Letter", "For A", "Last Letter Sent"}));
}

// A click on one of several selected actions selects it alone and renames nothing; a click on the one
// selected action renames it in place, once the time for a double-click has passed.
TEST_F(SetupTest, AClickOnOneOfSeveralActionsSelectsItAloneAndOnlyTheOneSelectedIsRenamed) {
    frmTemplateSetup& w = Window();
    ui::ListView& list = w.lstTemplatesView;
    ChooseGroup("All"); // First Letter, For A, Last Letter
    w.show();           // a list out of sight takes a click otherwise
    QApplication::setActiveWindow(&w);
    DragOver(1, 1);
    // Shift extends the selection from the entry clicked before, so 1 to 3 are selected.
    DragOver(3, 3, Qt::ShiftModifier);
    ASSERT_EQ(WINDOWS::CountSelected(list), 3);
    DragOver(2, 2);
    EXPECT_EQ(WINDOWS::CountSelected(list), 1);
    EXPECT_TRUE(list.ListItems()(2).Selected());
    EXPECT_EQ(w.txtTemplateName.Text(), "For A");
    // This click changed the selection, so it must not count as the start of a rename.
    EXPECT_FALSE(list.labelEditDelay().Running()) << "no rename waits";

    DragOver(2, 2);
    ASSERT_TRUE(list.labelEditDelay().Running());
    // Calls the timer's handler directly instead of waiting for the double-click time to pass.
    list.labelEditDelay().OnTimer();
    QWidget* editor = list.tree()->itemWidget(list.ListItems()(2).item(), 0);
    ASSERT_NE(editor, nullptr);
    // Selects the old name, so that the typed one replaces it and is not added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Letter For A");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor hands its text over by a queued call
    EXPECT_EQ(Names(list), QStringList({"First Letter", "Letter For A", "Last Letter"}));
    EXPECT_EQ(w.txtTemplateName.Text(), "Letter For A");

    DragOver(2, 2); // Esc leaves the name and the window as they are
    list.labelEditDelay().OnTimer();
    // Fetched again, since each rename opens an editor of its own and the pointer to the last one
    // is no longer valid.
    editor = list.tree()->itemWidget(list.ListItems()(2).item(), 0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "X");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(list.tree()->itemWidget(list.ListItems()(2).item(), 0), nullptr);
    EXPECT_EQ(Names(list), QStringList({"First Letter", "Letter For A", "Last Letter"}));
    // Esc has to end at the name editor and must not close the window too.
    EXPECT_TRUE(w.isVisible());
}

TEST_F(SetupTest, AProgramRelativeFileShowsUnderTheProgramFolderAndItsColumnKeepsTheStoredText) {
    Sql("UPDATE Templates SET [Location&Name] = 'templates\\Reminder.rtf' WHERE ID = 1000");
    frmTemplateSetup& w = Window();
    EXPECT_EQ(w.txtFilename.Text(), Shipped("Reminder.rtf"));
    EXPECT_EQ(w.lstTemplatesView.ListItems()(1).SubItems(2), "templates\\Reminder.rtf");
    int cancel = 0;
    // The box holds the full path and the row the relative one. The two texts differ but name the
    // same file, so this must not count as a change.
    w.CheckUnsavedActions(false, cancel); // nothing differs: no question
    EXPECT_EQ(cancel, 0);
}

TEST_F(SetupTest, RenamingWritesThroughToTheSelectedEntry) {
    frmTemplateSetup& w = Window();
    // An empty name reaches the list like any other, but it cannot be saved.
    w.txtTemplateName.SetText("");
    EXPECT_FALSE(w.cmdSave.Enabled());
    EXPECT_EQ(w.lstTemplatesView.ListItems()(1).Text(), "");
    int cancel = 0;
    // The new name comes in as an argument, as after an edit in the list itself, and turns cmdSave
    // back on. Its quotes and brackets must come through the saving unchanged.
    w.lstTemplatesView_AfterLabelEdit(cancel, "Gentle \"Reminder\" [1]");
    EXPECT_TRUE(w.cmdSave.Enabled());
    EXPECT_EQ(w.lstTemplatesView.ListItems()(1).Text(), "Gentle \"Reminder\" [1]");
    w.cmdSave.SetValue(true);
    EXPECT_EQ(Column("SELECT TemplateName FROM Templates WHERE ID = 1000"),
              QStringList({"Gentle \"Reminder\" [1]"}));
}

} // namespace
