#pragma once
// The engine's error numbers and texts, and the translation of SQLite's reports into them.
#include "platform/runtime/Error.h"
#include <QString>

struct sqlite3;

namespace db::detail {

namespace code {
inline constexpr int FileNotFound = platform::err::DatabaseFileNotFound;
using platform::err::CannotOpen;
using platform::err::CriteriaMismatch;
using platform::err::DatabaseExists;
using platform::err::DiskError;
using platform::err::FieldNotUpdatable;
using platform::err::InvalidPath;
using platform::err::InvalidStatement;
using platform::err::Locked;
using platform::err::NoTransaction;
using platform::err::NullNotAllowed;
using platform::err::ObjectExists;
using platform::err::ObjectInvalid;
using platform::err::ReadOnly;
using platform::err::RecordDeleted;
using platform::err::RuleViolated;
using platform::err::SelectNotExecutable;
using platform::err::SyntaxError;
using platform::err::TableExists;
using platform::err::TrailingCharacters;
using platform::err::UndefinedFunction;
using platform::err::UpdateWithoutEdit;
} // namespace code

[[noreturn]] void Raise(int number, const QString& description);
[[noreturn]] void RaiseNoCurrentRecord();
[[noreturn]] void RaiseItemNotFound();
[[noreturn]] void RaiseNotFound(const QString& tableOrQuery);
[[noreturn]] void RaiseNotADatabase(const QString& path);
[[noreturn]] void RaiseTooFewParameters(int missing);
[[noreturn]] void RaiseObjectInvalid();

// Raises the error that matches SQLite's result code `rc` and the connection's last message.
[[noreturn]] void RaiseSqlite(sqlite3* db, int rc, const QString& path);

// The table name in SQLite's "no such table: X" message, or an empty text for other messages.
QString MissingTableIn(const QString& message);

} // namespace db::detail
