#include "core/Recalc.h"
#include "core/Columns.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include <QStringList>
#include <vector>

namespace Solvanto_Source {

namespace {

constexpr const char* RoundingPass = "Update Paid Amounts";
constexpr const char* SecondBalancePass = "Update Paid Amounts 2";

// The upkeep action queries shipped in the user database, in the order they must run.
const QStringList UpkeepQueries = {
    QStringLiteral("Update Amounts"),        QStringLiteral("Calculate Amounts"),
    QStringLiteral("Update Paid Amounts"),   QStringLiteral("Update Paid Amounts 2"),
    QStringLiteral("Update Identifiers"),    QStringLiteral("Update Paids"),
    QStringLiteral("Update Address Fields"), QStringLiteral("Delete Bad Invoices"),
};

// The second balance pass only repeats the first unless the rounding between them changed an amount:
// with nothing rounded it is left out, as it would change nothing.
void RunUpkeepQueries(db::Database& database) {
    int rounded = -1; // rows the rounding changed; -1 until it has run without fault
    for (const QString& query : UpkeepQueries) {
        if (query == QLatin1String(SecondBalancePass) && rounded == 0)
            continue;
        platform::TrySilently([&] {
            const int changed = database.Execute(query);
            if (query == QLatin1String(RoundingPass))
                rounded = changed;
        });
    }
}

// The keys are read in full before any deletion, so that no deletion disturbs the walk.
std::vector<platform::Value> OrphanDebtIds(db::Database& database) {
    std::vector<platform::Value> ids;
    auto orphans = database.OpenRecordset(QStringLiteral("Debts Without Matching Contacts"));
    for (; !orphans->EOF_(); orphans->MoveNext())
        ids.push_back(orphans->Field(core::col::ID));
    orphans->Close();
    return ids;
}

// One query opening per debt, through the saved query that finds a debt by its key.
void DeleteOrphanDebts(db::Database& database) {
    const std::vector<platform::Value> ids = OrphanDebtIds(database);
    auto getDebt = database.QueryDefs(QStringLiteral("qGetADebt"));
    for (const platform::Value& id : ids) {
        getDebt->SetParameter(QStringLiteral("Which"), id);
        auto debt = getDebt->OpenRecordset();
        while (!debt->EOF_()) {
            debt->Delete();
            debt->MoveNext();
        }
        debt->Close();
    }
}

} // namespace

void RestoreHeldDebtDates() {
    platform::TrySilently([] {
        const core::UserDb database;
        db::Transaction transaction(*database);
        database->Execute(QStringLiteral("qRestoreDates"));
        database->Execute(QStringLiteral("qClearBackupDate"));
        transaction.Commit();
    });
}

// One transaction: the run's statements wait for the disk once, and a crash takes back all of them.
void RecalculateDatabase() {
    platform::TrySilently([] {
        const core::UserDb database;
        db::Transaction transaction(*database);
        RunUpkeepQueries(*database);
        platform::TrySilently([&] { DeleteOrphanDebts(*database); });
        transaction.Commit();
    });
}

} // namespace Solvanto_Source
