#pragma once
// Helpers for the tests of the shipped databases: opening saved queries with parameters, reading a
// column of every row, and the small fixture of clients, debts, actions and letters the tests share.
#include "platform/db/Db.h"
#include "tests/support/TestEnv.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace datatest {

using platform::Value;
using Params = std::vector<std::pair<QString, Value>>;

// Opens a saved query, setting each parameter by name.
std::unique_ptr<db::Recordset> Open(db::Database& database, const QString& query, const Params& params = {});

// Text of a value as the lists show it: "" for Null.
QString Text(const Value& value);

// The given field of every row, from the first to the last.
QStringList Column(db::Recordset& rows, const QString& field);
QStringList Column(db::Database& database, const QString& query, const Params& params, const QString& field);

// The single value of a SELECT that returns one row and one column.
Value Scalar(db::Database& database, const QString& sql);

// Deletes every row of a recordset through it.
void DeleteAll(db::Recordset& rows);

// A test with a fresh copy of the program folder and one of its databases open.
class ShippedDatabaseTest : public testsupport::TestEnv {
protected:
    void OpenShipped(const QString& fileName);
    void TearDown() override;
    db::Database& Db() { return *database_; }

private:
    std::unique_ptr<db::Database> database_;
};

// The user database with the shared fixture. Today is pinned to Monday 14 June 2004.
//
// Contacts (Identifier, CompanyName, NextDate):
//   1 Ann Able   A   Acme     2004-06-10 (last week, overdue)
//   2 Bob Baker  AB  acme     2004-06-21 (next week)
//   3 Cy Cole    -   Null     2004-05-30 (two weeks ago, overdue)
//   4 Di Dunn    B   ''       2004-06-14 (this week, due today)
//   5 Ed Eve     -   Zed Ltd  -          (no debts)
//   6 Fay Fox    -   Zed Ltd  -          (paid debts only)
// Debts (contact, amount due, date, age in days):
//   1 C1 100.00 2004-06-14   0     2 C1 40.00 (50 less 10 paid) 2004-05-01 44
//   3 C2  70.00 2004-04-15  60     4 C3 paid 30.00 2004-06-01 13
//   5 C3  25.00 2004-06-01  13     6 C4 10.00 2004-01-01 165
//   7 contact 99 (none) 5.00 2004-06-01                   8 C6 paid 80.00 2003-12-01 196
//   9 C1  20.00 2004-01-01 165
// Actions: 1000 general 0+, 1001 "A" 0-59, 1002 "AB","Z" 30+, 1003 blank identifiers 60+.
// Letters sent: debt 1 for 1001 and for the first age band, debt 3 for 1002.
// Saved ticks: debt 1 ticked and debt 2 unticked for 1001, debt 5 ticked for the first band,
// debt 3 ticked for 1002.
class UserDatabaseTest : public ShippedDatabaseTest {
protected:
    void SetUp() override;
    // The ID of the n-th age band (0 = youngest), in the order qGetDefaultTemplates returns them.
    int Band(int n) const { return bands_.at(n); }

private:
    std::vector<int> bands_;
};

} // namespace datatest
