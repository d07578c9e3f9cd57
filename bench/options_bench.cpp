// Times two maintenance operations of the options dialog on a large user database, "Set All Debts To
// Paid" and "Remove All Paid Debts", each beside one SQL statement that does the same work straight on
// SQLite, in interleaved rounds, and prints the times and the ratio of their medians against its goal;
// exits with 1 when a goal is not met. Usage: options_bench [path of the shipped user.mdb]
// (default: the shipped one the build makes).
#include "BenchSupport.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "platform/runtime/Runtime.h"
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int Rounds = 9;
// The operations work by sets of rows, as the statement does; what they add (opening the database, the
// transaction, the saved query the removal reads) must stay small beside it.
constexpr double Goal = 2.0;
constexpr int SentEvery = 5; // one debt in five has a letter sent

using bench::Contacts;
using bench::Debts;
using bench::Sqlite;

// Half of the debts paid; a share of them with a letter sent.
void Fill(const QString& path) {
    Sqlite db(path);
    bench::FillDatabase(
        db,
        {"INSERT INTO Contacts (FirstName, LastName, CompanyName) VALUES (?1, ?2, ?3)", Contacts,
         [](sqlite3_stmt* contact, int i) {
             const std::string n = std::to_string(i);
             bench::BindText(contact, 1, "First" + n);
             bench::BindText(contact, 2, "Last" + n);
             bench::BindText(contact, 3, "Company" + std::to_string(i / 3));
         }},
        {"INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum) "
         "VALUES (?1, ?2, ?3, ?4, ?5, '2004-03-01', ?6)",
         Debts, [](sqlite3_stmt* debt, int i) {
             const bool paid = i % 2 == 0;
             const double amount = 100.0 + i % 50;
             sqlite3_bind_int(debt, 1, 1 + i % Contacts);
             sqlite3_bind_int(debt, 2, paid ? 1 : 0);
             sqlite3_bind_double(debt, 3, amount);
             sqlite3_bind_double(debt, 4, paid ? amount : 10.0);
             sqlite3_bind_double(debt, 5, paid ? 0.0 : amount - 10.0);
             bench::BindText(debt, 6, "INV" + std::to_string(i));
         }});
    db.exec("INSERT INTO SentWhat (DebtID, TemplateID) SELECT ID, 1 FROM Debts WHERE ID % " +
            std::to_string(SentEvery) + " = 0");
}

// What an operation leaves behind, to check that both sides did the same work.
std::string Outcome(const QString& path) {
    return Sqlite(path).text(
        "SELECT count(*) || ' debts, ' || total(Paid) || ' paid, ' || total(PaidAmount) || "
        "' paid in, ' || total([Amount Due]) || ' due, dates ' || "
        "coalesce(group_concat(DISTINCT DatePaid), 'none') || ', ' || (SELECT count(*) FROM SentWhat) || "
        "' letters' FROM Debts");
}

void Renew(const QString& filled, const QString& path) {
    QFile::remove(path);
    if (!QFile::copy(filled, path))
        throw std::runtime_error("cannot copy " + filled.toStdString());
}

// Runs one operation both ways on fresh copies, checks that they agree and prints the times; whether
// they agree and the goal is met.
bool Measure(const char* what, const QString& filled, const bench::FilledCopies& copies,
             const std::vector<std::string>& settings, const std::function<void()>& ours,
             const std::string& sql) {
    const auto times = bench::Interleaved(
        Rounds,
        [&] {
            Renew(filled, copies.ours);
            return bench::Seconds(ours);
        },
        [&] {
            Renew(filled, copies.raw);
            return bench::Seconds([&] {
                Sqlite db(copies.raw, settings);
                db.exec(sql);
            });
        });
    const std::string outcome = Outcome(copies.ours);
    if (outcome != Outcome(copies.raw)) {
        std::fprintf(stderr, "%s: different results: %s / %s\n", what, outcome.c_str(),
                     Outcome(copies.raw).c_str());
        return false;
    }
    std::printf("%s: %s\n", what, outcome.c_str());
    return bench::Compare(what, "the program", times.first, "one SQL statement", times.second, Goal);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    try {
        const bench::FilledCopies copies = bench::CopyAndFill(argc, argv, dir, Fill);
        const QString filled = dir.filePath("filled.mdb");
        QFile::copy(copies.ours, filled);
        core::DatabasePath = copies.ours;
        const std::vector<std::string> settings = bench::LayerSettings(filled);
        const std::string today = vb::Today().toString(Qt::ISODate).toStdString();
        std::printf("%d contacts, %d debts, half of them paid\n", Contacts, Debts);
        const bool met =
            Measure(
                "Set All Debts To Paid", filled, copies, settings,
                [] { Solvanto_Source::MarkAllDebtsPaid(nullptr); },
                "UPDATE Debts SET Paid = 1, [Amount Due] = 0, PaidAmount = DebtAmount, DatePaid = '" + today +
                    "'") &&
            Measure(
                "Remove All Paid Debts", filled, copies, settings,
                [] { Solvanto_Source::PurgeDebts(QStringLiteral("Paid"), nullptr); },
                "DELETE FROM Debts WHERE coalesce(Paid, 0) <> 0");
        return met ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
