/*
 * Work runs only once the transaction has begun; if it raises, the commit is skipped and
 * destroying `transaction` rolls back.
 */
#include "core/Transaction.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include <optional>

namespace Solvanto_Source {

bool InOneTransaction(db::Database& database, const std::function<void()>& work) {
    std::optional<db::Transaction> transaction;
    if (!platform::Step([&] { transaction.emplace(database); }))
        return false;
    work();
    return platform::Step([&] { transaction->Commit(); });
}

} // namespace Solvanto_Source
