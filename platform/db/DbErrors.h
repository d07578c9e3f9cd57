#pragma once
// The engine's error numbers and texts, and the translation of SQLite's reports into them.
#include "platform/runtime/Error.h"
#include <QString>

struct sqlite3;

namespace db::detail {

namespace code {
constexpr int UpdateWithoutEdit = 3020;
constexpr int FileNotFound = 3024;
constexpr int NoTransaction = 3034;
constexpr int ReadOnly = 3027;
constexpr int TableExists = 3010;
constexpr int ObjectExists = 3012;
constexpr int DiskError = 3043;
constexpr int InvalidPath = 3044;
constexpr int CannotOpen = 3051;
constexpr int SelectNotExecutable = 3065;
constexpr int SyntaxError = 3075;
constexpr int UndefinedFunction = 3085;
constexpr int InvalidStatement = 3129;
constexpr int TrailingCharacters = 3142;
constexpr int FieldNotUpdatable = 3164;
constexpr int RecordDeleted = 3167;
constexpr int DatabaseExists = 3204;
constexpr int Locked = 3260;
constexpr int NullNotAllowed = 3314;
constexpr int RuleViolated = 3317;
constexpr int ObjectInvalid = 3420;
constexpr int CriteriaMismatch = 3464;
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
