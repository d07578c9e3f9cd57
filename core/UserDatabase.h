#pragma once
// The user database at DatabasePath, and its saved queries opened with their parameters set: how the
// windows reach their rows, one operation at a time.
#include "platform/db/Db.h"
#include "platform/runtime/Value.h"
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace core {

// The saved query `name` of `database` opened with its parameters set.
std::unique_ptr<db::Recordset>
OpenQuery(db::Database& database, const QString& name,
          std::initializer_list<std::pair<QString, platform::Value>> parameters);

// The user database for one operation: opened where the scope begins and closed where it ends, also
// when the operation raises (an open transaction is then rolled back).
class UserDb {
public:
    UserDb(); // raises as opening the database does
    ~UserDb();
    UserDb(const UserDb&) = delete;
    UserDb& operator=(const UserDb&) = delete;

    db::Database& operator*() const { return *database_; }
    db::Database* operator->() const { return database_.get(); }
    // Closes it before the scope ends, raising what closing raises.
    void Close();

private:
    std::unique_ptr<db::Database> database_;
    bool open_ = true;
};

// Runs `replace`, which puts a new file in place of the database, while this copy of the program
// holds the database alone. While another copy has it open, says so and runs nothing. Returns whether
// `replace` ran; raises what it raises, and 75 when the database's lock file cannot be had.
bool WithDatabaseAlone(const QString& database, const std::function<void()>& replace);

// The start's one repair of a damaged database: tells the user that it repaired the file and where
// the damaged one is kept, or that another copy has it open. Other failures are left to the next
// opening, which decides. Never raises.
void RepairAtStart(const QString& database);

} // namespace core
