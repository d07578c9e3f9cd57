/*
 * Opens, creates, compacts and checks SQLite database files, and runs queries, transactions,
 * saved-query upkeep and table definitions on an opened one. A Database holds a Session that it
 * shares with the recordsets and queries it makes, and its operations reach the Connection through
 * that Session. A source is resolved to SQL text, a table or a saved query, then a statement is
 * borrowed for it, bound, and either stepped here or handed over to a recordset. Column types pass
 * through one mapping table in both directions, when a table is created and when its fields are
 * described.
 */
#include "platform/db/DbErrors.h"
#include "platform/db/Files.h"
#include "platform/db/Internal.h"
#include "platform/runtime/Error.h"
#include <QFile>
#include <cassert>
#include <limits>
#include <sqlite3.h>

namespace db {

using namespace detail;

QString DBEngine::SystemDB;
QString DBEngine::DefaultUser;
QString DBEngine::DefaultPassword;

namespace {

// The session is held by shared_ptr because recordsets and queries take a copy of that pointer:
// they can outlive the Database, and closing the session through the Database reaches them too.
std::unique_ptr<Database> MakeDatabase(std::shared_ptr<Connection> conn, const QString& path) {
    auto impl = std::make_unique<Database::Impl>();
    impl->session = std::make_shared<Session>();
    impl->session->conn = std::move(conn);
    impl->name = path;
    return std::make_unique<Database>(std::move(impl));
}

// SQL text rather than the name of a table or saved query.
bool IsSelectText(const QString& source) {
    // A keyword counts only when another character follows it that could not continue a name.
    // "SELECT * FROM T" is SQL, while "Selections" (an "i" after the six letters) and a bare
    // "SELECT" are names. A name such as "With Tax" passes as SQL, so a name from outside belongs
    // in OpenTable. Leading spaces are not skipped; the caller trims first.
    for (const char* word : {"SELECT", "WITH", "VALUES"}) {
        const qsizetype n = qsizetype(qstrlen(word));
        if (source.size() > n && source.startsWith(QLatin1String(word), Qt::CaseInsensitive) &&
            !source[n].isLetterOrNumber() && source[n] != QLatin1Char('_'))
            return true;
    }
    return source.startsWith(QLatin1Char('('));
}

// With a null column name SQLite only checks that the table is there. A view gives an error, so it
// does not count as a table here.
bool TableExists(Connection& conn, const QString& name) {
    return sqlite3_table_column_metadata(conn.db(), "main", name.toUtf8().constData(), nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
}

struct TypeMapping {
    FieldType type;
    const char* declared;
    int size;
};

// ColumnDefinition reads the declared text from here and DescribeColumn the size. Text has no row
// because its declaration carries the field's own length. Counter and Integer both come back from
// SQLite declared as plain "INTEGER", so the declared text alone cannot tell them apart.
constexpr TypeMapping kTypeMappings[] = {
    {FieldType::Counter, "INTEGER PRIMARY KEY AUTOINCREMENT", 4},
    {FieldType::Long, "LONG", 4},
    {FieldType::Integer, "INTEGER", 2},
    {FieldType::Double, "DOUBLE", 8},
    {FieldType::Currency, "CURRENCY", 8},
    {FieldType::DateTime, "DATETIME", 8},
    {FieldType::YesNo, "YESNO", 1},
    // LONGTEXT rather than MEMO: SQLite gives "MEMO" numeric affinity, which would turn "0012" into 12.
    {FieldType::Memo, "LONGTEXT COLLATE NOCASE", 0},
};

// A Text field of size 50 becomes TEXT(50) COLLATE NOCASE, and one of size 0 or less gets 255. The
// loop leaves that text alone, since the mapping has no row for Text; for the other types the
// field's size is ignored.
QString ColumnDefinition(const FieldDef& field) {
    QString type;
    if (field.type == FieldType::Text)
        type = QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(field.size > 0 ? field.size : 255);
    for (const TypeMapping& mapping : kTypeMappings)
        if (mapping.type == field.type)
            type = QLatin1String(mapping.declared);
    return QuoteName(field.name) + QLatin1Char(' ') + type;
}

// A kind without a case of its own is reported as Text.
FieldType FieldTypeOf(Kind kind) {
    switch (kind) {
    case Kind::Counter:
        return FieldType::Counter;
    case Kind::Long:
        return FieldType::Long;
    case Kind::Integer:
        return FieldType::Integer;
    case Kind::Double:
        return FieldType::Double;
    case Kind::Currency:
        return FieldType::Currency;
    case Kind::DateTime:
        return FieldType::DateTime;
    case Kind::YesNo:
        return FieldType::YesNo;
    case Kind::Memo:
        return FieldType::Memo;
    default:
        return FieldType::Text;
    }
}

FieldDef DescribeColumn(Connection& conn, const QString& table, sqlite3_stmt* info) {
    FieldDef field;
    field.position = sqlite3_column_int(info, 0);
    field.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
    const auto declared = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
    const ColumnType type = ParseDeclaredType(declared);
    field.type = FieldTypeOf(type.kind);
    int autoIncrement = 0;
    // Only a key column declared exactly INTEGER can be AUTOINCREMENT, so the extra lookup is made
    // for that case alone.
    if (sqlite3_column_int(info, 5) > 0 && qstricmp(declared, "INTEGER") == 0)
        sqlite3_table_column_metadata(conn.db(), "main", table.toUtf8().constData(),
                                      field.name.toUtf8().constData(), nullptr, nullptr, nullptr, nullptr,
                                      &autoIncrement);
    if (autoIncrement)
        field.type = FieldType::Counter;
    field.size = type.kind == Kind::Text ? type.size : 0;
    // Runs after the Counter correction, so that an automatic key declared INTEGER gets 4 bytes
    // and not the 2 of Integer. A Text field matches no row and keeps its declared length.
    for (const TypeMapping& mapping : kTypeMappings)
        if (mapping.type == field.type)
            field.size = mapping.size;
    return field;
}

// A query opened directly, with no parameters given (3061 when it has any).
std::unique_ptr<Recordset> OpenWithoutParameters(const std::shared_ptr<Session>& session,
                                                 const QString& sql) {
    // The guard holds the statement while binding may still raise; release then passes it on to
    // the recordset, which steps it later.
    StatementGuard stmt(*session->conn, session->conn->BorrowExpanded(sql));
    BindParameters(stmt.get(), {});
    return MakeRecordset(session, stmt.release());
}

// Reads all rows before returning, so no half-read statement stays behind when the caller goes on
// to change the database.
QStringList FirstColumn(Connection& conn, const QString& sql) {
    StatementGuard stmt(conn, conn.Borrow(sql));
    QStringList values;
    while (conn.Step(stmt.get()))
        values << ToValue(ReadCell(stmt.get(), 0), Kind::Text).toString();
    return values;
}

} // namespace

// ---- DBEngine ----

std::unique_ptr<Database> DBEngine::OpenDatabase(const QString& path) {
    return MakeDatabase(Connection::Shared(path), path);
}

std::unique_ptr<Database> DBEngine::OpenReadOnly(const QString& path) {
    return MakeDatabase(Connection::ReadOnly(path), path);
}

std::unique_ptr<Database> DBEngine::CreateDatabase(const QString& path) {
    return MakeDatabase(Connection::Create(path), path);
}

// The target is made new and empty first, so that a name already there, a link planted to lead
// elsewhere too, is never written through.
void DBEngine::CompactDatabase(const QString& from, const QString& to) {
    // The source is opened before the target is made, so a source that fails to open leaves no
    // empty file behind.
    const auto conn = Connection::Private(from);
    if (!CreateEmptyFile(to))
        Raise(code::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(to));
    try {
        // VACUUM INTO accepts a target that exists as long as it is empty, which is what
        // CreateEmptyFile has just left there.
        conn->Run(QStringLiteral("VACUUM INTO ?1"), {to});
    } catch (...) {
        // The target was made by this call, so removing it destroys nothing of the caller's, and a
        // later attempt does not fail with DatabaseExists.
        QFile::remove(to);
        throw;
    }
}

bool DBEngine::IsSound(const QString& path, bool quick) {
    // Opened outside the try, so a file that cannot be opened raises, while an error met during
    // the check itself gives false.
    const auto conn = Connection::Private(path);
    try {
        StatementGuard stmt(*conn, conn->Borrow(quick ? QStringLiteral("PRAGMA quick_check(1)")
                                                      : QStringLiteral("PRAGMA integrity_check(1)")));
        // The argument 1 stops the check at the first problem. A sound file yields a single row
        // holding "ok"; otherwise the row describes the problem.
        return conn->Step(stmt.get()) &&
               qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)), "ok") == 0;
    } catch (const platform::Error&) {
        return false;
    }
}

// ---- Database ----

Database::Database(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

// Recordsets and queries still held keep the connection; Close ends them all at once.
Database::~Database() = default;

void Database::Close() {
    d->session->Close();
}

QString Database::Name() const {
    return d->name;
}

sqlite3* Database::handle() const {
    return d->session->Require().db();
}

std::unique_ptr<Recordset> Database::OpenRecordset(const QString& source) {
    const QString text = source.trimmed();
    if (IsSelectText(text))
        return OpenWithoutParameters(d->session, text);
    return OpenTable(text);
}

std::unique_ptr<Recordset> Database::OpenTable(const QString& name) {
    Connection& conn = d->session->Require();
    // SQLite would read a name only up to a zero character, and find another table.
    if (name.contains(QChar(0)))
        RaiseNotFound(name);
    // Tables are tried before saved queries, so a table hides a saved query of the same name. The
    // row id is selected after the table's own columns, and only this form passes true to
    // MakeRecordset.
    if (TableExists(conn, name))
        return MakeRecordset(d->session,
                             conn.Borrow(QStringLiteral("SELECT *, _rowid_ FROM ") + QuoteName(name)), true);
    const auto saved = conn.FindSaved(name);
    if (!saved)
        RaiseNotFound(name);
    return OpenWithoutParameters(d->session, saved->sql);
}

int Database::Execute(const QString& sqlOrQueryName) {
    Connection& conn = d->session->Require();
    // The text is first looked up as a saved query's name, and run as SQL only when none matches.
    // Trimming serves the lookup alone; SQL is run as it was given.
    const auto saved = conn.FindSaved(sqlOrQueryName.trimmed());
    StatementGuard stmt(conn, conn.BorrowExpanded(saved ? saved->sql : sqlOrQueryName));
    BindParameters(stmt.get(), {});
    // Assigned only once the action has succeeded, so after one that raises RecordsAffected still
    // gives the earlier count.
    d->recordsAffected = ExecuteAction(conn, stmt.get());
    return d->recordsAffected;
}

int32_t LongKey(int64_t key) {
    // Compared while still 64 bits wide: 2147483647 passes and 2147483648 raises, where a cast
    // made first would have lost the difference.
    if (key < std::numeric_limits<int32_t>::min() || key > std::numeric_limits<int32_t>::max())
        platform::Raise(platform::err::Overflow);
    return int32_t(key);
}

int64_t Database::NextKey(const QString& table, const QString& keyColumn) {
    Connection& conn = d->session->Require();
    // The connection is told whether the key is AUTOINCREMENT because SQLite numbers such a table
    // on from the highest key it ever held, even after that row is deleted.
    int autoIncrement = 0;
    sqlite3_table_column_metadata(conn.db(), "main", table.toUtf8().constData(),
                                  keyColumn.toUtf8().constData(), nullptr, nullptr, nullptr, nullptr,
                                  &autoIncrement);
    return conn.NextKey(table, autoIncrement != 0);
}

void Database::BeginTrans() {
    d->session->Require().BeginTransaction();
}

void Database::CommitTrans() {
    d->session->Require().EndTransaction(true);
}

void Database::Rollback() {
    d->session->Require().EndTransaction(false);
}

Transaction::Transaction(Database& database) : database_(database) {
    database_.BeginTrans();
}

// The rollback's own error is swallowed, since an exception leaving a destructor would end the
// program.
Transaction::~Transaction() {
    if (open_)
        platform::TrySilently([this] { database_.Rollback(); });
}

void Transaction::Commit() {
    assert(open_);
    // open_ is cleared only after the commit returns, so a commit that raises is still rolled back
    // by the destructor.
    database_.CommitTrans();
    open_ = false;
}

int Database::RecordsAffected() const {
    return d->recordsAffected;
}

std::unique_ptr<QueryDef> Database::QueryDefs(const QString& name) {
    const auto saved = d->session->Require().FindSaved(name);
    if (!saved)
        RaiseItemNotFound();
    auto impl = std::make_unique<QueryDef::Impl>();
    impl->session = d->session;
    // The name comes from the stored row and not from the argument, so it shows the stored case.
    impl->name = saved->name;
    impl->sql = saved->sql;
    impl->stored = true;
    return std::make_unique<QueryDef>(std::move(impl));
}

QStringList Database::QueryDefNames() {
    Connection& conn = d->session->Require();
    // Before the first query is saved the table may not exist, and selecting from it would raise;
    // the answer is then an empty list.
    if (!conn.HasSavedQueriesTable())
        return {};
    return FirstColumn(conn, QStringLiteral("SELECT Name FROM SavedQueries ORDER BY Name"));
}

std::unique_ptr<QueryDef> Database::CreateQueryDef(const QString& name, const QString& sql) {
    Connection& conn = d->session->Require();
    // An empty name skips all writing: the query lives only in the returned object, with stored
    // left false.
    if (!name.isEmpty()) {
        if (conn.FindSaved(name))
            Raise(code::ObjectExists, QStringLiteral("Object '%1' already exists.").arg(name));
        conn.EnsureSavedQueriesTable();
        conn.Run(QStringLiteral("INSERT INTO SavedQueries (Name, SQL) VALUES (?1, ?2)"), {name, sql});
        // Called after the insert has succeeded, as DeleteQueryDef does after its delete; a new
        // write to SavedQueries needs the same call.
        conn.SavedQueriesChanged();
    }
    auto impl = std::make_unique<QueryDef::Impl>();
    impl->session = d->session;
    impl->name = name;
    impl->sql = sql;
    impl->stored = !name.isEmpty();
    return std::make_unique<QueryDef>(std::move(impl));
}

void Database::DeleteQueryDef(const QString& name) {
    Connection& conn = d->session->Require();
    if (!conn.FindSaved(name))
        RaiseItemNotFound();
    conn.Run(QStringLiteral("DELETE FROM SavedQueries WHERE Name = ?1"), {name});
    conn.SavedQueriesChanged();
}

// The underscore is escaped because LIKE takes it for any one character: unescaped, the pattern
// would hide a user table called "sqlites" along with "sqlite_sequence".
QStringList Database::TableNames() {
    return FirstColumn(
        d->session->Require(),
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "AND name <> 'SavedQueries' COLLATE NOCASE ORDER BY name COLLATE NOCASE"));
}

std::vector<FieldDef> Database::Fields(const QString& table) {
    Connection& conn = d->session->Require();
    if (!TableExists(conn, table))
        RaiseNotFound(table);
    StatementGuard info(conn, conn.Borrow(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteName(table))));
    std::vector<FieldDef> fields;
    while (conn.Step(info.get()))
        fields.push_back(DescribeColumn(conn, table, info.get()));
    return fields;
}

// There is no test for an existing table; SQLite refuses the statement itself. At most one field
// may be a Counter, as its declaration includes PRIMARY KEY and a table can have only one.
void Database::CreateTable(const QString& name, const std::vector<FieldDef>& fields) {
    QStringList columns;
    for (const FieldDef& field : fields)
        columns << ColumnDefinition(field);
    d->session->Require().Run(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteName(name), columns.join(", ")));
}

void Database::DeleteTable(const QString& name) {
    Connection& conn = d->session->Require();
    if (!TableExists(conn, name))
        RaiseNotFound(name);
    conn.Run(QStringLiteral("DROP TABLE ") + QuoteName(name));
}

} // namespace db
