// The operations on many rows of the options dialog, the reset of the letters sent and the compaction,
// each put through a disk that fills up or fails under it: the user's book is as it was before or as the
// operation leaves it, never half of it, the file is sound, and the user is told once.
#include "options/frmProperties.h"
#include "tests/fulldisk/Faults.h"
#include "tests/options/OptionsFixture.h"
#include <QFile>

namespace {

class BulkFaultTest : public OptionsTest {
protected:
    // 300 clients with three debts each (the first unpaid for every odd client), 50 without a debt;
    // a letter sent for every debt.
    void SetUp() override {
        OptionsTest::SetUp();
        const QString numbers =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ";
        Sql(UserDb(), "INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) " +
                          numbers.arg(350) +
                          "SELECT i, 'First' || i, 'Last' || i, 'Company ' || (i % 40) FROM n");
        Sql(UserDb(),
            "INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], Paid, DebtDate, "
            "InvoiceNum) " +
                numbers.arg(900) +
                "SELECT i, (i + 2) / 3, 100 + i, "
                "CASE WHEN i % 6 = 1 THEN 0 ELSE 100 + i END, "
                "CASE WHEN i % 6 = 1 THEN 100 + i ELSE 0 END, "
                "i % 6 <> 1, '2004-05-01', 'INV-' || i FROM n");
        Sql(UserDb(),
            "INSERT INTO SentWhat (DebtID, TemplateID, [Date]) SELECT ID, 1, '2004-06-01' FROM Debts");
        StartWith();
        ASSERT_TRUE(QFile::copy(UserDb(), scratch("before.mdb")));
    }

    QStringList Book() {
        return Column(UserDb(), "SELECT ContactID || '|' || FirstName FROM Contacts ORDER BY 1") +
               Column(UserDb(), "SELECT ID || '|' || ContactID || '|' || Paid || '|' || PaidAmount || '|' || "
                                "[Amount Due] || '|' || ifnull(DatePaid, '-') FROM Debts ORDER BY ID") +
               Column(UserDb(), "SELECT DebtID || '|' || TemplateID FROM SentWhat ORDER BY 1");
    }

    void CheckUnderFaults(const std::function<void(const QString& failure)>& act, bool keepsBook = false) {
        fulldisk::CheckUnderFaults(
            vfs, scratch("before.mdb"), UserDb(), [this] { return Book(); },
            [&](const QString& failure) {
                act(failure);
                EXPECT_EQ(Frame().ProgressBar1.Value(), 0);
            },
            keepsBook);
    }

    void InOperation(int index, const QString& failure) {
        InOptions([&](frmOptions& o) {
            if (!failure.isEmpty())
                script.expectMessage(failure);
            o.tbsOptions.SetSelectedItem(o.tbsOptions.Tabs()(3));
            o.OptOperation[size_t(index)]->SetValue(true);
            o.cmdDoOperation.Press();
        });
    }

    void ResetSentTemplates(const QString& failure) {
        InOptions([&](frmOptions& o) {
            script.expectMessage("Are Sure You Want To Re-Set the Sent Templates?", ui::vbYes);
            if (!failure.isEmpty())
                script.expectMessage(failure);
            o.cmdReset.Press();
        });
    }

    void Compact(const QString& failure) {
        script.expectModal("frmProperties", [&](ui::Form& f) {
            if (!failure.isEmpty())
                script.expectMessage(failure);
            static_cast<frmProperties&>(f).lblFileSize.DblClick();
            f.Unload();
        });
        Frame().mnufileProperties.DoClick();
        script.verify();
        EXPECT_FALSE(QFile::exists(UserDb() + ".compacting"));
    }

    fulldisk::FaultVfs vfs;
};

TEST_F(BulkFaultTest, EachOperationOnManyRowsIsWholeOrUndoneAndSaysSoOnce) {
    for (const int operation : {2, 3, 5, 6}) { // no debts, all paid, paid debts, set all to paid
        SCOPED_TRACE(operation);
        CheckUnderFaults([&](const QString& failure) { InOperation(operation, failure); });
    }
}

TEST_F(BulkFaultTest, ResettingTheLettersSentIsWholeOrUndoneAndSaysSoOnce) {
    CheckUnderFaults([&](const QString& failure) { ResetSentTemplates(failure); });
}

TEST_F(BulkFaultTest, ACompactionThatFailsLeavesTheBookAndSaysSoOnce) {
    CheckUnderFaults([&](const QString& failure) { Compact(failure); }, true);
}

// As in a folder the user may not write to: no journal can be made beside the database, nor a copy.
TEST_F(BulkFaultTest, InAFolderThatTakesNoNewFileTheResetAndTheCompactionSaySoOnce) {
    const QStringList before = Book();
    vfs.RefuseNewFiles();
    ResetSentTemplates("3027 Cannot update. Database or object is read-only.");
    // The compaction makes its empty target by the system's own call, which this stand-in for the
    // folder lets through; what it refuses is the journal beside that target.
    Compact("3027 Cannot update. Database or object is read-only.");
    EXPECT_TRUE(vfs.Struck());
    vfs.Heal();
    EXPECT_EQ(Book(), before);
}

} // namespace
