#include "platform/db/Connection.h"
#include "platform/db/Db.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Files.h"
#include "platform/db/SqlFunctions.h"
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cassert>
#include <sqlite3.h>
#include <sys/stat.h>

namespace db::detail {

namespace {

// How long a statement waits for another copy's lock before it gives up.
int busyLimitMs = 2000;
// A connection that runs many different statements (an import builds one per row) keeps only so many
// of them prepared, and remembers only so many lookups.
constexpr int kMaxIdleStatements = 64;
constexpr int kMaxRemembered = 512;

template <typename Map, typename Key, typename Value>
void Remember(Map& map, const Key& key, const Value& value) {
    if (map.size() >= kMaxRemembered)
        map.clear();
    map.insert(key, value);
}

QHash<QString, std::weak_ptr<Connection>>& LiveConnections() {
    static QHash<QString, std::weak_ptr<Connection>> live;
    return live;
}

QHash<QString, std::shared_ptr<SavedQueryCache>>& SavedQueryCaches() {
    static QHash<QString, std::shared_ptr<SavedQueryCache>> caches;
    return caches;
}

QString FileKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

FileStamp StampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Missing files and folders, folders and empty files fail before SQLite sees them.
FileStamp CheckFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (QFileInfo(path).absoluteDir().exists())
            Raise(code::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
        Raise(code::InvalidPath, QStringLiteral("'%1' is not a valid path.").arg(path));
    }
    if (S_ISDIR(st.st_mode))
        Raise(code::CannotOpen, QStringLiteral("Cannot open the file '%1'.").arg(path));
    if (st.st_size == 0)
        RaiseNotADatabase(path);
    return StampOf(st);
}

// A file opened only to read is one to import from: data, never the program's database, and none of
// the program's functions or collation are put on it: a query of the file runs only what SQLite itself
// offers. It is read whole, as its writer left it, and nothing of it is changed or written beside it:
// - a file alone is read as it stands, without locks;
// - commits kept in a write-ahead log beside it are read with it through the log's index, which is only
//   read; a log without its index cannot be read without making one beside it, and is refused;
// - a journal beside it, left by a writer that never finished, makes SQLite refuse the file rather than
//   read it half changed.
bool IsSource(int flags) {
    return (flags & SQLITE_OPEN_READONLY) != 0;
}

QByteArray SourceMode(const QString& path) {
    const QString file = QFileInfo(path).canonicalFilePath();
    if (QFileInfo(file + QLatin1String("-wal")).size() > 0)
        return "mode=ro&readonly_shm=1";
    if (QFileInfo::exists(file + QLatin1String("-journal")))
        return "mode=ro";
    return "immutable=1";
}

QByteArray NameToOpen(const QString& path, int flags) {
    if (!IsSource(flags))
        return path.toUtf8();
    return "file:" + QUrl::toPercentEncoding(FileKey(path), "/") + "?" + SourceMode(path);
}

sqlite3* OpenHandle(const QString& path, int flags) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(NameToOpen(path, flags).constData(), &db,
                        flags | SQLITE_OPEN_NOMUTEX | (IsSource(flags) ? SQLITE_OPEN_URI : 0), nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        RaiseSqlite(nullptr, SQLITE_CANTOPEN, path);
    }
    sqlite3_busy_timeout(db, busyLimitMs);
    // A rollback journal, flushed at every commit: what was committed survives a crash or a power cut,
    // and the file alone is the whole database once it is closed (backup and restore copy just it).
    // Operations that write many rows run in one transaction, so they wait for the disk once. A file
    // only read keeps its own journal mode, and its log is never folded into it.
    if (IsSource(flags)) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    } else {
        sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
    // A large write (an import of many thousand rows) stays in memory until its commit instead of
    // spilling pages to the file half-way, and its sorts and work tables of the engine stay in
    // memory too; the pages are taken only as they are needed.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    if (!IsSource(flags))
        RegisterOverrides(db);
    return db;
}

// Loads the schema (which every query needs anyway) and learns whether saved queries are stored.
bool LoadSchema(sqlite3* db, const QString& path) {
    const int rc = sqlite3_table_column_metadata(db, "main", "SavedQueries", "Name", nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK || rc == SQLITE_ERROR)
        return rc == SQLITE_OK;
    sqlite3_close_v2(db);
    RaiseSqlite(nullptr, rc, path);
}

// Failures of the disk or the file rather than of a statement: the transaction cannot be finished.
bool EndsTransaction(int rc) {
    switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        return true;
    default:
        return false;
    }
}

bool IsBlankTail(const char* tail) {
    for (; *tail; ++tail)
        if (!QChar::isSpace(uchar(*tail)) && *tail != ';')
            return false;
    return true;
}

bool StartsWithWord(const QString& text, qsizetype at, QLatin1String word) {
    if (text.size() < at + word.size() ||
        QStringView(text).mid(at, word.size()).compare(word, Qt::CaseInsensitive))
        return false;
    return text.size() == at + word.size() || !text[at + word.size()].isLetterOrNumber();
}

qsizetype SkipSpace(const QString& text, qsizetype at) {
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

QString QueryBody(const QString& sql) {
    QString body = sql.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    return body;
}

// Puts the common table expressions in front of `sql`, joining a WITH clause it already has.
QString WithTables(const QStringList& names, const QStringList& bodies, const QString& sql) {
    QString list;
    for (qsizetype i = 0; i < names.size(); ++i)
        list += QuoteName(names[i]) + QStringLiteral(" AS (") + bodies[i] + QStringLiteral("), ");
    qsizetype at = SkipSpace(sql, 0);
    if (!StartsWithWord(sql, at, QLatin1String("WITH")))
        return QStringLiteral("WITH ") + list.chopped(2) + QLatin1Char(' ') + sql;
    at = SkipSpace(sql, at + 4);
    if (StartsWithWord(sql, at, QLatin1String("RECURSIVE")))
        at = SkipSpace(sql, at + 9);
    return sql.left(at) + list + sql.mid(at);
}

} // namespace

QString QuoteName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// SQLite refuses a link anywhere on the path of a file it may not reach through one, so it is given the
// path with the folder's links resolved: what it still refuses is a link at the file's own name.
sqlite3* OpenNewFile(const FileBeside& file) {
    const QFileInfo info(file.path());
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    sqlite3* db = nullptr;
    if (!folder.isEmpty() &&
        sqlite3_open_v2(QDir(folder).filePath(info.fileName()).toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK)
        return db;
    sqlite3_close_v2(db);
    RaiseSqlite(nullptr, SQLITE_CANTOPEN, file.path());
}

Connection::Connection(sqlite3* db, const QString& path, const FileStamp& stamp)
    : db_(db), path_(path), stamp_(stamp) {}

Connection::~Connection() {
    for (auto& list : idle_)
        for (sqlite3_stmt* stmt : list)
            sqlite3_finalize(stmt);
    for (auto it = borrowed_.cbegin(); it != borrowed_.cend(); ++it)
        sqlite3_finalize(it.key());
    sqlite3_close_v2(db_);
}

// Joins the saved queries known from an earlier connection to the unchanged file, and offers this
// connection to later openers of the file while it lives.
void Connection::Register(const QString& key, bool shared) {
    auto& cache = SavedQueryCaches()[key];
    if (!cache || !(cache->stamp == stamp_)) {
        cache = std::make_shared<SavedQueryCache>();
        cache->stamp = stamp_;
    }
    cache_ = cache;
    if (shared)
        LiveConnections().insert(key, weak_from_this());
}

std::shared_ptr<Connection> Connection::OpenChecked(const QString& path, bool shared, int flags) {
    const FileStamp stamp = CheckFile(path);
    const QString key = FileKey(path);
    if (shared) {
        // A file replaced since (restore, repair) gets a connection of its own.
        if (auto live = LiveConnections().value(key).lock();
            live && live->stamp_.device == stamp.device && live->stamp_.inode == stamp.inode)
            return live;
    }
    sqlite3* db = OpenHandle(path, flags);
    const bool hasSaved = LoadSchema(db, path);
    std::shared_ptr<Connection> conn(new Connection(db, path, stamp));
    conn->hasSavedQueries_ = hasSaved;
    conn->source_ = IsSource(flags);
    conn->functionsRegistered_ = conn->source_; // none to be registered later either
    conn->Register(key, shared);
    return conn;
}

std::shared_ptr<Connection> Connection::Shared(const QString& path) {
    return OpenChecked(path, true, SQLITE_OPEN_READWRITE);
}

std::shared_ptr<Connection> Connection::Private(const QString& path) {
    return OpenChecked(path, false, SQLITE_OPEN_READWRITE);
}

std::shared_ptr<Connection> Connection::ReadOnly(const QString& path) {
    return OpenChecked(path, false, SQLITE_OPEN_READONLY);
}

std::shared_ptr<Connection> Connection::Create(const QString& path) {
    if (QFileInfo::exists(path))
        Raise(code::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(path));
    if (!QFileInfo(path).absoluteDir().exists())
        Raise(code::InvalidPath, QStringLiteral("'%1' is not a valid path.").arg(path));
    sqlite3* db = OpenHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::shared_ptr<Connection> conn(new Connection(db, path, FileStamp()));
    conn->cache_ = std::make_shared<SavedQueryCache>();
    conn->EnsureSavedQueriesTable();
    conn->stamp_ = CheckFile(path);
    conn->Register(FileKey(path), true);
    return conn;
}

void Connection::RaiseLast(int rc) const {
    RaiseSqlite(db_, rc, path_);
}

// The old engine's functions are registered when a statement first asks for one: most connections
// never need them, and registering costs as much as a small query.
int Connection::TryPrepare(const QByteArray& sql, sqlite3_stmt** stmt, const char** tail) {
    const int rc =
        sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, stmt, tail);
    if (rc != SQLITE_ERROR || functionsRegistered_ ||
        qstrncmp(sqlite3_errmsg(db_), "no such function: ", 18) != 0)
        return rc;
    RegisterFunctions(db_);
    functionsRegistered_ = true;
    return TryPrepare(sql, stmt, tail);
}

sqlite3_stmt* Connection::Prepare(const QByteArray& sql, QString* missingTable) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (const int rc = TryPrepare(sql, &stmt, &tail); rc != SQLITE_OK) {
        const QString missing = MissingTableIn(QString::fromUtf8(sqlite3_errmsg(db_)));
        if (!missingTable || missing.isEmpty())
            RaiseLast(rc);
        *missingTable = missing;
        return nullptr;
    }
    if (!stmt)
        Raise(code::InvalidStatement, QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', "
                                                     "'PROCEDURE', 'SELECT', or 'UPDATE'."));
    if (!IsBlankTail(tail)) {
        sqlite3_finalize(stmt);
        Raise(code::TrailingCharacters, QStringLiteral("Characters found after end of SQL statement."));
    }
    borrowed_.insert(stmt, sql);
    return stmt;
}

sqlite3_stmt* Connection::Borrow(const QString& sql, QString* missingTable) {
    const QByteArray key = sql.toUtf8();
    if (auto it = idle_.find(key); it != idle_.end() && !it->empty()) {
        sqlite3_stmt* stmt = it->back();
        it->pop_back();
        --idleCount_;
        borrowed_.insert(stmt, key);
        return stmt;
    }
    return Prepare(key, missingTable);
}

void Connection::Return(sqlite3_stmt* stmt) {
    const auto it = borrowed_.find(stmt);
    if (it == borrowed_.end())
        return;
    assert(idleCount_ >= 0 && idleCount_ <= kMaxIdleStatements);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (idleCount_ < kMaxIdleStatements) {
        idle_[it.value()].push_back(stmt);
        ++idleCount_;
    } else {
        sqlite3_finalize(stmt);
    }
    borrowed_.erase(it);
}

sqlite3_stmt* Connection::BorrowExpanded(const QString& sql) {
    if (const auto it = cache_->expanded.constFind(sql); it != cache_->expanded.cend())
        return Borrow(*it);
    QStringList names;
    QStringList bodies;
    QString text = sql;
    for (;;) {
        QString missing;
        if (sqlite3_stmt* stmt = Borrow(text, &missing)) {
            Remember(cache_->expanded, sql, text);
            return stmt;
        }
        // A name used twice would be a query that uses itself.
        const auto saved = names.contains(missing, Qt::CaseInsensitive) ? std::nullopt : FindSaved(missing);
        if (!saved)
            RaiseNotFound(missing);
        names.prepend(missing);
        bodies.prepend(QueryBody(saved->sql));
        text = WithTables(names, bodies, sql);
    }
}

// Reads still run once the transaction is lost: they change nothing, and other windows (the frame's
// toolbar while the failure's message is up) read the file as it was before the operation.
bool Connection::Step(sqlite3_stmt* stmt) {
    if (lost_ && !sqlite3_stmt_readonly(stmt))
        throw *lost_;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Fail(rc);
}

// SQLite takes a transaction back itself after some failures, and after others (a full disk under a
// statement of many rows) only the statement: either way the rest of an operation must not go on, in
// the transaction or, worse, outside it one statement at a time.
void Connection::Fail(int rc) {
    try {
        RaiseLast(rc);
    } catch (platform::Error& failure) {
        if (depth_ > 0 && (sqlite3_get_autocommit(db_) || EndsTransaction(rc)))
            LoseTransaction(failure);
        throw;
    }
}

void Connection::LoseTransaction(platform::Error& failure) {
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    failure.told = std::make_shared<bool>(false);
    lost_ = failure;
    SavedQueriesChanged();
    reserved_.clear();
}

int Connection::Run(const QString& sql, const std::vector<Cell>& args) {
    StatementGuard stmt(*this, Borrow(sql));
    for (size_t i = 0; i < args.size(); ++i)
        BindCell(stmt.get(), int(i + 1), args[i]);
    while (Step(stmt.get())) {
    }
    return sqlite3_changes(db_);
}

std::optional<SavedQuery> Connection::FindSaved(const QString& name) {
    const QString key = name.toLower();
    if (const auto it = cache_->byName.constFind(key); it != cache_->byName.cend())
        return *it;
    if (!hasSavedQueries_)
        return std::nullopt;
    StatementGuard stmt(*this, Borrow(QStringLiteral("SELECT Name, SQL FROM SavedQueries WHERE Name = ?1")));
    BindCell(stmt.get(), 1, name);
    std::optional<SavedQuery> found;
    if (Step(stmt.get()))
        found = SavedQuery{ToValue(ReadCell(stmt.get(), 0), Kind::Text).toString(),
                           ToValue(ReadCell(stmt.get(), 1), Kind::Text).toString()};
    Remember(cache_->byName, key, found);
    return found;
}

void Connection::SavedQueriesChanged() {
    cache_->byName.clear();
    cache_->expanded.clear();
}

void Connection::EnsureSavedQueriesTable() {
    if (hasSavedQueries_)
        return;
    Run(QStringLiteral("CREATE TABLE IF NOT EXISTS SavedQueries "
                       "(Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT)"));
    hasSavedQueries_ = true;
    SavedQueriesChanged();
}

int64_t Connection::NextKey(const QString& table, bool autoIncrement) {
    auto scalar = [this](const QString& sql, const std::vector<Cell>& args) -> int64_t {
        StatementGuard stmt(*this, Borrow(sql));
        for (size_t i = 0; i < args.size(); ++i)
            BindCell(stmt.get(), int(i + 1), args[i]);
        return Step(stmt.get()) ? sqlite3_column_int64(stmt.get(), 0) : 0;
    };
    int64_t last = scalar(QStringLiteral("SELECT max(rowid) FROM ") + QuoteName(table), {});
    if (autoIncrement)
        last = std::max(last,
                        scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"), {table}));
    return std::max(last, reserved_.value(table.toLower(), 0)) + 1;
}

int64_t Connection::ReserveKey(const QString& table, bool autoIncrement) {
    const int64_t next = NextKey(table, autoIncrement);
    reserved_.insert(table.toLower(), next);
    return next;
}

void Connection::ReleaseKey(const QString& table, int64_t key, bool autoIncrement) {
    if (!autoIncrement)
        return;
    // The key was handed out: the table's sequence moves past it so that no later row gets it.
    Run(QStringLiteral("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2"), {table, key});
    Run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 "
                       "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)"),
        {table, key});
}

void Connection::BeginTransaction() {
    if (lost_) // SQLite counts a savepoint among the reads, but it would begin a transaction of its own
        throw *lost_;
    Run(depth_ == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT level%1").arg(depth_));
    ++depth_;
}

void Connection::EndTransaction(bool commit) {
    if (depth_ == 0)
        Raise(code::NoTransaction,
              QStringLiteral(
                  "You tried to commit or rollback a transaction without first beginning a transaction."));
    if (lost_)
        return EndLostLevel(commit);
    const int level = depth_ - 1;
    try {
        if (level == 0) {
            Run(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        } else {
            const QString name = QStringLiteral("level") + QString::number(level);
            if (!commit)
                Run(QStringLiteral("ROLLBACK TO ") + name);
            Run(QStringLiteral("RELEASE ") + name);
        }
    } catch (const platform::Error&) {
        if (lost_ && !commit) // a rollback closes its level whatever the disk says
            EndLostLevel(false);
        throw;
    }
    depth_ = level;
    assert(depth_ >= 0);
    // Rows may have been taken back: queries and keys learnt inside the transaction are relearnt.
    if (!commit) {
        SavedQueriesChanged();
        reserved_.clear();
    }
}

void Connection::EndLostLevel(bool commit) {
    assert(lost_ && depth_ > 0);
    if (commit)
        throw *lost_; // the caller rolls back, which closes the level
    if (--depth_ > 0)
        return;
    lost_.reset();
    if (!sqlite3_get_autocommit(db_)) // the rollback when it was lost failed too
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Connection& Session::Require() const {
    if (!conn)
        RaiseObjectInvalid();
    return *conn;
}

void Session::Close() {
    const std::set<Member*> open = std::move(members);
    members.clear();
    for (Member* member : open)
        member->Detach();
    conn.reset();
}

} // namespace db::detail

namespace db {

int DBEngine::BusyLimit() {
    return detail::busyLimitMs;
}

void DBEngine::SetBusyLimit(int milliseconds) {
    assert(milliseconds > 0);
    detail::busyLimitMs = milliseconds;
}

} // namespace db
