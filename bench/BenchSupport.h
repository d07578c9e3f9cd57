// What the benchmark programs share: a thin SQLite connection, the generator of the large test
// database, a stopwatch and the copy of the shipped user database.
#pragma once

#include "platform/db/Db.h"
#include "platform/db/SqlFunctions.h"
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <sqlite3.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // Opened with the settings the database layer gives its own connections (`settings`: statements
    // such as "PRAGMA synchronous = 1"), so that both sides wait for the disk alike.
    Sqlite(const QString& path, const std::vector<std::string>& settings) : Sqlite(path) {
        for (const std::string& statement : settings)
            exec(statement);
    }
    ~Sqlite() { sqlite3_close(db_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK && lacksProgramFunctions()) {
            sqlite3_free(std::exchange(error, nullptr));
            rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        }
        if (rc != SQLITE_OK) {
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text + " in: " + sql);
        }
    }
    // Rows the last statement changed.
    int changes() const { return sqlite3_changes(db_); }
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK && lacksProgramFunctions())
            rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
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
    // A saved query's text, read from the file each time.
    std::string savedQuery(const char* name) {
        sqlite3_stmt* stmt = prepare("SELECT SQL FROM SavedQueries WHERE Name = ?1");
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        std::string sql;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return sql;
    }
    // A saved query's text, read from the file once per file and kept, as the layer keeps them.
    std::string keptQuery(const char* name) {
        static std::map<std::string, std::string> kept;
        const std::string key = sqlite3_db_filename(db_, "main") + std::string("|") + name;
        auto hit = kept.find(key);
        if (hit == kept.end())
            hit = kept.emplace(key, savedQuery(name)).first;
        return hit->second;
    }
    // Runs a saved query with named parameters and reads every column of every row as the layer does;
    // the number of rows.
    int run(const char* name, std::initializer_list<std::pair<const char*, sqlite3_int64>> parameters,
            const char* text = nullptr) {
        sqlite3_stmt* stmt = prepare(keptQuery(name));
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
    // The program's saved statements call SQL functions of its own (the arithmetic of money among them):
    // registered, as the database layer registers them, when a statement first asks for one. True when
    // that was why the last statement failed, and they are registered now.
    bool lacksProgramFunctions() {
        if (functions_ || std::string_view(sqlite3_errmsg(db_)).rfind("no such function: ", 0) != 0)
            return false;
        db::detail::RegisterFunctions(db_);
        functions_ = true;
        return true;
    }

    sqlite3* db_ = nullptr;
    bool functions_ = false;
};

// The settings the database layer gives its connections that bear on speed (the journal, the flushing,
// the page cache, where sorts and temporary tables go), as statements for a raw connection.
inline std::vector<std::string> LayerSettings(const QString& path) {
    auto database = db::DBEngine::OpenDatabase(path);
    std::vector<std::string> settings;
    for (const char* pragma : {"journal_mode", "synchronous", "cache_size", "temp_store"}) {
        auto rows = database->OpenRecordset(QStringLiteral("SELECT * FROM pragma_%1").arg(pragma));
        if (!rows->EOF_())
            settings.push_back("PRAGMA " + std::string(pragma) + " = " +
                               rows->Field(0).toString().toStdString());
        rows->Close();
    }
    database->Close();
    return settings;
}

// The eight upkeep statements of the recalculation run.
inline const char* const Upkeep[] = {"Update Amounts",        "Calculate Amounts",  "Update Paid Amounts",
                                     "Update Paid Amounts 2", "Update Identifiers", "Update Paids",
                                     "Update Address Fields", "Delete Bad Invoices"};

// Whether a row of some table meets the condition of some upkeep statement: one look per table, each
// condition the text after the statement's one WHERE, the table the word after UPDATE or DELETE FROM.
inline bool AnyUpkeepDue(Sqlite& db) {
    std::map<std::string, std::string> looks; // table -> "(c1) OR (c2) ..."
    for (const char* name : Upkeep) {
        const std::string sql = db.keptQuery(name);
        const size_t where = sql.find("WHERE");
        if (where == std::string::npos || sql.find("WHERE", where + 1) != std::string::npos)
            throw std::runtime_error(std::string("not one WHERE in ") + name);
        std::string first, second, third;
        std::istringstream(sql) >> first >> second >> third;
        std::string& look = looks[first == "UPDATE" ? second : third];
        look += (look.empty() ? "(" : " OR (") + sql.substr(where + 5) + ")";
    }
    for (const auto& [table, condition] : looks)
        if (!db.text("SELECT 1 FROM " + table + " WHERE " + condition + " LIMIT 1").empty())
            return true;
    return false;
}

// The eight upkeep statements in their order.
inline void RawUpkeep(Sqlite& db) {
    bool roundedNothing = false; // the program leaves out the second balance pass then, as it changes nothing
    for (const char* name : Upkeep) {
        if (roundedNothing && std::string_view(name) == "Update Paid Amounts 2")
            continue;
        db.exec(db.keptQuery(name));
        if (std::string_view(name) == "Update Paid Amounts")
            roundedNothing = db.changes() == 0;
    }
}

// The same work as the recalculation run: one look per table whether any row needs upkeep, and the
// eight statements only when one does; then the keys of the orphan debts read in full, and each deleted
// through the saved query that finds a debt by its key, row by row.
inline void RawRecalculate(Sqlite& db) {
    db.exec("BEGIN IMMEDIATE"); // the run is one transaction, as the program's is, writing from its start
    if (AnyUpkeepDue(db))
        RawUpkeep(db);
    sqlite3_stmt* orphans = db.prepare(db.keptQuery("Debts Without Matching Contacts"));
    std::vector<sqlite3_int64> ids;
    while (sqlite3_step(orphans) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(orphans, 0));
    sqlite3_finalize(orphans);
    sqlite3_stmt* find = db.prepare(db.keptQuery("qGetADebt"));
    sqlite3_stmt* remove = db.prepare("DELETE FROM Debts WHERE rowid = ?1");
    for (sqlite3_int64 id : ids) {
        sqlite3_bind_int64(find, sqlite3_bind_parameter_index(find, ":Which"), id);
        std::vector<sqlite3_int64> rows;
        while (sqlite3_step(find) == SQLITE_ROW)
            rows.push_back(sqlite3_column_int64(find, 0)); // the key, which is the rowid
        sqlite3_reset(find);
        for (sqlite3_int64 row : rows) {
            sqlite3_bind_int64(remove, 1, row);
            sqlite3_step(remove);
            sqlite3_reset(remove);
        }
    }
    sqlite3_finalize(find);
    sqlite3_finalize(remove);
    db.exec("COMMIT");
}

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

// Sorts entries as the program's sorted lists show them: in the locale's order without regard to case
// (one collation key made per text), texts the collator calls equal by a plain comparison without
// regard to case, equal texts in the order they came.
template <class Entry> void SortAsLists(std::vector<Entry>& entries, QString Entry::*text) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(collator.sortKey(entries[i].*text), i);
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const int byLocale = a.first.compare(b.first);
        return (byLocale != 0 ? byLocale
                              : QString::compare(entries[a.second].*text, entries[b.second].*text,
                                                 Qt::CaseInsensitive)) < 0;
    });
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

template <class F> double Seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The times of repeated runs of one side of a comparison.
struct Times {
    std::vector<double> runs;

    double Min() const { return *std::min_element(runs.begin(), runs.end()); }
    double Max() const { return *std::max_element(runs.begin(), runs.end()); }
    double Median() const {
        std::vector<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// Runs both sides once each to warm them, then `rounds` times each, taking turns (A B A B ...), so
// that a busy spell of the machine falls on both alike. Each side returns the seconds its run took.
template <class A, class B> std::pair<Times, Times> Interleaved(int rounds, A&& a, B&& b) {
    a();
    b();
    std::pair<Times, Times> times;
    for (int i = 0; i < rounds; ++i) {
        times.first.runs.push_back(a());
        times.second.runs.push_back(b());
    }
    return times;
}

// One side's median with its spread, in milliseconds.
inline std::string Summary(const char* side, const Times& t) {
    char text[160];
    std::snprintf(text, sizeof text, "%s median %.3f ms (min %.3f, max %.3f)", side, t.Median() * 1000,
                  t.Min() * 1000, t.Max() * 1000);
    return text;
}

// The machine's load average over the last minute, as the kernel reports it.
inline std::string LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    return file.readLine().split(' ').value(0).toStdString();
}

// One line per comparison: both sides' medians and spreads, the ratio of the medians against the goal
// (0: none), the rounds and the load the machine was under; whether the goal is met.
inline bool Compare(const char* what, const char* ours, const Times& a, const char* reference, const Times& b,
                    double goal, const char* against = nullptr) {
    const double ratio = a.Median() / b.Median();
    const std::string named = against ? std::string(" ") + against : std::string();
    char verdict[96] = "";
    if (goal > 0)
        std::snprintf(verdict, sizeof verdict, ", goal at most %.2f: %s", goal,
                      ratio <= goal ? "met" : "NOT met");
    std::printf("%s: %s | %s | ratio of medians %.2f%s%s | %zu rounds, load %s\n", what,
                Summary(ours, a).c_str(), Summary(reference, b).c_str(), ratio, named.c_str(), verdict,
                a.runs.size(), LoadAverage().c_str());
    std::fflush(stdout);
    return goal <= 0 || ratio <= goal;
}

// The shipped files the build makes (build/shipped), found beside the benchmarks' own folder, or beside
// $SOLVANTO_BIN when it is set.
inline QString ShippedFolder() {
    const QString bin = qEnvironmentVariable("SOLVANTO_BIN");
    const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir::cleanPath((bin.isEmpty() ? QFileInfo(own).absolutePath() : bin) + "/../shipped");
}

// Two like copies of the shipped user database (the first argument, or the pristine one beside
// `ShippedFolder`, never the program folder's, which belongs to its user) in
// `dir`, filled by `fill`: one for the program's own code, one for raw SQLite.
struct FilledCopies {
    QString ours, raw;
};
inline FilledCopies CopyAndFill(int argc, char** argv, const QTemporaryDir& dir,
                                const std::function<void(const QString&)>& fill) {
    const QString shipped = argc > 1 ? QString::fromLocal8Bit(argv[1]) : ShippedFolder() + "/user.mdb";
    FilledCopies copies{dir.filePath("ours.mdb"), dir.filePath("raw.mdb")};
    if (!QFile::exists(shipped) || !QFile::copy(shipped, copies.ours))
        throw std::runtime_error("no shipped user database at " + shipped.toStdString());
    fill(copies.ours);
    QFile::copy(copies.ours, copies.raw);
    return copies;
}

} // namespace bench
