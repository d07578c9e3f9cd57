// Times the recalculation run on a large user database against the same statements run straight on
// SQLite, and prints the ratio. Usage: recalc_bench [path of the shipped user.mdb]
// (default: $SOLVANTO_BIN/user.mdb).
#include "core/Globals.h"
#include "core/Recalc.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Contacts = 20000;
constexpr int Debts = 100000;
constexpr int OrphanEvery = 100; // one debt in a hundred points at no contact

const char* const Upkeep[] = {"Update Amounts",        "Calculate Amounts",  "Update Paid Amounts",
                              "Update Paid Amounts 2", "Update Identifiers", "Update Paids",
                              "Update Address Fields", "Delete Bad Invoices"};

class Sqlite {
public:
    // Opened as the database layer opens its files, so that both sides wait for the disk alike.
    explicit Sqlite(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
        exec("PRAGMA synchronous = OFF");
    }
    ~Sqlite() { sqlite3_close(db_); }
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

private:
    sqlite3* db_ = nullptr;
};

// Contacts with untidy identifiers and addresses; debts with missing amounts, stale paid states and
// balances, and a share of debts whose contact does not exist.
void Fill(const QString& path) {
    Sqlite db(path);
    db.exec("BEGIN");
    sqlite3_stmt* contact = db.prepare("INSERT INTO Contacts (FirstName, LastName, CompanyName, Address, "
                                       "City, Identifier) VALUES (?1, ?2, ?3, ?4, ' Town ', ?5)");
    for (int i = 1; i <= Contacts; ++i) {
        const std::string n = std::to_string(i);
        sqlite3_bind_text(contact, 1, ("First" + n).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 2, ("Last" + n).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 3, ("Company" + std::to_string(i / 3)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 4, (n + " High Street  ").c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 5, i % 4 == 0 ? " Trade " : "Retail", -1, SQLITE_STATIC);
        sqlite3_step(contact);
        sqlite3_reset(contact);
    }
    sqlite3_finalize(contact);
    sqlite3_stmt* debt =
        db.prepare("INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], "
                   "DebtDate, InvoiceNum) VALUES (?1, 0, ?2, ?3, NULL, '2004-03-01', ?4)");
    for (int i = 1; i <= Debts; ++i) {
        sqlite3_bind_int(debt, 1, i % OrphanEvery == 0 ? Contacts + i : 1 + i % Contacts);
        sqlite3_bind_double(debt, 2, 100.0 + i % 50);
        if (i % 7 == 0)
            sqlite3_bind_null(debt, 3);
        else
            sqlite3_bind_double(debt, 3, i % 3 == 0 ? 200.0 : 40.0);
        sqlite3_bind_text(debt, 4, ("INV" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(debt);
        sqlite3_reset(debt);
    }
    sqlite3_finalize(debt);
    db.exec("COMMIT");
}

// The same work as the run: the eight statements, then the orphan debts deleted one by one.
void RawRecalculate(const QString& path) {
    Sqlite db(path);
    for (const char* name : Upkeep)
        db.exec(db.savedQuery(name));
    sqlite3_stmt* orphans = db.prepare(db.savedQuery("Debts Without Matching Contacts"));
    std::vector<sqlite3_int64> ids;
    while (sqlite3_step(orphans) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(orphans, 0));
    sqlite3_finalize(orphans);
    sqlite3_stmt* remove = db.prepare("DELETE FROM Debts WHERE ID = ?1");
    for (sqlite3_int64 id : ids) {
        sqlite3_bind_int64(remove, 1, id);
        sqlite3_step(remove);
        sqlite3_reset(remove);
    }
    sqlite3_finalize(remove);
}

// What the run leaves behind, to check that both sides did the same work.
std::string Outcome(const QString& path) {
    return Sqlite(path).text(
        "SELECT count(*) || ' debts, ' || total(Paid) || ' paid, ' || total([Amount Due]) || "
        "' due, ' || (SELECT count(*) FROM Contacts WHERE Identifier = 'Trade') || ' trimmed' "
        "FROM Debts");
}

template <class F> double Seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString shipped = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QString::fromLocal8Bit(qgetenv("SOLVANTO_BIN")) + "/user.mdb";
    QTemporaryDir dir;
    const QString ours = dir.filePath("ours.mdb"), raw = dir.filePath("raw.mdb");
    if (!QFile::exists(shipped) || !QFile::copy(shipped, ours)) {
        std::fprintf(stderr, "no shipped user database at %s\n", qPrintable(shipped));
        return 1;
    }
    try {
        Fill(ours);
        QFile::copy(ours, raw);
        core::DatabasePath = ours;
        const double layer = Seconds([] { Solvanto_Source::RecalculateDatabase(); });
        const double direct = Seconds([&] { RawRecalculate(raw); });
        const std::string outcome = Outcome(ours);
        if (outcome != Outcome(raw)) {
            std::fprintf(stderr, "different results: %s / %s\n", outcome.c_str(), Outcome(raw).c_str());
            return 1;
        }
        std::printf("recalculation of %d contacts, %d debts: %s\n", Contacts, Debts, outcome.c_str());
        std::printf(
            "  RecalculateDatabase: %8.3f s\n  raw SQLite:          %8.3f s\n  ratio:               %8.2f\n",
            layer, direct, layer / direct);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
