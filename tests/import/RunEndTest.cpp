// How a custom import ends when it cannot go through: the failure is told, the book is left as it was,
// and the window closes as it does after an import that went through.
#include "tests/import/ImportFixture.h"

namespace importtest {
namespace {

// An amount with a fraction: the amounts are a column of numbers, which the one pass takes as they come.
const QByteArray OneNewDebt = "Company,Invoice,Amount,Ref,Next\r\n"
                              "NewCo,N-1,75.5,12,01/07/2004\r\n"
                              "Acme,N-2,80,13,01/07/2004\r\n";

// A text file written again after the window opened it is refused at Start, whichever way the merge
// takes: the refusal is told once, nothing is imported and the window closes. The file is long enough
// that the run reads it again past the rows the window read.
TEST_F(ImportTest, AFailureOfTheRunIsToldAndTheWindowCloses) {
    QByteArray rows = OneNewDebt;
    for (int i = 0; i < 1100; ++i)
        rows += "Acme,M-" + QByteArray::number(i) + ",5,14,01/07/2004\r\n";
    const QStringList before = Book();
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.label);
        const QString csv = Write("changed.csv", rows);
        frmImport& w = Open(csv);
        MatchFor(w, way);
        Write("changed.csv", rows + "Later Co,L-1,5,14,01/07/2004\r\n");
        script.expectMessage("3274 ");
        w.cmdGo.Press();
        script.verify();
        EXPECT_TRUE(script.asked().back().text.contains("has changed since it was opened"))
            << script.asked().back().text.toStdString();
        EXPECT_EQ(WaysTaken(), QStringList{way.label});
        EXPECT_FALSE(ui::IsLoaded<frmImport>());
        EXPECT_EQ(Book(), before);
    }
}

// The keys of new clients and debts are the old engine's Long: with the highest one taken, an import
// that needs another is refused with the old engine's overflow, whichever way the merge takes, and the
// book stays as it was; no key wraps round to a negative one.
TEST_F(ImportTest, AKeyPastTheLongRangeIsRefusedAndNothingIsImported) {
    struct KeyCase {
        const char* table;
        const char* seed; // takes the highest key
    };
    const KeyCase tables[] = {
        {"clients", "INSERT INTO Contacts (ContactID, CompanyName) VALUES (2147483647, 'Top Co')"},
        {"debts", "INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], InvoiceNum, Paid) "
                  "VALUES (2147483647, 1, 5, 0, 5, 'TOP', 0)"},
    };
    const QString csv = Write("keys.csv", OneNewDebt);
    for (const KeyCase& t : tables)
        for (const Way& way : Ways) {
            SCOPED_TRACE(std::string(t.table) + ", " + way.label);
            Sql("DELETE FROM Debts");
            Sql("DELETE FROM Contacts");
            Sql("DELETE FROM sqlite_sequence");
            Seed();
            Sql(t.seed);
            const QStringList before = Book();
            frmImport& w = Open(csv);
            MatchFor(w, way);
            script.expectMessage("6 Overflow");
            w.cmdGo.Press();
            script.verify();
            EXPECT_EQ(WaysTaken(), QStringList{way.label});
            EXPECT_FALSE(ui::IsLoaded<frmImport>());
            EXPECT_EQ(Book(), before);
        }
}

} // namespace
} // namespace importtest
