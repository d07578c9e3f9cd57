/*
 * Checks what the template setup window asks and verifies before it lets go of its entries, and
 * how the identifier dialog rewrites the Identifiers lists. Unload() returns whether the window
 * closed; after false the same window is used again for the next attempt. Unsaved changes are
 * asked about first, then come the checks for missing files, day ranges and an empty table. The
 * messages must be scripted before the call that raises them, in the order they appear.
 */
#include "templates/frmIDTemplates.h"
#include "tests/templates/SetupFixture.h"
#include <QFocusEvent>

namespace {

TEST_F(SetupTest, TheGroupComboAsksToSaveChangedEntries) {
    frmTemplateSetup& w = Window();
    w.cboIdentifiers_GotFocus(); // nothing differs: no question
    w.txtTemplateName.SetText("Renamed");
    script.expectMessage("Save Settings?", ui::vbNo);
    w.cboIdentifiers_GotFocus();
    EXPECT_EQ(script.asked().back().style, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(w.lstTemplatesView.ListItems()(1).Text(), "First Letter") << "No reloads the stored name";

    // The name is typed again because the No above put the stored one back, which left nothing to
    // save.
    w.txtTemplateName.SetText("Renamed");
    script.expectMessage("Save Settings?", ui::vbYes);
    w.cboIdentifiers_GotFocus();
    EXPECT_EQ(Column("SELECT TemplateName FROM Templates WHERE ID = 1000"), QStringList({"Renamed"}));

    // "Gone" matches no stored name, so a comparison with a row would ask, and a question without
    // a scripted answer fails the test.
    w.lstTemplatesView.ListItems()(1).SetText("Gone");
    Sql("DELETE FROM Templates WHERE ID = 1000");
    w.cboIdentifiers_GotFocus(); // an entry without a row is no difference
}

// Unlike the combo's question, this one offers Cancel, which keeps both the window and the edit:
// the second Unload() asks again. No closes it and leaves the row as it was.
TEST_F(SetupTest, ClosingAsksWithCancelAndValidatesOnlyAfterYesOrNo) {
    frmTemplateSetup& w = Window();
    w.txtTemplateName.SetText("Renamed");
    script.expectMessage("Save Settings?", ui::vbCancel);
    EXPECT_FALSE(w.Unload());
    EXPECT_EQ(script.asked().back().style, ui::vbYesNoCancel + ui::vbQuestion);
    script.expectMessage("Save Settings?", ui::vbNo);
    EXPECT_TRUE(w.Unload());
    EXPECT_EQ(Column("SELECT TemplateName FROM Templates WHERE ID = 1000"), QStringList({"First Letter"}));
}

// The file check covers the templates of every group, not just those listed: 1004 belongs to A and
// is asked about too. OK keeps the window open and selects the action if it is listed. Cancel
// deletes its row and goes on to the next, so the second attempt removes 1003 and stops at 1004,
// and the third removes 1004 and closes.
TEST_F(SetupTest, AnActionWithoutAFileKeepsTheWindowOpenOrIsRemoved) {
    Sql("INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo) VALUES "
        "(1003, 'New Action', 'No File Selected', 0, 0), (1004, 'Other Group', 'No File Selected', 0, 0)");
    Sql("UPDATE Templates SET Identifiers = '\"A\"' WHERE ID = 1004");
    frmTemplateSetup& w = Window();
    Select(w.lstTemplatesView, {1});
    const QString question = "A File Must be Selected Before You Can Continue!\r\n\r\nPress Cancel To Remove";
    script.expectMessage(question, ui::vbOK);
    EXPECT_FALSE(w.Unload());
    EXPECT_EQ(w.lstTemplatesView.SelectedItem()->Text(), "New Action");
    EXPECT_EQ(w.txtTemplateName.Text(), "First Letter") << "the editors are not refilled";

    script.expectMessage(question, ui::vbCancel).expectMessage(question, ui::vbOK);
    EXPECT_FALSE(w.Unload());
    EXPECT_EQ(w.lstTemplatesView.SelectedItem(), nullptr) << "that action is not in the list";
    EXPECT_EQ(Column("SELECT ID FROM Templates WHERE ID > 1002"), QStringList({"1004"}));

    script.expectMessage(question, ui::vbCancel);
    EXPECT_TRUE(w.Unload());
    EXPECT_EQ(Column("SELECT count(*) FROM Templates"), QStringList({"3"}));
}

TEST_F(SetupTest, ClosingChecksRangeEndsAndTheOpenEnd) {
    Sql("UPDATE Templates SET DayRangeTo = 200 WHERE ID = 1001"); // the slider's top: passes
    Sql("UPDATE Templates SET DayRangeTo = 60 WHERE ID = 1002");
    // The ends are now 30, 200 and 60. The slider's top of 200 is a bounded end, so no action
    // counts as open-ended.
    frmTemplateSetup& w = Window();
    script.expectMessage("No Template Terminates the Search!, Please Ensure that One Template Has a 'Day End "
                         "Template' Set To 199+");
    EXPECT_FALSE(w.Unload());
    EXPECT_EQ(w.cboIdentifiers.ListIndex(), 1);
    EXPECT_EQ(w.lstTemplatesView.SelectedItem()->Key(), "a1000");

    // 201 is one day past the slider's top. The open end given to 1002 below keeps the previous
    // message from coming up again.
    Sql("UPDATE Templates SET DayRangeTo = 201 WHERE ID = 1000");
    Sql("UPDATE Templates SET DayRangeTo = 99999999 WHERE ID = 1002");
    script.expectMessage("380 Invalid property value"); // the first action ends beyond the slider
    // Choosing a group reads the rows again, so the entries match the table when the closing
    // checks run.
    w.cboIdentifiers.SetListIndex(0);
    script.expectMessage(
        "One or more template day ranges are outside the selected range\r\nAll Templates MUST be in "
        "a vaild day range Before You Can Continue!");
    EXPECT_FALSE(w.Unload());
    EXPECT_EQ(w.lstTemplatesView.SelectedItem()->Text(), "First Letter");
}

TEST_F(SetupTest, ClosingWithoutTemplatesAndADatabaseThatCannotBeOpened) {
    frmTemplateSetup& w = Window();
    Sql("DELETE FROM Templates");
    w.lstTemplatesView.ListItems().Clear();
    script.expectMessage("There are No Templates!\r\nPlease ensure that there is at least one template.");
    EXPECT_FALSE(w.Unload());

    Sql("INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo) VALUES "
        "(1003, 'New Action', 'No File Selected', 0, 0)");
    // Cancel removes the one template there is, so the same attempt goes on to find the table
    // empty and the list with nothing to show.
    script.expectMessage("Press Cancel To Remove", ui::vbCancel)
        .expectMessage("There are No Templates!")
        .expectMessage("No Templates Have Been Created for This Group!");
    EXPECT_FALSE(w.Unload());

    // Only the checks keep the window open: a database that cannot be opened is reported and it closes.
    core::DatabasePath = scratch("missing.mdb");
    script.expectMessage("3024 ").expectMessage("3024 ");
    EXPECT_TRUE(w.Unload());
}

// Identifiers are matched with their quotes and by case, so A is found neither in "AB" nor in "a".
// Adding one already there changes nothing; otherwise it is appended after a space and a comma.
// What removal leaves of a list ends in one space, even when the identifier was not in it: "A"
// without B becomes "A" and a space.
TEST(IdentifierLists, AddAndRemoveByTheirTextRules) {
    struct Case {
        const char* list;
        const char* identifier;
        const char* added;
        const char* removed;
    };
    const Case cases[] = {
        {"\"A\"", "A", "\"A\"", ""},
        {"", "A", "\"A\"", ""},
        {"\"A\" ,\"B\"", "B", "\"A\" ,\"B\"", "\"A\" "},
        {"\"A\"", "B", "\"A\" ,\"B\"", "\"A\" "},
        {"\"A\" ,\"B\" ,\"C\"", "B", "\"A\" ,\"B\" ,\"C\"", "\"A\" ,\"C\" "},
        {"\"A\",\"B\",\"C\"", "B", "\"A\",\"B\",\"C\"", "\"A\",\"C\" "},
        {"\"AB\"", "A", "\"AB\" ,\"A\"", "\"AB\" "},
        {"\"a\"", "A", "\"a\" ,\"A\"", "\"a\" "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.identifier);
        EXPECT_EQ(frmIDTemplates::AddIdentifier(c.list, c.identifier), QString(c.added));
        // Both calls start from the case's own list; removal does not work on the result of
        // adding.
        EXPECT_EQ(frmIDTemplates::RemoveIdentifier(c.list, c.identifier), QString(c.removed));
    }
}

TEST_F(SetupTest, TheIdentifierDialogWritesTheTicksIntoEveryTemplate) {
    frmTemplateSetup& w = Window();
    ChooseGroup("B");
    // This runs while the dialog is open, inside the press of cmdChange below, so it has to be
    // scripted first and must end by closing the dialog. List1 counts from 0, unlike the list
    // view.
    script.expectModal("frmIDTemplates", [](ui::Form& form) {
        auto& d = static_cast<frmIDTemplates&>(form);
        for (int i = 0; i < d.List1.ListCount(); ++i)
            EXPECT_TRUE(d.List1.Selected(i)) << "an identifier without templates sees every one ticked";
        d.List1.SetSelected(1, false); // For A
        d.cmdOK.SetValue(true);
    });
    w.cmdChange.SetValue(true);
    // OK rewrites unticked templates as well: B was never in the list of 1002, but removing it
    // leaves the trailing space. The two general actions now belong to B alone.
    EXPECT_EQ(Column("SELECT ID || '=' || coalesce(Identifiers, '') FROM Templates ORDER BY ID"),
              QStringList({"1000=\"B\"", "1001=\"B\"", "1002=\"A\" "}));
    EXPECT_EQ(Keys(w.lstTemplatesView), QStringList({"a1000", "a1001"}));

    // B has templates of its own by now, so the ticks follow the stored lists instead of all being
    // set.
    script.expectModal("frmIDTemplates", [](ui::Form& form) {
        auto& d = static_cast<frmIDTemplates&>(form);
        EXPECT_TRUE(d.List1.Selected(0));
        EXPECT_FALSE(d.List1.Selected(1));
        d.cmdCancel.SetValue(true);
    });
    w.cmdChange.SetValue(true);
    EXPECT_EQ(Column("SELECT count(*) FROM Templates WHERE Identifiers = '\"B\"'"), QStringList({"2"}));
}

} // namespace
