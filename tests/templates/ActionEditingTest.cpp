/*
 * Presses New, Save and Delete in the template setup window and checks what they leave in the
 * Templates table, the list and the edit boxes. The window works on entries it has read from the
 * table: rows changed with Sql before Window() are its starting data, those changed later a change
 * behind its back. Answers go into script before a press, because the messages come up while
 * SetValue(true) runs. List positions count from 1.
 */
#include "tests/templates/SetupFixture.h"

namespace {

// The first change made for an identifier without actions gives it copies of the general actions,
// under keys above every default template's, also when the database's counter is lower.
TEST_F(SetupTest, NewForAnIdentifierWithoutActionsCopiesTheGeneralOnesFirst) {
    Sql("UPDATE sqlite_sequence SET seq = 0 WHERE name = 'Templates'");
    Sql("DELETE FROM Templates WHERE ID = 1002");
    // Without Identifiers this is a general action. It has the lowest ID but the latest first day
    // (40, after 0 and 31), so the copies' keys show that they are made in the list's order; by
    // ID, Old Low Key would come first.
    Sql("INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo) VALUES "
        "(2, 'Old Low Key', 'x.rtf', 40, 50)");
    frmTemplateSetup& w = Window();
    ChooseGroup("B");
    w.cmdNew.SetValue(true);
    const QStringList ids = Column("SELECT ID FROM Templates WHERE Identifiers = '\"B\"' ORDER BY ID");
    // Three copies and the new action. It is an ASSERT because the loop below would pass on an
    // empty list without checking anything.
    ASSERT_EQ(ids.size(), 4);
    for (const QString& id : ids)
        EXPECT_GT(id.toInt(), 5) << "a default template's ID";
    EXPECT_EQ(Column("SELECT TemplateName FROM Templates WHERE Identifiers = '\"B\"' ORDER BY ID"),
              QStringList({"First Letter", "Last Letter", "Old Low Key", "New Action"}));
    EXPECT_EQ(Column("SELECT count(*) FROM Templates WHERE coalesce(trim(Identifiers), '') = ''"),
              QStringList({"3"}))
        << "the general actions stay";
    EXPECT_EQ(Names(w.lstTemplatesView),
              QStringList({"First Letter", "New Action", "Last Letter", "Old Low Key"}));
    EXPECT_EQ(w.lstTemplatesView.SelectedItem()->Text(), "New Action");
    EXPECT_EQ(w.txtTemplateName.Text(), "New Action") << "the editors show the entry New selected";
}

// Save writes from the list's entries, not just from the selected one: the second action is edited
// through its boxes, the first by its entry alone, and both rows change. "0 - 100" is split into
// the two day columns, and the open end of Last Letter stays 99999999.
TEST_F(SetupTest, SaveWritesEveryEntryAndReselectsTheChosenOne) {
    frmTemplateSetup& w = Window();
    Click(2); // Last Letter
    w.txtTemplateName.SetText("Final Letter");
    w.txtDayFrom.SetText("120");
    w.lstTemplatesView.ListItems()(1).SetSubItems(1, "0 - 100");
    w.txtFilename.SetText("Templates\\Missing.rtf"); // relative to the program folder: not checked
    Sql("INSERT INTO SentWhat (DebtID, TemplateID, [Date]) VALUES (1, 1000, '2004-06-01')");
    w.cmdSave.SetValue(true);
    EXPECT_EQ(
        Column("SELECT TemplateName || ' ' || DayRangeFrom || ' ' || DayRangeTo || ' ' || [Location&Name] "
               "FROM Templates WHERE ID IN (1000, 1001) ORDER BY ID"),
        QStringList({"First Letter 0 100 " + Shipped("Reminder.rtf"),
                     "Final Letter 120 99999999 Templates\\Missing.rtf"}));
    EXPECT_EQ(w.lstTemplatesView.SelectedItem()->Text(), "Final Letter");
    EXPECT_EQ(w.txtTemplateName.Text(), "Final Letter");
}

// The selected action's file is checked before anything is written, so after three refusals the
// row still holds its old file. The message quotes the path as entered, which leaves '' for an
// empty one.
TEST_F(SetupTest, SaveChecksTheSelectedActionsFileAndTheSelection) {
    frmTemplateSetup& w = Window();
    struct Case {
        QString file;
        const char* message;
    };
    const Case cases[] = {
        {"No File Selected", "A File Must be Selected Before Saving Can Continue!"},
        {"", "Cannot Find Template!\r\n\r\n''"},
        {"C:\\Letters\\Old.rtf", "Cannot Find Template!\r\n\r\n'C:\\Letters\\Old.rtf'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        w.txtFilename.SetText(c.file);
        script.expectMessage(c.message);
        w.cmdSave.SetValue(true);
        script.verify();
    }
    EXPECT_EQ(Column("SELECT [Location&Name] FROM Templates WHERE ID = 1000"),
              QStringList({Shipped("Reminder.rtf")}));

    // A file that passes goes back first, so that the missing selection is what stops Save.
    w.txtFilename.SetText(Shipped("Reminder.rtf"));
    Select(w.lstTemplatesView, {});
    script.expectMessage("Cannot Save, No Template Has Been Selected!");
    w.cmdSave.SetValue(true);
    script.verify();
    EXPECT_EQ(script.asked().back().style, 16);
}

// The list still holds the entry of row 1000 when that row goes. Save names it in a message and
// carries on, so the second entry is written although it comes after the failed one.
TEST_F(SetupTest, SaveReportsARowDeletedMeanwhileAndSavesTheOthers) {
    frmTemplateSetup& w = Window();
    w.lstTemplatesView.ListItems()(2).SetText("Renamed");
    Sql("DELETE FROM Templates WHERE ID = 1000");
    script.expectMessage("Unable to find Template 'First Letter'!");
    w.cmdSave.SetValue(true);
    EXPECT_EQ(Column("SELECT TemplateName FROM Templates WHERE ID = 1001"), QStringList({"Renamed"}));
}

// With every entry of a group selected, Delete asks one question for the whole group. Deleting A's
// own action leaves 1000 and 1001, which A then shows again, hence Restore.
TEST_F(SetupTest, DeletingEveryEntryAsksToRemoveOrRestoreTheGeneralActions) {
    struct Case {
        const char* group;
        const char* question;
        QStringList remaining;
    };
    const Case cases[] = {
        {"General", "This Action Will Remove the General Actions", {"1002"}},
        {"A", "This Action Will Restore the General Actions", {"1000", "1001"}},
        {"All", "This Action Will Restore the General Actions", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        Sql("DELETE FROM Templates");
        // NULL and an empty string in Identifiers both make an action general, so General lists
        // two entries here, A one and All three.
        Sql("INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo, "
            "Identifiers) "
            "VALUES (1000, 'First Letter', 'x', 0, 30, NULL), (1001, 'Last Letter', 'x', 31, 99999999, ''), "
            "(1002, 'For A', 'x', 0, 99999999, '\"A\"')");
        frmTemplateSetup& w = Window();
        ChooseGroup(c.group);
        const int count = w.lstTemplatesView.ListItems().Count();
        Select(w.lstTemplatesView, {});
        for (int i = 1; i <= count; ++i)
            w.lstTemplatesView.ListItems()(i).SetSelected(true);
        script.expectMessage(c.question, ui::vbNo);
        w.cmdDelete.SetValue(true);
        EXPECT_EQ(Column("SELECT count(*) FROM Templates"), QStringList({"3"}));
        script.expectMessage(c.question, ui::vbYes);
        if (QString(c.group) != "A") // nothing is left to show
            script.expectMessage("No Templates Have Been Created for This Group!");
        w.cmdDelete.SetValue(true);
        script.verify();
        EXPECT_EQ(Column("SELECT ID FROM Templates ORDER BY ID"), c.remaining);
        // The next case needs a window that reads its new rows, which is why Window() is called
        // inside the loop.
        ui::DestroyAllForms();
        ui::Get<MDI>().SetTag(core::AppTitle);
    }
}

// A selection short of the whole list is asked about entry by entry. A Yes stands whatever
// follows: First Letter and its letters in SentWhat go, although Middle Letter is then answered
// No.
TEST_F(SetupTest, DeleteAsksPerEntryStopsAtNoAndRemovesTheLettersSent) {
    Sql("INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo) VALUES "
        "(1003, 'Middle Letter', 'x', 10, 20)");
    Sql("INSERT INTO SentWhat (DebtID, TemplateID, [Date]) VALUES (1, 1000, '2004-06-01'), (2, 1003, "
        "'2004-06-01'), "
        "(3, 1001, '2004-06-01')");
    Sql("INSERT INTO Selected (DebtID, Selected, TemplateID) VALUES (1, 1, 1000)");
    frmTemplateSetup& w = Window();
    ASSERT_EQ(Names(w.lstTemplatesView), QStringList({"First Letter", "Middle Letter", "Last Letter"}));
    Select(w.lstTemplatesView, {1, 2});
    script.expectMessage("Are You Sure You Want to Delete 'First Letter'?", ui::vbYes)
        .expectMessage("Are You Sure You Want to Delete 'Middle Letter'?", ui::vbNo);
    w.cmdDelete.SetValue(true);
    EXPECT_EQ(Column("SELECT ID FROM Templates ORDER BY ID"), QStringList({"1001", "1002", "1003"}));
    EXPECT_EQ(Column("SELECT TemplateID FROM SentWhat ORDER BY TemplateID"), QStringList({"1001", "1003"}));
    EXPECT_EQ(Column("SELECT count(*) FROM Selected"), QStringList({"1"})) << "saved ticks stay";

    // Position 2 is still Middle Letter, as the No left the list's positions unchanged. With its
    // row gone, Delete reports that instead of asking, yet still clears the letters sent under
    // 1003.
    Select(w.lstTemplatesView, {2});
    Sql("DELETE FROM Templates WHERE ID = 1003");
    script.expectMessage("Unable to find Template 'Middle Letter'!");
    w.cmdDelete.SetValue(true);
    EXPECT_EQ(Column("SELECT TemplateID FROM SentWhat"), QStringList({"1001"}));

    Select(w.lstTemplatesView, {});
    script.expectMessage("No Templates Have Been Selected!");
    w.cmdDelete.SetValue(true);
}

} // namespace
