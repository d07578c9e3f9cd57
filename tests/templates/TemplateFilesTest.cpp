/*
 * Checks how a template file gets to an action: by Browse, by Edit and by dropping files. A chosen
 * path goes into the file box and the selected entry together; Edit on a default template also
 * makes a copy and stores the copy's path in the row. The files are real ones in the test's own
 * folders, while the answers to dialogs are queued in the order they are needed and programs to be
 * opened are only recorded in started.
 */
#include "core/Registry.h"
#include "templates/frmWordWarning.h"
#include "tests/templates/SetupFixture.h"
#include <QDir>

namespace {

TEST_F(SetupTest, BrowseProposesTheBoxAndPutsTheChoiceIntoTheEntry) {
    frmTemplateSetup& w = Window();
    w.cmdNew.SetValue(true); // "New Action" without a file, selected but not loaded
    // indexOf counts from 0 and Click from 1. The click loads the new action into the editors.
    Click(int(Names(w.lstTemplatesView).indexOf("New Action")) + 1);
    ASSERT_EQ(w.txtTemplateName.Text(), "New Action");
    // An empty answer stands for Cancel.
    script.expectOpenFile("");
    w.cmdBrowse.SetValue(true);
    // The box's text is proposed as it stands, even when it is not the name of a file.
    EXPECT_EQ(script.asked().back().file.fileName, "No File Selected");
    EXPECT_EQ(script.asked().back().file.title, "Select Template File");
    EXPECT_EQ(w.txtFilename.Text(), "No File Selected") << "Cancel changes nothing";

    const QString chosen = scratch("Mine.rtf");
    WriteFile(chosen);
    script.expectOpenFile(chosen);
    w.cmdBrowse.SetValue(true);
    EXPECT_EQ(w.txtFilename.Text(), chosen);
    EXPECT_EQ(w.lstTemplatesView.SelectedItem()->SubItems(2), chosen);
    EXPECT_EQ(w.txtFilename.ToolTipText(), chosen);

    // A proposed name the dialog refuses is cleared and the dialog shown again.
    w.txtFilename.SetText("bad|name.rtf");
    // One answer is enough, because the refused name uses none up. The empty proposal checked
    // below belongs to the second showing.
    script.expectOpenFile(chosen);
    w.cmdBrowse.SetValue(true);
    EXPECT_EQ(script.asked().back().file.fileName, "");
    EXPECT_EQ(w.txtFilename.Text(), chosen);
}

// Edit of a default template works on a copy: the warning, then the copy's name outside the Templates
// folder; the row points at the copy and the word processor opens it.
TEST_F(SetupTest, EditingADefaultTemplateCopiesItFirst) {
    Sql("UPDATE Templates SET [Location&Name] = 'templates\\Reminder.rtf' WHERE ID = 1000"); // never
                                                                                             // rewritten
    frmTemplateSetup& w = Window();
    const QString copy = appPath() + "Saved Templates/My Reminder.rtf";
    // The target exists already with other text, so finding "Dear" in it later proves that it was
    // overwritten.
    WriteFile(copy, "old copy");
    script.expectModal("frmWordWarning", [](ui::Form& form) {
        auto& warning = static_cast<frmWordWarning&>(form);
        EXPECT_TRUE(warning.Label1.Caption().startsWith("Warning, The Selected Template is a ReadOnly"));
        // Ticking the box turns the warning off for good: the setting TemplateWarning becomes "0".
        warning.Check1.SetValue(1);
        warning.cmdOK.SetValue(true);
    });
    // The first answer lies in the Templates folder, written in capitals: the folder must be
    // recognised whatever the case. The message follows, then the dialog comes again for a second
    // answer.
    script.expectSaveFile(appPath() + "TEMPLATES/x.rtf")
        .expectMessage("Cannot Save Over A Default Template!")
        .expectSaveFile(copy);
    w.cmdEdit.SetValue(true);
    script.verify();
    // Entry 0 of the questions asked is the warning, entry 1 the first save dialog, which proposes
    // the bare file name.
    EXPECT_EQ(script.asked()[1].file.fileName, "Reminder.rtf");
    EXPECT_EQ(Registry::GetSetting("TemplateWarning"), "0");
    // The row changes without cmdSave being pressed.
    EXPECT_EQ(Column("SELECT [Location&Name] FROM Templates WHERE ID = 1000"), QStringList({copy}));
    EXPECT_EQ(w.txtFilename.Text(), copy);
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copied.readAll().contains("Dear"));
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.first().endsWith(copy));
    // No file whose name begins with KSV may be left beside the finished copy.
    EXPECT_TRUE(QDir(appPath() + "Saved Templates").entryList({"KSV*"}).isEmpty());

    // The warning is off now; Cancel in the dialog changes nothing and opens nothing.
    Click(2);
    w.txtFilename.SetText(Shipped("Collection.rtf"));
    // Only the save dialog is queued: with the setting at "0" no warning comes before it.
    script.expectSaveFile("");
    w.cmdEdit.SetValue(true);
    // Still the one program started by the first edit.
    EXPECT_EQ(started.size(), 1);
}

TEST_F(SetupTest, AFailedCopyLeavesTheActionAndTheTargetAsTheyWere) {
    frmTemplateSetup& w = Window();
    // Turns the warning off, so that the save dialog is the first to be answered.
    Registry::SaveSetting("TemplateWarning", "0");
    const QString target = scratch("Kept.rtf");
    WriteFile(target, "kept");
    // The window is already loaded and still shows this path, so the copying itself has to fail.
    QFile::remove(Shipped("Reminder.rtf")); // the source is gone
    script.expectSaveFile(target).expectMessage("53 ");
    w.cmdEdit.SetValue(true);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old content must survive, so the target may not be emptied before the source has been
    // read.
    EXPECT_EQ(kept.readAll(), "kept");
    EXPECT_EQ(Column("SELECT [Location&Name] FROM Templates WHERE ID = 1000"),
              QStringList({Shipped("Reminder.rtf")}));
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(SetupTest, EditingAnOrdinaryFileOpensItDirectly) {
    frmTemplateSetup& w = Window();
    const QString own = scratch("Own.rtf");
    WriteFile(own);
    // A file outside the Templates folder is the user's own: no warning, no copy and no dialog is
    // expected, only the program.
    w.txtFilename.SetText(own);
    w.cmdEdit.SetValue(true);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.first().endsWith(own));
}

TEST_F(SetupTest, DroppedFilesBecomeActionsOrTheActionsFile) {
    frmTemplateSetup& w = Window();
    ChooseGroup("B");
    const QStringList files{scratch("Letter.RTF"), scratch("Letter2.rtf"), scratch("Notes.doc")};
    for (const QString& file : files)
        WriteFile(file);
    Drop(w.lstTemplatesView, w.lstTemplatesView.tree()->viewport(), Files(files));
    // Two of the three files become actions, each named after its file and with the range 0-0. The
    // extension counts in either case, and Notes.doc is passed over.
    EXPECT_EQ(
        Column(
            "SELECT TemplateName || '|' || [Location&Name] || '|' || DayRangeFrom || '-' || DayRangeTo FROM "
            "Templates WHERE Identifiers = '\"B\"' AND TemplateName LIKE 'Letter%' ORDER BY ID"),
        QStringList({"Letter|" + files[0] + "|0-0", "Letter2|" + files[1] + "|0-0"}));
    EXPECT_TRUE(Names(w.lstTemplatesView).contains("Letter2"));
    // Two copied general actions and two new ones make four.
    EXPECT_EQ(Column("SELECT count(*) FROM Templates WHERE Identifiers = '\"B\"'"), QStringList({"4"}))
        << "the general actions were copied first";

    Click(1);
    // The box takes one file, the first of those dropped, and unlike the list it accepts a .doc.
    Drop(w.txtFilename, w.txtFilename.widget(), Files({files[2], files[0]}));
    EXPECT_EQ(w.txtFilename.Text(), files[2]);
    EXPECT_EQ(w.lstTemplatesView.ListItems()(1).SubItems(2), files[2]);
}

// A path longer than the file box shows its end, the file's name, however it got there; the box and the
// list keep the whole path.
TEST_F(SetupTest, TheFileBoxShowsTheNameOfAFileWithALongPath) {
    const QString folder = scratch("Letters for the clients who owe us money/Second reminders this year");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/Final Demand.rtf";
    WriteFile(file);
    Sql("UPDATE Templates SET [Location&Name] = '" + file + "' WHERE ID = 1001");
    frmTemplateSetup& w = Window();
    // The test means something only if the path is wider than the box, so it stops here when it
    // would fit.
    ASSERT_GT(w.txtFilename.lineEdit()->fontMetrics().horizontalAdvance(file),
              w.txtFilename.lineEdit()->width());
    // Each way ends with the long path in the box. Browse and the drop start from action 1, whose
    // path is short, while the click goes to action 2, which already has the long one.
    const struct {
        const char* how;
        std::function<void()> put;
    } ways[] = {
        {"a click on its action", [&] { Click(2); }},
        {"Browse",
         [&] {
             Click(1);
             script.expectOpenFile(file);
             w.cmdBrowse.SetValue(true);
         }},
        {"a drop on the box",
         [&] {
             Click(1);
             Drop(w.txtFilename, w.txtFilename.widget(), Files({file}));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        w.RefreshActions(); // the first action, with its shorter path, in the box
        way.put();
        EXPECT_EQ(w.txtFilename.Text(), file);
        EXPECT_EQ(w.lstTemplatesView.SelectedItem()->SubItems(2), file);
        // Text() holds the whole path wherever the box is scrolled to, so the part in view has to
        // be measured separately.
        const QString shown = ShownText(w.txtFilename);
        EXPECT_TRUE(shown.endsWith("/Final Demand.rtf")) << shown.toStdString();
    }
}

} // namespace
