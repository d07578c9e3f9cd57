// The cost of one data operation as the windows run it (open, saved query with a parameter, read
// every field of every row, close), through the database layer and through SQLite itself.
#include "BenchSupport.h"
#include "platform/db/Db.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

// Builds a scratch database once, then times the same operation on it two ways and prints how they
// compare. Each operation opens a connection, fetches the debts of one contact through the stored
// statement, reads every field and closes again, so connection cost is part of the figure. The two
// timed functions share the database path and the running contact number, so the path must be set
// and the database filled before either runs. Each returns seconds per operation, which the
// interleaving helper collects in turns.
constexpr int kContacts = bench::Contacts;
constexpr int kDebtsPerContact = bench::Debts / bench::Contacts;
const char* const kDebtsOfContact = "SELECT * FROM Debts WHERE ContactID = :Who";

// A function-local static, so that both timed functions can reach the path without taking it as an
// argument. It is empty until main assigns it.
QString& DatabasePath() {
    static QString path;
    return path;
}

// 20,000 contacts with 100,000 debts, laid out like the shipped user database.
void MakeDatabase(const QString& path) {
    bench::Sqlite db(path);
    db.exec("CREATE TABLE SavedQueries (Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT)");
    db.exec("CREATE TABLE Contacts (ContactID INTEGER PRIMARY KEY AUTOINCREMENT, FirstName TEXT(255) COLLATE "
            "NOCASE, LastName TEXT(255) COLLATE NOCASE, CompanyName TEXT(255) COLLATE NOCASE, NextDate "
            "DATETIME)");
    db.exec("CREATE TABLE Debts (ID INTEGER PRIMARY KEY AUTOINCREMENT, ContactID LONG, Paid YESNO DEFAULT 0, "
            "DebtAmount CURRENCY, PaidAmount CURRENCY, \"Amount Due\" CURRENCY, Description LONGTEXT COLLATE "
            "NOCASE, DebtDate DATETIME, DatePaid DATETIME, InvoiceNum TEXT(50) COLLATE NOCASE, "
            "DebtDateBackup DATETIME)");
    // Lets the lookup by ContactID go straight to a contact's five debts; without it each
    // operation could have to scan all 100,000 rows, and that scan would swamp the cost being
    // compared.
    db.exec("CREATE INDEX DebtsContactID ON Debts (ContactID)");
    bench::FillDatabase(
        db,
        {"INSERT INTO Contacts (FirstName, LastName, CompanyName) VALUES (?1, ?2, ?3)", kContacts,
         [](sqlite3_stmt* contact, int i) {
             bench::BindText(contact, 1, "First" + std::to_string(i));
             bench::BindText(contact, 2, "Last" + std::to_string(i));
             bench::BindText(contact, 3, "Company " + std::to_string(i % 3000));
         }},
        {"INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, \"Amount Due\", Description, DebtDate, "
         "InvoiceNum) VALUES (?1, ?2, ?3, 10, ?4, ?5, date('2004-06-14', '-' || ?6 || ' days'), ?7)",
         kContacts * kDebtsPerContact, [](sqlite3_stmt* debt, int row) {
             const int i = row - 1; // debts counted from 0, five to a contact
             // Rows 1 to 5 (i = 0 to 4) go to contact 1, and row 100,000 (i = 99,999) to contact
             // 20,000. This relies on the contacts being inserted first into a new table, where
             // their keys run from 1 without gaps.
             sqlite3_bind_int(debt, 1, i / kDebtsPerContact + 1);
             sqlite3_bind_int(debt, 2, i % 2);
             sqlite3_bind_double(debt, 3, 100.5 + i % 7);
             // Stays 10 below the debt amount, matching the fixed PaidAmount of 10 in the insert
             // statement.
             sqlite3_bind_double(debt, 4, 90.5 + i % 7);
             bench::BindText(debt, 5, "Note " + std::to_string(i));
             sqlite3_bind_int(debt, 6, i % 400);
             bench::BindText(debt, 7, "INV" + std::to_string(i));
         }});
    sqlite3_stmt* stmt = db.prepare("INSERT INTO SavedQueries VALUES ('qGetAllDebts', ?1)");
    sqlite3_bind_text(stmt, 1, kDebtsOfContact, -1, SQLITE_STATIC);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
}

// Cycles through the keys 1 to 20,000: after 19,999 comes 20,000, then 1 again. The counter is
// shared by both sides, so the layer's first run takes contacts 1 to 2,000 and the raw one 2,001
// to 4,000. The work stays equal because every contact has five debts.
int NextContact() {
    static int next = 0;
    next = next % kContacts + 1;
    return next;
}

constexpr int Operations = 2000; // per run
constexpr int Rounds = 9;

// One data operation as the windows run it, `Operations` times; the seconds per operation.
double Layer() {
    long fields = 0;
    const double seconds = bench::Seconds([&] {
        for (int n = 0; n < Operations; ++n) {
            auto database = db::DBEngine::OpenDatabase(DatabasePath());
            auto query = database->QueryDefs("qGetAllDebts");
            query->SetParameter("Who", NextContact());
            auto rs = query->OpenRecordset();
            for (; !rs->EOF_(); rs->MoveNext())
                for (int i = 0; i < rs->FieldCount(); ++i)
                    fields += rs->Field(i).isNull() ? 0 : 1;
            rs->Close();
            database->Close();
        }
    });
    // Guards against timing empty results. With nine non-null columns in each debt, a full run
    // should count 2,000 × 5 × 9 = 90,000 fields.
    if (fields == 0)
        throw std::runtime_error("the layer read nothing");
    return seconds / Operations;
}

using RawValue = std::variant<std::monostate, int64_t, double, QString>;

// The same through SQLite: opened with the layer's settings, the saved query's text, every field of
// every row made a value.
double Raw(const std::vector<std::string>& settings) {
    long fields = 0;
    const double seconds = bench::Seconds([&] {
        for (int n = 0; n < Operations; ++n) {
            bench::Sqlite db(DatabasePath(), settings);
            // The text is read from the file only on the first call, which falls in the untimed
            // warm-up run; later runs take it from memory but still prepare it on each new
            // connection.
            sqlite3_stmt* stmt = db.prepare(db.keptQuery("qGetAllDebts"));
            sqlite3_bind_int(stmt, sqlite3_bind_parameter_index(stmt, ":Who"), NextContact());
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    RawValue v;
                    switch (sqlite3_column_type(stmt, i)) {
                    case SQLITE_INTEGER:
                        v = int64_t(sqlite3_column_int64(stmt, i));
                        break;
                    case SQLITE_FLOAT:
                        v = sqlite3_column_double(stmt, i);
                        break;
                    case SQLITE_TEXT:
                        v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                              sqlite3_column_bytes(stmt, i));
                        break;
                    default:
                        break;
                    }
                    // Index 0 is the monostate left in place for NULL, so only fields that
                    // received a value count, as in the layer's loop.
                    fields += v.index() ? 1 : 0;
                }
            }
            // Must come before `db` goes out of scope, since sqlite3_close refuses to close a
            // connection that still has an unfinalized statement.
            sqlite3_finalize(stmt);
        }
    });
    if (fields == 0)
        throw std::runtime_error("SQLite read nothing");
    return seconds / Operations;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    DatabasePath() = dir.filePath("bench.mdb");
    try {
        MakeDatabase(DatabasePath());
        // Needs the finished file, as the settings are read through a connection of the layer;
        // doing it here keeps that cost out of the raw side's times.
        const std::vector<std::string> settings = bench::LayerSettings(DatabasePath());
        const auto times = bench::Interleaved(Rounds, Layer, [&] { return Raw(settings); });
        std::printf(
            "one data operation (open, saved query with a parameter, every field of every row, close) "
            "on %d contacts\n",
            kContacts);
        bench::Compare("time per operation", "database layer", times.first, "raw SQLite", times.second, 1.5);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
