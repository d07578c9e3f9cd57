/*
 * Opens saved queries with their parameters set, ties the user database to a scope, and runs a
 * file replacement only while the database is held alone. RepairAtStart goes through
 * WithDatabaseAlone, so a repair never starts on a file that another copy has open.
 */
#include "core/UserDatabase.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "platform/db/FileLock.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Modal.h"
#include <optional>

namespace core {

std::unique_ptr<db::Recordset>
OpenQuery(db::Database& database, const QString& name,
          std::initializer_list<std::pair<QString, platform::Value>> parameters) {
    auto query = database.QueryDefs(name);
    for (const auto& [parameter, value] : parameters)
        query->SetParameter(parameter, value);
    return query->OpenRecordset();
}

UserDb::UserDb() : database_(db::DBEngine::OpenDatabase(DatabasePath)) {}

// Every commit is already flushed when the scope ends, so a failure to close then loses nothing.
UserDb::~UserDb() {
    if (open_)
        platform::TrySilently([this] { database_->Close(); });
}

void UserDb::Close() {
    // Cleared first, so that the destructor does not close again when this close raises.
    open_ = false;
    database_->Close();
}

bool WithDatabaseAlone(const QString& database, const std::function<void()>& replace) {
    std::optional<db::HeldAlone> alone;
    try {
        alone.emplace(database);
    } catch (const platform::Error& e) {
        // Only a file in use becomes a message and False; other errors go to the caller.
        if (e.number != platform::err::FileInUse)
            throw;
        msg::ShowMessage(QStringLiteral("The database is in use by another copy of Kavo Solvanto."),
                         ui::vbExclamation);
        return false;
    }
    // Outside the try, so an error from `replace` is never taken for a failed hold; `alone` lasts
    // until it has finished.
    replace();
    return true;
}

void RepairAtStart(const QString& database) {
    platform::TrySilently([&] {
        WithDatabaseAlone(database, [&] {
            if (db::DBEngine::RepairDatabase(database))
                msg::ShowMessage(QStringLiteral("The Database '%1' was Damaged and has been Repaired.\r\n"
                                                "The Damaged File has been Kept as '%2'.")
                                     .arg(database, db::DBEngine::DamagedCopyOf(database)),
                                 ui::vbExclamation);
        });
    });
}

} // namespace core
