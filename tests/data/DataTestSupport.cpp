/*
 * Opens saved queries with named parameters, reads their rows as text and fills the user database
 * with the shared fixture. Column and DeleteAll walk a recordset from its present position to the
 * end and leave it there, so a second pass needs a newly opened one. The base fixture owns the
 * open database; UserDatabaseTest::SetUp opens it before adding rows, and TearDown closes it
 * before the environment below it goes.
 */
#include "tests/data/DataTestSupport.h"

namespace datatest {

std::unique_ptr<db::Recordset> Open(db::Database& database, const QString& query, const Params& params) {
    auto def = database.QueryDefs(query);
    for (const auto& [name, value] : params)
        def->SetParameter(name, value);
    return def->OpenRecordset();
}

QString Text(const Value& value) {
    // A null QString compares equal to "", so expected lists can write "" for Null and for empty
    // text alike.
    return value.isNull() ? QString() : value.toString();
}

QStringList Column(db::Recordset& rows, const QString& field) {
    QStringList values;
    for (; !rows.EOF_(); rows.MoveNext())
        values << Text(rows.Field(field));
    return values;
}

QStringList Column(db::Database& database, const QString& query, const Params& params, const QString& field) {
    auto rows = Open(database, query, params);
    return Column(*rows, field);
}

Value Scalar(db::Database& database, const QString& sql) {
    auto rows = database.OpenRecordset(sql);
    return rows->Field(0);
}

void DeleteAll(db::Recordset& rows) {
    while (!rows.EOF_()) {
        // The position stays on the deleted row, so MoveNext is needed to reach the next one
        // before the loop tests for the end.
        rows.Delete();
        rows.MoveNext();
    }
}

void ShippedDatabaseTest::OpenShipped(const QString& fileName) {
    database_ = db::DBEngine::OpenDatabase(appPath() + fileName);
}

void ShippedDatabaseTest::TearDown() {
    if (database_)
        database_->Close();
    database_.reset();
    TestEnv::TearDown();
}

namespace {

// Amount Due is stored as given, not worked out here: debt 2 states 50, 10 and 40 itself. A
// changed amount needs its partner changed too, and the totals expected in the query tests.
const char* const kFixture[] = {
    "INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName, Identifier, NextDate) VALUES"
    " (1, 'Ann', 'Able', 'Acme', 'A', '2004-06-10'),"
    " (2, 'Bob', 'Baker', 'acme', 'AB', '2004-06-21'),"
    " (3, 'Cy', 'Cole', NULL, NULL, '2004-05-30'),"
    " (4, 'Di', 'Dunn', '', 'B', '2004-06-14'),"
    " (5, 'Ed', 'Eve', 'Zed Ltd', NULL, NULL),"
    " (6, 'Fay', 'Fox', 'Zed Ltd', NULL, NULL)",
    "INSERT INTO Debts (ID, ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], DebtDate, DatePaid, "
    "InvoiceNum)"
    " VALUES (1, 1, 0, 100, 0, 100, '2004-06-14', NULL, 'I1'),"
    " (2, 1, 0, 50, 10, 40, '2004-05-01', NULL, 'I2'),"
    " (3, 2, 0, 70, 0, 70, '2004-04-15', NULL, 'I3'),"
    " (4, 3, 1, 30, 30, 0, '2004-06-01', '2004-06-02', 'I4'),"
    " (5, 3, 0, 25, 0, 25, '2004-06-01', NULL, 'I5'),"
    " (6, 4, 0, 10, 0, 10, '2004-01-01', NULL, 'I6'),"
    " (7, 99, 0, 5, 0, 5, '2004-06-01', NULL, 'I7'),"
    " (8, 6, 1, 80, 80, 0, '2003-12-01', '2004-01-05', 'I8'),"
    " (9, 1, 0, 20, 0, 20, '2004-01-01', NULL, 'I9')",
    "INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo, Identifiers) VALUES"
    " (1000, 'General', 'Templates\\Reminder.rtf', 0, 99999999, NULL),"
    " (1001, 'For A', 'Templates\\Overdue.rtf', 0, 59, '\"A\"'),"
    " (1002, 'For AB and Z', 'Templates\\FinalNotice.rtf', 30, 99999999, ' \"AB\" , \"Z\"'),"
    " (1003, 'Blank list', 'Templates\\Collection.rtf', 60, 99999999, '   ')",
    "INSERT INTO SentWhat (DebtID, TemplateID, [Date]) VALUES (1, 1001, '2004-06-01'), (3, 1002, "
    "'2004-06-02')",
    "INSERT INTO Selected (DebtID, Selected, TemplateID) VALUES (1, 1, 1001), (2, 0, 1001), (3, 1, 1002)",
};

} // namespace

void UserDatabaseTest::SetUp() {
    ShippedDatabaseTest::SetUp();
    OpenShipped("user.mdb");
    for (const char* sql : kFixture)
        Db().Execute(sql);
    for (const QString& id : Column(Db(), "qGetDefaultTemplates", {}, "ID"))
        bands_.push_back(id.toInt());
    // Tests ask for Band(0) to Band(4), and Band throws beyond the end of the list. A failed
    // ASSERT in SetUp keeps the test body from running.
    ASSERT_GE(bands_.size(), 5u);
    // This row and the next need the key of the first band, which is known only once the query has
    // run, so they cannot stand in kFixture.
    Db().Execute(QString("INSERT INTO SentWhat (DebtID, TemplateID, [Date]) VALUES (1, %1, '2004-06-03')")
                     .arg(Band(0)));
    Db().Execute(
        QString("INSERT INTO Selected (DebtID, Selected, TemplateID) VALUES (5, 1, %1)").arg(Band(0)));
}

} // namespace datatest
