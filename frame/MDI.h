/*
 * Declares the frame as two things at once: a window that owns the menus, bars and timers, and the
 * core::Frame that other windows talk to without knowing this class. Menu entries are members
 * initialized in place, each naming its parent, so the order of declaration is both the order of
 * construction and a rule for edits. Commands are separate methods beside the entries, and several
 * view choices have no variable of their own: the check on the menu entry is the state, read at
 * load, queried while running and written at unload.
 */
#pragma once
// The program's frame: the only top-level working window. It holds the child windows, the menus, the
// toolbar and the program's one progress bar, the status bar, the shared file dialog and pictures and
// two timers. Its first activation finishes the start; its unload saves the view and tidies up.
#include "core/Frame.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Toolbar.h"
#include <cstdint>
#include <optional>

class QToolBar;

class MDI : public ui::MdiFrame, public core::Frame {
    Q_OBJECT
public:
    // Leaves the frame registered as core::TheFrame(); settings are read later, in Form_Load().
    MDI();
    // Withdraws the registration, so later callers of core::TheFrame() get null and have to test
    // for it, as the explorer does.
    ~MDI() override;

    // What windows ask of the frame (core::Frame).
    ui::MdiFrame& Window() override { return *this; }
    // Refers to a member, so the reference is good only as long as the frame lives; the same holds
    // for Images() and MenuItem().
    ui::ProgressBar& ProgressBar() override { return ProgressBar1; }
    ui::ImageList& Images() override { return ImageList1; }
    // Lets a window show, hide or pop up an entry with core/Frame.h alone. An entry that other
    // windows need requires an enumerator there and a case in the switch.
    ui::Menu& MenuItem(core::FrameMenu which) override;
    // True when the debts are focused on the client, that is, when the second entry of
    // mnuViewFocusStyle is checked.
    bool PersonFocus() const override;
    // Read at each build of the explorer's Debts view, so a changed check shows up there at the
    // next build.
    bool OnlyClientsWithDebts() const override;
    bool AutoText() const override;
    // Turns true in the unload after the settings are saved and does not go back.
    bool IsEnding() const override { return Ending; }
    QString ActiveChildName() const override { return ui::MdiFrame::ActiveChildName(); }
    // Runs the same command as the File menu's Close entry, so both ways of closing behave alike.
    void CloseActiveChild() override { mnuFileClose_Click(); }
    // While this is off, the regular calls of DoTheToolBar() stop and the buttons keep their last
    // state.
    void SetToolbarTimer(bool enabled) override { Timer1.SetEnabled(enabled); }

    // Shared controls other windows use.
    ui::ImageList ImageList1;
    // Built on the main window, as is the status bar, and filled by the constructor through
    // BuildToolbar().
    ui::Toolbar Toolbar1;
    // Constructed without a parent, unlike the bars around it. The unload also passes it to the
    // clean-up of temporary files.
    ui::ProgressBar ProgressBar1;
    ui::StatusBar StatusBar1;
    ui::CommonDialog CommonDialog1;
    // Runs from construction on; its handler swallows errors, so a failed update is simply tried
    // again at the next tick.
    ui::Timer Timer1;  // the toolbar timer
    ui::Timer& Timer2; // the end timer: it outlives the frame, whose end it waits for

    // True once the unload has saved the view: the hidden editor window then closes for real.
    bool Ending = false;

    // ---- menus ----
    ui::Menu mnuFile{*this, "mnuFile", "&File"};
    // The first argument is the parent, which must be declared above its entries because members
    // are constructed in the order they stand here. The text in the second argument repeats the
    // member's name.
    ui::Menu mnuFileNew{mnuFile, "mnuFileNew", "&New"};
    ui::Menu mnuFileNewDebtor{mnuFileNew, "mnuFileNewDebtor", "&Debtor"};
    ui::Menu mnuFileNewDebt{mnuFileNew, "mnuFileNewDebt", "D&ebt"};
    ui::Menu mnuFileSave{mnuFile, "mnuFileSave", "&Save"};
    // A caption of "-" makes the entry a separator line.
    ui::Menu mnuFileSep1{mnuFile, "mnuFileSep1", "-"};
    ui::Menu mnuFilePassword{mnuFile, "mnuFilePassword", "Change &Password"};
    ui::Menu mnuFileSep2{mnuFile, "mnuFileSep2", "-"};
    ui::Menu mnuFileImport1{mnuFile, "mnuFileImport1", "&Import"};
    // An entry's position in the list is its index: 0 is the custom wizard and 1 is MYOB.
    // Inserting a caption in front shifts the numbers the command receives.
    ui::MenuArray mnuFileImport{mnuFileImport1, "mnuFileImport", {"&Custom Wizard...", "&MYOB Data..."}};
    // A menu of its own beside the array, so it has its own command and no index.
    ui::Menu mnuFileImportXA{mnuFileImport1, "mnuFileImportXA", "&Xantala Data..."};
    ui::Menu mnuFileExport{mnuFile, "mnuFileExport", "Ex&port Wizard..."}; // hidden
    ui::Menu mnuFileSep3{mnuFile, "mnuFileSep3", "-"};
    ui::Menu mnufileProperties{mnuFile, "mnufileProperties", "&Properties"};
    ui::Menu mnuFileSep4{mnuFile, "mnuFileSep4", "-"};
    ui::Menu mnuFileClose{mnuFile, "mnuFileClose", "&Close", QKeySequence("Ctrl+F4")};
    // Load appends the Alt+F4 text to this caption, so the full caption is not found here.
    ui::Menu mnuFileExit{mnuFile, "mnuFileExit", "E&xit"};

    ui::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
    ui::Menu mnuEditCut{mnuEdit, "mnuEditCut", "C&ut", QKeySequence("Ctrl+X")};
    ui::Menu mnuEditCopy{mnuEdit, "mnuEditCopy", "&Copy", QKeySequence("Ctrl+C")};
    ui::Menu mnuEditPaste{mnuEdit, "mnuEditPaste", "&Paste", QKeySequence("Ctrl+V")};
    ui::Menu mnuEditSep1{mnuEdit, "mnuEditSep1", "-"};
    ui::Menu mnuEditDelete{mnuEdit, "mnuEditDelete", "&Delete"};
    ui::Menu mnuEditSep2{mnuEdit, "mnuEditSep2", "-"};
    // Sits in the Edit menu although its name begins like the Options entries. The parent argument
    // decides the place, here and for the graph entries in the View menu.
    ui::Menu mnuOptionsFind{mnuEdit, "mnuOptionsFind", "&Find"};
    // Key sequences have to stay unique among the entries. Qt treats one held by two active
    // actions as ambiguous and triggers neither, so check the other entries before adding a key.
    ui::Menu mnuOptionsFindPerson{mnuOptionsFind, "mnuOptionsFindPerson", "&Person In Company...",
                                  QKeySequence("Ctrl+F")};
    ui::Menu mnuOptionsFindLargest{mnuOptionsFind, "mnuOptionsFindLargest", "&Largest Outstanding Debt",
                                   QKeySequence("Ctrl+L")};
    ui::Menu mnuEditFindOldest{mnuOptionsFind, "mnuEditFindOldest", "&Oldest Outstanding Debt",
                               QKeySequence("Ctrl+O")};
    ui::Menu mnuEditFindDebtor{mnuOptionsFind, "mnuEditFindDebtor", "Largest Outstanding &Debtor",
                               QKeySequence("Ctrl+E")};

    ui::Menu mnuView{*this, "mnuView", "&View"};
    ui::Menu mnuViewFocus{mnuView, "mnuViewFocus", "&Focus Debts On"};
    // Index 0 is the company focus and index 1 the client focus. The two are opposites after the
    // load, and only the first is stored, under "UseClient".
    ui::MenuArray mnuViewFocusStyle{mnuViewFocus, "mnuViewFocusStyle", {"Company's", "Client's"}};
    // Its check is the only place this choice is kept; OnlyClientsWithDebts() returns it and the
    // unload stores it.
    ui::Menu mnuViewDebtClients{mnuView, "mnuViewDebtClients", "Show &Only Clients With Debts"};
    ui::Menu mnuViewSep1{mnuView, "mnuViewSep1", "-"};
    // The check follows the stored setting at load, but at unload the bar's own visibility is
    // stored, so a command that changes one must change the other.
    ui::Menu mnuViewStatusBar{mnuView, "mnuViewStatusBar", "&Status Bar"};
    ui::Menu mnuViewToolBar{mnuView, "mnuViewToolBar", "&ToolBar"};
    ui::Menu mnuViewSep2{mnuView, "mnuViewSep2", "-"};
    // This entry and the next can be reached through MenuItem(), so a window can offer whichever
    // of the two fits its state.
    ui::Menu mnuOptionsHide{mnuView, "mnuOptionsHide", "&Hide Graph Options"};
    ui::Menu mnuOptionsShow{mnuView, "mnuOptionsShow", "&Show Graph Options"};

    ui::Menu mnuOptions{*this, "mnuOptions", "&Options"};
    ui::Menu mnuOptionsMDName{mnuOptions, "mnuOptionsMDName", "&Change Details..."};
    ui::Menu mnuOptionsSep1{mnuOptions, "mnuOptionsSep1", "-"};
    // AutoText() returns this check. Unlike the view choices, it is neither read in
    // ReadViewSettings() nor written in SaveViewSettings().
    ui::Menu mnuOptionsAutoText{mnuOptions, "mnuOptionsAutoText", "Use Fillwise Technology"};
    // Has its own enumerator, as the two removal entries below do, so the separator can be hidden
    // along with them.
    ui::Menu mnuOptionsSep2{mnuOptions, "mnuOptionsSep2", "-"};
    ui::Menu mnuOptionsKillAll{mnuOptions, "mnuOptionsKillAll", "Remove Clients"};
    ui::Menu mnuOptionsKillAllDebts{mnuOptions, "mnuOptionsKillAllDebts", "Remove Debts"};
    ui::Menu mnuOptionsSep3{mnuOptions, "mnuOptionsSep3", "-"};
    ui::Menu mnuOptionsNameFields{mnuOptions, "mnuOptionsNameFields", "&Name Fields Correction Wizard..."};
    ui::Menu mnuOptionsSep4{mnuOptions, "mnuOptionsSep4", "-"};
    ui::Menu mnuOptionsTemplates{mnuOptions, "mnuOptionsTemplates", "&Template Setup..."};
    ui::Menu mnuOptionsGraphs{mnuOptions, "mnuOptionsGraphs", "&Graph Setup..."};
    ui::Menu mnuOptionsSep5{mnuOptions, "mnuOptionsSep5", "-"};
    // A single ampersand marks the access key, so the doubled one is needed to show "&" in the
    // caption.
    ui::Menu mnuBackupRestore{mnuOptions, "mnuBackupRestore", "&Backup && Restore"};
    ui::Menu mnuOptionsSep6{mnuOptions, "mnuOptionsSep6", "-"};
    ui::Menu mnuOptionsOptions{mnuOptions, "mnuOptionsOptions", "&Options..."};

    ui::Menu mnuControl{*this, "mnuControl", "&Control Centers"};
    // The only entry of this menu that MenuItem() gives to other windows.
    ui::Menu mnuWindowMain{mnuControl, "mnuWindowMain", "&Main Window", QKeySequence("Ctrl+M")};
    ui::Menu mnuWindowDatabase{mnuControl, "mnuWindowDatabase", "&Client Database", QKeySequence("Ctrl+D")};
    ui::Menu mnuControlExplorer{mnuControl, "mnuControlExplorer", "Debt &Explorer", QKeySequence("Ctrl+B")};
    ui::Menu mnuWindowTracker{mnuControl, "mnuWindowTracker", "&Debt Tracker", QKeySequence("Ctrl+T")};
    ui::Menu mnuWindowGraphs{mnuControl, "mnuWindowGraphs", "&Graphs", QKeySequence("Ctrl+G")};

    ui::Menu mnuWindow{*this, "mnuWindow", "&Window"};
    // Indexes run from 0 for cascade to 3 for arranging the icons, in the order of the captions.
    ui::MenuArray mnuWindowsArrange{
        mnuWindow,
        "mnuWindowsArrange",
        {"&Cascade Windows", "Tile &Horizontally", "Tile &Vertically", "&Arrange Icons"}};
    ui::Menu mnuWindowCenter{mnuWindow, "mnuWindowCenter", "Center &Window", QKeySequence("Ctrl+W")};
    ui::Menu mnuWindowSep1{mnuWindow, "mnuWindowSep1", "-"};
    // AutoCenterChildren() reads this check directly, so a change holds from the next query on.
    ui::Menu mnuWindowAutoCenter{mnuWindow, "mnuWindowAutoCenter", "Auto Center Windows"};

    ui::Menu mnuHelp{*this, "mnuHelp", "&Help"};
    ui::Menu mnuHelpHelp{mnuHelp, "mnuHelpHelp", "&Help Topics"};
    ui::Menu mnuHelpSep1{mnuHelp, "mnuHelpSep1", "-"};
    ui::Menu mnuHelpXantala{mnuHelp, "mnuHelpXantala", "&Xantala Users"};
    ui::Menu mnuHelpMYOB{mnuHelp, "mnuHelpMYOB", "&MYOB Users"};
    ui::Menu mnuHelpSep2{mnuHelp, "mnuHelpSep2", "-"};
    ui::Menu mnuHelpQuickStart{mnuHelp, "mnuHelpQuickStart", "&Quick Start Guide"};
    ui::Menu mnuHelpTour{mnuHelp, "mnuHelpTour", "&Tour"};
    ui::Menu mnuHelpSep3{mnuHelp, "mnuHelpSep3", "-"};
    ui::Menu mnuHelpABout{mnuHelp, "mnuHelpABout", "&About"};

    // ---- popup menus other windows show; never on the menu bar ----
    ui::Menu mnuChartClick{*this, "mnuChartClick", "ChartClick"};
    // Reachable through MenuItem() together with its parent, while the other chart entries are
    // handled within the frame.
    ui::Menu mnuChartClickCopy{mnuChartClick, "mnuChartClickCopy", "&Copy"};
    ui::Menu mnuChartClickPaste{mnuChartClick, "mnuChartClickPaste", "&Paste"};
    ui::Menu mnuChartClickSep1{mnuChartClick, "mnuChartClickSep1", "-"};
    ui::Menu mnuChartClickShow{mnuChartClick, "mnuChartClickShow", "&Show Options"};
    ui::Menu mnuChartClickHide{mnuChartClick, "mnuChartClickHide", "&Hide Options"};
    ui::Menu mnuChartClickSep2{mnuChartClick, "mnuChartClickSep2", "-"};
    ui::Menu mnuChartClickGraphs{mnuChartClick, "mnuChartClickGraphs", "Select &Graphs..."};

    ui::Menu mnuGOptions{*this, "mnuGOptions", "GOptions"};
    // Show and Hide each have an enumerator, so the window that pops up the menu can prepare them
    // first.
    ui::Menu mnuGOptionsShow{mnuGOptions, "mnuGOptionsShow", "&Show Options"};
    ui::Menu mnuGOptionsHide{mnuGOptions, "mnuGOptionsHide", "&Hide Options"};
    ui::Menu mnuGOptionsSep1{mnuGOptions, "mnuGOptionsSep1", "-"};
    ui::Menu mnuGOptionsGraphs{mnuGOptions, "mnuGOptionsGraphs", "Select &Graphs..."};

    ui::Menu mnuTemplateSetup{*this, "mnuTemplateSetup", "TemplateSetup"};
    ui::Menu mnuTemplateSetupSave{mnuTemplateSetup, "mnuTemplateSetupSave", "&Save Changes"};
    ui::Menu mnuTemplateSetupNew{mnuTemplateSetup, "mnuTemplateSetupNew", "&New Template"};
    ui::Menu mnuTemplateSetupFile{mnuTemplateSetup, "mnuTemplateSetupFile", "&Change Template File..."};
    ui::Menu mnuTemplateSetupSep1{mnuTemplateSetup, "mnuTemplateSetupSep1", "-"};
    // The doubled ampersand shows as one; the access key is the M.
    ui::Menu mnuTemplateSetupMaxMin{mnuTemplateSetup, "mnuTemplateSetupMaxMin",
                                    "&Modify Max && Min Range..."};

    ui::Menu mnuDebtorsPopUp{*this, "mnuDebtorsPopUp", "DebtorsPopUp"};
    // The three merge entries can be set through MenuItem(), but the separator and the setup entry
    // below cannot, so a window leaves those two as they are.
    ui::Menu mnuDebtorsPopUpTemplate{mnuDebtorsPopUp, "mnuDebtorsPopUpTemplate", "Merge This Template"};
    ui::Menu mnuDebtorsPopUpClient{mnuDebtorsPopUp, "mnuDebtorsPopUpClient", "Merge This Client"};
    ui::Menu mnuDebtorsPopUpAll{mnuDebtorsPopUp, "mnuDebtorsPopUpAll", "Merge All Templates"};
    ui::Menu mnuDebtorsPopUpSep1{mnuDebtorsPopUp, "mnuDebtorsPopUpSep1", "-"};
    ui::Menu mnuDebtorsPopUpSetup{mnuDebtorsPopUp, "mnuDebtorsPopUpSetup", "Template Setup"};

    ui::Menu mnuTemplatePopUp{*this, "mnuTemplatePopUp", "TemplatePopUp"};
    // Besides its parent, this is the only entry of the menu that other windows can reach.
    ui::Menu mnuTemplatePopUpAdd{mnuTemplatePopUp, "mnuTemplatePopUpAdd", "Add These Action(s)"};
    ui::Menu mnuTemplatePopUpFile{mnuTemplatePopUp, "mnuTemplatePopUpFile", "Use This File"};
    ui::Menu mnuTemplatePopUpSep1{mnuTemplatePopUp, "mnuTemplatePopUpSep1", "-"};
    ui::Menu mnuTemplatePopUpView{mnuTemplatePopUp, "mnuTemplatePopUpView", "View This File"};
    ui::Menu mnuTemplatePopUpWord{mnuTemplatePopUp, "mnuTemplatePopUpWord", "View This File In Word"};
    ui::Menu mnuTemplatePopUpSep2{mnuTemplatePopUp, "mnuTemplatePopUpSep2", "-"};
    ui::Menu mnuTemplatePopUpDelete{mnuTemplatePopUp, "mnuTemplatePopUpDelete", "&Delete"};

    ui::Menu mnuExplorerPopup{*this, "mnuExplorerPopup", "ExplorerPopup"};
    // The explorer shows this entry and the separator below for a client, a debt or a debt detail.
    // For other items it hides both, which leaves Properties alone in the menu.
    ui::Menu mnuExplorerPopupCD{mnuExplorerPopup, "mnuExplorerPopupCD", "&Open in Client Database"};
    ui::Menu mnuExplorerPopupSep1{mnuExplorerPopup, "mnuExplorerPopupSep1", "-"};
    ui::Menu mnuExplorerPopupProperties{mnuExplorerPopup, "mnuExplorerPopupProperties", "&Properties"};

    // ---- public procedures ----
    // The password check of the start ("") or the change of the password ("CHANGE"); defined with the
    // password dialog.
    bool DoLogin(const QString& Mode);
    // Opens the start window the user chose; with ReturnName only tells its name. Unloads the splash.
    QString ShowStartWindow(bool ReturnName) override;
    void ShowReplacedDatabase() override;
    // Enables the toolbar buttons and the Edit and File entries that follow them for the active child.
    void DoTheToolBar();
    void CheckFindPerson(ui::ToolbarButton& Button);
    void Toolbar1_ButtonClick(ui::ToolbarButton& Button);
    // The first run for this user: sample data, sender details, the offer of a tour.
    void DoFirstTime();
    void DoSampleData();

    // Remove every contact, and every debt with the record of letters sent; they ask nothing.
    void DoKillAllClients();
    void DoKillAllDebts();

    // ---- menu commands ----
    void mnuFileNewDebtor_Click();
    // The commands below are plain methods, so other code can run them without going through the
    // menu.
    void mnuFileNewDebt_Click();
    void mnuFileSave_Click();
    // Index is the entry's position in mnuFileImport: 0 for the custom wizard, 1 for MYOB.
    void mnuFileImport_Click(int Index);
    void mnuFileImportXA_Click();
    void mnufileProperties_Click();
    void mnuFileExport_Click();
    // Also called by CloseActiveChild(), so it must not assume that the menu was used.
    void mnuFileClose_Click();
    void mnuFileExit_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditDelete_Click();
    // Index 0 is the company and 1 the client. PersonFocus() reads only entry 1, while the saved
    // setting comes from entry 0, so both checks have to be kept in step.
    void mnuViewFocusStyle_Click(int Index);
    void mnuViewDebtClients_Click();
    void mnuOptionsHide_Click();
    void mnuOptionsShow_Click();
    void mnuOptionsKillAll_Click();
    void mnuOptionsKillAllDebts_Click();
    void mnuOptionsNameFields_Click();
    void mnuOptionsTemplates_Click();
    void mnuOptionsGraphs_Click();
    void mnuBackupRestore_Click();
    void mnuOptionsOptions_Click();
    void mnuWindowMain_Click();
    void mnuWindowDatabase_Click();
    void mnuControlExplorer_Click();
    void mnuWindowTracker_Click();
    void mnuWindowGraphs_Click();
    void mnuHelpHelp_Click();
    void mnuHelpXantala_Click();
    void mnuHelpMYOB_Click();
    void mnuHelpQuickStart_Click();
    void mnuHelpTour_Click();
    void mnuHelpABout_Click();

    // ---- finds ----
    void mnuOptionsFindPerson_Click();
    void mnuOptionsFindLargest_Click();
    void mnuEditFindOldest_Click();
    void mnuEditFindDebtor_Click();

    // ---- popup menu commands ----
    void mnuChartClickGraphs_Click();
    void mnuGOptionsGraphs_Click();
    void mnuTemplateSetupMaxMin_Click();
    void mnuDebtorsPopUpClient_Click();
    void mnuTemplatePopUpAdd_Click();
    void mnuTemplatePopUpFile_Click();
    void mnuTemplatePopUpWord_Click();
    void mnuExplorerPopupCD_Click();

    // Points to a member and so is never null while the frame exists.
    ui::StatusBar* StatusPanelBar() override { return &StatusBar1; }
    bool AutoCenterChildren() const override { return mnuWindowAutoCenter.Checked(); }

protected:
    void Form_Load() override;
    // Runs at every activation, not just the first. The long part of the start is guarded by the
    // tag, and the rest has to be harmless when repeated.
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    // Watches the viewport of the work area, where the constructor installs it; events are passed
    // on and not consumed.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildToolbar();
    void BuildStatusBar();
    void WireMenus();
    void RunStartUp();
    void ArmScreenshot();
    void ReadViewSettings();
    void ReadStartPictureAside();
    // Uses the same keys as ReadViewSettings(), so a new view setting needs a line in both.
    void SaveViewSettings();
    void ApplyButtonRule(const QString& activeChild);
    void FollowButtonsInMenus();
    void OpenStartWindow(const QString& name);
    // Static because it works on the given entry alone and needs nothing from the frame.
    static void ToggleCheck(ui::Menu& entry);
    void WireCommands();
    void WirePopups();
    void CloseChildrenForImport();
    void RefreshClientLists(bool allClients);
    void RefreshExplorerTree();
    void RebuildExplorerView();
    void ShowDataAsItNowIs();
    void ConfirmRemoval(const QString& firstLine, bool clientsToo);
    void FindDebt(const QString& query);
    // An absent debtId is a case of its own and differs from an id of 0.
    void ShowFoundRecord(int32_t contactId, std::optional<int32_t> debtId);

    QToolBar* band2_ = nullptr; // the second band of the cool bar: the progress bar
    bool startRun_ = false;     // the rest of the start, run at the first activation, has finished
};

// The frame's end timer, which must outlive the frame: 15 s after the frame's unload it ends the
// program, whatever windows are still open.
ui::Timer& EndTimer();

// Hands the frame, the hidden editor window and the shared file dialog to the start.
void InstallStartWindows();
