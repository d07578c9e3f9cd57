/*
 * Fills five combo boxes with the Contacts columns that hold a name and applies the chosen split
 * to the rows of that table. Opening loads the column names first and then selects the stored
 * positions. The click handlers keep the combos of one rule on different columns. OK freezes the
 * window, takes the choices as one set of rules, walks the table row by row and then stores the
 * choices for the next opening. The table of combos and setting keys is shared by loading and
 * saving, so both use the same keys.
 */
#include "clients/frmCorrectNameFields.h"
#include "clients/ClientCommon.h"
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/NameCorrection.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/TextBox.h"
#include <optional>

using platform::Step;

namespace {

// Ties a combo box to the setting that remembers it. The pointer to member lets one constant table
// serve whichever window object is at hand.
struct Choice {
    ui::ComboBox frmCorrectNameFields::*combo;
    const char* key;
    // A column position in Contacts, kept as text like the stored setting. It is not a list index:
    // the lists hold at most four names, yet one default is 14. Within each rule the defaults
    // differ, so they do not clash.
    const char* defaultPosition;
};

// In the window's control order, which is the order opening reads them.
const Choice kChoices[] = {
    {&frmCorrectNameFields::cboAfter, "cboAfter", "2"},
    {&frmCorrectNameFields::cboBefore, "cboBefore", "1"},
    {&frmCorrectNameFields::cboRest, "cboRest", "2"},
    {&frmCorrectNameFields::cboSecondSpace, "cboSecondSpace", "1"},
    {&frmCorrectNameFields::cboFirstSpace, "cboFirstSpace", "14"},
};

} // namespace

// Members are built in the order the header declares them, so each frame must stay declared before
// the controls that are placed in its container.
frmCorrectNameFields::frmCorrectNameFields()
    : ui::Form(QStringLiteral("frmCorrectNameFields")),
      Label1(this,
             QStringLiteral("The following is a list of rules that is going to be applied to the name and "
                            "title fields in the database.")),
      FraRule1(this, QStringLiteral("Rule1")),
      lblIf1(FraRule1.container(), QStringLiteral("If First Name Contains 2 or more Spaces then")),
      lbl1stSpace(FraRule1.container(), QStringLiteral("Before First Space")),
      cboFirstSpace(FraRule1.container(), ui::vbComboDropdownList, true),
      Label2(FraRule1.container(), QStringLiteral("After First Space")),
      cboSecondSpace(FraRule1.container(), ui::vbComboDropdownList, true),
      Label3(FraRule1.container(), QStringLiteral("The Rest of the String")),
      cboRest(FraRule1.container(), ui::vbComboDropdownList, true), FraRule(this, QStringLiteral("Rule2")),
      Label5(FraRule.container(), QStringLiteral("If First Name Contains Only One Space then")),
      Label6(FraRule.container(), QStringLiteral("Before First Space")),
      cboBefore(FraRule.container(), ui::vbComboDropdownList, true),
      Label8(FraRule.container(), QStringLiteral("The Rest of the String")),
      cboAfter(FraRule.container(), ui::vbComboDropdownList, true), fraRule3(this, QStringLiteral("Rule 3")),
      chkDear(fraRule3.container(), QStringLiteral("Dear Field is the same as the First Name Field")),
      cmdOK(this, QStringLiteral("&OK")), cmdCancel(this, QStringLiteral("&Cancel")) {
    SetCaption(QStringLiteral("Correct Name Fields"));
    SetFixedDialog();
    layOut();
    // Each handler passes the clicked combo first and then the others of the same rule. The two
    // rules are not compared, so both may use the same column.
    cboFirstSpace.Click = [this] { Rule1_Click(cboFirstSpace, cboSecondSpace, cboRest); };
    cboSecondSpace.Click = [this] { Rule1_Click(cboSecondSpace, cboFirstSpace, cboRest); };
    cboRest.Click = [this] { Rule1_Click(cboRest, cboFirstSpace, cboSecondSpace); };
    cboBefore.Click = [this] { Rule2_Click(cboBefore, cboAfter); };
    cboAfter.Click = [this] { Rule2_Click(cboAfter, cboBefore); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

// Positions inside a frame count from that frame, not from the window. The blocks are stacked with
// gaps of 105: the first frame ends at 840 + 1335 = 2175 and the next begins at 2280. A change in
// one height therefore has to be carried through to everything below it.
void frmCorrectNameFields::layOut() {
    SetWidth(5430);
    SetHeight(5250);
    Label1.Move(120, 120, 5055, 615);
    Label1.SetBorderStyle(1);
    Label1.SetAlignment(ui::vbCenter);
    Label1.SetWordWrap(true);
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSize(12);
    title.setBold(true);
    Label1.SetFont(title);
    FraRule1.Move(120, 840, 5055, 1335);
    lblIf1.Move(120, 240, 4815, 255);
    lblIf1.SetFontBold(true);
    lbl1stSpace.Move(120, 540, 1515, 255);
    cboFirstSpace.Move(120, 780, 1515, 315);
    Label2.Move(1740, 540, 1515, 255);
    cboSecondSpace.Move(1740, 780, 1515, 315);
    Label3.Move(3360, 540, 1575, 255);
    cboRest.Move(3360, 780, 1575, 315);
    FraRule.Move(120, 2280, 5055, 1335);
    Label5.Move(120, 240, 4815, 255);
    Label5.SetFontBold(true);
    Label6.Move(120, 540, 2295, 255);
    cboBefore.Move(120, 780, 2295, 315);
    Label8.Move(2520, 540, 2415, 255);
    cboAfter.Move(2520, 780, 2415, 315);
    fraRule3.Move(120, 3720, 5055, 615);
    chkDear.Move(120, 240, 4815, 255);
    chkDear.SetFontBold(true);
    // The tick is not among the stored choices; it is set here when the window is built.
    chkDear.SetValue(ui::vbChecked);
    cmdOK.Move(2400, 4440, 1335, 375);
    cmdCancel.Move(3840, 4440, 1335, 375);
    cmdOK.SetDefault(true);
    cmdCancel.SetCancel(true);
}

void frmCorrectNameFields::Form_Load() {
    ThreeD::BusyPointer();
    Step([this] {
        core::UserDb database;
        auto contacts = database->OpenRecordset(core::table::Contacts);
        static const QStringList names = {core::col::FirstName, core::col::LastName, core::col::Dear,
                                          core::col::Title};
        // The column's position goes into the list as item data, because that number is what the
        // settings store.
        for (int position = 0; position < contacts->FieldCount(); ++position) {
            if (!names.contains(contacts->FieldName(position), Qt::CaseSensitive))
                continue;
            // The combos get the same names in the same order. The click handlers rely on this
            // when they compare list indexes instead of names.
            for (const Choice& c : kChoices)
                Solvanto_Source::AddListItem(this->*c.combo, contacts->FieldName(position), position);
        }
    });
    // Runs after the lists are filled, since the stored position is looked up among their item
    // data. Each combo has its own step, so one that fails does not keep the others from being
    // set.
    for (const Choice& c : kChoices)
        Step([&] {
            const QString stored =
                Registry::GetSetting(QString::fromLatin1(c.key), QString::fromLatin1(c.defaultPosition));
            (this->*c.combo).SetListIndex(Solvanto_Source::FindItemData(this->*c.combo, stored));
        });
    ThreeD::CenterOnScreen(*this);
    ThreeD::DefaultPointer();
}

void frmCorrectNameFields::Form_Unload(int& cancel) {
    (void)cancel;
    Solvanto_Source::HideForm(*this);
}

// At most two indexes are taken, so the result is 0, 1 or 2. With the others at 0 and 2 it is 1. A
// combo without a choice has index -1 and blocks nothing.
int16_t frmCorrectNameFields::FirstFreeIndex(const ui::ComboBox& ComboA, const ui::ComboBox& ComboB) const {
    int16_t index = 0;
    while (index == ComboA.ListIndex() || index == ComboB.ListIndex())
        ++index;
    return index;
}

// The clicked combo gives way and the other two keep their choices. The new index differs from
// both, so a further click raised by setting it would change nothing.
void frmCorrectNameFields::Rule1_Click(ui::ComboBox& clicked, ui::ComboBox& other1, ui::ComboBox& other2) {
    Step([&] {
        const int chosen = clicked.ListIndex();
        if (chosen != -1 && (chosen == other1.ListIndex() || chosen == other2.ListIndex()))
            clicked.SetListIndex(FirstFreeIndex(other1, other2));
    });
}

// On a clash the clicked combo moves to the entry above, or to the second one when it stood on the
// first: 3 becomes 2, and 0 becomes 1.
void frmCorrectNameFields::Rule2_Click(ui::ComboBox& clicked, ui::ComboBox& other) {
    platform::TrySilently([&] {
        const int chosen = clicked.ListIndex();
        if (chosen != -1 && chosen == other.ListIndex())
            clicked.SetListIndex(chosen == 0 ? 1 : chosen - 1);
    });
}

// The fields the combos name; a combo without a choice leaves its field empty.
Solvanto_Source::NameRules frmCorrectNameFields::Rules() const {
    const auto field = [](const ui::ComboBox& combo) {
        return combo.ListIndex() < 0 ? QString() : combo.List(combo.ListIndex());
    };
    // The values are matched by position, and the first five are all strings, so two swapped by
    // mistake would still compile.
    return {field(cboFirstSpace), field(cboSecondSpace), field(cboRest),
            field(cboBefore),     field(cboAfter),       chkDear.Value() == ui::vbChecked};
}

void frmCorrectNameFields::cmdOK_Click() {
    Solvanto_Source::SetStatusText(QStringLiteral("Updating Name Fields"));
    ThreeD::BusyPointer();
    ui::DoEvents();
    // The walk lets events run while it works. With the controls disabled, a click in that time
    // cannot start a second run or close the window.
    for (ui::Control* control : ui::ControlsIn(this))
        control->SetEnabled(false);
    ui::DoEvents();
    RunRules();
    // Reached even when the walk stopped early, because RunRules handles its own errors.
    SaveChoices();
    Unload();
    if (ui::ProgressBar* bar = FrameProgressBar())
        bar->SetValue(0);
    Solvanto_Source::SetStatusText(QString());
    ThreeD::DefaultPointer();
}

// The walk stops at the first row that cannot be corrected, and says which row and why: the rows
// before it keep their changes, the rows after it are left as they were.
void frmCorrectNameFields::RunRules() {
    ui::ProgressBar* bar = FrameProgressBar();
    QString failedRow;
    // Read once before the walk, so every row is corrected by the same rules.
    const Solvanto_Source::NameRules rules = Rules();
    try {
        core::UserDb database;
        auto rows = database->OpenRecordset(core::table::Contacts);
        if (!rows->EOF_()) {
            // Going to the last row and back lets the recordset know its full size, which the
            // percentage below depends on. An empty table is skipped, as it has no last row to go
            // to.
            rows->MoveLast();
            rows->MoveFirst();
        }
        if (bar) {
            bar->SetValue(0);
            bar->SetVisible(true);
        }
        ui::DoEvents();
        for (; !rows->EOF_(); rows->MoveNext()) {
            // Noted before the correction, so that the message can name the row that failed.
            failedRow = vb::CStr(rows->Field(core::col::ContactID));
            Solvanto_Source::CorrectNameRow(*rows, rules);
            if (bar) {
                const int percent = int(rows->PercentPosition());
                bar->SetValue(percent);
                // Events run only at whole tens: 20.7 is cut to 20 and lets them run, 14 does not.
                if (percent % 10 == 0)
                    ui::DoEvents();
            }
        }
    } catch (...) {
        const platform::Error error = platform::toError(std::current_exception());
        // The normal pointer returns before the message box waits for the user.
        ThreeD::DefaultPointer();
        msg::ShowMessage(QStringLiteral("The Name Fields of Client ") + failedRow +
                             QStringLiteral(" Could Not be Corrected:") + vb::vbCrLf +
                             QString::number(error.number) + QLatin1Char(' ') + error.description,
                         ui::vbExclamation, core::AppTitle);
    }
}

// Stores the column position, not the list index, to match what Form_Load looks up. A combo
// without a choice leaves its earlier setting untouched.
void frmCorrectNameFields::SaveChoices() {
    for (const Choice& c : kChoices)
        Step([&] {
            const ui::ComboBox& combo = this->*c.combo;
            if (combo.ListIndex() != -1)
                Registry::SaveSetting(QString::fromLatin1(c.key),
                                      QString::number(combo.ItemData(combo.ListIndex())));
        });
}

void frmCorrectNameFields::cmdCancel_Click() {
    Unload();
}
