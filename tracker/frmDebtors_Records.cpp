// The letters-sent rows and the saved ticks of the debtor window.
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/Placement.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include "tracker/DebtorQueries.h"
#include "tracker/frmDebtors.h"

using platform::Step;
using platform::Value;

namespace {

void progress(double value, double max) {
    if (ui::ProgressBar* bar = core::FrameProgressBar()) {
        bar->SetMax(max);
        bar->SetValue(std::min(value, max));
        bar->SetVisible(true);
    }
}

// Deletes every row of the recordset, showing how far it got.
void deleteAll(db::Recordset& rows) {
    if (rows.EOF_())
        return;
    rows.MoveLast();
    ui::DoEvents();
    rows.MoveFirst();
    progress(0, 100);
    for (; !rows.EOF_(); rows.MoveNext()) {
        progress(rows.PercentPosition(), 100);
        Step([&] { rows.Delete(); });
    }
}

// The day a letter is recorded, always in the stored "dd/mm/yyyy" form whatever the regional order.
QString todayText() {
    return vb::Today().toString(QStringLiteral("dd/MM/yyyy"));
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
    auto query = database.QueryDefs(QStringLiteral("qGetSentWhat"));
    Solvanto_Source::InOneTransaction(database, [&] {
        for (; !records.EOF_(); records.MoveNext()) {
            Step([&] {
                const Value debt = records.Field(QStringLiteral("ID"));
                query->SetParameter(QStringLiteral("Debt"), debt);
                query->SetParameter(QStringLiteral("Template"), Value(int(TemplateID)));
                auto row = query->OpenRecordset();
                if (row->EOF_())
                    row->AddNew();
                else
                    row->Edit();
                row->SetField(QStringLiteral("DebtID"), debt);
                row->SetField(QStringLiteral("TemplateID"), Value(int(TemplateID)));
                row->SetField(QStringLiteral("Date"), todayText());
                row->Update();
            });
            progress(records.PercentPosition(), 100);
        }
    });
    progress(0, 100);
}

void frmDebtors::ClearSavedTicks(int16_t TemplateID) {
    ThreeD::BusyPointer();
    Step([&] {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        auto rows = TemplateID != 0
                        ? DebtorQueries::OpenWithValue(*database, QStringLiteral("qGetAllOneTemplate"),
                                                       QStringLiteral("Template"), int(TemplateID))
                        : database->OpenRecordset(QStringLiteral("Selected"));
        Solvanto_Source::InOneTransaction(*database, [&] { deleteAll(*rows); });
        rows->Close();
        database->Close();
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
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        Solvanto_Source::InOneTransaction(*database, [&] {
            Step([&] {
                auto old = DebtorQueries::OpenWithValue(*database, QStringLiteral("qGetAllOneTemplate"),
                                                        QStringLiteral("Template"), int(id));
                deleteAll(*old);
            });
            const int count = lstDebtors.ListCount();
            if (count == 0)
                return;
            auto table = database->OpenRecordset(QStringLiteral("Selected"));
            progress(0, count);
            ui::DoEvents();
            for (int i = 0; i < count; ++i) {
                Step([&] {
                    table->AddNew();
                    table->SetField(QStringLiteral("DebtID"), lstDebtors.ItemData(i));
                    table->SetField(QStringLiteral("Selected"), lstDebtors.Selected(i));
                    table->SetField(QStringLiteral("TemplateID"), int(id));
                    table->Update();
                });
                progress(i + 1, count);
            }
            table->Close();
        });
        database->Close();
    });
    progress(0, 100);
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
    Timer1.SetEnabled(true);
    ListBusy = false;
}
