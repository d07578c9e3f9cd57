#include "core/Recalc.h"
#include "tests/core_data/CoreDataEnv.h"
#include "tests/support/DialogScript.h"

using Solvanto_Source::RecalculateDatabase;

namespace {

class RecalcTest : public coretest::CoreDataEnv {
protected:
    // Every debt set unpaid, as the import does before it runs the recalculation; debt 4 belongs to
    // no contact and has a letter recorded.
    void SetUp() override {
        CoreDataEnv::SetUp();
        Sql("INSERT INTO Contacts (ContactID, FirstName, Identifier) VALUES (1, 'Ann', ' Trade ');"
            "INSERT INTO Debts (ID, ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], InvoiceNum) "
            "VALUES "
            "(1, 1, 0, 100, 100, NULL, 'A1'), (2, 1, 0, 100, 40, 100, 'A2'), (3, 1, 0, 80, NULL, NULL, 'A3'),"
            "(4, 99, 0, 10, 0, 10, 'X1');"
            "INSERT INTO SentWhat (DebtID, TemplateID) VALUES (4, 1), (2, 1)");
    }

    static QStringList Debts() { return Rows("SELECT ID, Paid, [Amount Due] FROM Debts ORDER BY ID"); }
    static QStringList Snapshot() {
        return Debts() + Rows("SELECT * FROM Contacts") + Rows("SELECT * FROM SentWhat ORDER BY DebtID");
    }
};

TEST_F(RecalcTest, MakesPaidAndAmountDueConsistentAndRemovesDebtsWithoutAContact) {
    testsupport::DialogScript silent;
    RecalculateDatabase();
    EXPECT_EQ(Debts(), QStringList({"1|True|0", "2|False|60", "3|False|80"}));
    EXPECT_EQ(Rows("SELECT DebtID FROM SentWhat"), QStringList({"2"}));
    EXPECT_EQ(Rows("SELECT Identifier FROM Contacts"), QStringList({"Trade"}));
}

// The balance is worked out again from the rounded amounts: from the unrounded ones it would be 10.1234.
TEST_F(RecalcTest, AmountsRoundedToTenThousandthsGiveTheBalance) {
    Sql("INSERT INTO Debts (ID, ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], InvoiceNum) "
        "VALUES (5, 1, 0, 10.123456, 0.000049, 0, 'A5')");
    RecalculateDatabase();
    EXPECT_EQ(Rows("SELECT DebtAmount, PaidAmount, [Amount Due] FROM Debts WHERE ID = 5"),
              QStringList({"10.1235|0|10.1235"}));
}

TEST_F(RecalcTest, ASecondRunChangesNothing) {
    RecalculateDatabase();
    const QStringList once = Snapshot();
    RecalculateDatabase();
    EXPECT_EQ(Snapshot(), once);
}

TEST_F(RecalcTest, AMissingActionQueryIsSkipped) {
    Sql("DELETE FROM SavedQueries WHERE Name = 'Update Identifiers'");
    testsupport::DialogScript silent;
    RecalculateDatabase();
    EXPECT_EQ(Debts(), QStringList({"1|True|0", "2|False|60", "3|False|80"}));
    EXPECT_EQ(Rows("SELECT Identifier FROM Contacts"), QStringList({" Trade "}));
}

TEST_F(RecalcTest, QuietWithoutDebtsOrWithoutADatabase) {
    Sql("DELETE FROM Debts; UPDATE Contacts SET Identifier = 'Trade'");
    const QStringList before = Snapshot();
    testsupport::DialogScript silent;
    RecalculateDatabase();
    EXPECT_EQ(Snapshot(), before);
    core::DatabasePath = scratch("missing.mdb");
    RecalculateDatabase();
    EXPECT_TRUE(silent.asked().empty());
}

} // namespace
