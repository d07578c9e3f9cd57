// The frame's menu commands: the File, Edit, View, Options, Control Centers and Help entries, the
// program-wide switches whose check marks other windows read, and the removal of all clients or debts.
#include "clients/frmClient.h"
#include "clients/frmCorrectNameFields.h"
#include "core/Backup.h"
#include "core/Columns.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/Removal.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "explorer/frmExplorerStyle.h"
#include "frame/MDI.h"
#include "frame/frmMain.h"
#include "graphs/frmGraphs.h"
#include "import/frmImport.h"
#include "legacy_import_export/frmExport.h"
#include "options/frmDetails.h"
#include "options/frmOptions.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/TextBox.h"
#include "templates/frmTemplateSetup.h"
#include "tracker/frmDebtors.h"
#include "tracker/frmSelectTemplates.h"
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>

namespace {

using platform::Step;
using platform::TrySilently;
using Solvanto_Source::SetStatusText;

// How long an import waits for the child windows to close before it opens anyway.
constexpr qint64 CloseChildrenBound = 2000;

const QString RemovalPhrase = QStringLiteral("ZapAll OkDelete");

// Shows a control centre, creating it when needed, and brings it to the front.
template <class T> void OpenControlCentre(bool letEventsRun) {
    ThreeD::BusyPointer();
    T& window = ui::Get<T>();
    if (ui::ShowLoaded(window)) {
        if (letEventsRun)
            ui::DoEvents();
        window.ZOrder();
    }
    ThreeD::DefaultPointer();
}

// Opens help pages in the desktop's viewer. Where the pages are there but no program can show them,
// the user is told so in words rather than by the shell's error number.
void ShowHelpPages(QWidget* owner, const QString& helpFile) {
    try {
        WINDOWS::ShowHelp(owner, helpFile, 3);
    } catch (const platform::Error& e) {
        ThreeD::DefaultPointer();
        if (e.number != platform::err::InvalidProcedureCall)
            throw;
        msg::ShowMessage(QStringLiteral("No Program to Show Help Was Found!"), ui::vbCritical);
    }
}

template <class T> T* LoadedWindow() {
    return ui::IsLoaded<T>() ? &ui::Get<T>() : nullptr;
}

// The control that has the focus inside the window, or nullptr.
ui::Control* ActiveControlOf(ui::Form& window) {
    for (QWidget* w = window.focusWidget(); w && w != &window; w = w->parentWidget())
        if (ui::Control* control = ui::ControlOf(w))
            return control;
    return nullptr;
}

// A control's value as text: the whole text of a text box or combo box, the chosen entry of a list.
QString ValueText(ui::Control& control) {
    if (auto* box = dynamic_cast<ui::TextBox*>(&control))
        return box->Text();
    if (auto* combo = dynamic_cast<ui::ComboBox*>(&control))
        return combo->Text();
    if (auto* list = dynamic_cast<ui::ListBox*>(&control))
        return list->Text();
    return QString();
}

void SetValueText(ui::Control& control, const QString& text) {
    if (auto* box = dynamic_cast<ui::TextBox*>(&control))
        box->SetText(text);
    else if (auto* combo = dynamic_cast<ui::ComboBox*>(&control))
        combo->SetText(text);
}

// The age tab's group number: 0 for "All", else the key less its first character.
int16_t SelectedAgeTab(frmClient& client) {
    const ui::Tab* tab = client.TabStrip1.SelectedItem();
    if (!tab || tab->Key() == QLatin1String("All"))
        return 0;
    return vb::CInt(platform::Value(tab->Key().mid(1)));
}

bool DebtPageChosen(frmClient& client) {
    return client.Option1(0).Value();
}

void RunRemoval(const QString& status, const std::function<void(db::Database&)>& remove) {
    SetStatusText(status);
    ThreeD::BusyPointer();
    ui::DoEvents();
    Step([&] { remove(*core::UserDb()); });
    ThreeD::DefaultPointer();
    SetStatusText(QString());
}

} // namespace

void MDI::WireCommands() {
    mnuFileNewDebtor.Click = [this] { mnuFileNewDebtor_Click(); };
    mnuFileNewDebt.Click = [this] { mnuFileNewDebt_Click(); };
    mnuFileSave.Click = [this] { mnuFileSave_Click(); };
    mnuFileImport.Click = [this](int Index) { mnuFileImport_Click(Index); };
    mnuFileImportXA.Click = [this] { mnuFileImportXA_Click(); };
    mnufileProperties.Click = [this] { mnufileProperties_Click(); };
    mnuFileExport.Click = [this] { mnuFileExport_Click(); };
    mnuFileExport.SetVisible(false);
    mnuEditCut.Click = [this] { mnuEditCut_Click(); };
    mnuEditCopy.Click = [this] { mnuEditCopy_Click(); };
    mnuEditPaste.Click = [this] { mnuEditPaste_Click(); };
    mnuEditDelete.Click = [this] { mnuEditDelete_Click(); };
    mnuOptionsHide.Click = [this] { mnuOptionsHide_Click(); };
    mnuOptionsShow.Click = [this] { mnuOptionsShow_Click(); };
    mnuOptionsKillAll.Click = [this] { mnuOptionsKillAll_Click(); };
    mnuOptionsKillAllDebts.Click = [this] { mnuOptionsKillAllDebts_Click(); };
    mnuOptionsNameFields.Click = [this] { mnuOptionsNameFields_Click(); };
    mnuOptionsTemplates.Click = [this] { mnuOptionsTemplates_Click(); };
    mnuOptionsGraphs.Click = [this] { mnuOptionsGraphs_Click(); };
    mnuBackupRestore.Click = [this] { mnuBackupRestore_Click(); };
    mnuOptionsOptions.Click = [this] { mnuOptionsOptions_Click(); };
    mnuWindowMain.Click = [this] { mnuWindowMain_Click(); };
    mnuWindowDatabase.Click = [this] { mnuWindowDatabase_Click(); };
    mnuControlExplorer.Click = [this] { mnuControlExplorer_Click(); };
    mnuWindowTracker.Click = [this] { mnuWindowTracker_Click(); };
    mnuWindowGraphs.Click = [this] { mnuWindowGraphs_Click(); };
    mnuHelpHelp.Click = [this] { mnuHelpHelp_Click(); };
    mnuHelpXantala.Click = [this] { mnuHelpXantala_Click(); };
    mnuHelpMYOB.Click = [this] { mnuHelpMYOB_Click(); };
    mnuHelpQuickStart.Click = [this] { mnuHelpQuickStart_Click(); };
    mnuHelpTour.Click = [this] { mnuHelpTour_Click(); };
    mnuHelpABout.Click = [this] { mnuHelpABout_Click(); };
    mnuOptionsFindPerson.Click = [this] { mnuOptionsFindPerson_Click(); };
    mnuOptionsFindLargest.Click = [this] { mnuOptionsFindLargest_Click(); };
    mnuEditFindOldest.Click = [this] { mnuEditFindOldest_Click(); };
    mnuEditFindDebtor.Click = [this] { mnuEditFindDebtor_Click(); };
}

// ---- File ----

void MDI::mnuFileNewDebtor_Click() {
    if (frmClient* client = LoadedWindow<frmClient>()) {
        client->Option1(1).SetValue(true);
        client->cmdNew.Press();
    }
}

void MDI::mnuFileNewDebt_Click() {
    if (frmClient* client = LoadedWindow<frmClient>()) {
        client->Option1(0).SetValue(true);
        client->cmdPaymentsNew.Press();
    }
}

void MDI::mnuFileSave_Click() {
    if (frmClient* client = LoadedWindow<frmClient>())
        (DebtPageChosen(*client) ? client->cmdPaymentsSave : client->cmdSaveNew).Press();
}

void MDI::mnuFileImport_Click(int /*Index*/) {
    CloseChildrenForImport();
    TrySilently([] { ui::ShowLoaded(ui::Get<frmImport>()); });
    TrySilently(ThreeD::DefaultPointer);
}

void MDI::mnuFileImportXA_Click() {
    CloseChildrenForImport();
    TrySilently([] { ui::Get<frmImportXA>().Show(ui::vbModal); });
    TrySilently(ThreeD::DefaultPointer);
}

// A window that refuses to close is asked again until the bound; the import opens after it anyway.
void MDI::CloseChildrenForImport() {
    TrySilently(ThreeD::BusyPointer);
    QElapsedTimer waited;
    waited.start();
    bool failed = false;
    while (!failed && ActiveChild()) {
        failed = !TrySilently([this] { ActiveChild()->Unload(); });
        ui::DoEvents();
        if (waited.elapsed() > CloseChildrenBound)
            break;
    }
}

void MDI::mnufileProperties_Click() {
    ui::Get<frmProperties>().Show(ui::vbModal);
}

void MDI::mnuFileExport_Click() {
    ThreeD::BusyPointer();
    ui::Get<frmExport>().Show(ui::vbModal);
}

// ---- Edit ----

void MDI::mnuEditCut_Click() {
    ui::Form* child = ActiveChild();
    if (!child)
        return;
    TrySilently([&] {
        if (ui::Control* control = ActiveControlOf(*child)) {
            QApplication::clipboard()->setText(ValueText(*control));
            SetValueText(*control, QString());
        }
    });
}

// The graphs window copies its chart; any other window the text of its focused control.
void MDI::mnuEditCopy_Click() {
    ui::Form* child = ActiveChild();
    if (!child)
        return;
    TrySilently([&] {
        if (child->Name() == QLatin1String("frmGraphs"))
            ui::Get<frmGraphs>().MSChart1.EditCopy();
        else if (ui::Control* control = ActiveControlOf(*child))
            QApplication::clipboard()->setText(ValueText(*control));
    });
}

// Paste decides by the focused control's name, so the chart pastes only when it has the focus or
// nothing in the graphs window has.
// Text that is not a grid leaves the chart as it was and is reported: the user asked for a paste.
void MDI::mnuEditPaste_Click() {
    ui::Form* child = ActiveChild();
    if (!child)
        return;
    ui::Control* control = nullptr;
    TrySilently([&] { control = ActiveControlOf(*child); });
    const bool chart =
        control ? control->Name() == QLatin1String("MSChart1") : child->Name() == QLatin1String("frmGraphs");
    if (chart)
        Step([] { ui::Get<frmGraphs>().MSChart1.EditPaste(); });
    else if (control)
        TrySilently([&] { SetValueText(*control, QApplication::clipboard()->text()); });
}

void MDI::mnuEditDelete_Click() {
    if (frmClient* client = LoadedWindow<frmClient>())
        (DebtPageChosen(*client) ? client->cmdPaymentsDelete : client->cmdDelete).Press();
}

// ---- View ----

void MDI::mnuViewFocusStyle_Click(int Index) {
    mnuViewFocusStyle[Index].SetChecked(true);
    mnuViewFocusStyle[1 - Index].SetChecked(false);
    RefreshClientLists(false);
    RefreshExplorerTree();
}

void MDI::mnuViewDebtClients_Click() {
    ToggleCheck(mnuViewDebtClients);
    RefreshClientLists(false);
    RefreshExplorerTree();
}

// Refills the client database's lists for its selected age tab, or for all clients.
void MDI::RefreshClientLists(bool allClients) {
    frmClient* client = LoadedWindow<frmClient>();
    if (!client || !client->ClientFormActive)
        return;
    client->LoadBothClientLists(allClients ? int16_t(0) : SelectedAgeTab(*client));
}

// Only the explorer's debts view follows the client switches.
void MDI::RefreshExplorerTree() {
    frmExplorerStyle* explorer = LoadedWindow<frmExplorerStyle>();
    if (!explorer || !explorer->ExplorerActive || !explorer->Option1(0).Value())
        return;
    Solvanto_Source::LoadExplorerTree(explorer->ClientTree, mnuViewDebtClients.Checked(), &ProgressBar1);
}

void MDI::mnuOptionsHide_Click() {
    ThreeD::BusyPointer();
    ui::Get<frmGraphs>().HideOptions();
    ThreeD::DefaultPointer();
}

void MDI::mnuOptionsShow_Click() {
    ThreeD::BusyPointer();
    ui::Get<frmGraphs>().ShowOptions();
    ThreeD::DefaultPointer();
}

// ---- Options ----

void MDI::mnuOptionsKillAll_Click() {
    ConfirmRemoval(QStringLiteral("Please Type in the Following Text exactly as written, to Confirm Removal "
                                  "of All Clients and Their Debts."),
                   true);
}

void MDI::mnuOptionsKillAllDebts_Click() {
    ConfirmRemoval(
        QStringLiteral(
            "Please Type in the Following Text exactly as written, to Confirm Removal of All Debts."),
        false);
}

// Nothing goes unless the user types the phrase exactly.
void MDI::ConfirmRemoval(const QString& firstLine, bool clientsToo) {
    QApplication::beep();
    const QString prompt = firstLine +
                           QStringLiteral("\r\n(This is to prevent the accidental removal of data.)"
                                          "\r\n\r\n'") +
                           RemovalPhrase + QLatin1Char('\'');
    if (ui::InputBox(prompt, QStringLiteral("WARNING, Operation Cannot be Un-done")) != RemovalPhrase)
        return;
    DoKillAllDebts();
    if (clientsToo)
        DoKillAllClients();
    ShowDataAsItNowIs();
}

// The client database and the explorer show the rows as the database now holds them.
void MDI::ShowDataAsItNowIs() {
    RefreshClientLists(true);
    RebuildExplorerView();
}

// Edits made to rows of the file set aside are dropped rather than saved into the restored one. The debt
// tracker and the graphs hold choices made from the old file (the actions ticked, the identifiers
// listed): they close, and show the restored rows when they are opened again.
void MDI::ShowReplacedDatabase() {
    if (frmClient* client = LoadedWindow<frmClient>())
        client->SetDataChanged(false);
    ShowDataAsItNowIs();
    ui::Unload<frmDebtors>();
    ui::Unload<frmSelectTemplates>();
    ui::Unload<frmGraphs>();
}

// Every view of the explorer may list rows that a removal took away: the one on show is built again.
void MDI::RebuildExplorerView() {
    frmExplorerStyle* explorer = LoadedWindow<frmExplorerStyle>();
    if (explorer && explorer->ExplorerActive)
        explorer->Option1_Click(explorer->ChosenView());
}

void MDI::DoKillAllClients() {
    RunRemoval(QStringLiteral("Removing Clients"), [](db::Database& database) {
        database.Execute(QStringLiteral("DELETE FROM ") + core::table::Contacts);
    });
}

void MDI::DoKillAllDebts() {
    RunRemoval(QStringLiteral("Removing Debts"), core::RemoveAllDebts);
}

void MDI::mnuOptionsNameFields_Click() {
    ui::Get<frmCorrectNameFields>().Show(ui::vbModal);
}

void MDI::mnuOptionsTemplates_Click() {
    ui::Get<frmTemplateSetup>().Show(ui::vbModal);
}

void MDI::mnuOptionsGraphs_Click() {
    ui::Get<frmGraphSetup>().Show(ui::vbModal);
}

void MDI::mnuBackupRestore_Click() {
    core::BackupOrRestore();
}

// The dialog may have changed the switches: the lists follow them even when nothing changed.
void MDI::mnuOptionsOptions_Click() {
    ui::Get<frmOptions>().Show(ui::vbModal);
    mnuViewFocusStyle_Click(mnuViewFocusStyle[0].Checked() ? 0 : 1);
    ZOrder();
}

// ---- Control Centers ----

void MDI::mnuWindowMain_Click() {
    OpenControlCentre<frmMain>(true);
}

void MDI::mnuWindowDatabase_Click() {
    OpenControlCentre<frmClient>(true);
}

void MDI::mnuControlExplorer_Click() {
    OpenControlCentre<frmExplorerStyle>(false);
}

void MDI::mnuWindowGraphs_Click() {
    OpenControlCentre<frmGraphs>(true);
}

// The picker while an action is ticked in it; otherwise straight to the debtor lists.
void MDI::mnuWindowTracker_Click() {
    frmSelectTemplates& picker = ui::Get<frmSelectTemplates>();
    if (picker.IsLoaded() && picker.cmdOK.Enabled()) {
        if (ui::ShowLoaded(picker)) {
            ui::DoEvents();
            picker.ZOrder();
        }
        return;
    }
    frmDebtors& debtors = ui::Get<frmDebtors>();
    if (ui::ShowLoaded(debtors))
        debtors.ZOrder();
}

// ---- Help ----

void MDI::mnuHelpHelp_Click() {
    ShowHelpPages(this, Solvanto_Source::HelpFile);
}

void MDI::mnuHelpXantala_Click() {
    ShowHelpPages(this, core::AppPath + QStringLiteral("Xantala.hlp"));
}

void MDI::mnuHelpMYOB_Click() {
    ShowHelpPages(this, core::AppPath + QStringLiteral("MYOB.hlp"));
}

void MDI::mnuHelpQuickStart_Click() {
    ThreeD::BusyPointer();
    WINDOWS::OpenInWordProcessor(Registry::GetSetting(QStringLiteral("GuideLoc")), this);
    ThreeD::DefaultPointer();
}

void MDI::mnuHelpTour_Click() {
    ui::Get<frmTour>().Show();
}

void MDI::mnuHelpABout_Click() {
    ui::Get<frmAbout1>().Show(ui::vbModal);
}
