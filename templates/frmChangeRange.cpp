#include "templates/frmChangeRange.h"
#include "core/Columns.h"
#include "core/Msg.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"
#include <cmath>

namespace {

constexpr int kHighestMinimum = 99999997; // two below the open end
constexpr int kHighestMaximum = 99999998; // one below the open end
constexpr int kLeastDifference = 10;

// A box's number as its spinner takes it: the spinner's top at or above it, the number rounded inside
// the range, its bottom below it.
int spinnerValueOf(const QString& text, const ui::UpDown& spinner) {
    const double value = vb::Val(text);
    if (value >= spinner.Max())
        return spinner.Max();
    if (value > spinner.Min())
        return int(std::nearbyint(value));
    return spinner.Min();
}

// Leaving a box puts its number into the spinner and shows the number the spinner took.
void clampIntoSpinner(ui::TextBox& box, ui::UpDown& spinner) {
    spinner.SetValue(spinnerValueOf(box.Text(), spinner));
    box.SetText(QString::number(spinner.Value()));
}

} // namespace

frmChangeRange::frmChangeRange()
    : Form(QStringLiteral("frmChangeRange")), txtMin(this), UpDown1(this), txtMax(this), UpDown2(this),
      cmdOK(this, QStringLiteral("&OK")), cmdCancel(this, QStringLiteral("&Cancel")),
      Label1_0_(this, QStringLiteral("Minimum Day Range:")),
      Label1_1_(this, QStringLiteral("Maximum Day Range:")) {
    SetCaption(QStringLiteral("Change Min & Max Ranges"));
    SetFixedDialog();
    setFixedSize(ui::toPx(4800), ui::toPx(1500));
    Label1_0_.Move(240, 180, 2175, 255);
    txtMin.Move(2460, 120, 1575, 315);
    UpDown1.Move(4035, 120, 255, 315);
    Label1_1_.Move(240, 660, 2175, 255);
    txtMax.Move(2460, 600, 1575, 315);
    UpDown2.Move(4035, 600, 255, 315);
    cmdOK.Move(1860, 1050, 1095, 375);
    cmdCancel.Move(3195, 1050, 1095, 375);
    cmdOK.SetDefault(true);
    cmdCancel.SetCancel(true);
    UpDown1.SetMax(kHighestMinimum);
    UpDown2.SetMax(kHighestMaximum);
    UpDown1.SetBuddy(&txtMin);
    UpDown2.SetBuddy(&txtMax);
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    txtMin.LostFocus = [this] { txtMin_LostFocus(); };
    txtMax.LostFocus = [this] { txtMax_LostFocus(); };
    UpDown1.Change = [this] { UpDown1_Change(); };
}

void frmChangeRange::Form_Load() {
    ThreeD::BusyPointer();
    platform::Step([this] {
        const core::UserDb database;
        auto settings = database->OpenRecordset(core::table::Settings);
        if (!settings->EOF_()) {
            const QString minimum = settings->Field(core::col::TemplateDayMin).toString();
            const QString maximum = settings->Field(core::col::TemplateDayMax).toString();
            // The spinners start from the stored numbers, so that a minimum typed below the maximum
            // leaves the maximum alone; the minimum's spinner sets the bottom of the maximum's first.
            // A spinner shows its value in its box: the boxes take the stored texts after them.
            UpDown1.SetValue(spinnerValueOf(minimum, UpDown1));
            UpDown2.SetValue(spinnerValueOf(maximum, UpDown2));
            txtMin.SetText(minimum);
            txtMax.SetText(maximum);
        }
        settings->Close();
    });
    ThreeD::DefaultPointer();
    ThreeD::CenterOnScreen(*this);
}

void frmChangeRange::txtMin_LostFocus() {
    clampIntoSpinner(txtMin, UpDown1);
}

void frmChangeRange::txtMax_LostFocus() {
    clampIntoSpinner(txtMax, UpDown2);
}

void frmChangeRange::UpDown1_Change() {
    UpDown2.SetMin(UpDown1.Value());
}

// The numbers go in as typed: Enter in a box saves them before the spinner has clamped them.
void frmChangeRange::cmdOK_Click() {
    const double minimum = vb::Val(txtMin.Text());
    const double maximum = vb::Val(txtMax.Text());
    if (maximum - kLeastDifference < minimum) {
        msg::ShowMessage(
            QStringLiteral("Minimum Cannot be Greater than Maximum!\r\nDifference must be at least 10 days"),
            ui::vbCritical);
        return;
    }
    ThreeD::BusyPointer();
    platform::Step([&] {
        const core::UserDb database;
        auto settings = database->OpenRecordset(core::table::Settings);
        if (settings->EOF_())
            settings->AddNew();
        else
            settings->Edit();
        settings->SetField(core::col::TemplateDayMin, minimum);
        settings->SetField(core::col::TemplateDayMax, maximum);
        settings->Update();
        settings->Close();
    });
    ThreeD::DefaultPointer();
    Unload();
}

void frmChangeRange::cmdCancel_Click() {
    Unload();
}
