/*
 * Checks the catalogue of default templates in the set-up window, ListView1, from the rows and
 * files it is filled with to the actions made out of its entries. The fixture writes its data
 * before the first call of Window(), because loading the window fills the lists. A test then
 * selects entries, calls the window's handlers or sends mouse events, and compares the controls,
 * the database and the files with what it expects. Answers to popups, messages and modal forms are
 * queued in script before the call that brings them up.
 */
#include "core/ListHelpers.h"
#include "core/Registry.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "tests/templates/SetupFixture.h"
#include "tracker/frmWP.h"
#include <QTest>

namespace {

// Adds two special entries to the base fixture: a row whose path is relative to the program
// folder, and a file in the Templates folder that no row names. Tests that look for six entries,
// or for "Extra" at position 6, depend on both.
class CatalogueTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        // The base SetUp has to run first, as it prepares the program folder and the tables. The
        // window is not loaded yet, so its first fill already meets this path.
        Sql("UPDATE DefaultTemplates SET [Location&Name] = 'templates\\Overdue.rtf' WHERE ID = 2");
        WriteFile(Shipped("Extra.RTF"));
    }
    ui::ListView& Catalogue() { return Window().ListView1; }
    // Puts the whole selection in place before it calls the handler, so the buttons are set once,
    // from the final selection.
    void ClickEntries(std::initializer_list<int> positions) {
        Select(Catalogue(), positions);
        Window().ListView1_ItemClick();
    }
    // False means disabled or not found. The same names are therefore also expected to be enabled
    // somewhere, which a misspelt name could not pass.
    bool EnabledEntry(const char* name) {
        for (ui::Menu* entry : ui::Get<MDI>().mnuTemplatePopUp.Entries())
            if (entry->Name() == name)
                return entry->Enabled();
        return false;
    }
};

TEST_F(CatalogueTest, ListsTheRowsAndTheLooseFilesAndMakesShippedPathsAbsolute) {
    ui::ListView& list = Catalogue();
    // The rows come first and the loose file last, named without its extension and given the range
    // 0 - 0. Files that a row already names, such as Reminder.rtf, are not listed a second time.
    EXPECT_EQ(Entries(list),
              QStringList({"Friendly Reminder|0 - 29|Reminder.rtf", "Overdue Notice|30 - 59|Overdue.rtf",
                           "Second Notice|60 - 89|SecondNotice.rtf", "Final Notice|90 - 119|FinalNotice.rtf",
                           "Collection Warning|120+|Collection.rtf", "Extra|0 - 0|Extra.RTF"}));
    // A row's key is "t" and its ID, a loose file's is "f" and its file name, so the two kinds
    // cannot collide.
    EXPECT_EQ(Keys(list).first(), "t1");
    EXPECT_EQ(Keys(list).last(), "fExtra.RTF");
    EXPECT_EQ(list.ListItems()(6).SmallIcon(), ui::ImageRef("file"));
    EXPECT_EQ(list.ListItems()(1).SmallIcon(), ui::ImageRef("row"));
    // Row 1 now holds the full path, while the relative text of row 2 stays as it was stored.
    EXPECT_EQ(Column("SELECT [Location&Name] FROM DefaultTemplates WHERE ID IN (1, 2) ORDER BY ID"),
              QStringList({Shipped("Reminder.rtf"), "templates\\Overdue.rtf"}));

    // Sorting by the text of a column, the same column again reversing it.
    ui::ColumnHeaderCollection& columns = list.ColumnHeaders();
    // The ranges sort as text, not as numbers: "0 - 0", "0 - 29", "120+", "30 - 59". That is why
    // Collection Warning comes third here and "90 - 119" leads once the order is reversed.
    Window().ListView1_ColumnClick(columns(2));
    EXPECT_EQ(Names(list).mid(0, 3), QStringList({"Extra", "Friendly Reminder", "Collection Warning"}));
    Window().ListView1_ColumnClick(columns(2));
    EXPECT_EQ(Names(list).first(), "Final Notice");
    // Another column starts in ascending order again, although the last sort was a descending one.
    Window().ListView1_ColumnClick(columns(1));
    EXPECT_EQ(Names(list).first(), "Collection Warning");
    Window().LoadDefaultTemplates();
    EXPECT_EQ(Names(list).first(), "Collection Warning") << "the sort stays after a refill";
}

// The day-range column shows its header and every range whole, however narrow its designed width.
TEST_F(CatalogueTest, TheDayRangeColumnShowsItsHeaderAndRangesWhole) {
    ui::ColumnHeader& ranges = Catalogue().ColumnHeaders()(QStringLiteral("DATERANGE"));
    const QFontMetrics metrics(Catalogue().widget()->font());
    int widest = metrics.horizontalAdvance(ranges.Text());
    for (int i = 1; i <= Catalogue().ListItems().Count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(Catalogue().ListItems()(i).SubItems(1)));
    // The column's width is converted to pixels, the unit of the font metrics. Strictly greater,
    // because a column exactly as wide as its text would leave no room for a margin.
    EXPECT_GT(ui::toPx(ranges.Width()), widest);
}

TEST_F(CatalogueTest, ButtonsAndPopupFollowTheSelection) {
    frmTemplateSetup& w = Window();
    // With two entries selected only adding makes sense, so View, Delete and the popup's other
    // entries must be off.
    ClickEntries({1, 2});
    EXPECT_FALSE(w.cmdView.Enabled());
    EXPECT_FALSE(w.cmdDefDelete.Enabled());
    // Names the popup but no entry to choose, so that the entries' states can be read afterwards
    // without an action having run.
    script.expectPopup("mnuTemplatePopUp");
    w.ListView1_MouseDown(2);
    EXPECT_EQ(script.asked().back().detail, "mnuTemplatePopUpAdd");
    EXPECT_TRUE(EnabledEntry("mnuTemplatePopUpAdd"));
    for (const char* name :
         {"mnuTemplatePopUpFile", "mnuTemplatePopUpView", "mnuTemplatePopUpWord", "mnuTemplatePopUpDelete"})
        EXPECT_FALSE(EnabledEntry(name)) << name;

    ClickEntries({2});
    EXPECT_TRUE(w.cmdView.Enabled());
    script.expectPopup("mnuTemplatePopUp");
    w.ListView1_MouseDown(2);
    for (const char* name : {"mnuTemplatePopUpAdd", "mnuTemplatePopUpFile", "mnuTemplatePopUpView",
                             "mnuTemplatePopUpWord", "mnuTemplatePopUpDelete"})
        EXPECT_TRUE(EnabledEntry(name)) << name;
    w.ListView1_MouseDown(1); // the left button pops nothing up

    // A move with the left button alone drags the current entry's picture.
    ui::Control* dragged = nullptr;
    bool picture = false;
    // Replaces the real drag, which would need a desktop, with a recorder of the source and of
    // whether it had a picture.
    ui::SetDragStarter([&](ui::Control& source) {
        dragged = &source;
        picture = !source.DragIcon().isNull();
    });
    // The button state is a sum of bits: 3 is left (1) plus right (2), which must not start a
    // drag.
    w.ListView1_MouseMove(3);
    EXPECT_EQ(dragged, nullptr);
    w.ListView1_MouseMove(1);
    EXPECT_EQ(dragged, &w.ListView1);
    EXPECT_TRUE(picture);

    Catalogue().ListItems().Clear();
    // Cleared because the move above has set it; otherwise the check below would see the old drag.
    dragged = nullptr;
    w.ListView1_MouseMove(1);
    w.ListView1_MouseDown(2);
    EXPECT_EQ(dragged, nullptr) << "an empty list neither drags nor pops up";
    // The starter refers to this test's local variables, so it is removed before they go out of
    // scope.
    ui::SetDragStarter({});
}

TEST_F(CatalogueTest, DeletingARowAsksThenTheShellAsksForItsFile) {
    frmTemplateSetup& w = Window();
    ClickEntries({1});
    // "No" to the first question ends the deletion: the question about the file is not queued, and
    // all five rows are still there.
    script.expectMessage(
        "Are you sure you want to delete the default template 'Friendly Reminder' from the database?",
        ui::vbNo);
    w.ListView1_KeyDown(ui::vbKeyDelete, 0);
    EXPECT_EQ(Column("SELECT count(*) FROM DefaultTemplates"), QStringList({"5"}));
    w.ListView1_KeyDown(ui::vbKeyDelete, 1); // with Shift: nothing

    ClickEntries({1});
    // The answers are used in the order they are queued. "Yes" removes the row, then "No" to the
    // second question keeps the file. Backspace works like Delete here.
    script.expectMessage("from the database?", ui::vbYes).expectMessage("delete 'Reminder.rtf'", ui::vbNo);
    w.ListView1_KeyDown(ui::vbKeyBack, 0);
    EXPECT_EQ(Column("SELECT count(*) FROM DefaultTemplates WHERE ID = 1"), QStringList({"0"}));
    EXPECT_TRUE(QFile::exists(Shipped("Reminder.rtf")));
    // With its row gone, nothing names Reminder.rtf any more, so the list shows it under its file
    // name instead of "Friendly Reminder".
    EXPECT_TRUE(Names(Catalogue()).contains("Reminder")) << "the file stays, as a loose file";

    // indexOf counts from 0 and the list from 1, hence the + 1.
    ClickEntries({int(Names(Catalogue()).indexOf("Reminder")) + 1});
    // A loose file has no row, so the question about the database is left out.
    script.expectMessage("delete 'Reminder.rtf'", ui::vbYes);
    w.cmdDefDelete.SetValue(true);
    EXPECT_FALSE(QFile::exists(Shipped("Reminder.rtf")));
    EXPECT_FALSE(Names(Catalogue()).contains("Reminder"));
}

TEST_F(CatalogueTest, EntriesBecomeActionsOfTheShownGroupByPopupAndByDragging) {
    frmTemplateSetup& w = Window();
    ChooseGroup("B");
    // Overdue Notice, Collection Warning and Extra: a row with a relative path, a row with an open
    // upper limit and a loose file.
    Select(Catalogue(), {2, 5, 6});
    script.expectPopup("mnuTemplatePopUp", "mnuTemplatePopUpAdd");
    w.ListView1_MouseDown(2);
    // B had no actions of its own, so the two general ones are copied to it first and the three
    // entries follow, five rows in all. The relative path of Overdue Notice is written as a full
    // one, and "120+" is stored as 120 to 99999999.
    EXPECT_EQ(
        Column(
            "SELECT TemplateName || '|' || DayRangeFrom || '|' || DayRangeTo || '|' || [Location&Name] FROM "
            "Templates WHERE Identifiers = '\"B\"' ORDER BY ID"),
        QStringList({"First Letter|0|30|" + Shipped("Reminder.rtf"),
                     "Last Letter|31|99999999|" + Shipped("Collection.rtf"),
                     "Overdue Notice|30|59|" + Shipped("Overdue.rtf"),
                     "Collection Warning|120|99999999|" + Shipped("Collection.rtf"),
                     "Extra|0|0|" + Shipped("Extra.RTF")}));
    // After several entries are added, the last one is the one selected.
    EXPECT_EQ(w.lstTemplatesView.SelectedItem()->Text(), "Extra");

    ChooseGroup("General");
    Select(Catalogue(), {1});
    // Drop deletes the data it is given, so dragData() is asked for a new object at each drop.
    Drop(w.lstTemplatesView, w.lstTemplatesView.tree()->viewport(), w.ListView1.dragData());
    // An action added under General gets Null as its identifier. An empty string, which also
    // counts as general, would come through coalesce unchanged and fail here.
    EXPECT_EQ(Column("SELECT coalesce(Identifiers, 'general') FROM Templates WHERE TemplateName = 'Friendly "
                     "Reminder'"),
              QStringList({"general"}));
    EXPECT_EQ(w.lstTemplatesView.SelectedItem()->Text(), "Friendly Reminder");
    const QStringList before = Column("SELECT ID FROM Templates");
    Drop(w.lstTemplatesView, w.lstTemplatesView.tree()->viewport(), w.txtFilename.dragData());
    EXPECT_EQ(Column("SELECT ID FROM Templates"), before) << "only the catalogue's entries are added";

    // "Use This File", by popup and by dragging onto the file box.
    Click(1);
    // "Use This File" changes the action shown in the editors, so the Click above is needed to
    // load one first.
    Select(Catalogue(), {3});
    script.expectPopup("mnuTemplatePopUp", "mnuTemplatePopUpFile");
    w.ListView1_MouseDown(2);
    EXPECT_EQ(w.txtFilename.Text(), Shipped("SecondNotice.rtf"));
    // The file box and the entry's file column must change together.
    EXPECT_EQ(w.lstTemplatesView.SelectedItem()->SubItems(2), Shipped("SecondNotice.rtf"));
    Select(Catalogue(), {4});
    Drop(w.txtFilename, w.txtFilename.widget(), w.ListView1.dragData());
    EXPECT_EQ(w.txtFilename.Text(), Shipped("FinalNotice.rtf"));
}

// A drag of catalogue entries carries the entries chosen by its press and selects none of those it
// passes over, so that the next drag of one entry adds that entry alone.
TEST_F(CatalogueTest, ADragAddsTheEntriesItsPressChoseAndSelectsNothingOnItsWay) {
    frmTemplateSetup& w = Window();
    int drags = 0;
    bool viewAtDrag = false;
    ui::SetDragStarter([&](ui::Control& source) {
        // Each move over an entry reaches the starter again; only the first may drop, or one
        // gesture would add its entries several times.
        if (drags++ > 0)
            return; // the desktop's drag takes the moves after its start, and the drop
        // Read before the drop, while the buttons still show the state that the press left behind.
        viewAtDrag = w.cmdView.Enabled();
        Drop(w.lstTemplatesView, w.lstTemplatesView.tree()->viewport(), source.dragData());
    });
    const auto dragEntries = [&](int from, int to) {
        drags = 0;
        DragOver(Catalogue(), from, to);
        // DragOver moves once for each position it passes: from 1 to 5 makes 4 moves, from 3 to 1
        // makes 2.
        EXPECT_EQ(drags, std::abs(to - from));
    };
    const auto selected = [&] {
        QStringList out;
        for (int i = 1; i <= Catalogue().ListItems().Count(); ++i)
            if (Catalogue().ListItems()(i).Selected())
                out << Catalogue().ListItems()(i).Text();
        return out;
    };
    // Skips the fixture's three actions, which have the lowest IDs, so only rows added by drops
    // remain, in the order they were added.
    const auto added = [&] { return Column("SELECT TemplateName FROM Templates ORDER BY ID").mid(3); };

    dragEntries(1, 5);
    EXPECT_EQ(selected(), QStringList({"Friendly Reminder"}));
    EXPECT_EQ(added(), QStringList({"Friendly Reminder"}));
    EXPECT_TRUE(viewAtDrag) << "the buttons follow the entry pressed";
    dragEntries(3, 1);
    EXPECT_EQ(selected(), QStringList({"Second Notice"}));
    EXPECT_EQ(added(), QStringList({"Friendly Reminder", "Second Notice"}));

    // Ctrl adds Collection Warning to Second Notice, which is still selected from the drag before.
    DragOver(Catalogue(), 5, 5, Qt::ControlModifier);
    dragEntries(5, 2); // from one of the two selected: both go
    EXPECT_EQ(selected(), QStringList({"Second Notice", "Collection Warning"}));
    // Both entries are added in the order of the list, not beginning with the one that was
    // pressed.
    EXPECT_EQ(added(),
              QStringList({"Friendly Reminder", "Second Notice", "Second Notice", "Collection Warning"}));
    EXPECT_FALSE(viewAtDrag);
    DragOver(Catalogue(), 5, 5); // a click without a move chooses the one
    EXPECT_EQ(selected(), QStringList({"Collection Warning"}));
    EXPECT_TRUE(w.cmdView.Enabled());
    ui::SetDragStarter({});
}

// After a drop the new action is the one highlighted, shown in the editors and changed by typing.
TEST_F(CatalogueTest, ADroppedEntryIsTheActionTheEditorsShowAndChange) {
    frmTemplateSetup& w = Window();
    Select(Catalogue(), {4}); // Final Notice, 90 - 119
    Drop(w.lstTemplatesView, w.lstTemplatesView.tree()->viewport(), w.ListView1.dragData());
    // The editors are checked only if the new action is the selected one; otherwise the typing
    // below would change a different action.
    ASSERT_EQ(w.lstTemplatesView.SelectedItem()->Text(), "Final Notice");
    EXPECT_EQ(w.txtTemplateName.Text(), "Final Notice");
    EXPECT_EQ(w.txtDayFrom.Text() + "|" + w.txtDayTo.Text(), "90|119");
    EXPECT_EQ(w.txtFilename.Text(), Shipped("FinalNotice.rtf"));

    // Puts the caret behind the name, so the typed text is appended to it.
    QTest::keyClick(w.txtTemplateName.widget(), Qt::Key_End);
    QTest::keyClicks(w.txtTemplateName.widget(), " EDITED");
    // The list follows the typing at once, before anything is saved.
    EXPECT_EQ(Names(w.lstTemplatesView), QStringList({"First Letter", "Last Letter", "Final Notice EDITED"}));
    w.cmdSave.SetValue(true);
    // Saving changes the new row's name alone: its range and the other three rows stay as they
    // were.
    EXPECT_EQ(
        Column("SELECT TemplateName || '|' || DayRangeFrom || '|' || DayRangeTo FROM Templates ORDER BY ID"),
        QStringList({"First Letter|0|30", "Last Letter|31|99999999", "For A|0|99999999",
                     "Final Notice EDITED|90|119"}));
}

TEST_F(CatalogueTest, ViewShowsTheTemplateReadOnlyAndTheRightButtonOpensTheWordProcessor) {
    frmTemplateSetup& w = Window();
    ClickEntries({2});
    // The function runs while the viewer is open, that is inside the ListView1_KeyDown call below.
    // The cast relies on the form's name being frmWP.
    script.expectModal("frmWP", [&](ui::Form& form) {
        auto& wp = static_cast<frmWP&>(form);
        EXPECT_EQ(wp.Caption(), "Viewing 'Overdue Notice'");
        EXPECT_EQ(wp.WindowState(), ui::vbMaximized);
        EXPECT_TRUE(wp.Toc1.ReadOnly());
        EXPECT_FALSE(wp.Toc2.Visible());
        EXPECT_TRUE(wp.Toc1.document().PlainText().contains("Dear"));
        for (ui::Control* control : ui::ControlsIn(&form)) { // the document alone, nothing over it
            if (control == &wp.Toc1)
                continue;
            // isVisibleTo asks whether the control would show once the form does, so the answer
            // does not depend on the form being on the screen.
            EXPECT_FALSE(control->widget()->isVisibleTo(&form))
                << control->widget()->metaObject()->className();
        }
        // Closes the viewer the way its window menu does; without this the modal call would not
        // return.
        form.Unload(ui::vbFormControlMenu);
    });
    w.ListView1_KeyDown(ui::vbKeyReturn, 2);
    // Checked here already: had the viewer not opened, none of the expectations inside the
    // function would have run.
    script.verify();
    EXPECT_TRUE(ui::IsLoaded<frmWP>()) << "closing only hides it";

    // The press of the right button leaves the mark "Word" in Tag and the release clears it. By
    // then exactly one program has been started.
    w.cmdView_MouseDown(2);
    EXPECT_EQ(w.cmdView.Tag(), "Word");
    w.cmdView_MouseUp(2, 0, 0, 0);
    EXPECT_EQ(w.cmdView.Tag(), "");
    ASSERT_EQ(started.size(), 1);
    // The row's relative path reaches the word processor as a full one.
    EXPECT_TRUE(started.first().endsWith(Shipped("Overdue.rtf")));
    // Without a selected entry there is nothing to open, so the press must not leave the mark.
    Select(Catalogue(), {});
    w.cmdView_MouseDown(2);
    EXPECT_EQ(w.cmdView.Tag(), "");
}

} // namespace
