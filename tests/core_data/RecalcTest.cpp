#include "core/Recalc.h"
#include "tests/core_data/CoreDataEnv.h"
#include "tests/support/DialogScript.h"

using Solvanto_Source::RecalculateDatabase;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class RecalcTest : public coretest::CoreDataEnv {
protected:
    // Every debt set unpaid, as the import does before it runs the recalculation; debt 4 belongs to
    // no contact and has a letter recorded.
    void SetUp() override {
        CoreDataEnv::SetUp();
        Fill();
    }

    static void Fill() {
        Sql("INSERT INTO Contacts (ContactID, FirstName, Identifier) VALUES (1, 'Ann', ' Trade ');"
            "INSERT INTO Debts (ID, ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], InvoiceNum) "
            "VALUES "
            "(1, 1, 0, 100, 100, NULL, 'A1'), (2, 1, 0, 100, 40, 100, 'A2'), (3, 1, 0, 80, NULL, NULL, 'A3'),"
            "(4, 99, 0, 10, 0, 10, 'X1');"
            "INSERT INTO SentWhat (DebtID, TemplateID) VALUES (4, 1), (2, 1)");
    }

    static QStringList Debts() { return Rows("SELECT ID, Paid, [Amount Due] FROM Debts ORDER BY ID"); }
    // How many rows of a table hold a value other than a copy of it kept, compared exactly (as doubles).
    static int ValuesChangedSince(const QString& copy, const QString& table) {
        QStringList differ;
        for (const QString& column : Rows("SELECT name FROM pragma_table_info('" + table + "')"))
            differ << QString("%1.[%2] IS NOT %3.[%2]").arg(table, column, copy);
        return Rows("SELECT count(*) FROM " + table + " JOIN " + copy + " ON " + table + ".rowid = " + copy +
                    ".rowid WHERE " + differ.join(" OR "))
            .join("")
            .toInt();
    }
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

struct OneThingAmiss {
    const char* what;
    const char* change; // on a book the run has left as it should be
    const char* query;  // what the run must then show
    QStringList shows;
};

// The run looks first whether any row needs an upkeep query at all: a single row amiss for any one of
// them, or an upkeep query of another form than the shipped ones, still has the whole run.
TEST_F(RecalcTest, OneRowAmissForAnyUpkeepQueryIsPutRight) {
    const OneThingAmiss cases[] = {
        {"a missing amount",
         "UPDATE Debts SET PaidAmount = NULL WHERE ID = 2",
         "SELECT PaidAmount FROM Debts WHERE ID = 2",
         {"0"}},
        {"a wrong balance",
         "UPDATE Debts SET [Amount Due] = 7 WHERE ID = 2",
         "SELECT [Amount Due] FROM Debts WHERE ID = 2",
         {"60"}},
        {"an unrounded amount",
         "UPDATE Debts SET DebtAmount = 80.123456, [Amount Due] = 80.123456 WHERE ID = 3",
         "SELECT DebtAmount, [Amount Due] FROM Debts WHERE ID = 3",
         {"80.1235|80.1235"}},
        {"a blank identifier",
         "UPDATE Contacts SET Identifier = '  '",
         "SELECT Identifier FROM Contacts",
         {"~"}},
        {"a wrong paid flag",
         "UPDATE Debts SET Paid = 1 WHERE ID = 2",
         "SELECT Paid FROM Debts WHERE ID = 2",
         {"False"}},
        {"an address with spaces",
         "UPDATE Contacts SET City = ' Leeds '",
         "SELECT City FROM Contacts",
         {"Leeds"}},
        {"a debt with nothing",
         "UPDATE Debts SET DebtAmount = 0, PaidAmount = 0, InvoiceNum = ' ' WHERE ID = 3",
         "SELECT ID FROM Debts ORDER BY ID",
         {"1", "2"}},
        {"an upkeep query of another form",
         "UPDATE SavedQueries SET SQL = 'UPDATE Debts SET Paid = 1' WHERE Name = 'Update Paids'",
         "SELECT DISTINCT Paid FROM Debts",
         {"True"}},
    };
    RecalculateDatabase();
    const QStringList clean = Snapshot();
    for (const OneThingAmiss& c : cases) {
        SCOPED_TRACE(c.what);
        const QString savedQueries =
            Rows("SELECT SQL FROM SavedQueries WHERE Name = 'Update Paids'").join("");
        Sql(c.change);
        RecalculateDatabase();
        EXPECT_EQ(Rows(c.query), c.shows);
        // back to the clean book for the next case
        Sql("DELETE FROM Debts; DELETE FROM Contacts; DELETE FROM SentWhat");
        Fill();
        Sql("UPDATE SavedQueries SET SQL = '" + QString(savedQueries).replace("'", "''") +
            "' WHERE Name = 'Update Paids'");
        RecalculateDatabase();
        ASSERT_EQ(Snapshot(), clean);
    }
}

struct AddedCase {
    const char* what;
    const char* change; // on the clean book, whose debts 5 and 6 an import added with the same amounts
    const char* query;
    QStringList shows;
};

// Told that the debts above a key were added with the amounts of some samples, the run looks at the
// samples' amounts only, but at every added debt's other values and at every older debt.
TEST_F(RecalcTest, DebtsAnImportAddedAreLookedAtThroughTheirSamples) {
    const AddedCase cases[] = {
        {"an older debt amiss",
         "UPDATE Debts SET [Amount Due] = 7 WHERE ID = 2",
         "SELECT [Amount Due] FROM Debts WHERE ID = 2",
         {"60"}},
        {"a sample amiss",
         "UPDATE Debts SET Paid = 1 WHERE ID = 5",
         "SELECT Paid FROM Debts WHERE ID = 5",
         {"False"}},
        {"an added debt amiss in another value",
         "UPDATE Debts SET DebtAmount = 0, PaidAmount = 0, [Amount Due] = 0, Paid = 1, InvoiceNum = ' ' "
         "WHERE ID IN (5, 6);"
         "UPDATE Debts SET InvoiceNum = 'N5' WHERE ID = 5",
         "SELECT ID FROM Debts WHERE ID > 4",
         {"5"}},
    };
    for (const AddedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sql("DELETE FROM Debts; DELETE FROM Contacts; DELETE FROM SentWhat");
        Fill();
        Sql("INSERT INTO Debts (ID, ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], InvoiceNum) "
            "VALUES "
            "(5, 1, 0, 30, 0, 30, 'N5'), (6, 1, 0, 30, 0, 30, 'N6')");
        RecalculateDatabase();
        Sql(c.change);
        Solvanto_Source::RecalculateWithAddedDebts({4, {5}});
        EXPECT_EQ(Rows(c.query), c.shows);
    }
}

struct AmountCase {
    const char* what;
    const char* debt; // DebtAmount, PaidAmount and [Amount Due] as SQL writes them
    QString after;    // DebtAmount|PaidAmount|Amount Due|Paid once recalculated
};

// The balance and the paid flag are worked out in whole ten-thousandths of the amounts as they are
// stored, whatever their size: an amount of up to fifteen digits reads back as written, a cent short of
// paid stays unpaid near 10^12 and 10^14, and the edges of the range stand as themselves. A second run
// over the book changes no stored value of the debts or the clients.
TEST_F(RecalcTest, AmountsOfEverySizeAreWorkedOutInTenThousandthsAndStandOnASecondRun) {
    const AmountCase cases[] = {
        {"the top edge", "922337203685477.5807, 0, NULL",
         "922337203685477.5807|0|922337203685477.5807|False"},
        {"the bottom edge", "-922337203685477.5808, 0, NULL",
         "-922337203685477.5808|0|-922337203685477.5808|True"},
        {"the top edge paid", "922337203685477.5807, 922337203685477.5807, 5",
         "922337203685477.5807|922337203685477.5807|0|True"},
        {"a cent short near 10^12", "1234567890123.45, 1234567890123.44, 0.011",
         "1234567890123.45|1234567890123.44|0.01|False"},
        {"a cent short near 10^14", "99999999999998.9, 99999999999998.89, NULL",
         "99999999999998.9|99999999999998.89|0.01|False"},
        {"near 9 x 10^11", "900000000000.07, 0.03, NULL", "900000000000.07|0.03|900000000000.04|False"},
        {"sixteen digits", "5000000000000.70, -5000000000000.70, NULL",
         "5000000000000.7|-5000000000000.7|10000000000001.4|False"},
        {"thousandths paid", "2000000000000.003, 2000000000000.003, 1",
         "2000000000000.003|2000000000000.003|0|True"},
        {"written unrounded", "10.123456, 0.000049, NULL", "10.1235|0|10.1235|False"},
        // No debt holds a balance past the range: the run leaves the one that stood.
        {"a balance past the top", "922337203685477.5807, -20, 7", "922337203685477.5807|-20|7|False"},
    };
    Sql("ALTER TABLE Contacts ADD COLUMN Credit CURRENCY;"
        "UPDATE Contacts SET Credit = 99999999999998.89");
    int id = 10;
    for (const AmountCase& c : cases)
        Sql(QString(
                "INSERT INTO Debts (ID, ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], InvoiceNum) "
                "VALUES (%1, 1, 0, %2, 'N%1')")
                .arg(id++)
                .arg(c.debt));
    RecalculateDatabase();
    id = 10;
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rows(QString("SELECT DebtAmount, PaidAmount, [Amount Due], Paid FROM Debts WHERE ID = %1")
                           .arg(id++)),
                  QStringList{c.after});
    }
    Sql("CREATE TABLE DebtsOnce AS SELECT rowid AS rowid, * FROM Debts;"
        "CREATE TABLE ContactsOnce AS SELECT rowid AS rowid, * FROM Contacts");
    RecalculateDatabase();
    EXPECT_EQ(ValuesChangedSince("DebtsOnce", "Debts"), 0);
    EXPECT_EQ(ValuesChangedSince("ContactsOnce", "Contacts"), 0);
    EXPECT_EQ(Rows("SELECT Credit FROM Contacts"), QStringList{"99999999999998.89"});
}

// An amount past the range, which only another program writes, is left as it is: no balance is made of
// it, and nothing past the range is stored.
TEST_F(RecalcTest, AnAmountPastTheRangeIsLeftAsItIs) {
    Sql("INSERT INTO Debts (ID, ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], InvoiceNum) "
        "VALUES (10, 1, 0, 922337203685477.75, 0.123456, 3, 'N10')");
    RecalculateDatabase();
    EXPECT_EQ(
        Rows("SELECT typeof(DebtAmount), DebtAmount = 922337203685477.75, PaidAmount, [Amount Due] FROM "
             "Debts WHERE ID = 10"),
        QStringList{"real|1|0.1235|3"});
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
