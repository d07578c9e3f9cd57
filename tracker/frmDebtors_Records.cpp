// The letters-sent rows and the saved ticks of the debtor window.
#include "core/Columns.h"
#include "core/Debts.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/Placement.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include "tracker/DebtorQueries.h"
#include "tracker/frmDebtors.h"

using platform::Step;

namespace {

void progress(double value, double max) {
    if (ui::ProgressBar* bar = core::FrameProgressBar()) {
        bar->SetValue(0); // a maximum below the value is refused
        bar->SetMax(max);
        bar->SetValue(std::min(value, max));
        bar->SetVisible(true);
    }
}

// Deletes the saved ticks of one template, or of every template for 0, in one statement.
void deleteSavedTicks(db::Database& database, int16_t templateID) {
    auto remove = database.CreateQueryDef(
        QString(), templateID != 0 ? QStringLiteral("DELETE FROM Selected WHERE TemplateID = :Template")
                                   : QStringLiteral("DELETE FROM Selected"));
    if (templateID != 0)
        remove->SetParameter(QStringLiteral("Template"), int(templateID));
    remove->Execute();
}

} // namespace

void frmDebtors::RecordSent(db::Database& database, db::Recordset& records, int16_t TemplateID) {
    Solvanto_Source::SetStatusText(QStringLiteral("Finishing Merge..."));
    ui::DoEvents();
    Step([&] {
        if (records.EOF_() && records.BOF())
            return;
        records.MoveLast();
        records.MoveFirst();
    });
    progress(0, 100);
    Solvanto_Source::InOneTransaction(database, [&] {
        for (; !records.EOF_(); records.MoveNext()) {
            Step(
                [&] { core::RecordLetterSent(database, records.Field(core::col::ID).toLong(), TemplateID); });
            progress(records.PercentPosition(), 100);
        }
    });
    progress(0, 100);
}

void frmDebtors::ClearSavedTicks(int16_t TemplateID) {
    ThreeD::BusyPointer();
    Step([&] {
        const core::UserDb database;
        deleteSavedTicks(*database, TemplateID);
    });
}

// Replaces the saved ticks of the selected tab by one row per listed debt, ticked or not.
void frmDebtors::StoreTabTicks() {
    if (!TabStrip1.Enabled() || MergeAllRunning || !TabStrip1.SelectedItem())
        return;
    Work work(*this);
    ListBusy = true;
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QStringLiteral("Saving Selected Status..."));
    ThreeD::BusyPointer();
    const int16_t id = SelectedTemplateID();
    Step([&] {
        const core::UserDb database;
        Solvanto_Source::InOneTransaction(*database, [&] {
            Step([&] { deleteSavedTicks(*database, id); });
            const int count = lstDebtors.ListCount();
            if (count == 0)
                return;
            progress(0, count);
            ui::DoEvents();
            // Every entry in one statement: the list's debts and ticks travel as one array of pairs,
            // which a tab of tens of thousands of debts would otherwise send one row at a time.
            QString pairs;
            pairs.reserve(count * 12);
            pairs += QLatin1Char('[');
            for (int i = 0; i < count; ++i) {
                if (i > 0)
                    pairs += QLatin1Char(',');
                pairs += QLatin1Char('[') + QString::number(lstDebtors.ItemData(i)) +
                         (lstDebtors.Selected(i) ? QLatin1String(",1]") : QLatin1String(",0]"));
            }
            pairs += QLatin1Char(']');
            auto add = database->CreateQueryDef(
                QString(), QStringLiteral("INSERT INTO Selected (DebtID, Selected, TemplateID) "
                                          "SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), "
                                          ":Template FROM json_each(:Ticks)"));
            add->SetParameter(QStringLiteral("Template"), int(id));
            add->SetParameter(QStringLiteral("Ticks"), pairs);
            Step([&] { add->Execute(); });
            progress(count, count);
        });
    });
    progress(0, 100);
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
    Timer1.SetEnabled(true);
    ListBusy = false;
}
