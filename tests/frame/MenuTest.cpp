#include "explorer/frmExplorerStyle.h"
#include "graphs/frmGraphs.h"
#include "import/frmImport.h"
#include "options/frmOptions.h"
#include "platform/shell/Launch.h"
#include "tests/frame/FrameFixture.h"
#include <QApplication>
#include <QClipboard>

namespace {

TEST_F(FrameTest, MenuEntriesCarryTheirCaptionsAndShortcuts) {
    StartWith();
    MDI& f = Frame();
    const std::tuple<ui::Menu*, const char*, const char*> cases[] = {
        {&f.mnuFileExit, "E&xit\tAlt+F4", ""},
        {&f.mnuFileClose, "&Close", "Ctrl+F4"},
        {&f.mnuEditCut, "C&ut", "Ctrl+X"},
        {&f.mnuOptionsFindPerson, "&Person In Company...", "Ctrl+F"},
        {&f.mnuEditFindDebtor, "Largest Outstanding &Debtor", "Ctrl+E"},
        {&f.mnuWindowMain, "&Main Window", "Ctrl+M"},
        {&f.mnuControlExplorer, "Debt &Explorer", "Ctrl+B"},
        {&f.mnuWindowTracker, "&Debt Tracker", "Ctrl+T"},
        {&f.mnuWindowCenter, "Center &Window", "Ctrl+W"},
        {&f.mnuBackupRestore, "&Backup && Restore", ""},
        {&f.mnuTemplateSetupMaxMin, "&Modify Max && Min Range...", ""},
        {&f.mnuExplorerPopupCD, "&Open in Client Database", ""},
    };
    for (const auto& [entry, caption, shortcut] : cases) {
        EXPECT_EQ(entry->Caption(), caption);
        EXPECT_EQ(entry->Shortcut().toString(), shortcut) << caption;
    }
    for (ui::Menu* popup : {&f.mnuChartClick, &f.mnuGOptions, &f.mnuTemplateSetup, &f.mnuDebtorsPopUp,
                            &f.mnuTemplatePopUp, &f.mnuExplorerPopup})
        EXPECT_FALSE(popup->Visible()) << popup->Name().toStdString();
    EXPECT_TRUE(f.mnuOptionsAutoText.Checked());
    EXPECT_FALSE(f.mnuOptionsKillAll.Visible());
}

TEST_F(FrameTest, ModalCommandsShowTheirWindows) {
    SeedAction();
    StartWith();
    MDI& f = Frame();
    const std::pair<ui::Menu*, const char*> cases[] = {
        {&f.mnufileProperties, "frmProperties"}, {&f.mnuOptionsTemplates, "frmTemplateSetup"},
        {&f.mnuOptionsGraphs, "frmGraphSetup"},  {&f.mnuHelpABout, "frmAbout1"},
        {&f.mnuOptionsMDName, "frmDetails"},     {&f.mnuOptionsOptions, "frmOptions"},
        {&f.mnuFileImportXA, "frmImportXA"},
    };
    Registry::SaveSetting("Sample", "False");
    for (const auto& [entry, window] : cases) {
        if (QString(window) == "frmImportXA") // it asks first, and offers its file dialog when shown
            script.expectMessage("Backup Database?", ui::vbNo).expectOpenFile(UserDb());
        script.expectModal(window, [](ui::Form& w) { w.Unload(); });
        entry->DoClick();
        script.verify();
    }
    EXPECT_EQ(ui::FindForm("frmAbout1"), nullptr);
}

// Help pages that no program can show are reported in words, by every help entry, and the pointer is
// the normal one again.
TEST_F(FrameTest, HelpWithoutAProgramToShowItSaysSo) {
    shell::SetOpenerLookup([](const QString&) { return QString(); });
    StartWith();
    for (ui::Menu* entry : {&Frame().mnuHelpHelp, &Frame().mnuHelpXantala, &Frame().mnuHelpMYOB}) {
        SCOPED_TRACE(entry->Name().toStdString());
        script.expectMessage("No Program to Show Help Was Found!");
        entry->DoClick();
        script.verify();
        EXPECT_EQ(script.asked().back().style, ui::vbCritical);
        EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    }
    shell::SetOpenerLookup(nullptr);
}

TEST_F(FrameTest, ControlCentresOpenAsChildWindowsAndCloseCloses) {
    StartWith();
    script.expectMessage("No Templates Have Been Created!");
    MDI& f = Frame();
    const std::pair<ui::Menu*, const char*> cases[] = {
        {&f.mnuControlExplorer, "frmExplorerStyle"},
        {&f.mnuWindowGraphs, "frmGraphs"},
        {&f.mnuWindowTracker, "frmSelectTemplates"},
        {&f.mnuFileImport[1], "frmImport"},
    };
    ExpectImportOpening();
    for (const auto& [entry, window] : cases) {
        entry->DoClick();
        EXPECT_EQ(f.ActiveChildName(), window);
    }
    // The import closed every other child window first.
    EXPECT_EQ(f.Children().size(), 1u);
    f.mnuFileClose.DoClick();
    EXPECT_FALSE(ui::IsLoaded<frmImport>());
    EXPECT_EQ(f.ActiveChildName(), "") << "the import reopens the start window only when one is set";
    f.mnuHelpTour.DoClick();
    EXPECT_TRUE(ui::IsLoaded<frmTour>());
}

TEST_F(FrameTest, SwitchesFlipTheirChecksAndBars) {
    StartWith();
    MDI& f = Frame();
    for (ui::Menu* entry : {&f.mnuViewStatusBar, &f.mnuViewToolBar, &f.mnuOptionsAutoText,
                            &f.mnuWindowAutoCenter, &f.mnuViewDebtClients}) {
        const bool before = entry->Checked();
        entry->DoClick();
        EXPECT_NE(entry->Checked(), before) << entry->Name().toStdString();
    }
    EXPECT_FALSE(f.StatusBar1.Visible());
    EXPECT_FALSE(f.Toolbar1.Visible());
    EXPECT_TRUE(f.AutoCenterChildren());
}

TEST_F(FrameTest, FocusSwitchRefillsTheOpenClientListsAndExplorerTree) {
    SeedBook();
    StartWith("frmClient");
    Frame().mnuControlExplorer_Click();
    Frame().mnuViewFocusStyle[1].DoClick();
    EXPECT_TRUE(Frame().mnuViewFocusStyle[1].Checked());
    EXPECT_FALSE(Frame().mnuViewFocusStyle[0].Checked());
    EXPECT_EQ(Entries(Client().cboClient(0)), QStringList({"Ann Lee", "Bob Brown", "Cy Doe"}));
    // The root, three clients and their three unpaid debts.
    EXPECT_EQ(ui::Get<frmExplorerStyle>().ClientTree.Nodes().Count(), 7);

    Frame().mnuViewDebtClients.DoClick();
    EXPECT_EQ(Entries(Client().cboClient(1)), QStringList({"Ann Lee", "Bob Brown"}));
    EXPECT_EQ(ui::Get<frmExplorerStyle>().ClientTree.Nodes().Count(), 6);

    // The options dialog's answer is applied again even when nothing changed.
    Frame().mnuViewFocusStyle[0].SetChecked(true);
    Frame().mnuViewFocusStyle[1].SetChecked(false);
    script.expectModal("frmOptions", [](ui::Form& w) { w.Unload(); });
    Frame().mnuOptionsOptions.DoClick();
    EXPECT_EQ(Entries(Client().cboClient(0)), QStringList({"Acme", "Zeta Ltd"}));
}

TEST_F(FrameTest, EditCommandsWorkOnTheWholeTextOfTheFocusedBox) {
    SeedBook();
    StartWith("frmClient");
    ui::TextBox& box = Client().txtDescription;
    box.SetText("for the roof");
    box.SetFocus();
    // The Edit entries follow the active window on the frame's timer, which has ticked long before a user
    // reaches the menu; on a busy machine it may not have ticked yet here.
    Frame().DoTheToolBar();
    QApplication::clipboard()->setText("old");
    Frame().mnuEditCopy.DoClick();
    EXPECT_EQ(QApplication::clipboard()->text(), "for the roof");
    QApplication::clipboard()->setText("old");
    Frame().mnuEditCut.DoClick();
    EXPECT_EQ(QApplication::clipboard()->text(), "for the roof");
    EXPECT_EQ(box.Text(), "");
    QApplication::clipboard()->setText("for the gate");
    Frame().mnuEditPaste.DoClick();
    EXPECT_EQ(box.Text(), "for the gate");
}

TEST_F(FrameTest, EditCommandsOnTheGraphsWindowUseTheChart) {
    StartWith("frmGraphs");
    frmGraphs& graphs = ui::Get<frmGraphs>();
    // The Edit entries follow the toolbar, which the frame's timer sets for the active window; the
    // pass runs here as it would within a quarter of a second, however busy the machine is.
    Frame().DoTheToolBar();
    EXPECT_TRUE(Frame().mnuOptionsShow.Enabled());
    QApplication::clipboard()->setText("\tJan\tFeb\r\nA\t1\t2\r\n");
    // With no control focused in the graphs window, the chart itself pastes.
    if (QWidget* focused = graphs.focusWidget())
        focused->clearFocus();
    Frame().mnuEditPaste.DoClick();
    EXPECT_EQ(graphs.MSChart1.GridText(), "\tJan\tFeb\r\nA\t1\t2\r\n");
    QApplication::clipboard()->setText("not a grid");
    script.expectMessage("380");
    Frame().mnuEditPaste.DoClick();
    EXPECT_EQ(graphs.MSChart1.GridText(), "\tJan\tFeb\r\nA\t1\t2\r\n") << "the chart stays as it was";
    Frame().mnuEditCopy.DoClick();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    Frame().mnuOptionsShow.DoClick();
    EXPECT_TRUE(graphs.Frame1.Visible());
    Frame().mnuOptionsHide.DoClick();
    EXPECT_FALSE(graphs.Frame1.Visible());
}

TEST_F(FrameTest, RemovalNeedsTheExactPhrase) {
    SeedBook();
    StartWith("frmClient");
    const QString title = "WARNING, Operation Cannot be Un-done";
    script.expectInput("Removal of All Debts.", "zapall okdelete");
    Frame().mnuOptionsKillAllDebts_Click();
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts"), 4);
    EXPECT_EQ(script.asked().back().title, title);

    script.expectInput("Removal of All Debts.", "ZapAll OkDelete");
    Frame().mnuOptionsKillAllDebts_Click();
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts"), 0);
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 3);

    script.expectInput("'ZapAll OkDelete'", "ZapAll OkDelete");
    Frame().mnuOptionsKillAll_Click();
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 0);
    EXPECT_EQ(Client().cboClient(0).ListCount(), 0);
}

} // namespace

namespace {

// Each toolbar button shows the Tango theme's picture of what its command does (the theme is installed with
// the program's packages), so that Paste is a clipboard and the client database an address book.
TEST_F(FrameTest, ToolbarButtonsShowPicturesOfTheirCommands) {
    StartWith("frmMain");
    const std::pair<const char*, const char*> pictures[] = {
        {"CLOSE", "actions/process-stop"},
        {"NEW", "actions/document-new"},
        {"SAVE", "actions/document-save"},
        {"CUT", "actions/edit-cut"},
        {"COPY", "actions/edit-copy"},
        {"PASTE", "actions/edit-paste"},
        {"DELETE", "actions/edit-delete"},
        {"FIND_PERSON", "actions/edit-find"},
        {"FIND_DEBT", "actions/go-top"},
        {"MAIN", "actions/go-home"},
        {"CLIENT", "mimetypes/x-office-address-book"},
        {"EXPLORER", "apps/system-file-manager"},
        {"DEBTORS", "actions/mail-message-new"},
        {"GRAPHS", "mimetypes/x-office-presentation"},
    };
    ui::Toolbar& bar = Frame().Toolbar1;
    ASSERT_EQ(bar.Count(), int(std::size(pictures)));
    for (int i = 1; i <= bar.Count(); ++i) {
        const auto& [key, name] = pictures[i - 1];
        SCOPED_TRACE(key);
        ui::ToolbarButton& button = bar.Buttons(i);
        EXPECT_EQ(button.Key(), key);
        const QString file = "/usr/share/icons/Tango/16x16/" + QString(name) + ".png";
        ASSERT_TRUE(QFile::exists(file)) << "the Tango theme is installed";
        const QImage shown =
            button.Action()->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage tango = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(shown == tango);
    }
}

} // namespace

namespace {

// The frame's title names the active child, or none: once the company-file import has closed every child,
// the maximised Graphs window it closed is no longer named while the import's dialog is up.
TEST_F(FrameTest, FrameTitleNamesNoChildOnceEveryChildIsClosed) {
    StartWith("frmMain");
    Registry::SaveSetting("Sample", "False");
    Frame().mnuWindowGraphs.DoClick();
    ui::Get<frmGraphs>().SetWindowState(ui::vbMaximized);
    Settle();
    ASSERT_TRUE(Frame().MainWindow()->windowTitle().contains("Graphs"));
    QString titleWhileImporting;
    script.expectMessage("Backup Database?", ui::vbNo)
        .expectOpenFile(UserDb())
        .expectModal("frmImportXA", [&](ui::Form& f) {
            titleWhileImporting = Frame().MainWindow()->windowTitle();
            f.Unload();
        });
    Frame().mnuFileImportXA.DoClick();
    script.verify();
    EXPECT_EQ(titleWhileImporting, core::AppTitle);
}

} // namespace
