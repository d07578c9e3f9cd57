// A debt save and a client removal as the client database does them, with the old way of writing
// (no flushing, every row on its own) beside the program's (flushed at commit, one transaction per
// operation). Usage: durability_bench [path of the shipped user.mdb] (default: the shipped user.mdb).
#include "BenchSupport.h"
#include "platform/db/Db.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Fill numbers the contacts from 1, so this has to stay above the highest client that Compare
// picks, 1 + 14 * 7 = 99 with 15 rounds.
constexpr int Clients = 2000;
constexpr int DebtsEach = 5;
constexpr int LettersEach = 4;
constexpr int Rounds = 15;

void Fill(const QString& path) {
    bench::Sqlite db(path);
    bench::FillDatabase(
        db,
        {"INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES (?1, 'F', 'L', 'Co')",
         Clients, [](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, 1, i); }},
        {"INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, DebtDate, InvoiceNum) "
         "VALUES (?1, ?2, 100, 0, '2004-03-01', 'INV')",
         Clients * DebtsEach, [](sqlite3_stmt* s, int i) {
             sqlite3_bind_int(s, 1, i);
             // Gives each client a run of consecutive debt IDs: debts 1 to 5 go to client 1, debt
             // 6 to client 2. SaveDebt relies on this numbering.
             sqlite3_bind_int(s, 2, 1 + (i - 1) / DebtsEach);
         }});
    // Runs after the debts are in, because it pairs each of them with the numbers 1 to
    // LettersEach: 10,000 debts give 40,000 letters.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(LettersEach) +
            ") INSERT INTO SentWhat (DebtID, TemplateID, [Date]) "
            "SELECT ID, i, '2004-06-01' FROM Debts, n");
}

std::unique_ptr<db::Recordset> Query(db::Database& database, const char* name,
                                     std::initializer_list<std::pair<const char*, int>> parameters) {
    auto query = database.QueryDefs(name);
    for (const auto& [parameter, value] : parameters)
        query->SetParameter(parameter, value);
    return query->OpenRecordset();
}

// Runs `steps` on the database, the old way or the program's.
void Operation(const QString& path, bool durable, const std::function<void(db::Database&)>& steps) {
    // Opening and closing happen inside the timed call on both sides, so their cost is part of
    // every sample.
    auto database = db::DBEngine::OpenDatabase(path);
    if (!durable) {
        // The setting belongs to the connection, not the file, so it has to be made again after
        // each open.
        sqlite3_exec(database->handle(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        steps(*database);
    } else {
        // The transaction's scope ends before Close. If a step throws, Commit is not reached.
        db::Transaction transaction(*database);
        steps(*database);
        transaction.Commit();
    }
    database->Close();
}

void SaveDebt(db::Database& database, int client) {
    // The client's first debt under Fill's numbering: client 8 gets (8 - 1) * 5 + 1 = 36.
    const int debt = (client - 1) * DebtsEach + 1;
    auto row = Query(database, "qGetOneDebt", {{"Who", client}, {"Which", debt}});
    row->Edit();
    row->SetField("PaidAmount", platform::Value(10.0));
    row->SetField("Amount Due", platform::Value(90.0));
    row->Update();
    auto sent = Query(database, "qGetSentDebts", {{"Which", debt}});
    // Removes just the first of the debt's letters, not all of them.
    if (!sent->EOF_())
        sent->Delete();
    auto contact = Query(database, "qGetContact", {{"Who", client}});
    contact->Edit();
    contact->SetField("NextDate", platform::Value(QStringLiteral("2004-07-01")));
    contact->Update();
}

void RemoveClient(db::Database& database, int client) {
    // Letters go first: their rows name a debt, not a client, so the debts are what ties them to
    // this client.
    for (const char* query : {"qGetSentWhatPerson", "qGetAllDebts"}) {
        auto rows = Query(database, query, {{"Who", client}});
        for (; !rows->EOF_(); rows->MoveNext())
            rows->Delete();
    }
    auto contact = Query(database, "qGetContact", {{"Who", client}});
    if (!contact->EOF_())
        contact->Delete();
}

struct Times {
    std::vector<double> seconds;
    double median() {
        std::sort(seconds.begin(), seconds.end());
        return seconds[seconds.size() / 2];
    }
    void print(const char* what) {
        // Sorting first makes front and back the extremes, whatever order the arguments below are
        // evaluated in.
        std::sort(seconds.begin(), seconds.end());
        std::printf("  %-34s min %7.2f ms  median %7.2f ms  max %7.2f ms\n", what, seconds.front() * 1e3,
                    median() * 1e3, seconds.back() * 1e3);
    }
};

// Both ways, interleaved, each on its own copy.
void Compare(const char* what, const bench::FilledCopies& copies, void (*operation)(db::Database&, int)) {
    Times before, after;
    for (int round = 0; round < Rounds; ++round) {
        // Each round takes a new client (1, 8, 15 and so on to 99), since a removed one has
        // nothing left to delete. Both copies get the same client, which keeps the work equal.
        const int client = 1 + round * 7;
        before.seconds.push_back(bench::Seconds(
            [&] { Operation(copies.raw, false, [&](db::Database& d) { operation(d, client); }); }));
        after.seconds.push_back(bench::Seconds(
            [&] { Operation(copies.ours, true, [&](db::Database& d) { operation(d, client); }); }));
    }
    std::printf("%s\n", what);
    before.print("unflushed, row by row (before)");
    after.print("flushed, one transaction (now)");
    // Above 1 means the flushed way takes longer.
    std::printf("  ratio of medians (now / before): %.2f\n", after.median() / before.median());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const bench::FilledCopies copies = bench::CopyAndFill(argc, argv, dir, Fill);
    std::printf("%d clients, %d debts, %d letters sent; %d rounds\n", Clients, Clients * DebtsEach,
                Clients * DebtsEach * LettersEach, Rounds);
    // Has to come before the removal, which deletes the same clients from the same copies;
    // SaveDebt edits its rows without checking that they exist.
    Compare("Debt save (debt row, a letter sent, next contact date)", copies, SaveDebt);
    Compare("Client removal (letters sent, debts, contact)", copies, RemoveClient);
    return 0;
}
