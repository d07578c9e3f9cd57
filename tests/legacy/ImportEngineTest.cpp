// The import as the user runs it: a source through the wizard's pages into the user database.
#include "tests/legacy/LegacyFixture.h"

namespace {

const std::vector<std::pair<QString, QString>> DebtMatching{{"Cust", "ContactID"},
                                                            {"Inv", "InvoiceNum"},
                                                            {"Amount", "DebtAmount"},
                                                            {"Paid", "PaidAmount"},
                                                            {"Date", "DebtDate"}};

const QByteArray DebtsCsv = "Cust,Inv,Amount,Paid,Date\r\n"
                            "acme,inv-1,120,20,01/06/2004\r\n"
                            "Zeta Ltd,INV-9,300,0,02/06/2004\r\n"
                            "New Co,INV-10,50,0,03/06/2004\r\n"
                            "new co,INV-11,60,0,03/06/2004\r\n"
                            "2,INV-12,70,0,04/06/2004\r\n"
                            ",INV-13,80,0,05/06/2004\r\n";

QString Debts = "SELECT InvoiceNum, ContactID, DebtAmount, PaidAmount, DebtDate, Paid, DatePaid FROM Debts "
                "ORDER BY InvoiceNum";

TEST_F(LegacyTest, DebtsImportMergesInvoicesAndContacts) {
    frmImportOld& w = OpenSource(write("debts.csv", DebtsCsv));
    ToOptions(w, DebtMatching);
    press(w.cmdNext0);
    EXPECT_FALSE(ui::IsLoaded<frmImportOld>());
    EXPECT_EQ(Rows("SELECT ContactID, CompanyName, FirstName, LastName FROM Contacts ORDER BY ContactID"),
              QStringList({"1|Acme|Ann|Lee", "2|Zeta Ltd|Bob|Brown", "3|New Co|First_Name|Last_Name"}));
    EXPECT_EQ(Rows(Debts),
              QStringList({"INV-1|1|120|20|01/06/2004|False|~", "INV-10|3|50|0|03/06/2004|False|~",
                           "INV-11|3|60|0|03/06/2004|False|~", "INV-12|2|70|0|04/06/2004|False|~",
                           "INV-2|1|50|50|10/06/2004|True|14/06/2004", "INV-9|2|300|0|02/06/2004|False|~"}));
    EXPECT_EQ(ui::Get<MDI>().ProgressBar1.Value(), 100);
}

} // namespace
