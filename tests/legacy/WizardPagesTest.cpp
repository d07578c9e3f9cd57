// The import wizard's pages: captions, buttons, the file dialog, the checks and their messages, the
// header row and column names.
#include "core/Registry.h"
#include "import/frmImport.h"
#include "tests/legacy/LegacyFixture.h"

namespace {

// The tests rely on these counts: 2 data rows under a header of four columns, and 3 rows once the
// header line is read as data.
const QByteArray ClientsCsv =
    "Company,Street,Town,Phone\r\nAcme,1 High St,Leeds,0800\r\nZed,2 Low Rd,York,0900\r\n";

// Walks from the welcome page to step 4 with cmdNext0 alone. The file dialog is scripted before
// the press, because it opens and is answered inside that call.
TEST_F(LegacyTest, WizardOpensOnWelcomeAndCountsItsSteps) {
    frmImportOld& w = ui::Get<frmImportOld>();
    EXPECT_EQ(w.Caption(), "Welcome");
    EXPECT_FALSE(w.cmdNext1.Enabled());
    EXPECT_TRUE(w.Option2.Value());
    EXPECT_EQ(Entries(w.cboImportStyle), QStringList({"{Custom}"}));
    EXPECT_EQ(w.cboImportStyle.ListIndex(), 0);
    EXPECT_TRUE(w.Label1.Caption().startsWith("Welcome to the Import Wizard\n\r\n\rSelect"));

    script.expectOpenFile(write("clients.csv", ClientsCsv));
    press(w.cmdNext0);
    EXPECT_EQ(w.Caption(), "Import Wizard - [Step 2 of 7]");
    const ui::FileRequest& dialog = script.asked().back().file;
    EXPECT_EQ(dialog.title, "Select Import Database...");
    EXPECT_EQ(dialog.filterIndex, 1);
    EXPECT_EQ(dialog.filter.count('|'), 39);
    EXPECT_EQ(w.DBGrid1.ColumnCount(), 4);
    EXPECT_EQ(w.DBGrid1.RowCount(), 2);
    EXPECT_EQ(w.UpDown1.Max(), 2);
    press(w.cmdNext0);
    EXPECT_EQ(w.Caption(), "Import Wizard - [Step 3 of 7]");
    EXPECT_EQ(Entries(w.List1), QStringList({"Company", "Street", "Town", "Phone"}));
    press(w.cmdNext0);
    EXPECT_EQ(w.Caption(), "Import Wizard - [Step 4 of 7]");
    // A debts import offers ContactID but none of the computed fields.
    EXPECT_TRUE(Entries(w.cboDBField).contains("ContactID"));
    for (const char* computed : {"ID", "Paid", "DatePaid", "Amount Due"})
        EXPECT_FALSE(Entries(w.cboDBField).contains(computed)) << computed;
}

TEST_F(LegacyTest, ZQWOnSelectFileOpensTheWizard) {
    Registry::SaveSetting("Sample", "False");
    script.expectMessage("Backup Database?", ui::vbNo).expectOpenFile(write("clients.csv", ClientsCsv));
    frmImport& import = ui::Get<frmImport>();
    import.Show();
    // The callback runs inside one of the key presses below, so the caption is copied out for a
    // later check. Were the wizard never shown, it would stay empty and the comparison would fail.
    QString caption;
    script.expectModal("frmImportOld", [&](ui::Form& f) {
        caption = f.Caption();
        press(static_cast<frmImportOld&>(f).cmdCancel);
    });
    for (int key : {'z', 'q', 'w'})
        import.cmdStart.KeyPress(key);
    EXPECT_EQ(caption, "Welcome");
    EXPECT_FALSE(ui::IsLoaded<frmImportOld>());
    EXPECT_FALSE(ui::IsLoaded<frmImport>());
}

TEST_F(LegacyTest, CancellingTheFirstDialogClosesTheWizard) {
    frmImportOld& w = ui::Get<frmImportOld>();
    // An empty name is the script's way of cancelling. With no source chosen yet the wizard
    // unloads; with one already open, a cancel leaves it standing, as the next test shows.
    script.expectOpenFile(QString());
    press(w.cmdNext0);
    EXPECT_FALSE(ui::IsLoaded<frmImportOld>());
}

TEST_F(LegacyTest, BackFromTheGridAsksAgainAndACancelKeepsTheSourceAndItsKind) {
    const QString folder = scratch("");
    Wk1(scratch("sheet.wk1"));
    frmImportOld& w = OpenSource(scratch("sheet.wk1"), false, 14);
    // Asserted before the cancel, so that the same values after it show that the source was kept.
    ASSERT_EQ(w.Data1.Connect(), "Lotus WK1;");
    ASSERT_EQ(w.DBGrid1.ColumnCount(), 2);
    script.expectOpenFile(QString());
    press(w.cmdNext1);
    EXPECT_EQ(script.asked().back().file.initDir, folder);
    EXPECT_EQ(script.asked().back().file.fileName, scratch("sheet.wk1"));
    EXPECT_EQ(w.WizardStep, 2);
    EXPECT_EQ(w.Data1.Connect(), "Lotus WK1;");
    EXPECT_EQ(w.DBGrid1.ColumnCount(), 2);
}

TEST_F(LegacyTest, ChecksSendTheUserBackToTheDestinations) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> matching;
        QString message; // "" when the wizard goes on to the options page
    };
    // The second case lacks InvoiceNum too, yet expects the message about a source field without
    // destination, so that check has to run first. The first case gives all four columns a
    // destination and fails on the missing InvoiceNum.
    const std::vector<Case> cases{
        {"no InvoiceNum",
         {{"Company", "ContactID"},
          {"Street", "DebtAmount"},
          {"Town", "PaidAmount"},
          {"Phone", "Description"}},
         "Please Ensure that the following fields have a source field"},
        {"a field without destination",
         {{"Company", "ContactID"}},
         "At Least One Source Field does not have a destination"},
        {"all four",
         {{"Company", "ContactID"},
          {"Street", "DebtAmount"},
          {"Town", "PaidAmount"},
          {"Phone", "InvoiceNum"}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmImportOld& w = OpenSource(write("clients.csv", ClientsCsv));
        press(w.cmdNext0);
        press(w.cmdNext0);
        Match(w, c.matching);
        if (!c.message.isEmpty())
            script.expectMessage(c.message);
        press(w.cmdNext0);
        // A failed check leaves the wizard on the matching page, step 4. With no shared
        // destination, a pass leads from 4 straight to 6.
        EXPECT_EQ(w.WizardStep, c.message.isEmpty() ? 6 : 4);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(w.FrameProblems.Visible());
            EXPECT_TRUE(w.txtFirstName.Visible());
            press(w.cmdNext1); // back past the checks
            EXPECT_EQ(w.WizardStep, 4);
        }
        w.Unload();
    }
}

TEST_F(LegacyTest, DuplicateDestinationsAndTheSpecialPages) {
    // Clients may give Address several sources.
    frmImportOld& c = OpenSource(write("clients.csv", ClientsCsv), true);
    ToOptions(
        c, {{"Company", "CompanyName"}, {"Street", "Address"}, {"Town", "Address"}, {"Phone", "WorkPhone"}});
    EXPECT_FALSE(c.FrameProblems.Visible());
    c.Unload();

    // Any other shared destination stops on the duplicates page.
    frmImportOld& w = OpenSource(write("clients.csv", ClientsCsv));
    press(w.cmdNext0);
    press(w.cmdNext0);
    // With two of the four columns on PaidAmount, the other two can't cover ContactID, InvoiceNum
    // and DebtAmount together. First DebtAmount is missing and, once Phone moves to it,
    // InvoiceNum, so both attempts stop at the debt-field check.
    Match(w, {{"Company", "ContactID"},
              {"Street", "PaidAmount"},
              {"Town", "PaidAmount"},
              {"Phone", "InvoiceNum"}});
    // Still no DebtAmount: the debt-field check comes first.
    script.expectMessage("Please Ensure");
    press(w.cmdNext0);
    Match(w, {{"Phone", "DebtAmount"}});
    script.expectMessage("Please Ensure");
    press(w.cmdNext0);
    EXPECT_EQ(w.WizardStep, 4);
    w.Unload();

    // A fifth column leaves room for all the debt fields with PaidAmount given twice, so now the
    // shared destination is what stops the wizard.
    const QByteArray fiveColumns = "Cust,Inv,Amount,Owed,Balance\r\nAcme,I1,10,1,2\r\n";
    frmImportOld& d = OpenSource(write("debts.csv", fiveColumns));
    press(d.cmdNext0);
    press(d.cmdNext0);
    Match(d, {{"Cust", "ContactID"},
              {"Inv", "InvoiceNum"},
              {"Amount", "DebtAmount"},
              {"Owed", "PaidAmount"},
              {"Balance", "PaidAmount"}});
    press(d.cmdNext0);
    EXPECT_EQ(d.Caption(), "Duplicates Found, Cannot Continue");
    // Each entry reads destination, then source. Balance stands before Owed although the file has
    // them the other way round, so the list doesn't follow the column order.
    EXPECT_EQ(Entries(d.lstDuplicates), QStringList({"PaidAmount - Balance", "PaidAmount - Owed"}));
    EXPECT_FALSE(d.cmdNext1.Enabled());
    ASSERT_TRUE(d.cmdSpecial.Visible());
    press(d.cmdSpecial);
    EXPECT_TRUE(d.Frame2.Visible());
    EXPECT_FALSE(d.cmdNext0.Enabled());
    d.Option3(3).SetValue(true); // "Sum All Fields and add to field" needs its field
    EXPECT_FALSE(d.cmdNext0.Enabled());
    // Option3(0) needs no further choice, so cmdNext0 is enabled at once and leads on to the
    // options page despite the shared destination.
    d.Option3(0).SetValue(true);
    EXPECT_TRUE(d.cmdNext0.Enabled());
    press(d.cmdNext0);
    EXPECT_EQ(d.WizardStep, 6);
}

// Works on the form as loaded, with no source opened. Option7(1) shows txtCompanyName with its
// preset text but leaves it disabled; Option4(1) then locks both Option7 choices as well.
TEST_F(LegacyTest, ProblemOptionsEnableTheNameBoxes) {
    frmImportOld& w = ui::Get<frmImportOld>();
    w.Option7(1).SetValue(true);
    EXPECT_TRUE(w.txtCompanyName.Visible());
    EXPECT_FALSE(w.txtCompanyName.Enabled());
    EXPECT_EQ(w.txtCompanyName.Text(), "Company_Name");
    EXPECT_FALSE(w.txtFirstName.Visible());
    w.Option4(1).SetValue(true);
    EXPECT_FALSE(w.txtFirstName.Enabled());
    EXPECT_FALSE(w.Option7(0).Enabled());
    EXPECT_FALSE(w.Option7(1).Enabled());
}

TEST_F(LegacyTest, StartRowStaysWithinTheSource) {
    frmImportOld& w = OpenSource(write("clients.csv", ClientsCsv));
    w.txtStartRow.SetText("9");
    EXPECT_EQ(w.txtStartRow.Text(), "2");
    w.txtStartRow.SetText("1");
    // Row counts from the first row in view, so FirstRow is added to get a position that doesn't
    // depend on scrolling.
    EXPECT_EQ(w.DBGrid1.FirstRow() + w.DBGrid1.Row(), 1);
    w.Unload();

    // With a header and no data the upper limit is 0, and an entry of 3 is cut down to that.
    frmImportOld& empty = OpenSource(write("empty.csv", "Company,Phone\r\n"));
    EXPECT_EQ(empty.UpDown1.Max(), 0);
    empty.txtStartRow.SetText("3");
    EXPECT_EQ(empty.txtStartRow.Text(), "0");
}

TEST_F(LegacyTest, HeaderRowChoiceReadsACopyAndNeverTheFile) {
    const QString path = write("clients.csv", ClientsCsv);
    frmImportOld& w = OpenSource(path);
    const QStringList before{w.DBGrid1.ColumnCaption(0), w.DBGrid1.ColumnCaption(3)};
    w.Check1.SetValue(ui::vbUnchecked);
    // The header line now counts as data, 2 + 1 = 3 rows, and the columns get generated names
    // starting with F1.
    EXPECT_EQ(w.DBGrid1.RowCount(), 3);
    EXPECT_EQ(w.DBGrid1.ColumnCaption(0), "F1");
    // Text() reads the current cell, so column and row are set first. Row 0 now holds the former
    // headings.
    w.DBGrid1.SetCol(0);
    w.DBGrid1.SetRow(0);
    EXPECT_EQ(w.DBGrid1.Text(), "Company");
    w.Check1.SetValue(ui::vbChecked);
    EXPECT_EQ(QStringList({w.DBGrid1.ColumnCaption(0), w.DBGrid1.ColumnCaption(3)}), before);
    EXPECT_EQ(w.DBGrid1.RowCount(), 2);
    EXPECT_EQ(read(path), ClientsCsv);
}

TEST_F(LegacyTest, RenameColumnRefusesATakenHeading) {
    frmImportOld& w = OpenSource(write("clients.csv", ClientsCsv));
    w.DBGrid1.SetCol(1);
    // Column 1 is Street itself, and even its own name is refused as taken. Phone belongs to
    // column 3. The lower-case phone gets through, so the comparison heeds case.
    script.expectInput("Enter New Column Header Name", "Street")
        .expectMessage("Fields Cannot Have The Same Name")
        .expectInput("Enter New Column Header Name", "Phone")
        .expectMessage("Fields Cannot Have The Same Name")
        .expectInput("Enter New Column Header Name", "phone");
    press(w.cmdRename);
    // Entries count from 0, with the file dialog first, then input, message, input. Entry 3 is
    // therefore the second input box, which offers the column's present heading.
    EXPECT_EQ(script.asked()[3].detail, "Street");
    EXPECT_EQ(w.DBGrid1.ColumnCaption(1), "phone");
    script.expectInput("Enter New Column Header Name", "");
    press(w.cmdRename);
    EXPECT_EQ(w.DBGrid1.ColumnCaption(1), "phone");
    // Reading the source again gives the file's headings.
    w.Check1.SetValue(ui::vbUnchecked);
    w.Check1.SetValue(ui::vbChecked);
    EXPECT_EQ(w.DBGrid1.ColumnCaption(1), "Street");
}

} // namespace

namespace {

TEST_F(LegacyTest, ANewSourceIsReadWithItsHeaderRow) {
    frmImportOld& w = OpenSource(write("clients.csv", ClientsCsv));
    // Switches the choice off, so that the check below can tell a reset from a value that never
    // changed.
    w.Check1.SetValue(ui::vbUnchecked);
    ASSERT_EQ(w.DBGrid1.RowCount(), 3);
    Wk1(scratch("sheet.wk1"));
    script.expectOpenFile(scratch("sheet.wk1"), 14);
    press(w.cmdNext1);
    EXPECT_EQ(w.Check1.Value(), ui::vbChecked);
    // The box is hidden for this kind of source, so a choice carried over from the CSV could not
    // be changed here by the user.
    EXPECT_FALSE(w.Check1.Visible());
    EXPECT_EQ(w.Data1.Connect(), "Lotus WK1;");
    EXPECT_EQ(w.DBGrid1.ColumnCaption(0), "Company");
    EXPECT_EQ(w.DBGrid1.RowCount(), 1);
}

} // namespace

namespace {

TEST_F(LegacyTest, HeaderCopiesOfEmptyAndUnendedSources) {
    struct Case {
        const char* name;
        QByteArray bytes;
        long rows;
    };
    // With the header switched off every line counts: none for an empty file, 2 when the last line
    // has no ending, and 2 when a lone CR ends each line, with no extra row after the final CR.
    for (const Case& c : {Case{"empty", "", 0}, Case{"no last line end", "a,b\r\nc,d", 2},
                          Case{"lone CR", "a,b\rc,d\r", 2}}) {
        SCOPED_TRACE(c.name);
        const QString path = write("odd.csv", c.bytes);
        frmImportOld& w = OpenSource(path);
        w.Check1.SetValue(ui::vbUnchecked);
        EXPECT_EQ(w.DBGrid1.RowCount(), c.rows);
        EXPECT_EQ(read(path), c.bytes);
        w.Unload();
    }
}

} // namespace
