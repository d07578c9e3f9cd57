// What the benchmark programs share: a thin SQLite connection, the generator of the large test
// database, a stopwatch and the copy of the shipped user database.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <utility>

namespace bench {

// The size of the generated database.
inline constexpr int Contacts = 20000;
inline constexpr int Debts = 100000;

// One connection straight to SQLite; every failure throws.
class Sqlite {
public:
    enum class Sync {
        Default,
        Off // unflushed, as the layer wrote before its writes were made durable
    };

    explicit Sqlite(const QString& path, Sync sync = Sync::Default) {
        if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK) {
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path.toStdString());
        }
        if (sync == Sync::Off)
            exec("PRAGMA synchronous = OFF");
    }
    ~Sqlite() { sqlite3_close(db_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text + " in: " + sql);
        }
    }
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        return stmt;
    }
    // The first column of the first row, or nothing.
    std::string text(const std::string& sql) {
        sqlite3_stmt* stmt = prepare(sql);
        std::string out;
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return out;
    }
    std::string savedQuery(const char* name) {
        sqlite3_stmt* stmt = prepare("SELECT SQL FROM SavedQueries WHERE Name = ?1");
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        std::string sql;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return sql;
    }
    // Runs a saved query with named parameters and reads every column of every row as the layer does;
    // the number of rows.
    int run(const char* name, std::initializer_list<std::pair<const char*, sqlite3_int64>> parameters,
            const char* text = nullptr) {
        sqlite3_stmt* stmt = prepare(savedQuery(name));
        for (const auto& [parameter, value] : parameters)
            sqlite3_bind_int64(stmt, sqlite3_bind_parameter_index(stmt, parameter), value);
        if (text)
            sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, ":Which"), text, -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                sqlite3_column_text(stmt, c);
            ++rows;
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// One table's generated rows: the insert statement, and what to bind to it for row 1, 2, ... count.
struct GeneratedRows {
    const char* insert;
    int count;
    std::function<void(sqlite3_stmt*, int row)> bind;
};

// Adds the contacts, then the debts, in one transaction.
inline void FillDatabase(Sqlite& db, const GeneratedRows& contacts, const GeneratedRows& debts) {
    db.exec("BEGIN");
    for (const GeneratedRows* table : {&contacts, &debts}) {
        sqlite3_stmt* stmt = db.prepare(table->insert);
        for (int row = 1; row <= table->count; ++row) {
            table->bind(stmt, row);
            if (sqlite3_step(stmt) != SQLITE_DONE) {
                const std::string error = sqlite3_errmsg(sqlite3_db_handle(stmt));
                sqlite3_finalize(stmt);
                throw std::runtime_error(error + " in: " + table->insert);
            }
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    db.exec("COMMIT");
}

// Binds text that the statement copies.
inline void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.c_str(), -1, SQLITE_TRANSIENT);
}

template <class F> double Seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Two like copies of the shipped user database (the first argument, or the pristine one beside
// $SOLVANTO_BIN, never the program folder's, which belongs to its user) in
// `dir`, filled by `fill`: one for the program's own code, one for raw SQLite.
struct FilledCopies {
    QString ours, raw;
};
inline FilledCopies CopyAndFill(int argc, char** argv, const QTemporaryDir& dir,
                                const std::function<void(const QString&)>& fill) {
    const QString shipped = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QString::fromLocal8Bit(qgetenv("SOLVANTO_BIN")) + "/../shipped/user.mdb";
    FilledCopies copies{dir.filePath("ours.mdb"), dir.filePath("raw.mdb")};
    if (!QFile::exists(shipped) || !QFile::copy(shipped, copies.ours))
        throw std::runtime_error("no shipped user database at " + shipped.toStdString());
    fill(copies.ours);
    QFile::copy(copies.ours, copies.raw);
    return copies;
}

} // namespace bench
