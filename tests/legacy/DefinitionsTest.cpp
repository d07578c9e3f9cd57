// Saved import definitions: saved under a new name, listed for their kind, and carrying the wizard to
// the options page with the saved choices.
#include "tests/legacy/LegacyFixture.h"

namespace {

// One debt under headings that differ from the field names of Debts, so each column has to be
// matched by hand or by a saved definition.
const QByteArray DebtsCsv = "Cust,Inv,Amount,Paid\r\nAcme,D-1,10,0\r\n";
const std::vector<std::pair<QString, QString>> Matching{
    {"Cust", "ContactID"}, {"Inv", "InvoiceNum"}, {"Amount", "DebtAmount"}, {"Paid", "PaidAmount"}};

TEST_F(LegacyTest, DefinitionsAreSavedListedAndApplied) {
    const QString path = write("debts.csv", DebtsCsv);
    frmImportOld& w = OpenSource(path);
    // Rename works on the grid's current column, so the column is chosen first. From here on the
    // source field is called Customer, and the matching below must use that name.
    w.DBGrid1.SetCol(0);
    script.expectInput("Enter New Column Header Name", "Customer");
    press(w.cmdRename);
    ToOptions(
        w,
        {{"Customer", "ContactID"}, {"Inv", "InvoiceNum"}, {"Amount", "DebtAmount"}, {"Paid", "PaidAmount"}});
    // These two choices are not looked at now; they are set so that the second window can show
    // they were stored with the definition.
    w.Option6(3).SetValue(true);
    w.Option4(1).SetValue(true);
    script.expectInput("Please Enter a Name for the Import Definition", "Monthly");
    press(w.cmdSave);
    // Names are compared without regard to case, so MONTHLY clashes with Monthly. The wizard then
    // asks again with the refused name in the prompt, and an empty answer gives up the save.
    script.expectInput("Please Enter a Name for the Import Definition", "MONTHLY")
        .expectMessage("Definition Name Exists!")
        .expectInput("Please Enter a Name for the Import Definition", "");
    press(w.cmdSave);
    EXPECT_EQ(script.asked().back().detail, "MONTHLY");
    // The window must be gone before the next Get, which would otherwise return this one with its
    // choices still in it.
    w.Unload();

    // A field added to Debts since the save moves the destinations' positions, not their names.
    Sql("ALTER TABLE Debts ADD COLUMN AAA TEXT(10)");
    frmImportOld& again = ui::Get<frmImportOld>();
    EXPECT_EQ(Entries(again.cboImportStyle), QStringList({"{Custom}", "Monthly"}));
    // The definition was saved for debts, so switching to clients takes it off the list, and
    // switching back brings it in again at index 1.
    again.Option1.SetValue(true);
    EXPECT_EQ(Entries(again.cboImportStyle), QStringList({"{Custom}"}));
    again.Option2.SetValue(true);
    again.cboImportStyle.SetListIndex(1);
    // A definition does not hold the choice of file, so the dialog still opens. One Next then goes
    // from the first page straight to step 6.
    script.expectOpenFile(path);
    press(again.cmdNext0);
    ASSERT_EQ(again.WizardStep, 6);
    // The heading in the file is still Cust; Customer shows that the saved renaming was applied to
    // the fresh source.
    EXPECT_EQ(again.DBGrid1.ColumnCaption(0), "Customer");
    QStringList destinations;
    for (int i = 0; i < again.lstSelected.ListCount(); ++i)
        destinations << again.DestinationOf(i);
    EXPECT_EQ(destinations, QStringList({"ContactID", "InvoiceNum", "DebtAmount", "PaidAmount"}));
    EXPECT_TRUE(again.Option6(3).Value());
    EXPECT_TRUE(again.Option4(1).Value());
    EXPECT_FALSE(again.txtFirstName.Enabled());
}

TEST_F(LegacyTest, DefinitionsOfTheOtherKindAndOfTheOtherWizard) {
    // The rows are written and the file closed before the window is first asked for, since the
    // list is already filled when it opens.
    auto settings = db::DBEngine::OpenDatabase(appPath() + "Settings.mdb");
    settings->Execute(
        "INSERT INTO Definitions ([Definition Name], Debt) VALUES ('Clients list', 0), ('From the "
        "other window', 0), ('Debts list', 1)");
    settings->Close();
    frmImportOld& w = ui::Get<frmImportOld>();
    EXPECT_EQ(Entries(w.cboImportStyle), QStringList({"{Custom}", "Debts list"}));
    w.Option1.SetValue(true);
    EXPECT_EQ(Entries(w.cboImportStyle), QStringList({"{Custom}", "Clients list", "From the other window"}));
    // A change of kind refills the list and puts the choice back on "{Custom}", so no definition
    // of the other kind stays chosen.
    EXPECT_EQ(w.cboImportStyle.ListIndex(), 0);
    // A definition without rows of this window only moves the wizard on.
    w.cboImportStyle.SetListIndex(2);
    // The file dialog comes first and then the same message twice. The wizard stops at step 4 and
    // not at step 6, as nothing in the definition gives the Company column a destination.
    script.expectOpenFile(write("clients.csv", "Company\r\nAcme\r\n"));
    script.expectMessage("At Least One Source Field does not have a destination")
        .expectMessage("At Least One Source Field does not have a destination");
    press(w.cmdNext0);
    EXPECT_EQ(w.WizardStep, 4);
}

} // namespace

namespace {

TEST_F(LegacyTest, AnOlderDefinitionsFileIsListedPerKindToo) {
    auto settings = db::DBEngine::OpenDatabase(appPath() + "Settings.mdb");
    // The stored query now returns the definitions of both kinds. The lists below can be right
    // only if the wizard itself sorts the rows by their Debt value, 0 for clients and 1 for debts.
    settings->QueryDefs("qGetAllDefinitions")->SetSQL("SELECT Definitions.* FROM Definitions ORDER BY ID");
    settings->Execute(
        "INSERT INTO Definitions ([Definition Name], Debt) VALUES ('Clients list', 0), ('Debts list', 1)");
    settings->Close();
    frmImportOld& w = ui::Get<frmImportOld>();
    EXPECT_EQ(Entries(w.cboImportStyle), QStringList({"{Custom}", "Debts list"}));
    w.Option1.SetValue(true);
    EXPECT_EQ(Entries(w.cboImportStyle), QStringList({"{Custom}", "Clients list"}));
}

} // namespace
