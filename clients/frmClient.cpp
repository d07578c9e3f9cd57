// The client database window: its controls, opening and closing, page switching, the reset of its
// controls, the pending-changes guard, the age tabs and the total owed.
#include "clients/frmClient.h"
#include "clients/ClientCommon.h"
#include "core/Columns.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Recalc.h"
#include "core/Registry.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Look.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"

using platform::Step;
using platform::TrySilently;

namespace {

// Creates a label at the given place on a page.
std::unique_ptr<ui::Label> MakeLabel(QWidget* page, const QString& caption, double left, double top,
                                     double width) {
    auto label = std::make_unique<ui::Label>(page, caption);
    label->Move(left, top, width, 225);
    return label;
}

} // namespace

// Members are built in the order the header declares them, not the order written here, so the two
// picture boxes must stay declared above the controls that are handed their container(). The body
// names and places the controls before wire() gives them handlers.
frmClient::frmClient()
    : ui::Form(QStringLiteral("frmClient"), Kind::MdiChild), TabStrip1(this),
      option0_(this, QStringLiteral("&Debt Details"), 1),
      option1_(this, QStringLiteral("C&lient Details"), 1), picture0_(this), picture1_(this),
      cboClient0_(picture0_.container(), ui::vbComboDropdown, true),
      cboClient1_(picture1_.container(), ui::vbComboDropdown, true), cmdChangeDate0_(picture0_.container()),
      cmdChangeDate1_(picture0_.container()), cmdCancel0_(picture0_.container(), QStringLiteral("&Cancel")),
      cmdCancel1_(picture1_.container(), QStringLiteral("&Cancel")),
      Label1(picture0_.container(), QStringLiteral("Client Name")),
      Label23(picture0_.container(), QStringLiteral("Next Contact Date")),
      txtNextContactDate(picture0_.container()),
      Label2(picture0_.container(), QStringLiteral("Invoice Numbers")),
      lstDebts(picture0_.container(), ui::vbListBoxCheckbox, true),
      Label3(picture0_.container(), QStringLiteral("Contact Notes")),
      txtDescription(picture0_.container(), true),
      Label6(picture0_.container(), QStringLiteral("Total Sum Due")), txtDebtAmount(picture0_.container()),
      Label5(picture0_.container(), QStringLiteral("Amount Paid")), txtPaid(picture0_.container()),
      Label4(picture0_.container(), QStringLiteral("Amount Due")), txtDue(picture0_.container()),
      Label21(picture0_.container(), QStringLiteral("Invoice Date")), txtInvoiceDate(picture0_.container()),
      Label22(picture0_.container(), QStringLiteral("Actions that have been taken")),
      lstTemplates(picture0_.container(), ui::vbListBoxCheckbox),
      lblTotal(picture0_.container(), QStringLiteral("Total Amount Owed is ")),
      cmdPaymentsSave(picture0_.container(), QStringLiteral("&Save")),
      cmdPaymentsDelete(picture0_.container(), QStringLiteral("D&elete")),
      cmdPaymentsNew(picture0_.container(), QStringLiteral("&New")), txtFirstName(picture1_.container()),
      txtLastName(picture1_.container()), txtDear(picture1_.container()), txtTitle(picture1_.container()),
      txtAddress(picture1_.container(), true), txtCompany(picture1_.container()),
      txtCountry(picture1_.container()), txtPhone(picture1_.container()), txtCity(picture1_.container()),
      txtState(picture1_.container()), txtPostCode(picture1_.container()),
      cboIdentifier(picture1_.container(), ui::vbComboDropdown, true), txtFax(picture1_.container()),
      cmdNew(picture1_.container(), QStringLiteral("&New")),
      cmdSaveNew(picture1_.container(), QStringLiteral("&Save")),
      cmdDelete(picture1_.container(), QStringLiteral("&Delete")) {
    SetCaption(QStringLiteral("Client Database"));
    SetWidth(9480);
    SetHeight(5625);
    // Without mouse tracking Qt reports moves only while a button is held, and the status text
    // would not clear as the pointer passes.
    setMouseTracking(true);
    TabStrip1.Move(0, 0, 9480, 5625);
    option0_.SetName(QStringLiteral("Option1"));
    option0_.SetIndex(0);
    option1_.SetName(QStringLiteral("Option1"));
    option1_.SetIndex(1);
    option0_.Move(0, 0, 2535, 375);
    option1_.Move(0, 0, 2595, 375);
    option0_.SetToolTipText(QStringLiteral("Debt & Payment Details"));
    option1_.SetToolTipText(QStringLiteral("Add \\ Edit \\ Delete Client(s)"));
    option0_.SetVisible(false);
    picture0_.SetBorderStyle(0);
    picture1_.SetBorderStyle(0);
    picture0_.Move(0, 0, 8865, 4035);
    picture1_.Move(0, 0, 8835, 3615);
    // Both pages start hidden; Option1_Click shows the chosen one.
    picture0_.SetVisible(false);
    picture1_.SetVisible(false);
    layOutDebtPage();
    layOutClientPage();
    // Chosen before wire() sets the Click handlers, so Option1_Click does not run on a half-built
    // window.
    option0_.SetValue(true);
    wire();
    wireLists();
    wireMoney();
}

void frmClient::layOutDebtPage() {
    cboClient0_.SetName(QStringLiteral("cboClient"));
    cboClient0_.SetIndex(0);
    Label1.Move(180, 60, 2595, 225);
    cboClient0_.Move(120, 300, 2655, 315);
    Label23.Move(180, 675, 2595, 225);
    txtNextContactDate.Move(120, 900, 2055, 285);
    // Index 1 belongs to the next contact date and index 0 to the invoice date. Either button
    // starts 45 units right of its box, here 120 + 2055 + 45 = 2220.
    cmdChangeDate1_.Move(2220, 900, 555, 285);
    Label2.Move(180, 1290, 2595, 225);
    lstDebts.Move(120, 1500, 2655, 2475);
    Label3.Move(3060, 60, 5595, 225);
    txtDescription.Move(3000, 300, 5655, 885);
    txtDescription.SetScrollBars(2);
    txtDescription.SetBackColor(kGrey);
    Label6.Move(3060, 1290, 2295, 225);
    txtDebtAmount.Move(3000, 1500, 2355, 285);
    Label5.Move(3060, 1890, 2295, 225);
    txtPaid.Move(3000, 2100, 2355, 285);
    txtPaid.SetBackColor(kWhite);
    txtPaid.SetForeColor(kDarkGrey);
    Label4.Move(3060, 2490, 2295, 225);
    txtDue.Move(3000, 2700, 2355, 285);
    // The amount due is shown, not typed. ResetControl keeps the light grey for this box while it
    // is enabled.
    txtDue.SetLocked(true);
    txtDue.SetBackColor(kLightGrey);
    Label21.Move(5640, 1290, 2415, 225);
    txtInvoiceDate.Move(5580, 1500, 2475, 285);
    cmdChangeDate0_.Move(8100, 1500, 555, 285);
    for (int i = 0; i < 2; ++i) {
        cmdChangeDate(i).SetName(QStringLiteral("cmdChangeDate"));
        cmdChangeDate(i).SetIndex(i);
        cmdChangeDate(i).SetToolTipText(QStringLiteral("Change The Invoice Date"));
        cmdChangeDate(i).SetCaption(QStringLiteral("..."));
    }
    Label22.Move(5640, 1860, 3015, 225);
    lstTemplates.Move(5580, 2100, 3075, 1545);
    lstTemplates.SetBackColor(kLightGrey);
    lblTotal.Move(5580, 3720, 3075, 255);
    lblTotal.SetBorderStyle(1);
    lblTotal.SetAlignment(ui::vbCenter);
    lblTotal.SetBackColor(kWhite);
    // Whatever the total, it shows whole inside the box beside the actions list.
    ui::KeepBox(lblTotal.label());
    cmdPaymentsSave.Move(3000, 3120, 1155, 375);
    cmdPaymentsDelete.Move(4200, 3120, 1155, 375);
    cmdPaymentsNew.Move(3000, 3600, 1155, 375);
    cmdCancel0_.Move(4200, 3600, 1155, 375);
    cmdCancel0_.SetCancel(true);
}

void frmClient::layOutClientPage() {
    QWidget* page = picture1_.container();
    cboClient1_.SetName(QStringLiteral("cboClient"));
    cboClient1_.SetIndex(1);
    struct Place {
        const char* caption;
        ui::Control* box;
        double left, top, width, height;
    };
    const Place places[] = {
        {"Search Name", &cboClient1_, 180, 300, 2895, 315},
        {"First Name", &txtFirstName, 180, 960, 2895, 315},
        {"Last Name", &txtLastName, 180, 1620, 2895, 315},
        {"Dear", &txtDear, 180, 2280, 2895, 315},
        {"Title", &txtTitle, 180, 2940, 2895, 315},
        {"Address", &txtAddress, 3180, 300, 2895, 975},
        {"Company", &txtCompany, 3180, 1620, 2895, 315},
        {"Country", &txtCountry, 3180, 2280, 2895, 315},
        {"Phone Number", &txtPhone, 3180, 2940, 2895, 315},
        {"City", &txtCity, 6180, 300, 1155, 315},
        {"State", &txtState, 6180, 960, 1155, 315},
        {"Post Code", &txtPostCode, 6180, 1620, 1155, 315},
        {"Identifier", &cboIdentifier, 6180, 2280, 1155, 315},
        {"Fax Number", &txtFax, 6180, 2940, 2550, 315},
    };
    for (const Place& p : places) {
        p.box->Move(p.left, p.top, p.width, p.height);
        // A caption stands 240 above its box and 60 further right. First Name at 180, 960 gets a
        // label at 240, 720, whose height of 225 ends at 945, 15 short of the box. clientLabels
        // owns the labels, so they last as long as the window.
        clientLabels.push_back(
            MakeLabel(page, QString::fromLatin1(p.caption), p.left + 60, p.top - 240, p.width));
    }
    cmdNew.Move(7450, 300, 1275, 315);
    cmdSaveNew.Move(7450, 960, 1275, 315);
    cmdDelete.Move(7450, 1620, 1275, 315);
    cmdCancel1_.Move(7450, 2280, 1275, 315);
    // ResetControl passes over these two buttons, so a reset neither enables nor disables them;
    // code that needs a change must make it by name.
    cmdSaveNew.SetEnabled(false);
    cmdDelete.SetEnabled(false);
    for (int i = 0; i < 2; ++i) {
        cmdCancel(i).SetName(QStringLiteral("cmdCancel"));
        cmdCancel(i).SetIndex(i);
    }
}

void frmClient::wire() {
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value, so each handler keeps its own page number after the loop
        // variable is gone.
        Option1(i).Click = [this, i] { Option1_Click(i); };
        Option1(i).MouseMove = [this, i](int, int, float, float) { Option1_MouseMove(i); };
        Option1(i).BeforeClick = [this, i] { Option1_BeforeClick(i); };
        // Clears the tooltip text that Option1_MouseMove put in the status line once the pointer
        // is over a page.
        Picture1(i).MouseMove = [](int, int, float, float) { Solvanto_Source::SetStatusText(QString()); };
        cmdCancel(i).Click = [this, i] { cmdCancel_Click(i); };
        cmdChangeDate(i).Click = [this, i] { cmdChangeDate_Click(i); };
    }
    TabStrip1.BeforeClick = [this](int& cancel) { TabStrip1_BeforeClick(cancel); };
    TabStrip1.Click = [this] { TabStrip1_Click(); };
    cmdPaymentsNew.Click = [this] { cmdPaymentsNew_Click(); };
    cmdPaymentsSave.Click = [this] { cmdPaymentsSave_Click(); };
    cmdPaymentsDelete.Click = [this] { cmdPaymentsDelete_Click(); };
    cmdNew.Click = [this] { cmdNew_Click(); };
    cmdSaveNew.Click = [this] { cmdSaveNew_Click(); };
    cmdDelete.Click = [this] { cmdDelete_Click(); };
    // First name, last name and company share one handler; they are the three parts
    // ClientEntryText builds a list entry from.
    txtFirstName.Change = [this] { txtFirstName_Change(); };
    txtLastName.Change = [this] { txtFirstName_Change(); };
    txtCompany.Change = [this] { txtFirstName_Change(); };
}

// ---- opening and closing ----

void frmClient::Form_Load() {
    Solvanto_Source::LimitToColumns(core::table::Contacts, ClientBoxes());
    OpenWindow();
}

void frmClient::OpenWindow() {
    Step(
        [this] { TabStrip1.SetVisible(SettingIsTrue(QStringLiteral("Advanced"), QStringLiteral("False"))); });
    Step([this] { BuildAgeTabs(); });
    // Disables and empties the text boxes and check lists, so it has to come before the loads
    // below; run after them it would wipe the client just loaded.
    Step([this] { ResetControls(false, this, false); });
    // Runs before the client lists are read, so what they load comes from the database as it
    // stands after the recalculation.
    Step([] { Solvanto_Source::RecalculateDatabase(); });
    Step([this] { Solvanto_Source::LoadIdentifierList(cboIdentifier, FrameProgressBar()); });
    Step([this] { LoadBothClientLists(0); });
    Step([this] {
        // With the setting at Invoice, the captions read Invoice Numbers and Invoice Date, the
        // same as those the constructor gave.
        const QString debtText = Registry::GetSetting(QStringLiteral("DebtText"), QString());
        Label2.SetCaption(debtText + QStringLiteral(" Numbers"));
        Label21.SetCaption(debtText + QStringLiteral(" Date"));
    });
    Step([this] {
        // Centring needs the frame's window and is left out when there is no frame; the two calls
        // after it run either way.
        if (core::Frame* frame = core::TheFrame())
            ThreeD::CenterInParent(frame->Window(), *this);
        WINDOWS::SaveRestoreFormPosition(*this, false);
        Solvanto_Source::CenterChild(*this);
    });
    Step([this] { Option1(0).SetValue(true); });
    ClientFormActive = true;
}

namespace {

// The frame's removal entries belong to this window: shown while it is active.
void ShowRemovalMenus(bool shown) {
    // Without a frame there is no menu to change. Form_Unload calls this function directly, so
    // closing hides the removal entries but does not touch Find and New.
    if (core::Frame* frame = core::TheFrame())
        for (auto item : {core::FrameMenu::OptionsKillAll, core::FrameMenu::OptionsKillAllDebts,
                          core::FrameMenu::OptionsSep2})
            frame->MenuItem(item).SetVisible(shown);
}

// Find and New stay in the menu and are only enabled or disabled, while the removal entries appear
// and disappear.
void ShowClientMenus(bool active) {
    if (core::Frame* frame = core::TheFrame()) {
        frame->MenuItem(core::FrameMenu::OptionsFind).SetEnabled(active);
        frame->MenuItem(core::FrameMenu::FileNew).SetEnabled(active);
    }
    ShowRemovalMenus(active);
}

} // namespace

// Activation brings the window back to the debt page, even when the client page was chosen. LayOut
// runs before the chosen debt is reloaded and again after the page choice may have changed, with
// DoEvents letting pending events run in between.
void frmClient::Form_Activate() {
    Step([] { ShowClientMenus(true); });
    SetTag(QStringLiteral("Do"));
    Step([this] { LayOut(); });
    // Reloading the chosen debt refreshes it after other windows changed it; coming back to the
    // window must not throw away edits that are not saved yet.
    Step([this] {
        // With the debt list disabled, the debt page hidden or the client page chosen, there is no
        // debt on show to refresh. The assert states the rule that listed debts belong to the
        // client chosen in the debt page's combo.
        if (lstDebts.Enabled() && Option1(0).Value() && Picture1(0).Visible() && !IsDataChanged()) {
            assert(cboClient(0).ListIndex() != -1 && "debts listed without their client");
            lstDebts_Click();
        }
    });
    ui::DoEvents();
    Step([this] {
        if (Option1(1).Value())
            Option1(0).SetValue(true);
    });
    Step([this] { LayOut(); });
    ui::DoEvents();
}

void frmClient::Form_Deactivate() {
    Step([] { ShowClientMenus(false); });
    SetTag(QStringLiteral("Don't"));
}

// The question comes before anything is undone, so a Cancel answer leaves the window open with its
// menus and ClientFormActive as they were. After No, AskSaveChanges returns false and the closing
// goes on.
void frmClient::Form_Unload(int& cancel) {
    if (AskSaveChanges(true, false)) {
        cancel = 1;
        return;
    }
    Step([this] { WINDOWS::SaveRestoreFormPosition(*this, true); });
    Step([] { ShowRemovalMenus(false); });
    ClientFormActive = false;
    Step([this] { Solvanto_Source::HideForm(*this); });
}

// Qt reports focus through this event. The base class call has to stay, or the form loses its own
// focus handling.
void frmClient::focusInEvent(QFocusEvent* e) {
    Form_GotFocus();
    ui::Form::focusInEvent(e);
}

void frmClient::Form_GotFocus() {
    SetTag(QStringLiteral("Do"));
}

void frmClient::Form_MouseMove() {
    Solvanto_Source::SetStatusText(QString());
}

// ---- pages ----

void frmClient::Option1_Click(int Index) {
    TrySilently([&] {
        // The constructor hides the debt page's button, so until both buttons are visible a choice
        // of page changes nothing here.
        if (!Option1(0).Visible() || !Option1(1).Visible())
            return;
        // Both pages are hidden first, so the two are not shown on top of each other during the
        // switch.
        Picture1(0).SetVisible(false);
        Picture1(1).SetVisible(false);
        Picture1(Index).SetVisible(true);
        Picture1(Index).SetFocus();
        ui::DoEvents();
        // The reset empties the text boxes of the whole window, so it must come before
        // cboClient_Click loads the page; the other way round it would clear the loaded client.
        if (Index == 1)
            ResetClientPage();
        ui::DoEvents();
        cboClient_Click(Index);
        // ResetControls(false, ...) disables the age tabs; a completed page switch makes them
        // usable again.
        TabStrip1.SetEnabled(true);
    });
}

// Hovering over a page button already saves pending edits. This runs on each move of the mouse, so
// it relies on AskSaveChanges to ignore nested calls and not to repeat a refused save. DoEvents
// lets the status text appear before the save starts.
void frmClient::Option1_MouseMove(int Index) {
    Solvanto_Source::SetStatusText(Option1(Index).ToolTipText());
    ui::DoEvents();
    saveBeforeSwitching();
}

// The switch reloads the page, which would drop its edits; the mouse on its way to the button has saved them,
// and a press by the keys (or a click that came without that move) saves them as it does.
void frmClient::Option1_BeforeClick(int Index) {
    (void)Index;
    saveBeforeSwitching();
}

// Tests the client page's combo whichever page is showing. With no client chosen there, ListIndex
// is -1 and pending edits are left alone.
void frmClient::saveBeforeSwitching() {
    if (cboClient(1).ListIndex() != -1)
        AskSaveChanges(false, true);
}

int frmClient::PageIndex() {
    return Option1(1).Value() ? 1 : 0;
}

// The item data of an entry holds the client's key, not its position. RequireChoice raises on -1
// first, so ItemData is not asked for an entry that does not exist. DebtKey works the same way on
// the debt list.
int32_t frmClient::ClientKey(int Index) {
    ui::ComboBox& combo = cboClient(Index);
    return combo.ItemData(RequireChoice(combo.ListIndex()));
}

int32_t frmClient::DebtKey() {
    return lstDebts.ItemData(RequireChoice(lstDebts.ListIndex()));
}

// ---- resetting and changed state ----

void frmClient::ResetControls(bool Enabled, QWidget* Container, bool KeepLists) {
    (void)Container; // every control of the window is reset, whichever container the caller names
    for (ui::Control* control : ui::ControlsIn(this))
        Step([&] { ResetControl(*control, Enabled, KeepLists); });
}

// The branches go by control type and the first match wins. The two client combos and the page
// buttons match none, so the chosen client and page survive a reset.
void frmClient::ResetControl(ui::Control& control, bool Enabled, bool KeepLists) {
    if (auto* box = dynamic_cast<ui::TextBox*>(&control)) {
        box->SetEnabled(Enabled);
        // The next contact date keeps its text, though it is enabled, coloured and marked
        // unchanged like the other boxes.
        if (box != &txtNextContactDate)
            box->SetText(QString());
        box->SetBackColor(Enabled ? (box == &txtDue ? kLightGrey : kWhite) : kGrey);
        // Cleared after the text is emptied, so the reset itself cannot count as an edit in
        // IsDataChanged.
        box->SetDataChanged(false);
    } else if (auto* label = dynamic_cast<ui::Label*>(&control)) {
        // The headings above the client combo and the debt list keep their state through a reset.
        if (label == &Label1 || label == &Label2)
            return;
        label->SetEnabled(Enabled);
        // Only a disabling reset puts the total back to zero; an enabling one leaves the figure
        // from ShowTotalOwed in place.
        if (!Enabled && label == &lblTotal)
            lblTotal.SetCaption(QStringLiteral("Total Amount Owed is ") + CurrencyText(platform::Currency{}));
    } else if (auto* picture = dynamic_cast<ui::PictureBox*>(&control)) {
        // A page stays enabled whatever the flag says, since disabling a parent widget in Qt
        // disables its children too, including the client combos that a reset leaves alone.
        picture->SetEnabled(true);
    } else if (auto* list = dynamic_cast<ui::ListBox*>(&control)) {
        list->SetEnabled(Enabled);
        // Lists are emptied only when disabling with KeepLists false, as OpenWindow does. When
        // enabling, KeepLists has no effect and the entries stay.
        if (!Enabled && !KeepLists)
            list->Clear();
    } else if (&control == &cboIdentifier) {
        cboIdentifier.SetEnabled(Enabled);
        // Drops the choice in both cases but keeps the loaded identifiers, so the list need not be
        // read again.
        cboIdentifier.SetListIndex(-1);
        cboIdentifier.SetBackColor(Enabled ? kWhite : kGrey);
    } else if (auto* button = dynamic_cast<ui::CommandButton*>(&control)) {
        // The client page's buttons and both Cancel buttons keep their state. The flag reaches the
        // date buttons and the debt page's Save, Delete and New.
        if (button != &cmdNew && button != &cmdDelete && button != &cmdSaveNew && button != &cmdCancel0_ &&
            button != &cmdCancel1_)
            button->SetEnabled(Enabled);
    } else if (&control == &TabStrip1) {
        TabStrip1.SetEnabled(Enabled);
    }
}

// Despite the container passed, this empties and enables the text boxes of the debt page as well.
// The check lists keep their entries, because the reset is an enabling one.
void frmClient::ResetClientPage() {
    ResetControls(true, Picture1(1).container(), false);
}

// Marks the text boxes of both pages at once. Passing false declares the present texts saved and
// arms the notes box for a new date stamp; passing true leaves the arming as it is.
void frmClient::SetDataChanged(bool Flag) {
    for (ui::Control* control : ui::ControlsIn(this))
        if (auto* box = dynamic_cast<ui::TextBox*>(control))
            box->SetDataChanged(Flag);
    if (!Flag)
        notesArmed_ = true;
}

// What the boxes hold now, to tell whether the user changed anything since a save was refused.
QString frmClient::BoxTexts() const {
    QString texts;
    // The null character after each text keeps neighbouring boxes apart: without it, ab followed
    // by c would compare equal to a followed by bc, and a real change could be missed.
    for (ui::Control* control : ui::ControlsIn(this))
        if (auto* box = dynamic_cast<ui::TextBox*>(control))
            texts += box->Text() + QChar(0);
    return texts;
}

// Looks only at text boxes, on both pages. A change in a list or combo counts only if some code
// marks a box, as SetDataChanged(true) does.
bool frmClient::IsDataChanged() const {
    for (ui::Control* control : ui::ControlsIn(this))
        if (auto* box = dynamic_cast<ui::TextBox*>(control); box && box->DataChanged())
            return true;
    return false;
}

// Returns true only when the window is closing and the user answers Cancel. Yes, or a silent call,
// saves the chosen page; No saves nothing and leaves the changed marks as they are; Cancel outside
// closing reloads the chosen debt. Without pending edits nothing is asked and the result is false.
bool frmClient::AskSaveChanges(bool Unloading, bool SaveWithoutAsking) {
    bool stay = false;
    // The message and the save can let other events in, such as a mouse move over a page button. A
    // nested call returns at once, so there is no second question or save on top of the first.
    if (inSavePrompt_)
        return stay;
    inSavePrompt_ = 1;
    // A silent save (the mouse passing over a list) whose check refused the boxes has told the user
    // once; it runs again only after the user changed a box.
    const bool refusedBefore =
        SaveWithoutAsking && !refusedSilentSave_.isNull() && refusedSilentSave_ == BoxTexts();
    if (IsDataChanged() && !refusedBefore) {
        // Starting from Yes lets a silent call take the same saving path as a confirmed one.
        int answer = ui::vbYes;
        if (!SaveWithoutAsking) {
            msg::ShowMessage(QStringLiteral("Save Changes?"), ui::vbYesNoCancel + ui::vbQuestion);
            // The answer is read from this shared variable straight after the message, before
            // another message can replace it.
            answer = core::MsgResult;
        }
        if (answer == ui::vbYes)
            Step([this] { Option1(0).Value() ? cmdPaymentsSave_Click() : cmdSaveNew_Click(); });
        else if (answer == ui::vbCancel && Unloading)
            stay = true;
        else if (answer == ui::vbCancel)
            Step([this] { lstDebts_Click(); });
        // A box still marked changed after a silent save means the save was refused, so the texts
        // are remembered. The next hover finds the same texts and skips the save; one more typed
        // letter makes them differ and it is tried again. A successful save or an asked question
        // sets the string back to null, meaning no refusal.
        refusedSilentSave_ = SaveWithoutAsking && IsDataChanged() ? BoxTexts() : QString();
    }
    inSavePrompt_ = 0;
    return stay;
}

// ---- age tabs and total ----

void frmClient::BuildAgeTabs() {
    Step([this] {
        ThreeD::BusyPointer();
        TabStrip1.Tabs().Clear();
    });
    Step([this] {
        // Added before the template tabs, so All comes first and is there even when the query
        // returns no rows.
        ui::Tab& all = TabStrip1.Tabs().Add(QStringLiteral("All"), QStringLiteral("All Clients"));
        all.SetToolTipText(QStringLiteral("All Clients"));
    });
    Step([this] {
        // The database is declared before the rows, so C++ releases the rows first and the
        // database after them when the step ends.
        core::UserDb database;
        auto rows = database->QueryDefs(QStringLiteral("qGetDefaultTemplates"))->OpenRecordset();
        // The key is the letter A and the row's ID, so a row with ID 7 gives the tab A7. The
        // caption is the day range of that row.
        for (; !rows->EOF_(); rows->MoveNext())
            TabStrip1.Tabs().Add(QStringLiteral("A") + QString::number(vb::CLng(rows->Field(core::col::ID))),
                                 TemplateRules::DayRangeText(*rows));
    });
}

// Runs the saved query with the client's key as Who. If no row comes back, the total is shown as
// zero in currency format. The tooltip holds the bare amount, the caption the amount with its lead
// text.
void frmClient::ShowTotalOwed(db::Database& Database, int32_t Who) {
    auto rows = core::OpenQuery(Database, QStringLiteral("qSumDebts"), {{QStringLiteral("Who"), Who}});
    const QString total = rows->EOF_() ? CurrencyText(platform::Currency{})
                                       : vb::Format(rows->Field(core::col::Sum), QStringLiteral("Currency"));
    lblTotal.SetToolTipText(total);
    lblTotal.SetCaption(QStringLiteral("Total Amount Owed Is ") + total);
}

// Asks about pending edits before the tab changes. Cancel is left as it came, so the answer
// decides what happens to the edits and not whether the tab changes.
void frmClient::TabStrip1_BeforeClick(int& Cancel) {
    (void)Cancel;
    AskSaveChanges(false, false);
}
