/*
 * Shows the program's settings on four tabbed pages and stores them in three places: named
 * settings, check marks in the main frame's menu, and one database row for the word processor's
 * path. The constructor builds the pages and then wires the handlers; Form_Load fills the controls
 * through LoadOptions and shows the first page. Apply and OK both go through SaveOptions, which
 * checks the path before it writes anything, while Cancel just closes. Loading and saving name the
 * keys separately, so a key or its meaning has to change in both.
 */
#include "options/frmOptions.h"
#include "core/Columns.h"
#include "core/Frame.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "core/Windows.h"
#include "options/frmDetails.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/shell/Files.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Modal.h"
#include <optional>

namespace {

using platform::Step;
using platform::Value;

using options::PageLeft;
constexpr int DebtTextLength = 15;

// A tick box's key: a non-zero number or "True" ticks it; "0", "False" or other text leaves it clear.
bool Ticked(const QString& stored) {
    if (stored.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool number = false;
    const double value = stored.trimmed().toDouble(&number);
    return number && value != 0;
}

// The default is handed over as stored text, so a missing key runs through the same reading as a
// present one.
bool KeyTicked(const char* key, bool byDefault) {
    return Ticked(Registry::GetSetting(QString::fromLatin1(key),
                                       byDefault ? QStringLiteral("-1") : QStringLiteral("0")));
}

int TickOf(bool on) {
    return on ? ui::vbChecked : ui::vbUnchecked;
}

// Any state other than vbChecked is stored as "0". Ticked reads both forms back.
QString Stored(const ui::CheckBox& box) {
    return box.Value() == ui::vbChecked ? QStringLiteral("-1") : QStringLiteral("0");
}

// The word form, used for the keys that option buttons write; Ticked understands it as well as the
// numbers.
QString TrueFalse(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// Null while there is no main frame, so callers must test the result, as the two helpers below do.
ui::Menu* FrameCheck(core::FrameMenu which) {
    core::Frame* frame = core::TheFrame();
    return frame ? &frame->MenuItem(which) : nullptr;
}

bool FrameChecked(core::FrameMenu which, bool whenNoFrame) {
    ui::Menu* check = FrameCheck(which);
    return check ? check->Checked() : whenNoFrame;
}

// Without a frame there is no mark to set, and the choice is quietly dropped.
void SetFrameCheck(core::FrameMenu which, bool on) {
    if (ui::Menu* check = FrameCheck(which))
        check->SetChecked(on);
}

// Each button's index equals its place in the array, so the order of the captions fixes what a
// position means to the loading and saving code.
template <size_t N>
void MakeOptions(std::array<std::unique_ptr<ui::OptionButton>, N>& buttons, QWidget* parent,
                 const std::array<const char*, N>& captions) {
    for (size_t i = 0; i < N; ++i) {
        buttons[i] = std::make_unique<ui::OptionButton>(parent, QString::fromLatin1(captions[i]));
        buttons[i]->SetIndex(int(i));
    }
}

} // namespace

// Runs parallel to the captions buildSpecial gives Option3: position 3, "Graphs", stands for
// frmGraphs. The stored setting is the name and not the position, so the buttons can be reordered
// if both lists change together.
const std::array<const char*, 6> frmOptions::StartWindows = {"",          "frmMain",   "frmSelectTemplates",
                                                             "frmGraphs", "frmClient", "frmExplorerStyle"};

// The frames and tick boxes are created on page(0) to page(3), which read picOptions. Members are
// initialised in the order of their declaration, so picOptions has to be declared ahead of them in
// the class.
frmOptions::frmOptions()
    : Form(QStringLiteral("frmOptions")), tbsOptions(this), picOptions(options::MakePages(this)),
      fraSample1(page(0), "Word Proccessor Path"), txtWPPath(fraSample1.container()),
      cmdBrowse(fraSample1.container(), "..."), chkTips(page(0), "Show Tips At Start-Up"),
      chkAutoText(page(0), "Use Kavo Fillwise Technology"),
      chkCBAdvance(page(0), "Use Advanced Settings in Client Database"),
      chkClients(page(0), "Show Only Clients with Outstanding Debts"), chkFast(page(0), "Fast Exit Mode"),
      chkSounds(page(0), "Play Sounds"), fraDebtText(page(1), "Enter Debt Style Information"),
      txtDebtText(fraDebtText.container()), fraTracker(page(1), "Debt Tracker"),
      chkPhone(fraTracker.container(), "Show Contact Phone Number"),
      chkInvoice(fraTracker.container(), "Show Debt Invoice Number"),
      chkAmount(fraTracker.container(), "Show  Amount Due"),
      chkDate(fraTracker.container(), "Show Debt Date"), fraOther(page(2), "Other Options"),
      cmdTemplateSetup(fraOther.container(), "Template Setup..."),
      Command2(fraOther.container(), "Graph Setup..."),
      cmdReset(fraOther.container(), "Reset Sent Templates"),
      cmdDetails(fraOther.container(), "Change &Details"), fraStartUp(page(2), "Start-Up Screen"),
      fraOperations(page(2), "Operations"), cmdDoOperation(fraOperations.container(), "&Do it"),
      fraCalc(page(3), "Date Calculations"), fraDebtor(page(3), "Debtor Information"),
      fraNotes(page(3), "Contact Notes"), cmdOK(this, "&OK"), cmdCancel(this, "&Cancel"),
      cmdApply(this, "&Apply") {
    SetFixedDialog();
    SetCaption(QStringLiteral("Options"));
    SetWidth(6900);
    SetHeight(5940);
    tbsOptions.Move(120, 120, 6540, 4860);
    struct TabText {
        const char *caption, *key, *tip;
    };
    // The order must match the page numbers: the first tab goes with page 0, filled by
    // buildGeneral, and the last with page 3, filled by buildDebtor.
    const TabText tabs[] = {{"&General Options", "GENERAL", "General Options"},
                            {"&Display Options", "DISPLAY", "Settings for the Display Modes"},
                            {"&Special Settings", "SPECIAL", "Special Settings"},
                            {"Debtor &Options", "DEBTOR", "Debtor Options"}};
    for (const TabText& t : tabs)
        tbsOptions.Tabs()
            .Add(QString::fromLatin1(t.key), QString::fromLatin1(t.caption))
            .SetToolTipText(QString::fromLatin1(t.tip));
    // The pages lie on top of one another in the same spot, below the row of tabs; which one is
    // seen is up to tbsOptions_Click.
    for (const auto& pageBox : picOptions)
        pageBox->Move(PageLeft, 120 + tbsOptions.ClientTop() + 60, 6360, 4260);
    buildGeneral();
    buildDisplay();
    buildSpecial();
    buildDebtor();
    cmdOK.Move(2940, 5100, 1215, 375);
    cmdOK.SetDefault(true);
    cmdCancel.Move(4200, 5100, 1215, 375);
    cmdCancel.SetCancel(true);
    cmdApply.Move(5460, 5100, 1215, 375);
    // Wiring comes after the build methods, so the buttons they preset cannot reach a handler
    // while the form is half built.
    wire();
}

QWidget* frmOptions::page(int index) const {
    return picOptions[size_t(index)]->container();
}

void frmOptions::buildGeneral() {
    fraSample1.Move(120, 60, 6120, 1140);
    QWidget* box = fraSample1.container();
    MakeOptions<2>(Option1, box, {"Use Windows Registered Default", "Use Other"});
    Option1[0]->Move(180, 300, 4200, 255);
    Option1[1]->Move(180, 690, 1260, 255);
    txtWPPath.Move(1500, 660, 3900, 315);
    cmdBrowse.Move(5460, 660, 435, 315);
    cmdBrowse.SetToolTipText(QStringLiteral("Change the Word Processor Path"));
    // Presets the state that Option1_Click(0) would give, set by hand because no handler is
    // attached yet.
    Option1[0]->SetValue(true);
    txtWPPath.SetEnabled(false);
    cmdBrowse.SetEnabled(false);
    // The six boxes stand 360 apart, from 1320 to 3120. The hidden chkSounds comes last, so it
    // leaves no hole in the column.
    double top = 1320;
    for (ui::CheckBox* tick : {&chkTips, &chkAutoText, &chkCBAdvance, &chkClients, &chkFast, &chkSounds}) {
        tick->Move(240, top, 5400, 285);
        top += 360;
    }
    chkFast.SetToolTipText(
        QStringLiteral("Speed Up the Exiting of the Program, NB the Database May Become Very Large"));
    // Hidden but still loaded and saved, so its stored setting survives a visit to this window.
    chkSounds.SetVisible(false);
}

void frmOptions::buildDisplay() {
    const QString tip = QStringLiteral("Type The Text You Want Displayed With Each Debt");
    fraDebtText.Move(120, 60, 6120, 840);
    fraDebtText.SetToolTipText(tip);
    txtDebtText.Move(180, 330, 3000, 315);
    // This limits what can be typed; saving does no check of its own on the length.
    txtDebtText.SetMaxLength(DebtTextLength);
    txtDebtText.SetToolTipText(tip);
    fraTracker.Move(120, 1020, 6120, 1680);
    double top = 300;
    for (ui::CheckBox* tick : {&chkPhone, &chkInvoice, &chkAmount, &chkDate}) {
        tick->Move(180, top, 5400, 285);
        top += 330;
    }
}

void frmOptions::buildSpecial() {
    fraOther.Move(120, 0, 6120, 1140);
    const std::pair<ui::CommandButton*, std::pair<double, double>> buttons[] = {
        {&cmdTemplateSetup, {180, 270}},
        {&Command2, {3120, 270}},
        {&cmdReset, {180, 690}},
        {&cmdDetails, {3120, 690}}};
    for (const auto& [button, at] : buttons) {
        button->Move(at.first, at.second, 2820, 375);
    }
    cmdReset.SetToolTipText(QStringLiteral("Set All Sent Templates to Not Sent"));
    fraStartUp.Move(120, 1200, 6120, 960);
    MakeOptions<6>(Option3, fraStartUp.container(),
                   {"None", "Main Window", "Debt Tracker", "Graphs", "Client Database", "Debt Explorer"});
    // Three columns filled row by row, with i / 3 dropping the fraction. Button 4 lands in column
    // 1 of row 1, at 180 + 1980 = 2160 and 270 + 330 = 600.
    for (size_t i = 0; i < Option3.size(); ++i)
        Option3[i]->Move(180 + 1980 * double(i % 3), 270 + 330 * double(i / 3), 1900, 285);
    fraOperations.Move(120, 2220, 6120, 1980);
    MakeOptions<7>(OptOperation, fraOperations.container(),
                   {"Name Field Correction Wizard", "Remove All Clients", "Remove All Clients With No Debts",
                    "Remove Clients With All Debts Paid", "Remove All Debts", "Remove All Paid Debts",
                    "Set All Debts To Paid"});
    for (size_t i = 0; i < OptOperation.size(); ++i) {
        // The first four go down the left column and the other three down the right one. Button 5
        // is second on the right, at 3300 and 270 + 360 = 630.
        const bool left = i < 4;
        OptOperation[i]->Move(left ? 180 : 3300, 270 + 360 * double(left ? i : i - 4), left ? 3060 : 2700,
                              285);
    }
    cmdDoOperation.Move(4680, 1440, 1215, 375);
    // No operation is preset, so there is nothing to carry out yet.
    cmdDoOperation.SetEnabled(false);
}

void frmOptions::buildDebtor() {
    const std::tuple<ui::Frame*, std::array<std::unique_ptr<ui::OptionButton>, 2>*,
                     std::array<const char*, 2>>
        groups[] = {{&fraCalc, &OptCalc, {"Use Invoice Date", "Use End of Next Month"}},
                    {&fraDebtor, &Option2, {"Shown as Company Name", "Shown as Person Name"}},
                    {&fraNotes, &Option4, {"Debt Specific", "Contact Specific"}}};
    // Each frame is 1020 high and the step is 1140, which puts them at 60, 1200 and 2340 with a
    // gap of 120.
    double top = 60;
    for (const auto& [frame, options, captions] : groups) {
        frame->Move(120, top, 6120, 1020);
        MakeOptions<2>(*options, frame->container(), captions);
        top += 1140;
    }
    OptCalc[0]->Move(180, 300, 4200, 285);
    OptCalc[1]->Move(180, 630, 4200, 285);
    Option2[0]->Move(180, 300, 4200, 285);
    Option2[1]->Move(180, 630, 4200, 285);
    // "Contact Specific" stands first.
    Option4[1]->Move(180, 300, 4200, 285);
    Option4[0]->Move(180, 630, 4200, 285);
    // These presets agree with what loading falls back on when nothing is stored: invoice date,
    // company name and contact notes.
    OptCalc[0]->SetValue(true);
    Option2[0]->SetValue(true);
    Option4[1]->SetValue(true);
}

void frmOptions::wire() {
    tbsOptions.Click = [this] { tbsOptions_Click(); };
    // The index is captured by value, because the loop variable is gone by the time a button is
    // clicked. Option2, Option3, Option4 and OptCalc need no handler: their values are read when
    // saving.
    for (int i = 0; i < 2; ++i)
        Option1[size_t(i)]->Click = [this, i] { Option1_Click(i); };
    for (int i = 0; i < int(OptOperation.size()); ++i)
        OptOperation[size_t(i)]->Click = [this, i] { OptOperation_Click(i); };
    cmdBrowse.Click = [this] { cmdBrowse_Click(); };
    cmdDoOperation.Click = [this] { cmdDoOperation_Click(); };
    cmdReset.Click = [this] { cmdReset_Click(); };
    // The details window saves through its own OK button, so cancelling this form does not take
    // its changes back.
    cmdDetails.Click = [] { ui::Get<frmDetails>().Show(ui::vbModal); };
    cmdTemplateSetup.Click = [] { core::TheWindows().SetUpTemplates(-1); };
    Command2.Click = [] { core::TheWindows().SetUpGraphs(); };
    cmdApply.Click = [this] { cmdApply_Click(); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

// The filter is installed at the end, on every descendant widget that exists by then; a control
// created later would not turn the pages with Ctrl+Tab. Installing it again on a widget that
// already has it does not make it run twice.
void frmOptions::Form_Load() {
    ThreeD::CenterOnScreen(*this);
    LoadOptions();
    // Tabs are counted from 1 while pages are counted from 0.
    tbsOptions.SetSelectedItem(tbsOptions.Tabs()(1));
    // Called directly so that the page in view fits the tab, whether or not selecting it raises a
    // click.
    tbsOptions_Click();
    // Ctrl+Tab turns the pages wherever the focus is.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void frmOptions::Form_Unload(int& /*cancel*/) {
    Solvanto_Source::HideForm(*this);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* e) {
    if (options::IsCtrlTab(e)) {
        // Passes on Tab as 9 and Ctrl alone as 2, the pair Form_KeyDown tests for. Returning true
        // afterwards keeps the key from the focused control, which could otherwise move the focus
        // as well.
        Form_KeyDown(9, 2);
        return true;
    }
    return Form::eventFilter(watched, e);
}

void frmOptions::Form_KeyDown(int KeyCode, int Shift) {
    if (KeyCode == 9 && Shift == 2)
        options::SelectNextTab(tbsOptions);
}

// The chosen tab's page comes into view; the others go out of sight, disabled.
void frmOptions::tbsOptions_Click() {
    options::ShowChosenPage(tbsOptions, picOptions);
}

void frmOptions::Option1_Click(int Index) {
    // Index 1 is "Use Other", the one choice that needs a path; the browse button simply follows
    // the text box. LoadOptions calls this too, to bring both into line with the loaded choice.
    txtWPPath.SetEnabled(Index == 1);
    cmdBrowse.SetEnabled(txtWPPath.Enabled());
}

// ---- loading and saving ----

void frmOptions::LoadOptions() {
    ThreeD::BusyPointer();
    loadKeysAndChecks();
    loadFromRow();
    // Must follow loadFromRow, since the choice is not stored itself but read off the path: an
    // empty box means the registered default, any text means "Use Other".
    Step([this] {
        Option1[txtWPPath.Text().isEmpty() ? 0 : 1]->SetValue(true);
        Option1_Click(Option1[1]->Value() ? 1 : 0);
    });
    ThreeD::DefaultPointer();
}

// The keys and the frame's checks do not depend on the Settings row: an empty table still shows them.
void frmOptions::loadKeysAndChecks() {
    Step([this] { chkTips.SetValue(TickOf(KeyTicked("Tips", true))); });
    Step([this] { chkAutoText.SetValue(TickOf(FrameChecked(core::FrameMenu::OptionsAutoText, false))); });
    Step([this] { chkClients.SetValue(TickOf(FrameChecked(core::FrameMenu::ViewDebtClients, false))); });
    // The flag is the state for a missing key: the four Debt Tracker columns start ticked, the
    // other three clear. Each box is set in a Step of its own, so one that fails does not keep the
    // rest from loading.
    const std::pair<ui::CheckBox*, std::pair<const char*, bool>> keys[] = {
        {&chkFast, {"FastExit", false}},     {&chkSounds, {"Sounds", false}}, {&chkPhone, {"Phone", true}},
        {&chkInvoice, {"Invoice", true}},    {&chkDate, {"Date", true}},      {&chkAmount, {"Amount", true}},
        {&chkCBAdvance, {"Advanced", false}}};
    for (const auto& [box, key] : keys)
        Step([&] { box->SetValue(TickOf(KeyTicked(key.first, key.second))); });
    Step([this] { txtDebtText.SetText(Registry::GetSetting(QStringLiteral("DebtText"))); });
    // Button 0 is the company view, which is also the choice when there is no frame to ask.
    Step([this] { Option2[FrameChecked(core::FrameMenu::ViewFocusCompany, true) ? 0 : 1]->SetValue(true); });
    Step([this] {
        // A stored name that matches none of the entries selects nothing here and leaves the group
        // as it was.
        const QString start = Registry::GetSetting(QStringLiteral("StartWindow"));
        for (size_t i = 0; i < Option3.size(); ++i)
            if (start == QString::fromLatin1(StartWindows[i]))
                Option3[i]->SetValue(true);
    });
    // Position 1 is "Contact Specific", although it is placed above position 0 on the page.
    Step([this] { Option4[KeyTicked("NotesContact", true) ? 1 : 0]->SetValue(true); });
    Step([this] {
        const bool endOfNextMonth =
            Ticked(Registry::GetSetting(QStringLiteral("CalcDate"), QStringLiteral("False")));
        OptCalc[1]->SetValue(endOfNextMonth);
        OptCalc[0]->SetValue(!endOfNextMonth);
    });
}

// Only the word processor's path lives in the Settings row.
void frmOptions::loadFromRow() {
    // The optional lets the database be opened inside a Step and still outlive it. Being declared
    // before the recordset, it is destroyed after it, so the recordset never outlasts its
    // database.
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> settings;
    Step([&] { database.emplace(); });
    // A failed opening leaves the optional empty, and then there is no row to read.
    if (!database)
        return;
    Step([&] { settings = (*database)->OpenRecordset(core::table::Settings); });
    Step([&] {
        if (Solvanto_Source::Object(settings).EOF_())
            return;
        // Null is tested before the conversion to text. A Null or empty path leaves the box alone,
        // and LoadOptions then goes by whatever the box holds.
        const Value path = settings->Field(core::col::WPPath);
        if (!path.isNull() && !vb::CStr(path).isEmpty())
            txtWPPath.SetText(vb::CStr(path));
    });
}

// A refused word processor saves nothing at all, neither the row nor the keys nor the checks.
void frmOptions::SaveOptions() {
    ThreeD::BusyPointer();
    // Starts as false, so a check that breaks off with an error counts as a refusal.
    bool mayGoOn = false;
    Step([&] { mayGoOn = CheckWPPath(); });
    if (mayGoOn) {
        std::optional<core::UserDb> database;
        std::unique_ptr<db::Recordset> settings;
        Step([&] { database.emplace(); });
        // If the database does not open, the row is skipped but the keys and menu marks below are
        // still saved.
        if (database)
            Step([&] { settings = (*database)->OpenRecordset(core::table::Settings); });
        Step([&] {
            db::Recordset& row = Solvanto_Source::Object(settings);
            // An empty table gets its first row and otherwise the existing one is changed, so
            // saving again does not pile up rows.
            if (row.EOF_())
                row.AddNew();
            else
                row.Edit();
            // The registered default is stored as an empty path, which LoadOptions turns back into
            // that choice. Any text left in the disabled box is not kept.
            row.SetField(core::col::WPPath, Option1[1]->Value() ? txtWPPath.Text() : QString());
        });
        saveKeysAndChecks();
        // AddNew and Edit only open the row for changes; the new path is written by this Update,
        // after the keys.
        Step([&] { Solvanto_Source::Object(settings).Update(); });
    }
    ThreeD::DefaultPointer();
}

void frmOptions::saveKeysAndChecks() {
    // The keys must be spelled as in loadKeysAndChecks, or a box would come back with its default.
    const std::pair<const char*, ui::CheckBox*> ticks[] = {
        {"Tips", &chkTips},     {"FastExit", &chkFast},     {"Sounds", &chkSounds},
        {"Phone", &chkPhone},   {"Invoice", &chkInvoice},   {"Date", &chkDate},
        {"Amount", &chkAmount}, {"Advanced", &chkCBAdvance}};
    for (const auto& [key, box] : ticks)
        Step([&] { Registry::SaveSetting(QString::fromLatin1(key), Stored(*box)); });
    Step([this] { SetFrameCheck(core::FrameMenu::OptionsAutoText, chkAutoText.Value() == ui::vbChecked); });
    Step([this] { SetFrameCheck(core::FrameMenu::ViewDebtClients, chkClients.Value() == ui::vbChecked); });
    Step([this] { Registry::SaveSetting(QStringLiteral("DebtText"), txtDebtText.Text()); });
    Step([this] { Registry::SaveSetting(QStringLiteral("NotesContact"), TrueFalse(Option4[1]->Value())); });
    Step([this] {
        // The menu has a mark for each view, so both are written to keep them opposite; loading
        // looks at the company mark alone.
        SetFrameCheck(core::FrameMenu::ViewFocusCompany, Option2[0]->Value());
        SetFrameCheck(core::FrameMenu::ViewFocusClient, Option2[1]->Value());
    });
    Step([this] {
        // With no button chosen nothing is written, and the stored start window stays as it is.
        for (size_t i = 0; i < Option3.size(); ++i)
            if (Option3[i]->Value())
                Registry::SaveSetting(QStringLiteral("StartWindow"), QString::fromLatin1(StartWindows[i]));
    });
    // "True" stands for position 1, "Use End of Next Month".
    Step([this] { Registry::SaveSetting(QStringLiteral("CalcDate"), TrueFalse(OptCalc[1]->Value())); });
}

// Under the registered default the path box is not looked at: its text is not saved.
bool frmOptions::CheckWPPath() {
    // An empty box under "Use Other" passes as well: an empty path is saved, and the next load
    // shows the registered default.
    if (!Option1[1]->Value() || txtWPPath.Text().isEmpty())
        return true;
    if (shell::FileExists(txtWPPath.Text()))
        return true;
    msg::ShowMessage(QStringLiteral("Cannot Find Word Processor"), ui::vbCritical);
    return false;
}

void frmOptions::cmdBrowse_Click() {
    ui::CommonDialog dialog;
    // Makes a cancelled dialog arrive as an error, which the handler below tells apart by its
    // number and takes as a quiet end.
    dialog.CancelError = true;
    dialog.DialogTitle = QStringLiteral("Select Path to Word Processor");
    dialog.FileName = txtWPPath.Text();
    dialog.Filter = QStringLiteral("Program Files|*.exe|All Files|*.*");
    dialog.Flags = 528388;
    dialog.InitDir = core::AppPath;
    // Goes round again only when the dialog rejects the file name it was given, for instance a
    // malformed path typed into the box. A choice, a cancel or any other error ends the loop.
    for (;;) {
        try {
            dialog.ShowOpen();
            // The choice goes into the box alone; it is stored when Apply or OK saves.
            txtWPPath.SetText(dialog.FileName);
            return;
        } catch (const platform::Error& e) {
            if (e.number == platform::err::DialogCancelled)
                return;
            if (e.number != platform::err::DialogBadFileName) {
                msg::ReportError(e);
                return;
            }
            // Cleared so that the next round does not open with the same rejected name.
            dialog.FileName.clear();
        }
    }
}

void frmOptions::cmdApply_Click() {
    SaveOptions();
}

void frmOptions::cmdOK_Click() {
    SaveOptions();
    Unload();
}

// Drops what has changed in the controls since the last save; anything Apply has already stored
// remains.
void frmOptions::cmdCancel_Click() {
    Unload();
}
