// The frame's removal commands while the client database is open: the window shows the rows as they now
// are, also when it comes to the front again, and its New buttons work on them.
#include "clients/frmClientDetails.h"
#include "explorer/frmExplorerStyle.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/UserDb.h"
#include <QTest>

namespace {

// Every row of the query in the user database the program opened, one a line.
std::string Rows(const QString& select) {
    return testsupport::Rows(select).join("\n").toStdString();
}

TEST_F(FrameTest, RemoveClientsLeavesTheOpenClientDatabaseEmptyAndItsNewWorking) {
    SeedBook();
    StartWith("frmClient");
    frmClient& w = Client();
    ASSERT_EQ(DebtPage(w),
              "Acme | A-1, A-2 | list on, New on, Save on, Delete on | Total Amount Owed Is £550.00");

    script.expectInput("Removal of All Clients and Their Debts.", "ZapAll OkDelete");
    Frame().mnuOptionsKillAll.DoClick();
    script.verify();
    EXPECT_EQ(
        Count(UserDb(), "SELECT count(*) FROM Contacts") + Count(UserDb(), "SELECT count(*) FROM Debts"), 0);
    EXPECT_EQ(DebtPage(w), NoClientDebtPage());
    EXPECT_EQ(w.cboClient(1).ListCount(), 0);
    EXPECT_FALSE(w.cmdDelete.Enabled()) << "the client page deletes no client that is gone";

    // Coming back reloads nothing that is gone and reports nothing (no question is scripted).
    ReactivateClient();
    EXPECT_EQ(DebtPage(w), NoClientDebtPage());

    script.expectModal("frmClientDetails", [](ui::Form& f) {
        auto& details = static_cast<frmClientDetails&>(f);
        details.txtFirst.SetText("Dan");
        details.txtLast.SetText("Moss");
        details.txtCompany.SetText("Moss Co");
        details.cmdOK.Press();
    });
    Frame().mnuFileNewDebtor.DoClick();
    script.expectInput("Number", "D-1");
    Frame().mnuFileNewDebt.DoClick();
    script.verify();
    EXPECT_EQ(Rows("SELECT CompanyName, InvoiceNum FROM Debts JOIN Contacts USING (ContactID)"),
              "Moss Co|D-1");
    EXPECT_EQ(DebtPage(w),
              "Moss Co | D-1 | list on, New on, Save on, Delete on | Total Amount Owed Is £0.00");
}

// The lists are filled again, so the first client is loaded, as after every fill.
TEST_F(FrameTest, RemoveDebtsLoadsTheFirstClientWithAnEmptyDebtPage) {
    SeedBook();
    StartWith("frmClient");
    frmClient& w = Client();
    w.cboClient(0).SetListIndex(Entries(w.cboClient(0)).indexOf("Zeta Ltd"));
    ASSERT_EQ(DebtPage(w),
              "Zeta Ltd | B-1 | list on, New on, Save on, Delete on | Total Amount Owed Is £500.00");

    script.expectInput("Removal of All Debts.", "ZapAll OkDelete");
    Frame().mnuOptionsKillAllDebts.DoClick();
    script.verify();
    const std::string kept = "Acme | No Outstanding Debts | list off, New on, Save off, Delete off | "
                             "Total Amount Owed Is £0.00";
    EXPECT_EQ(DebtPage(w), kept);
    EXPECT_EQ(Entries(w.cboClient(0)).join(", ").toStdString(), "Acme, Zeta Ltd");
    EXPECT_EQ(Chosen(w.cboClient(1)).toStdString(), "Acme");

    ReactivateClient();
    EXPECT_EQ(DebtPage(w), kept);
    script.expectInput("Number", "B-2");
    Frame().mnuFileNewDebt.DoClick();
    script.verify();
    EXPECT_EQ(Rows("SELECT ContactID, InvoiceNum FROM Debts"), "1|B-2");
}

// The explorer open behind the client database, on a view other than the debts view, loses the removed
// clients too, and coming back to it finds no node of them.
TEST_F(FrameTest, RemoveClientsEmptiesTheExplorerViewOnShow) {
    SeedBook();
    Sql(UserDb(), "UPDATE Contacts SET NextDate = '2004-06-21'");
    StartWith("frmClient");
    Frame().mnuControlExplorer_Click();
    frmExplorerStyle& explorer = ui::Get<frmExplorerStyle>();
    QTest::mouseClick(explorer.Option1(1).widget(), Qt::LeftButton);
    ASSERT_GT(explorer.ClientTree.Nodes().Count(), 1);
    Frame().mnuWindowDatabase_Click();

    script.expectInput("Removal of All Clients and Their Debts.", "ZapAll OkDelete");
    Frame().mnuOptionsKillAll.DoClick();
    script.verify();
    EXPECT_TRUE(explorer.Option1(1).Value());
    EXPECT_EQ(explorer.ClientTree.Nodes().Count(), 1) << "only the root is left";
}

} // namespace
