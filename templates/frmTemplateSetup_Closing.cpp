// The two guards of the window: the question about list entries that differ from their rows, and the
// checks that keep the window open until the stored actions can serve the debt tracker.
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "templates/frmTemplateSetup.h"
#include <optional>

using platform::Step;

namespace {

// The number in the text, trimmed; a text that is not one differs from every stored number.
bool sameNumber(const QString& text, const platform::Value& stored) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value == stored.toDouble();
}

const QString kNoTemplates =
    QStringLiteral("There are No Templates!\r\nPlease ensure that there is at least one template.");

} // namespace

// The range differs unless it is of the row's kind with the row's numbers; a "+" in a bounded range or
// a "-" in an open-ended one (a sign typed with a number, as in "+5 - 30") counts as a difference too.
bool frmTemplateSetup::differsFromRow(ui::ListItem& item, db::Recordset& row) const {
    if (item.Text() != row.Field(core::col::TemplateName).toString())
        return true;
    if (item.SubItems(2) != row.Field(core::col::LocationAndName).toString())
        return true;
    const QString text = item.SubItems(1);
    const bool openEnded = row.Field(core::col::DayRangeTo).toLong() == TemplateRules::OpenEndedDayRange;
    const std::optional<TemplateRules::DayRangeParts> range = TemplateRules::SplitDayRange(text);
    if (!range || range->openEnded != openEnded ||
        text.contains(openEnded ? QLatin1Char('-') : QLatin1Char('+')))
        return true;
    return !sameNumber(range->from, row.Field(core::col::DayRangeFrom)) ||
           (!openEnded && !sameNumber(range->to, row.Field(core::col::DayRangeTo)));
}

void frmTemplateSetup::CheckUnsavedActions(bool OfferCancel, int& Cancel) {
    ThreeD::BusyPointer();
    mLoading = true;
    std::optional<core::UserDb> database;
    Step([&] { database.emplace(); });
    ui::ListItemCollection& items = lstTemplatesView.ListItems();
    bool differs = false;
    for (int i = 1; i <= items.Count() && !differs && database; ++i) {
        const bool compared = Step([&] {
            auto row = core::OpenQuery(**database, QStringLiteral("qGetOneTemplate"),
                                       {{QStringLiteral("Which"), TemplateRules::KeyID(items(i).Key())}});
            differs = !row->EOF_() && differsFromRow(items(i), *row);
            row->Close();
        });
        differs = differs || !compared;
    }
    if (differs) {
        msg::ShowMessage(QStringLiteral("Save Settings?"),
                         (OfferCancel ? ui::vbYesNoCancel : ui::vbYesNo) + ui::vbQuestion);
        if (core::MsgResult == ui::vbYes)
            cmdSave.SetValue(true);
        else if (core::MsgResult == ui::vbNo)
            RefreshActions();
        else
            Cancel = 1;
    }
    mLoading = false;
    ThreeD::DefaultPointer();
}

// The stored actions, every group: each has a file (or is removed on Cancel), none ends beyond the
// day-end slider without being open-ended, and one is open-ended. False keeps the window open; a
// finding ends the check, so each attempt to close shows one message.
bool frmTemplateSetup::validateActions(db::Database& database) {
    auto table = database.OpenRecordset(core::table::Templates);
    if (table->EOF_()) {
        msg::ShowMessage(kNoTemplates, ui::vbCritical);
        return false;
    }
    bool openEnded = false;
    for (; !table->EOF_(); table->MoveNext()) {
        const QString name = table->Field(core::col::TemplateName).toString();
        const long to =
            table->Field(core::col::DayRangeTo).isNull() ? 0 : table->Field(core::col::DayRangeTo).toLong();
        if (TemplateRules::HasNoFile(table->Field(core::col::LocationAndName).toString())) {
            msg::ShowMessage(
                QStringLiteral("No Template Has Been Selected\r\nA File Must be Selected Before You Can "
                               "Continue!\r\n\r\nPress Cancel To Remove This Template"),
                ui::vbOKCancel);
            if (core::MsgResult != ui::vbOK) {
                table->Delete();
                continue;
            }
            selectByName(name);
            return false;
        }
        if (to == TemplateRules::OpenEndedDayRange) {
            openEnded = true;
        } else if (to > SliderDayTo.Max()) {
            msg::ShowMessage(
                QStringLiteral("One or more template day ranges are outside the selected range\r\nAll "
                               "Templates MUST be in a vaild day range Before You Can Continue!"));
            selectByName(name);
            return false;
        }
    }
    table->Close();
    table = database.OpenRecordset(core::table::Templates);
    if (table->EOF_()) {
        msg::ShowMessage(kNoTemplates, ui::vbCritical);
        cboIdentifiers_Click();
        return false;
    }
    if (!openEnded) {
        const QString firstKey = QStringLiteral("a") + table->Field(core::col::ID).toString();
        msg::ShowMessage(
            QStringLiteral("No Template Terminates the Search!, Please Ensure that One Template Has a "
                           "'Day End Template' Set To ") +
            openEndText());
        cboIdentifiers.SetListIndex(TemplateRules::AllGroup);
        lstTemplatesView.SetSelectedItem(lstTemplatesView.ListItems().Find(firstKey));
        return false;
    }
    table->Close();
    return true;
}

// Only the checks' findings keep the window open: a database or table that cannot be opened is
// reported and the window closes, so that no failure traps the user in it.
void frmTemplateSetup::Form_Unload(int& cancel) {
    int answer = 0;
    CheckUnsavedActions(true, answer);
    if (answer != 0) {
        cancel = 1;
        return;
    }
    ThreeD::BusyPointer();
    ui::DoEvents();
    bool valid = true;
    Step([&] {
        const core::UserDb database;
        valid = validateActions(*database);
    });
    ThreeD::DefaultPointer();
    if (!valid)
        cancel = 1;
}

void frmTemplateSetup::cmdCancel_Click() {
    Unload();
}
