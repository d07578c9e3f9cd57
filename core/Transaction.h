#pragma once
// Operations that write more than one row do it in one transaction, so that a crash or a kill in the
// middle leaves the database as it was before the operation, never half changed.
#include <functional>

namespace db {
class Database;
}

namespace Solvanto_Source {

// Runs `work` (whose steps report their own failures and go on, as every procedure's steps do) in one
// transaction of `database` and commits what it did at the end. A failure to begin or commit is
// reported; what was not committed is rolled back. Returns whether the commit was made.
bool InOneTransaction(db::Database& database, const std::function<void()>& work);

} // namespace Solvanto_Source
