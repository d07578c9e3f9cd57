// The client lists of both pages, their type-ahead and keys, and loading the chosen client.
#include "clients/ClientCommon.h"
#include "clients/frmClient.h"
#include "core/Columns.h"
#include "core/Contacts.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListHelpers.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <optional>

using platform::Step;

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
// As a key code 46 is Delete, but as a typed character it is a full stop, so this constant fits
// the KeyDown handlers and not the KeyPress ones.
constexpr int kDelete = 46;

bool FillwiseOn() {
    const core::Frame* frame = core::TheFrame();
    return frame && frame->AutoText();
}

// A debt entry's text: the word for an invoice and the number, cut to 30 characters with the dots
// always after a blank; a debt without a number says so.
QString DebtEntryText(const QString& debtText, const QString& invoiceNum) {
    if (invoiceNum.isEmpty())
        return QStringLiteral("No ") + debtText + QStringLiteral(" Number");
    const QString text = debtText + QLatin1Char(' ') + invoiceNum;
    if (text.size() <= 30)
        return text;
    // With the word Invoice and its blank taking 8 characters, a number of up to 22 fits. A longer
    // one keeps its first 22 and gains a blank and three dots, 34 characters in all, or 33 when
    // the cut already ends in a blank.
    const QString cut = text.left(30);
    return cut + (cut.endsWith(QLatin1Char(' ')) ? QStringLiteral("...") : QStringLiteral(" ..."));
}

} // namespace

void frmClient::wireLists() {
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value, since the loop variable is gone by the time a handler
        // runs.
        cboClient(i).Click = [this, i] { cboClient_Click(i); };
        cboClient(i).Change = [this, i] { cboClient_Change(i); };
        cboClient(i).GotFocus = [this, i] { cboClient_GotFocus(i); };
        cboClient(i).LostFocus = [this, i] { cboClient_LostFocus(i); };
        // The key is passed by reference so that the handler can set it to 0 and so swallow it.
        cboClient(i).KeyDown = [this, i](int& key, int shift) { cboClient_KeyDown(i, key, shift); };
        cboClient(i).KeyPress = [this, i](int& key) { cboClient_KeyPress(i, key); };
    }
    cboIdentifier.Change = [this] { cboIdentifier_Change(); };
    cboIdentifier.KeyDown = [this](int& key, int shift) { cboIdentifier_KeyDown(key, shift); };
    cboIdentifier.KeyPress = [this](int& key) { cboIdentifier_KeyPress(key); };
    lstDebts.Click = [this] { lstDebts_Click(); };
    lstDebts.DblClick = [this] { lstDebts_DblClick(); };
    lstDebts.ItemCheck = [this](int item) { lstDebts_ItemCheck(item); };
    lstDebts.MouseMove = [this](int, int, float, float) { lstDebts_MouseMove(); };
    lstTemplates.ItemCheck = [this](int item) { lstTemplates_ItemCheck(item); };
    lstTemplates.MouseMove = [this](int, int, float, float) { lstTemplates_MouseMove(); };
}

// Emptying the lists drops their choice without a Click, and the fill chooses an entry only when there is
// one: with no client listed the pages would go on showing the client loaded before, rows that may be
// gone. Loading "no client" shows the empty pages instead.
void frmClient::LoadBothClientLists(int16_t AgeTab) {
    const core::Frame* frame = core::TheFrame();
    const bool onlyWithDebts = frame && frame->OnlyClientsWithDebts();
    Solvanto_Source::LoadClientList(cboClient(0), onlyWithDebts, PersonFocus(), FrameProgressBar(),
                                    cboClient(1), AgeTab);
    if (cboClient(0).ListIndex() == -1)
        cboClient_Click(0);
}

void frmClient::TabStrip1_Click() {
    Step([this] { ResetControls(false, this, false); });
    int16_t ageTab = 0;
    const bool read = Step([&] {
        const QString key =
            TabStrip1.SelectedItem() ? TabStrip1.SelectedItem()->Key() : QStringLiteral("All");
        // The first character of a tab's key is dropped and the rest read as a number, so a key of
        // T3 gives 3. No selected tab counts as All, which is 0. A key that cannot be converted
        // makes the step fail, and the lists are then left as they are.
        ageTab = key == QStringLiteral("All") ? 0 : vb::CInt(platform::Value(key.mid(1)));
    });
    if (read)
        Step([&] { LoadBothClientLists(ageTab); });
    // Stands outside the loading steps so that the strip can be used again even when one of them
    // failed.
    Step([this] { TabStrip1.SetEnabled(true); });
}

// ---- loading a client ----

// Brings the client database forward on the all-clients tab with the contact, and the debt when given,
// loaded. A combo or list runs Click only when its choice changes, so an entry that is chosen already is
// loaded again here: the caller wants what the database holds now.
void frmClient::ShowContactDebt(const QString& contactID, const QString& debtID) {
    // The tab is switched before the search, because a client left out of the lists by another tab
    // would not be found in them.
    TabStrip1.Tabs()(1).SetSelected(true);
    ui::ComboBox& clients = cboClient(0);
    const int clientEntry = Solvanto_Source::FindItemData(clients, contactID);
    // Compared before the choice is set, since afterwards the two would be equal for any client
    // found. A contact that is not listed gives -1, which clears the choice.
    const bool sameClient = clientEntry != -1 && clientEntry == clients.ListIndex();
    clients.SetListIndex(clientEntry);
    if (sameClient)
        cboClient_Click(0);
    Show();
    ZOrder();
    if (debtID.isEmpty() || clientEntry == -1)
        return;
    ui::DoEvents();
    // Choosing the client is what fills lstDebts, so the debt can be searched for only now.
    const int debtEntry = Solvanto_Source::FindItemData(lstDebts, debtID);
    const bool sameDebt = debtEntry != -1 && debtEntry == lstDebts.ListIndex();
    lstDebts.SetListIndex(debtEntry);
    if (sameDebt)
        lstDebts_Click();
    ZOrder();
}

// Loads the chosen client into the page that belongs to the list: debts for 0, the client's own
// data for 1. Through MirrorChoice the other list moves to the same entry and its own Click loads
// the other page, so one choice brings both pages up to date.
void frmClient::cboClient_Click(int Index) {
    if (cboClient(Index).ListIndex() == -1) {
        // With no client chosen the client page has no row to save or delete either.
        Step([this] {
            ResetControls(false, this, false);
            lstDebts.SetEnabled(false);
            cmdSaveNew.SetEnabled(false);
            cmdDelete.SetEnabled(false);
            TabStrip1.SetEnabled(true);
        });
        return;
    }
    ThreeD::BusyPointer();
    Step([&] { MirrorChoice(Index); });
    std::optional<core::UserDb> database;
    int32_t key = 0;
    // If the key or the database cannot be had, opened stays false: the controls are still reset,
    // but no page is loaded.
    const bool opened = Step([&] {
        key = ClientKey(Index);
        database.emplace();
    });
    // Raised only after MirrorChoice, because the other list's Click runs this same method and
    // lowers the flag at its end. Raised earlier, it would be down again while this page's boxes
    // and ticks are filled.
    core::IgnoreChange = true;
    Step([this] { ResetControls(true, this, false); });
    if (opened)
        Step([&] { Index == 0 ? LoadDebtPage(**database, key) : LoadClientPage(**database, key); });
    core::IgnoreChange = false;
    SetDataChanged(false);
    ThreeD::DefaultPointer();
}

void frmClient::MirrorChoice(int Index) {
    // The two lists are matched by position, so they must hold the same clients in the same order.
    // If list 0 moves to 4, list 1 is set to 4; its Click comes back here, finds list 0 at 4
    // already and stops, which ends the recursion.
    ui::ComboBox& other = cboClient(1 - Index);
    const int position = cboClient(Index).ListIndex();
    if (position < other.ListCount() && other.ListIndex() != position)
        other.SetListIndex(position);
}

void frmClient::LoadDebtPage(db::Database& database, int32_t key) {
    Step([&] {
        auto rows = core::OpenQuery(database, QStringLiteral("qGetAllDebts"), {{QStringLiteral("Who"), key}});
        lstDebts.Clear();
        if (rows->EOF_()) {
            ResetControls(false, this, false);
            lstDebts.AddItem(QStringLiteral("No Outstanding Debts"));
            // The placeholder carries -1 in place of a debt's key, and the list is disabled so
            // that it cannot be picked as a debt.
            lstDebts.SetItemData(lstDebts.NewIndex(), -1);
            lstDebts.SetEnabled(false);
            cmdPaymentsNew.SetEnabled(true);
            TabStrip1.SetEnabled(true);
            // Leaves only this step: the total owed and the client's notes are still shown for a
            // client without debts.
            return;
        }
        ResetControls(true, this, false);
        const QString debtText = Registry::GetSetting(QStringLiteral("DebtText"), QString());
        for (; !rows->EOF_(); rows->MoveNext())
            AddDebtEntry(*rows, debtText);
        lstDebts.SetEnabled(true);
        // A list runs Click only when its choice changes. Going to -1 first makes 0 a change in
        // any case, so lstDebts_Click runs and loads the first debt.
        lstDebts.SetListIndex(-1);
        lstDebts.SetListIndex(0);
    });
    Step([&] { ShowTotalOwed(database, key); });
    Step([&] {
        auto contact = core::OpenContact(database, key);
        // Comes after the debts because choosing one resets the controls. For a client without
        // debts, this is where the notes reach the box on this page.
        if (!contact->EOF_() && SettingIsTrue(QStringLiteral("NotesContact"), QStringLiteral("True")))
            txtDescription.SetText(Solvanto_Source::TrimNull(contact->Field(core::col::Notes)));
    });
}

void frmClient::AddDebtEntry(const db::Recordset& row, const QString& debtText) {
    const QString number = Solvanto_Source::TrimNull(row.Field(core::col::InvoiceNum));
    lstDebts.AddItem(DebtEntryText(debtText, number));
    const int at = lstDebts.NewIndex();
    // The debt's ID travels with the entry, so ShowContactDebt can find a debt by key although the
    // shown number may be shortened or absent.
    lstDebts.SetItemData(at, vb::CLng(row.Field(core::col::ID)));
    const platform::Value paid = row.Field(core::col::Paid);
    // A null paid field counts as unpaid. The tick survives because cboClient_Click holds
    // IgnoreChange up, which stops lstDebts_ItemCheck from reversing it.
    lstDebts.SetSelected(at, !paid.isNull() && paid.toBool());
}

void frmClient::LoadClientPage(db::Database& database, int32_t key) {
    auto row = core::OpenContact(database, key);
    // The list can still name a client whose row is gone. The page is then emptied and the tab
    // strip enabled, so that the user can go on to another client.
    if (row->EOF_()) {
        msg::ShowMessage(QStringLiteral("Cannot Find Client"), ui::vbCritical, core::AppTitle);
        ResetControls(false, this, false);
        TabStrip1.SetEnabled(true);
        return;
    }
    ResetControls(true, this, false);
    // The order matters for Dear: txtFirstName_Change copies the first name into it, so the stored
    // Dear is set last to replace that copy.
    const std::pair<ui::TextBox*, const QString&> fields[] = {
        {&txtFirstName, core::col::FirstName},   {&txtLastName, core::col::LastName},
        {&txtAddress, core::col::Address},       {&txtCity, core::col::City},
        {&txtState, core::col::StateOrProvince}, {&txtPostCode, core::col::PostalCode},
        {&txtCountry, core::col::Country},       {&txtCompany, core::col::CompanyName},
        {&txtTitle, core::col::Title},           {&txtPhone, core::col::WorkPhone},
        {&txtFax, core::col::FaxNumber},         {&txtDear, core::col::Dear},
    };
    for (const auto& [box, field] : fields)
        Step([&] { box->SetText(Solvanto_Source::TrimNull(row->Field(field))); });
    Step([&] { txtNextContactDate.SetText(vb::Format(row->Field(core::col::NextDate), "Short Date")); });
    Step([&] { cboIdentifier.SetText(Solvanto_Source::TrimNull(row->Field(core::col::Identifier))); });
    cmdDelete.SetEnabled(true);
    // Switched on after the boxes are filled, because txtFirstName_Change judges the three names
    // as they stand and may have run while some were still empty.
    cmdSaveNew.SetEnabled(true);
    Step([&] {
        if (SettingIsTrue(QStringLiteral("NotesContact"), QStringLiteral("True")))
            txtDescription.SetText(Solvanto_Source::TrimNull(row->Field(core::col::Notes)));
    });
}

// ---- typing and keys ----

void frmClient::OfferAutoComplete(ui::ComboBox& combo, bool select) {
    // Callers pass false while the user is typing and true once the entry is finished, by Enter or
    // by leaving the box.
    if (FillwiseOn())
        WINDOWS::ComboAutoComplete(combo, select);
}

void frmClient::cboClient_Change(int Index) {
    if (core::IgnoreChange)
        return;
    // Completing the text and copying it to the other list both change a combo box and can raise
    // Change again. The flag stops those nested calls, which would otherwise copy the text back
    // and forth.
    core::IgnoreChange = true;
    Step([&] { OfferAutoComplete(cboClient(Index), false); });
    Step([&] { cboClient(1 - Index).SetText(cboClient(Index).Text()); });
    // Typed text no longer stands for the client that was loaded, so the controls are reset until
    // a Click loads one.
    Step([this] { ResetControls(false, this, false); });
    core::IgnoreChange = false;
}

void frmClient::cboClient_GotFocus(int Index) {
    ui::DoEvents();
    // Unsaved edits are asked about on entering the box, before typing or a new choice can replace
    // the client they belong to.
    AskSaveChanges(false, false);
    ui::ComboBox& combo = cboClient(Index);
    // The whole text is selected, so the first character typed replaces the old name.
    combo.SetSelStart(0);
    combo.SetSelLength(int(combo.Text().size()));
}

void frmClient::cboClient_LostFocus(int Index) {
    OfferAutoComplete(cboClient(Index), true);
}

void frmClient::cboClient_KeyDown(int Index, int& KeyCode, int Shift) {
    core::IgnoreChange = false;
    ui::ComboBox& combo = cboClient(Index);
    if (KeyCode == kBackspace || KeyCode == kDelete) {
        // While the flag is up cboClient_Change returns at once, so the text removed here is not
        // completed straight back.
        core::IgnoreChange = true;
        if (combo.SelLength() > 0) {
            Step([&] { combo.SetSelText(QString()); });
            // The selection is already removed, so the key is swallowed; passed on, it would
            // delete one more character.
            KeyCode = 0;
        }
        ui::DoEvents();
    } else if (KeyCode == kEnter && Shift == 0) {
        // cboClient_KeyPress takes its key by reference, so it gets a copy and the caller's
        // KeyCode stays as it was.
        int enter = kEnter;
        cboClient_KeyPress(Index, enter);
    }
}

void frmClient::cboClient_KeyPress(int Index, int& KeyAscii) {
    // Lowered for every typed character, so that the Change which follows may complete the text.
    // Enter raises it again, and it then stays up until the next key, which keeps the final
    // completion from being handled as typing.
    core::IgnoreChange = false;
    if (KeyAscii == kEnter) {
        core::IgnoreChange = true;
        ThreeD::BusyPointer();
        Step([&] { OfferAutoComplete(cboClient(Index), true); });
        ThreeD::DefaultPointer();
    }
}

void frmClient::cboIdentifier_Change() {
    if (core::IgnoreChange)
        return;
    core::IgnoreChange = true;
    Step([this] { OfferAutoComplete(cboIdentifier, false); });
    // The identifier is saved with the client page, so typing in it marks txtCompany as changed to
    // make the edit count as unsaved.
    txtCompany.SetDataChanged(true);
    core::IgnoreChange = false;
}

void frmClient::cboIdentifier_KeyDown(int& KeyCode, int Shift) {
    core::IgnoreChange = false;
    if (KeyCode == kBackspace || KeyCode == kDelete) {
        // Follows the client lists' rule for deleting: the flag keeps the removed text from being
        // completed again, and a deleted selection uses up the key.
        core::IgnoreChange = true;
        if (cboIdentifier.SelLength() > 0) {
            Step([this] { cboIdentifier.SetSelText(QString()); });
            KeyCode = 0;
        }
        ui::DoEvents();
    } else if (KeyCode == kEnter && Shift == 0) {
        int enter = kEnter;
        cboIdentifier_KeyPress(enter);
    }
}

void frmClient::cboIdentifier_KeyPress(int& KeyAscii) {
    core::IgnoreChange = false;
    if (KeyAscii == kEnter) {
        // The flag goes up before the completion, so the Change it causes neither completes again
        // nor marks the page as edited. It stays up until the next key lowers it.
        core::IgnoreChange = true;
        Step([this] { OfferAutoComplete(cboIdentifier, true); });
    }
}
