// A text import through the import window, under a disk that fills up or fails: the book is as it was
// or holds the whole import, never debts without their client, and the user is told once.
#include "tests/fulldisk/Faults.h"
#include "tests/import/ImportFixture.h"

namespace {

using importtest::ImportTest;

class ImportFaultTest : public ImportTest {
protected:
    // 400 invoices of 80 companies new to the book, and a new amount for Acme's INV-1.
    void SetUp() override {
        ImportTest::SetUp();
        QByteArray csv = "Company,Invoice,Amount,Due\r\nAcme,inv-1,150,01/06/2004\r\n";
        for (int i = 0; i < 400; ++i)
            csv += QString("New Company %1,N-%2,%3,02/06/2004\r\n").arg(i % 80).arg(i).arg(10 + i).toUtf8();
        csv_ = Write("invoices.csv", csv);
        ASSERT_TRUE(QFile::copy(core::DatabasePath, scratch("before.mdb")));
    }

    void Import(const QString& failure) {
        frmImport& w = Open(csv_);
        Match(w, "CompanyName", "Company");
        Match(w, "InvoiceNum", "Invoice");
        Match(w, "DebtAmount", "Amount");
        Match(w, "DebtDate", "Due");
        // A whole import tells of the one older debt it did not bring, which it set to paid.
        script.expectMessage(failure.isEmpty() ? "1 Existing Debt Not in the File Set to Paid." : failure);
        w.cmdGo.Press();
        script.verify();
        EXPECT_FALSE(ui::IsLoaded<frmImport>());
    }

    QString csv_;
    fulldisk::FaultVfs vfs;
};

TEST_F(ImportFaultTest, TheImportGoesInWholeOrNotAtAllAndSaysSoOnce) {
    fulldisk::CheckUnderFaults(
        vfs, scratch("before.mdb"), core::DatabasePath, [this] { return Book(); },
        [this](const QString& failure) { Import(failure); });
}

} // namespace
