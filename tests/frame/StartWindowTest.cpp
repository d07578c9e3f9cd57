/*
 * Checks the start window and the setting that chooses the first window to open, along with its
 * large buttons, status bar tips, picture, quit and import. Each test starts the frame through
 * StartWith and then acts on the start window or the frame's menus. Messages and dialogs are
 * queued in the script before the step that raises them. A completed quit surfaces as a
 * ProgramEnded exception, so the test can go on to look at what was saved.
 */
#include "frame/frmMain.h"
#include "tests/frame/FrameFixture.h"
#include "tracker/frmSelectTemplates.h"
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

TEST_F(FrameTest, StartWindowSettingOpensThatWindowOnly) {
    // Pairs a setting with the window it should open. The last three open none: a window that is
    // not offered as a start window, a name in the wrong case, since the match is case-sensitive,
    // and an empty setting.
    const std::pair<const char*, const char*> cases[] = {
        {"frmMain", "frmMain"},
        {"frmClient", "frmClient"},
        {"frmDebtors", "frmDebtors"},
        {"frmSelectTemplates", "frmSelectTemplates"},
        {"frmGraphs", "frmGraphs"},
        {"frmExplorerStyle", "frmExplorerStyle"},
        {"frmImport", ""},
        {"frmmain", ""},
        {"", ""},
    };
    for (const auto& [setting, opened] : cases) {
        SCOPED_TRACE(setting);
        // Both debt tracking windows report the lack of templates as they open, and the message
        // must be queued before StartWith.
        if (QString(setting).startsWith("frmDebtors") || QString(setting).startsWith("frmSelect"))
            script.expectMessage("No Templates Have Been Created!");
        StartWith(setting);
        EXPECT_EQ(Frame().ActiveChildName(), opened);
        // The setting is handed back unchanged even when it opened nothing.
        EXPECT_EQ(Frame().ShowStartWindow(true), setting);
        // Ends this run of the frame so the next setting starts from a fresh one.
        Reset();
    }
}

TEST_F(FrameTest, LargeButtonsPressTheFrameToolbar) {
    StartWith("frmMain");
    // Queued once for the whole loop; it is the debt tracker button, last in the table, that
    // raises it.
    script.expectMessage("No Templates Have Been Created!");
    const std::pair<ui::CommandButton frmMain::*, const char*> cases[] = {
        {&frmMain::cmdClientDB, "frmClient"},
        {&frmMain::cmdExplorer, "frmExplorerStyle"},
        {&frmMain::cmdGraphs, "frmGraphs"},
        // The picker comes forward while its OK is enabled, as it is until OK is pressed.
        {&frmMain::cmdDebtTracker, "frmSelectTemplates"},
    };
    for (const auto& [button, opened] : cases) {
        SCOPED_TRACE(opened);
        // Each press leaves another window in front, so the start window is brought back before
        // the next.
        ui::Get<frmMain>().ZOrder();
        (ui::Get<frmMain>().*button).Press();
        EXPECT_EQ(Frame().ActiveChildName(), opened);
    }
    ui::Get<frmSelectTemplates>().cmdOK.SetEnabled(true);
    ui::Get<frmMain>().ClickToolbarButton("DEBTORS");
    EXPECT_EQ(Frame().ActiveChildName(), "frmSelectTemplates");
    // An unknown key must leave the active window where it was.
    ui::Get<frmMain>().ClickToolbarButton("NOSUCHKEY");
    EXPECT_EQ(Frame().ActiveChildName(), "frmSelectTemplates");
}

TEST_F(FrameTest, StartWindowKeepsItsPanelCentredAndTellsTheButtonTips) {
    StartWith("frmMain");
    frmMain& main = ui::Get<frmMain>();
    EXPECT_EQ(main.Caption(), "Main Window");
    EXPECT_FALSE(main.Image1.Picture().isNull());
    EXPECT_DOUBLE_EQ(main.Picture2.Width(), 9195);
    // The panel keeps a fixed width and its left edge takes half of what remains: a window 12195
    // wide puts it at 1500. The tolerance of 15 twips is one pixel at 96 dpi.
    EXPECT_NEAR(main.Picture2.Left(), (main.ScaleWidth() - 9195) / 2, 15);
    // The mouse moves, no button held, over each button, the panel, the picture and the window's background
    // beside the panel; then over the client database's two page buttons and its background.
    const QPoint beside(main.Picture2.widget()->x() / 2, main.Picture2.widget()->y() / 2);
    // Halfway between the window's corner and the panel's lies outside the panel only if the panel
    // is offset, so this stops the test when there is no background to move over.
    ASSERT_FALSE(main.Picture2.widget()->geometry().contains(beside));
    const QPoint panelCorner(4, 4);
    // Spots with a tip alternate with spots without one, so each empty text proves that the
    // previous tip was cleared.
    const struct {
        const char* where;
        QWidget* widget;
        QPoint at; // in the widget; its centre when null
        const char* tip;
    } moves[] = {
        {"Quit", main.cmdQuit.widget(), {}, "Quit the Program"},
        {"picture", main.Image1.widget(), {}, ""},
        {"Client Database",
         main.cmdClientDB.widget(),
         {},
         "Add \\ Edit \\ Delete Client Details (including Debtor Payments)"},
        {"panel", main.Picture2.widget(), panelCorner, ""},
        {"Graphs", main.cmdGraphs.widget(), {}, "Graphical representation of your debts"},
        {"background", &main, beside, ""},
    };
    // A null point means the centre, which is why corner moves use points such as (4, 4) rather
    // than (0, 0). The events are processed before returning, so the status bar can be read at
    // once.
    const auto moveOver = [](QWidget* widget, QPoint at) {
        QTest::mouseMove(widget, at.isNull() ? widget->rect().center() : at);
        QApplication::processEvents();
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.where);
        moveOver(m.widget, m.at);
        EXPECT_EQ(Frame().StatusBar1.Panels("DOING").Text(), m.tip);
    }

    Frame().mnuWindowDatabase.DoClick();
    Settle();
    frmClient& client = Client();
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        moveOver(client.Option1(page).widget(), {});
        EXPECT_EQ(Frame().StatusBar1.Panels("DOING").Text(), client.Option1(page).ToolTipText());
        // Without this, an empty tip would match an empty status bar and the check above would
        // prove nothing.
        EXPECT_FALSE(client.Option1(page).ToolTipText().isEmpty());
    }
    moveOver(&client, {2, 2});
    EXPECT_EQ(Frame().StatusBar1.Panels("DOING").Text(), "");
    // A label with no mouse handler of its own is part of the window's background: a tip goes there too.
    moveOver(client.Option1(0).widget(), {});
    // A tip has to be showing first, or the empty text after the label would prove nothing.
    ASSERT_FALSE(Frame().StatusBar1.Panels("DOING").Text().isEmpty());
    ASSERT_TRUE(client.Label1.widget()->isVisible());
    moveOver(client.Label1.widget(), {});
    EXPECT_EQ(Frame().StatusBar1.Panels("DOING").Text(), "");
}

TEST_F(FrameTest, MissingPictureIsReportedAndTheWindowStillOpens) {
    // Removed before the start, because the picture is loaded as the window opens.
    QFile::remove(appPath() + "bmps/city640X480.jpg");
    script.expectMessage("53 ");
    StartWith("frmMain");
    EXPECT_EQ(Frame().ActiveChildName(), "frmMain");
    EXPECT_TRUE(ui::Get<frmMain>().Image1.Picture().isNull());
}

// Cancel on the client database's question stops the quit; it used to ask again for ever.
TEST_F(FrameTest, QuitStopsOnCancelAndEndsAfterNo) {
    SeedBook();
    StartWith("frmMain");
    Frame().mnuWindowDatabase_Click();
    Client().txtDescription.SetText("changed");
    // The changed mark is set explicitly, as the quit question depends on it and the text is set
    // from code.
    Client().SetDataChanged(true);
    ui::Get<frmMain>().ZOrder();

    script.expectMessage("Save Changes?", ui::vbCancel);
    ui::Get<frmMain>().cmdQuit.Press();
    script.verify();
    EXPECT_TRUE(ui::IsLoaded<frmClient>());
    EXPECT_FALSE(Frame().Ending);
    // The toolbar size is saved only when the quit goes through, so an empty value shows that
    // Cancel came in time.
    EXPECT_EQ(Registry::GetSetting("ToolBarSize"), "");

    Frame().mnuWindowMain_Click();
    script.expectMessage("Save Changes?", ui::vbNo);
    EXPECT_THROW(ui::Get<frmMain>().cmdQuit.Press(), platform::ProgramEnded);
    EXPECT_EQ(Registry::GetSetting("ToolBarSize"), "1");
}

TEST_F(FrameTest, ImportButtonPopsUpTheImportMenu) {
    StartWith("frmMain");
    // The answers are queued in the order the import asks: menu entry, sample data, backup, file,
    // wizard. All of them are used up inside the one button press below.
    script.expectPopup("mnuFileImport1", "mnuFileImportXA")
        .expectMessage("Remove Sample Data?", ui::vbNo)
        .expectMessage("Backup Database?", ui::vbNo)
        .expectOpenFile(UserDb())
        .expectModal("frmImportXA", [](ui::Form& f) {
            EXPECT_EQ(f.Caption(), "Xantala Import Wizard");
            f.Unload();
        });
    ui::Get<frmMain>().cmdImport.Press();
    // The import closed the start window; the company-file import reopens it when it closes.
    EXPECT_EQ(Frame().ActiveChildName(), "frmMain");
}

} // namespace
