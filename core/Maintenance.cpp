#include "core/Maintenance.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/ProgressBar.h"
#include <cassert>
#include <vector>

namespace Solvanto_Source {

namespace {

using platform::Step;
using platform::Value;

// The bar a maintenance operation counts on: 0 to 100 while it runs, back to 0 at its end.
class Progress {
public:
    explicit Progress(ui::ProgressBar* bar) : bar_(bar) {
        if (!bar_)
            return;
        bar_->SetValue(0);
        bar_->SetMax(100);
        bar_->SetVisible(true);
    }
    ~Progress() {
        if (bar_)
            bar_->SetValue(0);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void At(size_t index, size_t count) {
        if (bar_ && count > 0)
            bar_->SetValue(double(index) * 100.0 / double(count));
    }

private:
    ui::ProgressBar* bar_;
};

// The keys a query lists, read in full before anything is deleted, so that a deletion can neither
// skip a row nor bring one back.
std::vector<int32_t> KeysOf(db::Database& database, const QString& source, const QString& keyField) {
    std::vector<int32_t> keys;
    const auto rows = database.OpenRecordset(source);
    for (; !rows->EOF_(); rows->MoveNext())
        keys.push_back(int32_t(rows->Field(keyField).toLong()));
    return keys;
}

// Opens a saved query with its one parameter set.
std::unique_ptr<db::Recordset> OpenWith(db::Database& database, const QString& query,
                                        const QString& parameter, int32_t key) {
    const auto definition = database.QueryDefs(query);
    definition->SetParameter(parameter, Value(key));
    return definition->OpenRecordset();
}

// Deletes the rows of a saved query with one key parameter, by the keys it lists first.
void DeleteRowsOf(db::Database& database, const QString& query, const QString& parameter, int32_t key) {
    const auto rows = OpenWith(database, query, parameter, key);
    while (!rows->EOF_()) {
        rows->Delete();
        rows->MoveNext();
    }
}

void DeleteContact(db::Database& database, int32_t contactId) {
    DeleteRowsOf(database, QStringLiteral("qGetContact"), QStringLiteral("Who"), contactId);
}

void DeleteDebt(db::Database& database, int32_t debtId) {
    DeleteRowsOf(database, QStringLiteral("qGetADebt"), QStringLiteral("Which"), debtId);
}

// The contact goes with its debts only when every one of them says it is paid: a debt whose paid
// state was never set is still owed.
void RemoveIfAllPaid(db::Database& database, int32_t contactId) {
    std::vector<int32_t> debtIds;
    const auto debts = OpenWith(database, QStringLiteral("qGetAllDebts"), QStringLiteral("Who"), contactId);
    for (; !debts->EOF_(); debts->MoveNext()) {
        if (!debts->Field(QStringLiteral("Paid")).toBool())
            return;
        debtIds.push_back(int32_t(debts->Field(QStringLiteral("ID")).toLong()));
    }
    DeleteContact(database, contactId);
    for (const int32_t id : debtIds)
        DeleteDebt(database, id);
}

// Runs `each` for every key, in one transaction, reporting a failing key and going on with the next.
void ForEachKey(const QString& source, const QString& keyField, ui::ProgressBar* bar,
                const std::function<void(db::Database&, int32_t)>& each) {
    Progress progress(bar);
    std::unique_ptr<db::Database> database;
    Step([&] { database = db::DBEngine::OpenDatabase(core::DatabasePath); });
    if (!database)
        return;
    std::vector<int32_t> keys;
    Step([&] { keys = KeysOf(*database, source, keyField); });
    InOneTransaction(*database, [&] {
        for (size_t i = 0; i < keys.size(); ++i) {
            progress.At(i, keys.size());
            Step([&] { each(*database, keys[i]); });
        }
    });
    Step([&] { database->Close(); });
}

QString TodayText() {
    return vb::Format(Value(vb::Today()), QStringLiteral("dd/mm/yyyy"));
}

void MarkPaid(db::Recordset& debt, const QString& today) {
    debt.Edit();
    debt.SetField(QStringLiteral("Paid"), Value(true));
    debt.SetField(QStringLiteral("Amount Due"), Value(0));
    debt.SetField(QStringLiteral("PaidAmount"), debt.Field(QStringLiteral("DebtAmount")));
    debt.SetField(QStringLiteral("DatePaid"), Value(today));
    debt.Update();
}

} // namespace

void PurgeContacts(const QString& What, ui::ProgressBar* bar) {
    const QString what = What.toUpper();
    if (what == QStringLiteral("NO DEBTS")) {
        ForEachKey(QStringLiteral("Contacts Without Debts"), QStringLiteral("ContactID"), bar, DeleteContact);
    } else if (what == QStringLiteral("PAID DEBTS")) {
        ForEachKey(QStringLiteral("Contacts With Paid Debts"), QStringLiteral("ContactID"), bar,
                   RemoveIfAllPaid);
    }
    if (bar)
        bar->SetMax(100);
}

void PurgeDebts(const QString& What, ui::ProgressBar* bar) {
    if (What.toUpper() != QStringLiteral("PAID"))
        return;
    ForEachKey(QStringLiteral("qGetAllPaidDebts"), QStringLiteral("ID"), bar, DeleteDebt);
}

void MarkAllDebtsPaid(ui::ProgressBar* bar) {
    const QString today = TodayText();
    ForEachKey(QStringLiteral("SELECT ID FROM Debts ORDER BY ID"), QStringLiteral("ID"), bar,
               [&](db::Database& database, int32_t id) {
                   const auto debt =
                       OpenWith(database, QStringLiteral("qGetADebt"), QStringLiteral("Which"), id);
                   if (!debt->EOF_())
                       MarkPaid(*debt, today);
               });
}

// The whole record goes in one statement; the bar counts the rows and ends at 0, also after a failure,
// so that the frame's close command works at once. A failure is reported: the user asked for the reset
// and must not believe it done.
void ClearSentHistory() {
    ThreeD::BusyPointer();
    ui::ProgressBar* bar = core::FrameProgressBar();
    bool counting = false;
    Step([&] {
        const auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        const auto sent = database->OpenRecordset(QStringLiteral("SentWhat"));
        if (!sent->EOF_()) {
            sent->MoveLast();
            const long count = sent->RecordCount();
            assert(count > 0);
            sent->Close();
            if (bar) {
                counting = true;
                bar->SetMax(double(count));
                bar->SetValue(0);
                bar->SetVisible(true);
            }
            database->Execute(QStringLiteral("DELETE FROM SentWhat"));
            if (bar)
                bar->SetValue(double(count));
        }
        database->Close();
    });
    if (counting) {
        bar->SetValue(0);
        bar->SetMax(100);
    }
    ThreeD::DefaultPointer();
}

} // namespace Solvanto_Source
