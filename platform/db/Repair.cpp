// Repair: a damaged file is rebuilt into a new one from whatever can still be read, then swapped in.
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FileLock.h"
#include "platform/db/Files.h"
#include "platform/db/Internal.h"
#include "platform/db/SqlFunctions.h"
#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace db {

using namespace detail;

namespace {

struct SchemaEntry {
    QByteArray type;
    QByteArray name;
    QByteArray sql;
};

class Statement {
public:
    Statement(sqlite3* db, const QByteArray& sql) {
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    bool Next() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    QByteArray Text(int column) const {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Reads the damaged file through its own connection and writes the new file through another, so that
// an error while reading never touches the transaction that writes.
class Rebuild {
public:
    Rebuild(sqlite3* damaged, const FileBeside& target) : from_(damaged), to_(OpenNewFile(target)) {
        RegisterFunctions(to_);
        RegisterOverrides(to_);
    }
    ~Rebuild() { sqlite3_close_v2(to_); }
    Rebuild(const Rebuild&) = delete;
    Rebuild& operator=(const Rebuild&) = delete;

    bool Exec(const QByteArray& sql) {
        return sqlite3_exec(to_, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    std::vector<SchemaEntry> Schema(const QString& path) {
        Statement read(from_,
                       "SELECT type, name, sql FROM sqlite_master "
                       "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
        std::vector<SchemaEntry> entries;
        int rc = SQLITE_ERROR;
        while (read.get() && (rc = sqlite3_step(read.get())) == SQLITE_ROW)
            entries.push_back({read.Text(0), read.Text(1), read.Text(2)});
        if (rc != SQLITE_DONE)
            RaiseNotADatabase(path);
        return entries;
    }

    // Row by row, as far as the rows can be read.
    void CopyRows(const QByteArray& table) {
        const QByteArray quoted = QuoteName(QString::fromUtf8(table)).toUtf8();
        Statement read(from_, "SELECT * FROM " + quoted);
        if (!read.get())
            return;
        const int columns = sqlite3_column_count(read.get());
        Statement write(to_, "INSERT INTO " + quoted + " VALUES (?" + QByteArray(",?").repeated(columns - 1) +
                                 ")");
        while (write.get() && read.Next()) {
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
            sqlite3_step(write.get());
            sqlite3_reset(write.get());
        }
    }

    // Every table's last key, also that of a table with no rows now (the shipped templates' keys start
    // above a reserved range): a key once given is never given again.
    void CopySequences() {
        Statement read(from_, "SELECT name, seq FROM sqlite_sequence");
        Statement add(to_, "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                           "(SELECT 1 FROM sqlite_sequence WHERE name = ?1)");
        Statement raise(to_, "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1");
        while (add.get() && raise.get() && read.Next()) {
            for (Statement* write : {&add, &raise}) {
                sqlite3_bind_value(write->get(), 1, sqlite3_column_value(read.get(), 0));
                sqlite3_bind_value(write->get(), 2, sqlite3_column_value(read.get(), 1));
                sqlite3_step(write->get());
                sqlite3_reset(write->get());
            }
        }
    }

private:
    sqlite3* from_;
    sqlite3* to_;
};

void RebuildInto(sqlite3* damaged, const QString& path, const FileBeside& target) {
    Rebuild rebuild(damaged, target);
    const std::vector<SchemaEntry> schema = rebuild.Schema(path);
    rebuild.Exec("BEGIN");
    for (const SchemaEntry& entry : schema) {
        if (entry.type == "table" && rebuild.Exec(entry.sql))
            rebuild.CopyRows(entry.name);
    }
    rebuild.CopySequences();
    // Indexes, views and triggers come last, so that no trigger fires on the copied rows.
    for (const SchemaEntry& entry : schema)
        if (entry.type != "table")
            rebuild.Exec(entry.sql);
    if (!rebuild.Exec("COMMIT"))
        RaiseNotADatabase(path);
}

} // namespace

QString DBEngine::DamagedCopyOf(const QString& path) {
    return path + QStringLiteral(".damaged");
}

bool DBEngine::RepairDatabase(const QString& path) {
    if (IsSound(path))
        return false;
    const HeldAlone alone(path);
    FileBeside rebuilt(path);
    {
        const auto conn = Connection::Private(path);
        RebuildInto(conn->db(), path, rebuilt);
    }
    rebuilt.Flush();
    // The damaged file stays beside the rebuilt one under a second name (an older damaged copy gives
    // way), so that whatever the rebuild could not read is still there to be rescued, and the database
    // is never missing; its journal goes with it, so that it is never played back into the rebuilt file.
    const QString damaged = DamagedCopyOf(path);
    KeepAs(path, damaged);
    QFile::remove(damaged + QStringLiteral("-journal"));
    std::rename(QFile::encodeName(path + QStringLiteral("-journal")).constData(),
                QFile::encodeName(damaged + QStringLiteral("-journal")).constData());
    rebuilt.PutInPlace();
    return true;
}

} // namespace db
