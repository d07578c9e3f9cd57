// A restore while windows are open: each shows the restored rows, and none saves into the restored file
// what it read from the file set aside.
#include "graphs/frmGraphs.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/UserDb.h"
#include "tracker/frmSelectTemplates.h"

namespace {

TEST_F(FrameTest, RestoreShowsTheRestoredRowsInEveryOpenWindow) {
    SeedBook();
    SeedAction();
    StartWith("frmClient");
    const QString backup = appPath() + "Backup/Before.mdb";
    script.expectMessage("Do you wish to Backup", ui::vbYes).expectSaveFile(backup);
    Frame().mnuBackupRestore.DoClick();
    script.verify();

    // After the backup Zeta Ltd owes a second debt, chosen and half paid on the page, not saved.
    Sql(UserDb(), "INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], DebtDate, "
                  "InvoiceNum, Paid) VALUES (21, 2, 100, 0, 100, '2004-06-02', 'B100', 0)");
    Frame().mnuWindowGraphs.DoClick();
    Frame().mnuWindowTracker.DoClick();
    Frame().mnuWindowDatabase.DoClick();
    Settle();
    frmClient& w = Client();
    w.cboClient(0).SetListIndex(Entries(w.cboClient(0)).indexOf("Zeta Ltd"));
    w.lstDebts.SetListIndex(1);
    ASSERT_EQ(DebtPage(w),
              "Zeta Ltd | B-1, B100 | list on, New on, Save on, Delete on | Total Amount Owed Is £600.00");
    w.txtPaid.SetText("50");

    script.expectMessage("Do you wish to Backup", ui::vbNo).expectOpenFile(backup);
    Frame().mnuBackupRestore.DoClick();
    script.verify();
    EXPECT_EQ(DebtPage(w),
              "Acme | A-1, A-2 | list on, New on, Save on, Delete on | Total Amount Owed Is £550.00");
    EXPECT_FALSE(w.IsDataChanged()) << "the edit belonged to a debt of the file set aside";
    EXPECT_FALSE(ui::IsLoaded<frmGraphs>());
    EXPECT_FALSE(ui::IsLoaded<frmSelectTemplates>());

    // Save works on the restored rows and asks nothing (no message is scripted).
    w.txtPaid.SetText("300");
    w.cmdPaymentsSave.Press();
    script.verify();
    EXPECT_EQ(testsupport::Rows("SELECT InvoiceNum, Paid FROM Debts ORDER BY ID").join(" ").toStdString(),
              "A-1|True A-2|False B-1|False C-1|True");
}

} // namespace
