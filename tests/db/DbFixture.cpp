/*
 * Builds a fresh database file before each test and turns query results into text that a test can
 * compare in one line. SetUp makes the file, runs the schema statements and then saves the
 * queries. Rows and Scalar each open the file again by its path, so they report what a separate
 * database object sees, not what the test's own object holds. Many tests expect numbers that
 * follow from the seed rows, so changing a row or a saved query here changes their results.
 */
#include "tests/db/DbFixture.h"

namespace dbtest {

namespace {

// Each entry is a single statement, and tables come before the rows that fill them. Keys count up
// from 1, so Ann is contact 1 with debts 1 (unpaid) and 2 (paid), Bob is contact 2 with debt 3
// (unpaid), and Cy has none.
const char* const kSchema[] = {
    "CREATE TABLE Contacts (ContactID INTEGER PRIMARY KEY AUTOINCREMENT, FirstName TEXT(50) COLLATE NOCASE, "
    "LastName TEXT(50) COLLATE NOCASE, CompanyName TEXT(50) COLLATE NOCASE, NextDate DATETIME, "
    "Notes LONGTEXT COLLATE NOCASE)",
    "CREATE TABLE Debts (ID INTEGER PRIMARY KEY AUTOINCREMENT, ContactID LONG, Paid YESNO DEFAULT 0, "
    "DebtAmount CURRENCY, "
    "[Amount Due] CURRENCY, DebtDate DATETIME, InvoiceNum TEXT(10) COLLATE NOCASE, Rate DOUBLE)",
    "CREATE TABLE SentWhat (DebtID LONG, TemplateID LONG, [Date] DATETIME)",
    "INSERT INTO Contacts (FirstName, LastName, CompanyName) VALUES ('Ann', 'Able', 'Acme'), "
    "('Bob', 'Baker', 'acme'), ('Cy', 'Cole', 'Zeta')",
    "INSERT INTO Debts (ContactID, Paid, DebtAmount, [Amount Due], DebtDate, InvoiceNum) VALUES "
    "(1, 0, 100, 100, '2004-05-01', 'A1'), (1, 1, 50, 0, '2004-01-10', 'A2'), (2, 0, 25.5, 25.5, "
    "'2004-06-01', "
    "'B1')",
    "INSERT INTO SentWhat VALUES (1, 7, '2004-05-20'), (3, 7, '2004-06-02')",
};

// Pairs of name and SQL. qDebtorsOf reads from Contacts With Debts by name, which makes it a query
// over a query with a parameter of its own.
const char* const kQueries[][2] = {
    {"qGetContact", "SELECT * FROM Contacts WHERE ContactID = :Who"},
    {"qGetAllDebts", "SELECT * FROM Debts WHERE ContactID = :Who ORDER BY ID"},
    {"qGetOneDebt", "SELECT * FROM Debts WHERE ContactID = :Who AND ID = :Which"},
    {"Contacts With Debts",
     "SELECT * FROM Contacts WHERE EXISTS (SELECT 1 FROM Debts WHERE Debts.ContactID = Contacts.ContactID "
     "AND Paid = 0) ORDER BY ContactID"},
    {"Contacts With Paid Debts",
     "SELECT Contacts.* FROM Contacts WHERE EXISTS (SELECT 1 FROM Debts WHERE Debts.ContactID = "
     "Contacts.ContactID AND Paid = 1)"},
    {"qSumDebts", "SELECT Sum([Amount Due]) AS Sum FROM Debts WHERE ContactID = :who AND Paid = 0"},
    {"qGetSentWhat", "SELECT * FROM SentWhat WHERE DebtID = :Debt AND TemplateID = :Template"},
    {"qGetSentInfo+", "SELECT * FROM SentWhat WHERE DebtID = :TheID"},
    {"qDebtorsOf", "SELECT d.ID, c.FirstName FROM [Contacts With Debts] c JOIN Debts d USING (ContactID) "
                   "WHERE d.Paid = 0 AND c.CompanyName = :Company ORDER BY d.ID"},
    {"Update Amounts", "UPDATE Debts SET [Amount Due] = DebtAmount WHERE Paid = 0"},
};

} // namespace

void DbFixture::SetUp() {
    TestEnv::SetUp();
    path_ = scratch("test.mdb");
    auto database = db::DBEngine::CreateDatabase(path_);
    for (const char* sql : kSchema)
        database->Execute(sql);
    for (const auto& query : kQueries)
        database->CreateQueryDef(query[0], query[1]);
}

QString DbFixture::Rows(const QString& source) const {
    auto database = Open();
    auto rs = database->OpenRecordset(source);
    QStringList rows;
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList fields;
        // A null field becomes empty text, so "9|" is a row of two fields whose second is null or
        // empty; tests that must tell the two apart need their own formatting.
        for (int i = 0; i < rs->FieldCount(); ++i)
            fields << (rs->Field(i).isNull() ? QString() : rs->Field(i).toString());
        rows << fields.join("|");
    }
    return rows.join(";");
}

platform::Value DbFixture::Scalar(const QString& sql) const {
    auto database = Open();
    // Takes the first field of the first row. A query without rows raises 3021 here, as reading a
    // field of an empty recordset does.
    return database->OpenRecordset(sql)->Field(0);
}

} // namespace dbtest
