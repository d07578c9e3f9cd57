// Bringing a database made by an earlier build up to the schema of a reference file, without touching
// its rows.
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Internal.h"
#include "platform/db/SqlFunctions.h"
#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>

namespace db {

using namespace detail;

namespace {

// One result row with every column as text. SQL NULL arrives as an empty string, so code that
// reads a cell cannot tell NULL from empty text.
struct Row {
    QStringList cells;
};

// Reads the whole result into memory before it returns, so callers can change the schema on the
// same connection while they loop over the rows.
std::vector<Row> Rows(Connection& conn, const QString& sql, const std::vector<Cell>& args = {}) {
    StatementGuard stmt(conn, conn.Borrow(sql));
    // SQLite numbers parameters from 1, so args[0] is bound to ?1.
    for (size_t i = 0; i < args.size(); ++i)
        BindCell(stmt.get(), int(i + 1), args[i]);
    std::vector<Row> rows;
    const int columns = sqlite3_column_count(stmt.get());
    while (conn.Step(stmt.get())) {
        Row row;
        for (int i = 0; i < columns; ++i)
            row.cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), i)));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Objects of one type in one schema ("main" or "shipped"): name -> SQL.
QHash<QString, QString> Objects(Connection& conn, const QString& schema, const QString& type) {
    // Keys are lower-cased because SQLite compares names without regard to case. The NULL test
    // leaves out the indexes SQLite makes itself for UNIQUE and PRIMARY KEY, which cannot be
    // dropped. The escaped underscore keeps the LIKE to names that really begin with "sqlite_".
    QHash<QString, QString> objects;
    for (const Row& row :
         Rows(conn,
              QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = ?1 AND sql IS NOT NULL "
                             "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                  .arg(schema),
              {type}))
        objects.insert(row.cells[0].toLower(), row.cells[1]);
    return objects;
}

QString ColumnDefinitionOf(const Row& info) {
    // cid, name, type, notnull, dflt_value, pk
    QString definition = QuoteName(info.cells[1]) + QLatin1Char(' ') + info.cells[2];
    if (info.cells[2].startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive) ||
        info.cells[2].startsWith(QLatin1String("LONGTEXT"), Qt::CaseInsensitive))
        definition += QStringLiteral(" COLLATE NOCASE");
    if (!info.cells[4].isEmpty())
        definition += QStringLiteral(" DEFAULT ") + info.cells[4];
    return definition;
}

// Works in one direction and by name only: a column that just main has stays, and one present in
// both keeps its type and default. Added columns go to the end of the table, and existing rows
// read the default there, or NULL.
void AddMissingColumns(Connection& conn, const QString& table) {
    const QString quoted = QuoteName(table);
    QSet<QString> have;
    for (const Row& row : Rows(conn, QStringLiteral("PRAGMA main.table_info(%1)").arg(quoted)))
        have.insert(row.cells[1].toLower());
    for (const Row& row : Rows(conn, QStringLiteral("PRAGMA shipped.table_info(%1)").arg(quoted)))
        if (!have.contains(row.cells[1].toLower()))
            conn.Run(
                QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2").arg(quoted, ColumnDefinitionOf(row)));
}

// A reference may hold the texts that earlier references had for their saved queries,
// "RetiredSavedQueries (Name, SQL)": the upgrade's own, never a table of the database.
const QString RetiredQueries = QStringLiteral("RetiredSavedQueries");

// Makes the tables main lacks, with the reference's rows, then compares the columns of every
// shipped table. Tables that only main has are left alone.
void AddMissingTables(Connection& conn) {
    const auto have = Objects(conn, QStringLiteral("main"), QStringLiteral("table"));
    auto shipped = Objects(conn, QStringLiteral("shipped"), QStringLiteral("table"));
    shipped.remove(RetiredQueries.toLower());
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
        if (have.contains(it.key()))
            continue;
        // The stored CREATE text names no schema, so it runs against main. Both tables then have
        // the same columns in the same order, which the SELECT * below relies on.
        conn.Run(it.value());
        const QString quoted = QuoteName(it.key());
        conn.Run(QStringLiteral("INSERT INTO main.") + quoted + QStringLiteral(" SELECT * FROM shipped.") +
                 quoted);
    }
    // Tables made just above pass through here too and find nothing to add.
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it)
        AddMissingColumns(conn, it.key());
}

// Lets two definitions that differ only in spacing, line breaks or letter case count as equal, so
// they are not remade.
QString Normalised(QString sql) {
    return sql.simplified().toLower();
}

// Indexes and triggers as shipped: missing ones are made, changed ones remade, and indexes the shipped
// file no longer has are dropped (an index holds no data of its own).
void MatchIndexesAndTriggers(Connection& conn) {
    for (const QString& type : {QStringLiteral("index"), QStringLiteral("trigger")}) {
        const auto have = Objects(conn, QStringLiteral("main"), type);
        const auto shipped = Objects(conn, QStringLiteral("shipped"), type);
        for (auto it = have.cbegin(); it != have.cend(); ++it) {
            const bool keep =
                shipped.contains(it.key()) && Normalised(shipped[it.key()]) == Normalised(it.value());
            // A trigger the reference does not know is kept, while such an index is dropped.
            if (!keep && (type == QLatin1String("index") || shipped.contains(it.key())))
                conn.Run(QStringLiteral("DROP %1 main.%2").arg(type, QuoteName(it.key())));
        }
        // `have` was read before the drops, so a changed object is still in it with its old text.
        // It differs from the shipped text and is made again here, after its old form has gone.
        for (auto it = shipped.cbegin(); it != shipped.cend(); ++it)
            if (!have.contains(it.key()) || Normalised(have[it.key()]) != Normalised(it.value()))
                conn.Run(it.value());
    }
}

// Goes by name alone: a query main already has keeps its text, whatever the reference says.
void AddMissingSavedQueries(Connection& conn) {
    conn.Run(
        QStringLiteral("INSERT INTO main.SavedQueries (Name, SQL) SELECT Name, SQL FROM shipped.SavedQueries "
                       "WHERE Name NOT IN (SELECT Name FROM main.SavedQueries)"));
}

// A saved query that still has a text an earlier reference had for it (one its user never changed)
// takes the reference's text; one the user changed stays as it is.
void ReplaceRetiredSavedQueries(Connection& conn) {
    // Without this return, a reference that has no such table would make the UPDATE below fail.
    if (!Objects(conn, QStringLiteral("shipped"), QStringLiteral("table")).contains(RetiredQueries.toLower()))
        return;
    // The name must still be in the reference, or the subquery would give NULL and wipe the text.
    // With retired texts A and B and a current text C for one name, a stored A or B becomes C,
    // while a stored D stays.
    conn.Run(QStringLiteral("UPDATE main.SavedQueries SET SQL = (SELECT S.SQL FROM shipped.SavedQueries AS S "
                            "WHERE S.Name = SavedQueries.Name) "
                            "WHERE Name IN (SELECT Name FROM shipped.SavedQueries) AND EXISTS (SELECT 1 FROM "
                            "shipped.%1 AS R WHERE R.Name = SavedQueries.Name AND R.SQL = SavedQueries.SQL)")
                 .arg(RetiredQueries));
}

} // namespace

// The existence test comes first because the open flags would otherwise accept an existing file
// and run the script in it.
void DBEngine::CreateFromScript(const QString& path, const QString& script) {
    if (QFileInfo::exists(path))
        Raise(code::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(path));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed; a
        // null one is accepted.
        sqlite3_close_v2(db);
        Raise(code::CannotOpen, QStringLiteral("Cannot open the file '%1'.").arg(path));
    }
    RegisterOverrides(db);
    // The script is one transaction: sqlite3_exec stops at the first error, COMMIT is not reached,
    // and closing the handle rolls back. The line break and semicolon before COMMIT end a last
    // statement that lacks its own semicolon or is followed by a line comment.
    const QByteArray sql = "BEGIN;\n" + script.toUtf8() + "\n;COMMIT;";
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    // The message is copied, then freed, and the handle closed before Raise leaves the function.
    const QString text = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        Raise(code::SyntaxError, QStringLiteral("Syntax error in the schema of '%1': %2").arg(path, text));
}

// user_version is a number in the database header; it is 0 until something sets it.
int DBEngine::SchemaVersion(const QString& path) {
    const auto conn = Connection::Private(path);
    StatementGuard stmt(*conn, conn->Borrow(QStringLiteral("PRAGMA user_version")));
    return conn->Step(stmt.get()) ? sqlite3_column_int(stmt.get(), 0) : 0;
}

void DBEngine::SetSchemaVersion(const QString& path, int version) {
    Connection::Private(path)->Run(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// Does not change the schema version; that is left to SetSchemaVersion. The transaction lies
// inside the attachment because SQLite refuses to detach a database while a transaction is open.
void DBEngine::UpgradeSchema(const QString& path, const QString& reference) {
    const auto conn = Connection::Private(path);
    Connection::Private(reference); // checks that it is a database
    conn->Run(QStringLiteral("ATTACH DATABASE ?1 AS shipped"), {reference});
    try {
        conn->BeginTransaction();
        try {
            // Tables and columns come first, since the shipped indexes and triggers may name them.
            // It also means that filling a new table fires no triggers of its own.
            AddMissingTables(*conn);
            MatchIndexesAndTriggers(*conn);
            AddMissingSavedQueries(*conn);
            ReplaceRetiredSavedQueries(*conn);
            conn->EndTransaction(true);
        } catch (...) {
            // Ends the transaction without keeping its changes, then passes the error to the outer
            // handler, which detaches.
            conn->EndTransaction(false);
            throw;
        }
    } catch (...) {
        conn->Run(QStringLiteral("DETACH DATABASE shipped"));
        throw;
    }
    conn->Run(QStringLiteral("DETACH DATABASE shipped"));
}

} // namespace db
