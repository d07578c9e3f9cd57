/*
 * Deletes one debt, one client or all debts, together with the records of letters sent that hang
 * on them. The first two open rows through queries and delete them row by row, each part in a Step
 * of its own, so a failure in one part does not keep the next from running. Their result speaks
 * only of the debt or client asked for, not of the rows that go with it.
 */
#include "core/Removal.h"
#include "core/Columns.h"
#include "core/Contacts.h"
#include "core/Transaction.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include <functional>
#include <memory>

namespace core {

namespace {

using platform::Step;

// Deletes every row of the open rows; whether there was one.
bool deleteEvery(std::unique_ptr<db::Recordset> rows) {
    // Must be read before the walk, which ends at EOF whether or not there were rows.
    const bool found = !rows->EOF_();
    for (; !rows->EOF_(); rows->MoveNext())
        rows->Delete();
    return found;
}

// The step that removes the row asked for, and what it found.
Removal removeAsked(const std::function<std::unique_ptr<db::Recordset>()>& open) {
    // Stays Failed when opening or deleting raises, since the assignment in the step is then never
    // reached.
    Removal removal = Removal::Failed;
    Step([&] { removal = deleteEvery(open()) ? Removal::Done : Removal::NotFound; });
    return removal;
}

} // namespace

Removal RemoveDebt(db::Database& database, int32_t contactID, int32_t debtID) {
    Removal removal = Removal::Failed;
    Solvanto_Source::InOneTransaction(database, [&] {
        removal = removeAsked([&] {
            return OpenQuery(database, QStringLiteral("qGetOneDebt"),
                             {{QStringLiteral("Who"), contactID}, {QStringLiteral("Which"), debtID}});
        });
        // Runs whatever became of the debt itself, and its own failure does not change the result.
        Step([&] {
            deleteEvery(OpenQuery(database, QStringLiteral("qGetSentWhatDebt"),
                                  {{QStringLiteral("TheDebt"), debtID}}));
        });
    });
    return removal;
}

// The letters sent go first, while the debts still tell whose they are.
Removal RemoveClient(db::Database& database, int32_t contactID) {
    Removal removal = Removal::Failed;
    Solvanto_Source::InOneTransaction(database, [&] {
        for (const QString& query : {QStringLiteral("qGetSentWhatPerson"), QStringLiteral("qGetAllDebts")})
            Step([&] { deleteEvery(OpenQuery(database, query, {{QStringLiteral("Who"), contactID}})); });
        // The contact goes last, and the result is about this row alone: NotFound can come back
        // although debts or letters were deleted above.
        removal = removeAsked([&] { return OpenContact(database, contactID); });
    });
    return removal;
}

// No Step here: a failure in either statement goes to the caller before Commit is reached.
// Contacts are not touched.
void RemoveAllDebts(db::Database& database) {
    db::Transaction transaction(database);
    database.Execute(QStringLiteral("DELETE FROM ") + table::Debts);
    database.Execute(QStringLiteral("DELETE FROM ") + table::SentWhat);
    transaction.Commit();
}

} // namespace core
