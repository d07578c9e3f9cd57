// The action queries: the recalculation run, the invoice-date shift of the debt tracker and the
// first-run sample clients.
#include "tests/data/DataTestSupport.h"

namespace datatest {
namespace {

const QStringList kRecalculation = {"Update Amounts",        "Calculate Amounts",  "Update Paid Amounts",
                                    "Update Paid Amounts 2", "Update Identifiers", "Update Paids",
                                    "Update Address Fields", "Delete Bad Invoices"};

void Recalculate(db::Database& database) {
    for (const QString& query : kRecalculation)
        database.Execute(query);
}

// Every stored value of both tables, to compare two states of the database.
QStringList Snapshot(db::Database& database) {
    QStringList values;
    for (const char* table : {"Contacts", "Debts"}) {
        auto rows = database.OpenRecordset(table);
        for (; !rows->EOF_(); rows->MoveNext())
            for (int i = 0; i < rows->FieldCount(); ++i)
                values << Text(rows->Field(i));
    }
    return values;
}

TEST_F(UserDatabaseTest, RecalculationRestoresBalancesAndPaidFlags) {
    // As an import leaves them: every debt unpaid, balances missing or stale, blanks around values.
    Db().Execute("UPDATE Debts SET Paid = 0");
    Db().Execute(
        "INSERT INTO Debts (ID, ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], InvoiceNum) VALUES"
        " (20, 2, 0, 100, 100, 100, 'R1'), (21, 2, 0, 100, 40, NULL, 'R2'),"
        " (22, 2, 1, 50, NULL, NULL, 'R3'), (23, 2, 0, NULL, NULL, NULL, ''),"
        " (24, 2, 0, 10, NULL, NULL, NULL), (25, 2, 0, 0.123456, 0, 0, 'R6'),"
        " (26, 2, 0, 0.3, 0.1, 0.3 - 0.1, 'R7'), (27, 2, 0, 12.5, 0.25, 12.25, 'R8')");
    Db().Execute("UPDATE Contacts SET Identifier = ' X ', Address = '1 Road' || char(13, 10, 13, 10),"
                 " City = ' Perth ' WHERE ContactID = 5");
    Db().Execute("UPDATE Contacts SET Identifier = '  ' WHERE ContactID = 6");
    Recalculate(Db());

    struct Expect {
        int id;
        bool paid;
        double due;
    };
    for (const Expect& e : std::vector<Expect>{{20, true, 0},
                                               {21, false, 60},
                                               {22, false, 50},
                                               {24, false, 10},
                                               {4, true, 0},
                                               {8, true, 0},
                                               {2, false, 40},
                                               {25, false, 0.1235}}) {
        SCOPED_TRACE(e.id);
        auto rows = Open(Db(), "qGetADebt", {{"Which", e.id}});
        ASSERT_FALSE(rows->EOF_());
        EXPECT_EQ(rows->Field("Paid").toBool(), e.paid);
        EXPECT_NEAR(rows->Field("Amount Due").toDouble(), e.due, 0.00001);
    }
    // A balance that already stands is kept only when it is in whole ten-thousandths: 0.3 - 0.1 is not.
    EXPECT_EQ(Column(*Db().OpenRecordset("SELECT [Amount Due] = 0.2 AS Exact FROM Debts "
                                         "WHERE ID = 26"),
                     "Exact"),
              QStringList{"1"});
    EXPECT_EQ(Column(*Db().OpenRecordset("SELECT [Amount Due] FROM Debts WHERE ID = 27"), "Amount Due"),
              QStringList{"12.25"});
    // Only the empty row goes: no invoice number and no amount.
    EXPECT_EQ(Column(*Db().OpenRecordset("SELECT ID FROM Debts WHERE ID >= 20 ORDER BY ID"), "ID"),
              (QStringList{"20", "21", "22", "24", "25", "26", "27"}));
    auto contact = Open(Db(), "qGetContact", {{"Who", 5}});
    EXPECT_EQ(Text(contact->Field("Identifier")), "X");
    EXPECT_EQ(Text(contact->Field("Address")), "1 Road");
    EXPECT_EQ(Text(contact->Field("City")), "Perth");
    EXPECT_TRUE(Open(Db(), "qGetContact", {{"Who", 6}})->Field("Identifier").isNull());

    const QStringList once = Snapshot(Db());
    Recalculate(Db());
    EXPECT_EQ(Snapshot(Db()), once) << "a second run changes nothing";
}

TEST_F(UserDatabaseTest, DebtsOfMissingContactsAreListedForRemoval) {
    Db().Execute("INSERT INTO Debts (ID, ContactID, DebtAmount, InvoiceNum) VALUES (30, NULL, 5, 'N')");
    EXPECT_EQ(Column(Db(), "Debts Without Matching Contacts", {}, "ID"), (QStringList{"7", "30"}));
}

// While the tracker counts ages from the end of the month after the invoice, DebtDate holds that day
// and the invoice date waits in DebtDateBackup.
TEST_F(UserDatabaseTest, DateShiftMovesToTheEndOfTheNextMonthAndBack) {
    Db().Execute("UPDATE Debts SET DebtDate = '2023-01-15' WHERE ID = 1");
    Db().Execute("UPDATE Debts SET DebtDate = '2023-12-31' WHERE ID = 2");
    Db().Execute("UPDATE Debts SET DebtDate = NULL WHERE ID = 3");
    const QStringList before = Snapshot(Db());

    Db().Execute("qBackupDate");
    Db().Execute("qUpdateDate");
    const auto debtDate = [&](int id) { return Open(Db(), "qGetADebt", {{"Which", id}})->Field("DebtDate"); };
    EXPECT_EQ(debtDate(1).toDate().date(), QDate(2023, 2, 28));
    EXPECT_EQ(debtDate(2).toDate().date(), QDate(2024, 1, 31));
    EXPECT_TRUE(debtDate(3).isNull());
    // Running the shift again (a tracker that never closed) does not move the dates further.
    Db().Execute("qBackupDate");
    Db().Execute("qUpdateDate");
    EXPECT_EQ(debtDate(1).toDate().date(), QDate(2023, 2, 28));

    // A debt added meanwhile has no backup and keeps its own date on the way back.
    Db().Execute("INSERT INTO Debts (ID, ContactID, DebtAmount, DebtDate, InvoiceNum) VALUES (40, 1, 5, "
                 "'2004-06-01', 'N')");
    Db().Execute("qRestoreDates");
    Db().Execute("qClearBackupDate");
    EXPECT_EQ(debtDate(40).toDate().date(), QDate(2004, 6, 1));
    Db().Execute("DELETE FROM Debts WHERE ID = 40");
    EXPECT_EQ(Snapshot(Db()), before);
}

TEST_F(ShippedDatabaseTest, SampleDataFillsOnlyAnEmptyClientTable) {
    OpenShipped("user.mdb");
    Db().Execute("qSampleData");
    const long added = Scalar(Db(), "SELECT count(*) FROM Contacts").toLong();
    EXPECT_GE(added, 5);
    EXPECT_EQ(Scalar(Db(), "SELECT count(*) FROM Contacts WHERE length(CompanyName) > 0 AND length(Dear) > 0")
                  .toLong(),
              added - 1);
    EXPECT_EQ(Column(Db(), "qGetContactCompany", {}, "CompanyName").size(), added - 1)
        << "two share a company";
    Db().Execute("qSampleData");
    EXPECT_EQ(Scalar(Db(), "SELECT count(*) FROM Contacts").toLong(), added);
}

} // namespace
} // namespace datatest
