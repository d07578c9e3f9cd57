#pragma once
// One SQLite connection to one database file, shared by every Database open on that file at the
// same time. It keeps what is cheap to keep while it lives: prepared statements, saved queries read
// so far, and the SQL of queries with the saved queries they use already added.
#include "platform/db/Files.h"
#include "platform/db/Storage.h"
#include "platform/runtime/Error.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <sys/types.h>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

struct SavedQuery {
    QString name; // as stored
    QString sql;
};

// When and what the file was, as far as a cache needs to know that it is unchanged.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// Saved queries read from a file, kept for the next connection while the file stays as it was.
struct SavedQueryCache {
    FileStamp stamp;
    QHash<QString, std::optional<SavedQuery>> byName; // name folded to lower case
    QHash<QString, QString> expanded;                 // SQL as given -> SQL as prepared
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // The live connection to the file at `path`, or a new one. Checks that the file is a database.
    static std::shared_ptr<Connection> Shared(const QString& path);
    // A connection of its own (repair, compaction), with the same checks and functions.
    static std::shared_ptr<Connection> Private(const QString& path);
    // A connection of its own that only reads a file to import from, with the same checks; the file is
    // data, never the program's database: it gets SQLite's own functions and collations only.
    static std::shared_ptr<Connection> ReadOnly(const QString& path);
    // Creates the file; 3204 when it exists.
    static std::shared_ptr<Connection> Create(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }
    const QString& path() const { return path_; }
    // Whether the file is one to import from (opened by ReadOnly).
    bool ReadsSource() const { return source_; }

    // Statements: Borrow prepares (or takes an idle one), Return resets and keeps it for reuse.
    // With `missingTable`, a table the statement names but the file lacks is reported there (and no
    // statement returned) instead of raising 3078.
    sqlite3_stmt* Borrow(const QString& sql, QString* missingTable = nullptr);
    void Return(sqlite3_stmt* stmt);
    // Prepares SQL text, first adding the saved queries it uses as tables (recursively) in front of it.
    sqlite3_stmt* BorrowExpanded(const QString& sql);
    // Runs a statement with no result rows wanted; returns the rows changed.
    int Run(const QString& sql, const std::vector<Cell>& args = {});
    // Steps a statement that is done or has a row; raises for anything else.
    bool Step(sqlite3_stmt* stmt);
    [[noreturn]] void RaiseLast(int rc) const;

    // Saved queries.
    std::optional<SavedQuery> FindSaved(const QString& name);
    void SavedQueriesChanged();
    bool HasSavedQueriesTable() const { return hasSavedQueries_; }
    void EnsureSavedQueriesTable();

    // Transactions, nested as savepoints. Closing the connection with one open takes it back.
    // A failure of the disk (full, failing, not writable) inside a transaction ends all of it: what it
    // wrote is taken back at once, the failure is raised, and from then on every statement that writes,
    // a nested begin and the commit raise it again without running (one failure: the user is told
    // once); a rollback closes a level quietly, and with the last one the connection works again.
    void BeginTransaction();
    void EndTransaction(bool commit); // 3034 when none is open
    int TransactionDepth() const { return depth_; }

    // Automatic keys handed out by AddNew and not yet stored: the next one is beyond them.
    int64_t NextKey(const QString& table, bool autoIncrement);
    int64_t ReserveKey(const QString& table, bool autoIncrement);
    void ReleaseKey(const QString& table, int64_t key, bool autoIncrement);

private:
    Connection(sqlite3* db, const QString& path, const FileStamp& stamp);
    static std::shared_ptr<Connection> OpenChecked(const QString& path, bool shared, int flags);
    void Register(const QString& key, bool shared);
    int TryPrepare(const QByteArray& sql, sqlite3_stmt** stmt, const char** tail);
    sqlite3_stmt* Prepare(const QByteArray& sql, QString* missingTable);
    [[noreturn]] void Fail(int rc);
    void LoseTransaction(platform::Error& failure);
    void EndLostLevel(bool commit);

    sqlite3* db_ = nullptr;
    QString path_;
    FileStamp stamp_; // as opened
    bool hasSavedQueries_ = false;
    bool functionsRegistered_ = false;
    bool source_ = false;
    std::shared_ptr<SavedQueryCache> cache_;
    QHash<QByteArray, std::vector<sqlite3_stmt*>> idle_;
    int idleCount_ = 0;
    QHash<sqlite3_stmt*, QByteArray> borrowed_;
    QHash<QString, int64_t> reserved_;    // table -> highest key handed out
    int depth_ = 0;                       // transactions open
    std::optional<platform::Error> lost_; // what ended the open transaction under the program
};

// What one Database object holds: its connection while it is open, and the recordsets opened on it
// so that closing the database closes them too.
struct Session {
    class Member {
    public:
        virtual ~Member() = default;
        virtual void Detach() = 0; // the database closes: give back statements, drop pending rows
    };

    std::shared_ptr<Connection> conn;
    std::set<Member*> members;

    Connection& Require() const; // 3420 once closed
    void Close();
};

// Gives a borrowed statement back unless it was handed on.
class StatementGuard {
public:
    StatementGuard(Connection& conn, sqlite3_stmt* stmt) : conn_(conn), stmt_(stmt) {}
    ~StatementGuard() {
        if (stmt_)
            conn_.Return(stmt_);
    }
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    sqlite3_stmt* release() { return std::exchange(stmt_, nullptr); }

private:
    Connection& conn_;
    sqlite3_stmt* stmt_;
};

QString QuoteName(const QString& name);

// Opens the new empty file beside a target to be written by SQLite. The folders on its path are
// followed wherever their links lead (they are the user's to choose); the file itself is never reached
// through a link, one put in its place since it was made included. Raises 3051 when that fails.
sqlite3* OpenNewFile(const FileBeside& file);

} // namespace db::detail
