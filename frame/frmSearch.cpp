/*
 * Fills a drop-down with persons or companies, searches the database for contacts matching its
 * text and hands the chosen one to the client window. Keystrokes pass through KeyDown, KeyPress,
 * Change and KeyUp; KeyUp starts the timers, and Timer1_Timer runs SearchFor, which fills the list
 * that OK reads. Busy ties these handlers together: completion and deletion set it to hold
 * searches back, and KeyUp, a click or Timer2 clears it. The form's Tag picks the mode, so it has
 * to be set before activation.
 */
#include "frame/frmSearch.h"
#include "clients/frmClient.h"
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/ListHelpers.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "frame/MDI.h"
#include "platform/db/Db.h"
#include "platform/ui/Pointer.h"

namespace {

using platform::TrySilently;

// 8 is Backspace both as a key code and as a character, so KeyDown and KeyPress both test it. 46
// is Delete only as a key code; as a character it is the full stop.
constexpr int KeyBackspace = 8;
constexpr int KeyEnter = 13;
constexpr int KeyDelete = 46;
constexpr int KeyJ = 74;

const QString Hint = QStringLiteral("Simply type in the search critera into the search box") +
                     QString(41, ' ') +
                     QStringLiteral("The computer will automatically find the contacts for you.");

} // namespace

frmSearch::frmSearch()
    : Form(QStringLiteral("frmSearch")), Label1(this, QStringLiteral("Select The Search")),
      cboSearch(this, ui::vbComboDropdown, true), Label2(this, QStringLiteral("Contacts")),
      lstPersons(this, ui::vbListBoxStandard, true), Label3(this, Hint), cmdOK(this, QStringLiteral("&OK")),
      cmdCancel(this, QStringLiteral("&Cancel")), Timer1(this, 100, false), Timer2(this, 500, false) {
    SetFixedDialog();
    SetCaption(QStringLiteral("Search For Person's"));
    SetWidth(6480);
    SetHeight(3900);
    Label1.Move(120, 120, 3000, 255);
    cboSearch.Move(120, 400, 6120, 315);
    Label2.Move(120, 840, 3000, 255);
    lstPersons.Move(120, 1120, 3600, 1800);
    Label3.Move(3840, 1120, 2400, 1800);
    Label3.SetWordWrap(true);
    cmdOK.Move(3720, 3060, 1215, 375);
    cmdOK.SetDefault(true);
    cmdCancel.Move(5025, 3060, 1215, 375);
    cmdCancel.SetCancel(true);
    cboSearch.Change = [this] { cboSearch_Change(); };
    cboSearch.Click = [this] { cboSearch_Click(); };
    cboSearch.KeyDown = [this](int& key, int shift) { cboSearch_KeyDown(key, shift); };
    cboSearch.KeyPress = [this](int& key) { cboSearch_KeyPress(key); };
    cboSearch.KeyUp = [this](int&, int) { cboSearch_KeyUp(); };
    cboSearch.LostFocus = [this] { cboSearch_LostFocus(); };
    lstPersons.DblClick = [this] { cmdOK_Click(); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    Timer1.OnTimer = [this] { Timer1_Timer(); };
    Timer2.OnTimer = [this] { Timer2_Timer(); };
    ThreeD::CenterOnScreen(*this);
}

// Case does not matter, and any other tag, an empty one included, means person mode.
bool frmSearch::CompanyMode() const {
    return Tag().toUpper() == QLatin1String("COMPANY");
}

void frmSearch::Form_Load() {
    ui::DoEvents();
}

// The timers follow the controls, so the enabling at the end of Form_Activate also starts them and
// leads to a first search for the current text.
void frmSearch::EnableControls(bool Enabled) {
    for (ui::Control* control : ui::ControlsIn(this))
        TrySilently([&] { control->SetEnabled(Enabled); });
    Timer1.SetEnabled(Enabled);
    Timer2.SetEnabled(Enabled);
}

void frmSearch::Form_Activate() {
    if (Busy)
        return;
    Busy = true;
    EnableControls(false);
    ui::DoEvents();
    // An error while filling is swallowed so that the controls are still enabled again and Busy is
    // cleared.
    TrySilently([this] { FillSearchBox(); });
    EnableControls(true);
    ui::DoEvents();
    Busy = false;
    TrySilently([this] { cboSearch.SetFocus(); });
}

// Persons to look for in company mode's opposite: the box holds what the user searches by.
void frmSearch::FillSearchBox() {
    if (CompanyMode())
        Label1.SetCaption(QStringLiteral("Select the Company"));
    MDI& frame = ui::Get<MDI>();
    Solvanto_Source::LoadClientList(cboSearch, frame.mnuViewDebtClients.Checked(), !CompanyMode(),
                                    &frame.ProgressBar1);
}

void frmSearch::Timer1_Timer() {
    if (Busy)
        return;
    // Stopped before the query so that one pause in typing gives one search. While Busy is set,
    // the return above leaves the timers as they are, and a later tick can try again.
    Timer1.SetEnabled(false);
    Timer2.SetEnabled(false);
    TrySilently([this] { SearchFor(cboSearch.Text()); });
    // SearchFor resets the pointer only at its end; this covers a search that broke off with an
    // error.
    TrySilently(ThreeD::DefaultPointer);
}

void frmSearch::SearchFor(const QString& text) {
    ThreeD::BusyPointer();
    searched_ = text;
    core::UserDb database;
    auto query = database->QueryDefs(CompanyMode() ? QStringLiteral("qGetCompanyContacts")
                                                   : QStringLiteral("qTryContactName"));
    query->SetParameter(CompanyMode() ? QStringLiteral("Who") : QStringLiteral("name"), text);
    auto rows = query->OpenRecordset();
    lstPersons.Clear();
    for (; !rows->EOF_(); rows->MoveNext()) {
        const QString entry = CompanyMode() ? Solvanto_Source::TrimNull(rows->Field(core::col::FirstName)) +
                                                  QLatin1Char(' ') +
                                                  Solvanto_Source::TrimNull(rows->Field(core::col::LastName))
                                            : Solvanto_Source::TrimNull(rows->Field(core::col::CompanyName));
        // The contact's key goes along as item data, because OpenChosenInClientDatabase finds the
        // client by key and not by the text shown.
        Solvanto_Source::AddListItem(lstPersons, entry, rows->Field(core::col::ContactID).toLong());
    }
    if (lstPersons.ListCount() > 0)
        lstPersons.SetListIndex(0);
    ThreeD::DefaultPointer();
}

// Typing completes the text and empties the results; the search waits for a choice.
void frmSearch::cboSearch_Change() {
    if (Busy)
        return;
    // Stays set on return, so a Change raised by the completion itself is ignored and no search
    // starts on half-typed text until KeyUp, a click or Timer2 clears it.
    Busy = true;
    lstPersons.Clear();
    Timer1.SetEnabled(false);
    WINDOWS::ComboAutoComplete(cboSearch, false);
}

void frmSearch::cboSearch_Click() {
    // An earlier completion may have left Busy set, and the search would then return at once.
    Busy = false;
    Timer1_Timer();
}

void frmSearch::cboSearch_KeyDown(int& KeyCode, int Shift) {
    // Without Busy, the Change that follows a deletion would complete the text again and put back
    // what was just removed.
    if (KeyCode == KeyDelete || KeyCode == KeyBackspace) {
        Busy = true;
        ui::DoEvents();
    } else if (KeyCode == KeyJ && Shift == 0) {
        cboSearch_Click();
        Busy = false;
    }
}

void frmSearch::cboSearch_KeyPress(int& KeyAscii) {
    if (KeyAscii == KeyBackspace) {
        Busy = true;
        return;
    }
    if (KeyAscii != KeyEnter)
        return;
    ThreeD::BusyPointer();
    if (cboSearch.ListIndex() == -1) {
        // While this stays set, the Timer1_Timer call below returns at once, and the search waits
        // for the timers that KeyUp starts.
        Busy = true;
        WINDOWS::ComboAutoComplete(cboSearch, true);
    }
    Timer1_Timer();
    ThreeD::DefaultPointer();
}

// The user typed: the timers search (and complete) once typing pauses, so the results follow the text.
void frmSearch::cboSearch_KeyUp() {
    Busy = false;
    Timer1.SetEnabled(true);
    Timer2.SetEnabled(true);
}

void frmSearch::cboSearch_LostFocus() {
    if (lstPersons.ListCount() == 0)
        Timer1_Timer();
}

void frmSearch::Timer2_Timer() {
    // Change does nothing while Busy is set, so it is cleared first; Change then sets it again and
    // stops Timer1.
    Busy = false;
    if (cboSearch.ListIndex() == -1)
        cboSearch_Change();
}

void frmSearch::cmdOK_Click() {
    // Enter right after typing: the search that was about to run for the new text runs first.
    if (Timer1.Enabled() && cboSearch.Text() != searched_)
        Timer1_Timer();
    if (lstPersons.ListCount() > 0 && lstPersons.ListIndex() != -1)
        OpenChosenInClientDatabase();
    TrySilently([this] { Unload(); });
}

// Choosing no entry first makes the client load again even when it was the chosen one already.
void frmSearch::OpenChosenInClientDatabase() {
    const int32_t key = lstPersons.ItemData(lstPersons.ListIndex());
    frmClient& client = ui::Get<frmClient>();
    // Each step swallows its own errors, so a failed tab switch still leaves the lookup and the
    // message to run.
    TrySilently([&] {
        ui::Tab& all = client.TabStrip1.Tabs()(1);
        if (client.TabStrip1.SelectedItem() != &all)
            all.SetSelected(true);
    });
    ui::ComboBox& combo = client.cboClient(0);
    TrySilently([&] {
        combo.SetListIndex(-1);
        combo.SetListIndex(Solvanto_Source::FindItemData(combo, key));
    });
    TrySilently([&] {
        if (combo.ListIndex() == -1)
            msg::ShowMessage(
                QStringLiteral("Cannot Display Display Company or Person due to Company or Person "
                               "does not have a selected debt!"),
                ui::vbInformation, core::AppTitle);
    });
}

void frmSearch::cmdCancel_Click() {
    Unload();
}
