// The day range of the selected action: two sliders and two boxes that keep each other in step and
// write the range text into the action's list entry, within the limits kept in Settings.
#include "core/Columns.h"
#include "core/Msg.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "templates/frmTemplateSetup.h"
#include <cmath>
#include <optional>

using platform::Step;

namespace {

// Whether the box's text reads as a number; a "+" after it counts ("199+").
bool readsAsNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (vb::IsNumeric(platform::Value(trimmed)))
        return true;
    return trimmed.endsWith(QLatin1Char('+')) && vb::IsNumeric(platform::Value(trimmed.chopped(1)));
}

// The number at the start of the text, in the regional form the box was typed in.
double valueOf(const QString& text) {
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('+')))
        number.chop(1);
    return vb::CDbl(platform::Value(number));
}

int rounded(double value) {
    return int(std::nearbyint(value));
}

// A limit as stored: Null raises (the limit keeps its value), any number is rounded.
int limitOf(const db::Recordset& settings, const QString& field) {
    return rounded(settings.Field(field).toDouble());
}

} // namespace

void frmTemplateSetup::DoGetTheSettings() {
    ThreeD::BusyPointer();
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> settings;
    Step([&] {
        database.emplace();
        settings = (*database)->OpenRecordset(core::table::Settings);
    });
    if (settings && !settings->EOF_()) {
        Step([&] {
            const double maximum = settings->Field(core::col::TemplateDayMax).toDouble();
            SliderDayTo.SetMax(rounded(maximum));
            SliderDayFrom.SetMax(rounded(maximum - 1));
            lblNumber(2).SetCaption(openEndText());
            lblNumber(3).SetCaption(QString::number(SliderDayFrom.Max() - 1));
        });
        Step([&] {
            const int minimum = limitOf(*settings, core::col::TemplateDayMin);
            SliderDayTo.SetMin(minimum);
            SliderDayFrom.SetMin(minimum);
            lblNumber(0).SetCaption(QString::number(minimum));
            lblNumber(1).SetCaption(QString::number(minimum));
        });
    }
    ThreeD::DefaultPointer();
    Step([&] {
        if (settings)
            settings->Close();
    });
}

// The open end as the boxes, the label under Day End and the closing check name it: the day before the
// slider's top, followed by "+".
QString frmTemplateSetup::openEndText() const {
    return TemplateRules::DayRangeText(SliderDayTo.Max() - 1, TemplateRules::OpenEndedDayRange);
}

int frmTemplateSetup::dayFromMaximum() const {
    return SliderDayFrom.Max();
}

void frmTemplateSetup::SliderDayFrom_Change() {
    txtDayFrom.SetText(QString::number(SliderDayFrom.Value()));
}

// The top of Day End is the open end, except for a loaded action that ends on that very day; once the
// end leaves the top, coming back to it means the open end.
bool frmTemplateSetup::dayToOpenEnded() const {
    return SliderDayTo.Value() == SliderDayTo.Max() && !endBoundedAtTop_;
}

void frmTemplateSetup::SliderDayTo_Change() {
    const int value = SliderDayTo.Value();
    if (value != SliderDayTo.Max())
        endBoundedAtTop_ = false;
    txtDayTo.SetText(dayToOpenEnded() ? openEndText() : QString::number(value));
}

// The range text of the boxes into the selected action's entry, the numbers without the blanks the
// boxes may hold around them.
void frmTemplateSetup::writeDayRange() {
    ui::ListItem* item = lstTemplatesView.SelectedItem();
    if (!item)
        return;
    item->SetSubItems(1, TemplateRules::DayRangeText(
                             {txtDayFrom.Text().trimmed(), txtDayTo.Text().trimmed(), dayToOpenEnded()}));
}

void frmTemplateSetup::txtDayFrom_Change() {
    if (mLoading)
        return;
    if (!readsAsNumber(txtDayFrom.Text())) {
        mLoading = false;
        return;
    }
    const double value = valueOf(txtDayFrom.Text());
    if (value > dayFromMaximum() || value < SliderDayFrom.Min()) {
        SliderDayFrom.SetValue(value > dayFromMaximum() ? dayFromMaximum() : SliderDayFrom.Min());
        mLoading = false;
        return;
    }
    SliderDayFrom.SetValue(rounded(value));
    writeDayRange();
    mLoading = false;
}

void frmTemplateSetup::txtDayTo_Change() {
    if (mLoading)
        return;
    if (!readsAsNumber(txtDayTo.Text())) {
        mLoading = false;
        return;
    }
    const double value = valueOf(txtDayTo.Text());
    const bool plus = txtDayTo.Text().trimmed().endsWith(QLatin1Char('+'));
    // The loaded end stays bounded while the box still reads that day; a top typed by the user is the
    // open end.
    endBoundedAtTop_ = endBoundedAtTop_ && !plus && rounded(value) == SliderDayTo.Max();
    if (plus || value > SliderDayTo.Max())
        SliderDayTo.SetValue(SliderDayTo.Max());
    else if (value < SliderDayTo.Min())
        SliderDayTo.SetValue(SliderDayTo.Min());
    else
        SliderDayTo.SetValue(rounded(value));
    txtDayFrom_Change();
    mLoading = false;
}

void frmTemplateSetup::txtDayFrom_GotFocus() {
    txtDayFrom.SetSelStart(0);
    txtDayFrom.SetSelLength(int(txtDayFrom.Text().size()));
    mLoading = true;
}

void frmTemplateSetup::txtDayTo_GotFocus() {
    txtDayTo.SetSelStart(0);
    txtDayTo.SetSelLength(int(txtDayTo.Text().size()));
    mLoading = true;
}

void frmTemplateSetup::txtDayFrom_LostFocus() {
    mLoading = false;
    txtDayFrom_Change();
}

void frmTemplateSetup::txtDayTo_LostFocus() {
    mLoading = false;
    txtDayTo_Change();
}
