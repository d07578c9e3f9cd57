/*
 * Turns SQLite failures into platform::Error exceptions carrying the numbers and texts that
 * callers of the database layer expect. RaiseSqlite picks the error from the primary result code;
 * general errors are sorted further by the wording of SQLite's message, and constraint failures by
 * the extended code. The raising functions end in a throw and do not return, so control never
 * passes from one case to the next. The other raisers serve conditions that the database code
 * finds for itself.
 */
#include "platform/db/DbErrors.h"
#include "platform/db/SqlFunctions.h"
#include <sqlite3.h>

namespace db::detail {

namespace err = platform::err;

void Raise(int number, const QString& description) {
    throw platform::Error(number, description);
}

void RaiseNoCurrentRecord() {
    Raise(err::NoCurrentRecord, QStringLiteral("No current record."));
}

void RaiseItemNotFound() {
    Raise(err::ItemNotFound, QStringLiteral("Item not found in this collection."));
}

void RaiseNotFound(const QString& tableOrQuery) {
    Raise(err::ObjectNotFound,
          QStringLiteral("Cannot find the input table or query '%1'.").arg(tableOrQuery));
}

void RaiseNotADatabase(const QString& path) {
    Raise(err::NotADatabase, QStringLiteral("The file '%1' is damaged or is not a database.").arg(path));
}

void RaiseTooFewParameters(int missing) {
    Raise(err::TooFewParameters, QStringLiteral("Too few parameters. Expected %1.").arg(missing));
}

void RaiseObjectInvalid() {
    Raise(code::ObjectInvalid, QStringLiteral("Object invalid or no longer set."));
}

// "no such table: Orders" gives "Orders"; a message of another kind gives an empty string, which
// callers take as no match.
QString MissingTableIn(const QString& message) {
    static const QString prefix = QStringLiteral("no such table: ");
    return message.startsWith(prefix) ? message.mid(prefix.size()) : QString();
}

namespace {

QString After(const QString& message, const QString& prefix) {
    return message.startsWith(prefix) ? message.mid(prefix.size()) : QString();
}

// SQLite reports many different mistakes under the one code SQLITE_ERROR, so only the message
// tells them apart. The tests depend on SQLite's exact English wording; a message that matches
// none of them ends as a syntax error with the text included.
[[noreturn]] void RaisePlainError(const QString& message) {
    if (message == QLatin1String(OverflowText))
        platform::Raise(err::Overflow);
    if (const QString table = MissingTableIn(message); !table.isEmpty())
        RaiseNotFound(table);
    // An unknown name in a query reads as a parameter nobody gave a value.
    if (message.startsWith(QLatin1String("no such column: ")))
        RaiseTooFewParameters(1);
    if (const QString fn = After(message, QStringLiteral("no such function: ")); !fn.isEmpty())
        Raise(code::UndefinedFunction, QStringLiteral("Undefined function '%1' in expression.").arg(fn));
    if (message.startsWith(QLatin1String("table ")) && message.endsWith(QLatin1String(" already exists"))) {
        // Cuts off "table " (6 characters) and " already exists" (15). "table Orders already
        // exists" has 27, which leaves 27 - 6 - 15 = 6 characters from position 6: "Orders".
        const QString name = message.mid(6, message.size() - 6 - 15);
        Raise(code::TableExists, QStringLiteral("Table '%1' already exists.").arg(name));
    }
    if (message == QLatin1String("Data type mismatch in criteria expression."))
        Raise(code::CriteriaMismatch, message);
    Raise(code::SyntaxError, QStringLiteral("Syntax error in query (%1).").arg(message));
}

// A repeated value has three extended codes, depending on whether a unique index, a primary key or
// the row id refused it; all become DuplicateKey.
[[noreturn]] void RaiseConstraint(int extended, const QString& message) {
    switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        Raise(err::DuplicateKey,
              QStringLiteral("The changes were not successful because they would create "
                             "duplicate values in the index, primary key, or relationship."));
    // SQLite names the column with its table, so "NOT NULL constraint failed: Orders.Customer"
    // puts "Orders.Customer" in the text.
    case SQLITE_CONSTRAINT_NOTNULL:
        Raise(code::NullNotAllowed, QStringLiteral("The field '%1' cannot contain a Null value.")
                                        .arg(After(message, QStringLiteral("NOT NULL constraint failed: "))));
    default:
        Raise(code::RuleViolated,
              QStringLiteral("One or more values are prohibited by the validation rule (%1).").arg(message));
    }
}

} // namespace

// Call this before anything else uses the connection, since SQLite keeps only the latest call's
// message and code. Without a connection the message is empty and rc stands in for the extended
// code.
void RaiseSqlite(sqlite3* db, int rc, const QString& path) {
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    // The low byte is the primary code, so extended results reach the right case too:
    // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_ERROR:
        RaisePlainError(message);
    case SQLITE_CONSTRAINT:
        RaiseConstraint(extended, message);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        RaiseNotADatabase(path);
    case SQLITE_READONLY:
        Raise(code::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        Raise(code::Locked, QStringLiteral("Could not update; currently locked (%1).").arg(message));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        Raise(code::CannotOpen, QStringLiteral("Cannot open the file '%1'.").arg(path));
    case SQLITE_FULL:
        Raise(err::DiskFull, QStringLiteral("Not enough space on disk."));
    case SQLITE_MISMATCH:
        Raise(platform::err::TypeMismatch, QStringLiteral("Type mismatch"));
    default:
        Raise(code::DiskError, QStringLiteral("Disk or network error (%1).").arg(message));
    }
}

} // namespace db::detail
