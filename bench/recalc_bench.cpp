// Times the recalculation run on a large user database against the same statements run straight on
// SQLite, and prints the ratio. Usage: recalc_bench [path of the shipped user.mdb]
// (default: the shipped user.mdb).
#include "BenchSupport.h"
#include "core/Globals.h"
#include "core/Recalc.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int OrphanEvery = 100; // one debt in a hundred points at no contact

constexpr int Rounds = 9;

using bench::Contacts;
using bench::Debts;
using bench::Sqlite;

// Contacts with untidy identifiers and addresses; debts with missing amounts, stale paid states and
// balances, and a share of debts whose contact does not exist.
void Fill(const QString& path) {
    Sqlite db(path);
    bench::FillDatabase(
        db,
        {"INSERT INTO Contacts (FirstName, LastName, CompanyName, Address, City, Identifier) "
         "VALUES (?1, ?2, ?3, ?4, ' Town ', ?5)",
         Contacts,
         [](sqlite3_stmt* contact, int i) {
             const std::string n = std::to_string(i);
             bench::BindText(contact, 1, "First" + n);
             bench::BindText(contact, 2, "Last" + n);
             bench::BindText(contact, 3, "Company" + std::to_string(i / 3));
             bench::BindText(contact, 4, n + " High Street  ");
             sqlite3_bind_text(contact, 5, i % 4 == 0 ? " Trade " : "Retail", -1, SQLITE_STATIC);
         }},
        {"INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum) "
         "VALUES (?1, 0, ?2, ?3, NULL, '2004-03-01', ?4)",
         Debts, [](sqlite3_stmt* debt, int i) {
             sqlite3_bind_int(debt, 1, i % OrphanEvery == 0 ? Contacts + i : 1 + i % Contacts);
             sqlite3_bind_double(debt, 2, 100.0 + i % 50);
             if (i % 7 == 0)
                 sqlite3_bind_null(debt, 3);
             else
                 sqlite3_bind_double(debt, 3, i % 3 == 0 ? 200.0 : 40.0);
             bench::BindText(debt, 4, "INV" + std::to_string(i));
         }});
}

// What the run leaves behind, to check that both sides did the same work.
std::string Outcome(const QString& path) {
    return Sqlite(path).text(
        "SELECT count(*) || ' debts, ' || total(Paid) || ' paid, ' || total([Amount Due]) || "
        "' due, ' || (SELECT count(*) FROM Contacts WHERE Identifier = 'Trade') || ' trimmed' "
        "FROM Debts");
}

// A fresh copy of the filled database at `path`, so that every run has the same work to do.
void Renew(const QString& filled, const QString& path) {
    QFile::remove(path);
    if (!QFile::copy(filled, path))
        throw std::runtime_error("cannot copy " + filled.toStdString());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    try {
        const bench::FilledCopies copies = bench::CopyAndFill(argc, argv, dir, Fill);
        const QString filled = dir.filePath("filled.mdb");
        QFile::copy(copies.ours, filled);
        const QString &ours = copies.ours, &raw = copies.raw;
        core::DatabasePath = ours;
        const std::vector<std::string> settings = bench::LayerSettings(filled);
        const auto times = bench::Interleaved(
            Rounds,
            [&] {
                Renew(filled, ours);
                return bench::Seconds([] { Solvanto_Source::RecalculateDatabase(); });
            },
            [&] {
                Renew(filled, raw);
                return bench::Seconds([&] {
                    Sqlite db(raw, settings);
                    bench::RawRecalculate(db);
                });
            });
        const std::string outcome = Outcome(ours);
        if (outcome != Outcome(raw)) {
            std::fprintf(stderr, "different results: %s / %s\n", outcome.c_str(), Outcome(raw).c_str());
            return 1;
        }
        std::printf("recalculation of %d contacts, %d debts: %s\n", Contacts, Debts, outcome.c_str());
        if (!bench::Compare("recalculation run", "RecalculateDatabase", times.first, "raw SQLite",
                            times.second, 1.2))
            return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
