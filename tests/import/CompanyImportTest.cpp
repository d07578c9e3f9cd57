// The company-file import through the conversion library, with its stand-ins for the accounting
// program and the exporter.
#include "core/ImportRows.h"
#include "import/Xantala.h"
#include "import/frmImportOptions.h"
#include "import/frmImportXA.h"
#include "platform/ui/Twips.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/RowNotes.h"
#include <QDir>

namespace importtest {
namespace {

using xamdbtest::ListLine;

class CompanyImportTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        ASSERT_TRUE(QFile::copy(XAMDB_LIBRARY, appPath() + "libxamdb.so"));
        SetList("ACCNT", "!ACCNT\tNAME\tREFNUM\tTIMESTAMP\tACCNTTYPE\n" +
                             ListLine("ACCNT", {{1, "Receivable"}, {4, "AR"}}, 11) +
                             ListLine("ACCNT", {{1, "Bank"}, {4, "BANK"}}, 11));
        SetList("CUST", "!CUST\tNAME\n" +
                            ListLine("CUST",
                                     {{1, "New Co"},
                                      {4, "Line A"},
                                      {5, "Line B"},
                                      {6, "Line C"},
                                      {14, "555"},
                                      {21, "Net 30"},
                                      {30, "Nina"},
                                      {32, "Ng"}},
                                     54) +
                            ListLine("CUST", {{1, "acme"}, {4, "1 Road"}, {5, "Town"}}, 54));
        SetList("TRNS", "!TRNS\tTRNSID\n!SPL\tSPLID\n!ENDTRNS\n" +
                            Invoice("Receivable", "Acme", "inv-1", "150.00") +
                            Invoice("Receivable", "New Co", "X-2", "80", "12/25/03") +
                            Invoice("Receivable", "Acme", "PD-1", "5", "1/5/2004", "Y") +
                            Invoice("Bank", "Acme", "B-1", "9") +
                            Invoice("Receivable", "Acme", "PM-1", "7", "1/5/2004", "N", "PAYMENT"));
    }

    // One transaction: its line, a split line on another account, the closing line.
    static QByteArray Invoice(const QByteArray& account, const QByteArray& name, const QByteArray& number,
                              const QByteArray& amount, const QByteArray& due = "6/25/04",
                              const QByteArray& paid = "N", const QByteArray& type = "INVOICE") {
        return ListLine("TRNS",
                        {{2, type}, {4, account}, {5, name}, {7, amount}, {8, number}, {18, due}, {20, paid}},
                        32) +
               ListLine("SPL", {{2, type}, {4, "Sales"}, {5, name}, {7, "-" + amount}, {8, number}}, 17) +
               "ENDTRNS\n";
    }

    // File, Import, Xantala Data; no backup; the company file chosen; then `act` on the window.
    void RunImport(const std::function<void(frmImportXA&)>& act) {
        script.expectMessage("Backup Database?", ui::vbNo)
            .expectOpenFile(company_)
            .expectModal("frmImportXA", [&](ui::Form& f) {
                auto& w = static_cast<frmImportXA&>(f);
                EXPECT_EQ(w.txtFileName.Text(), company_);
                EXPECT_TRUE(w.cmdGo.Enabled());
                act(w);
                if (w.IsLoaded())
                    w.Unload();
            });
        ui::Get<MDI>().mnuFileImportXA.DoClick();
    }

    QStringList WorkTables() const {
        return Rows("SELECT name FROM sqlite_master WHERE name IN ('Temp', 'Temp2', 'TempCust')");
    }
};

TEST_F(CompanyImportTest, CustomersAndOpenInvoicesOfReceivableAccountsComeIn) {
    Registry::SaveSetting("ImportOption", "3");
    Sql("INSERT INTO Contacts (ContactID, CompanyName) VALUES (5, 'New Co'), (6, 'New Co')");
    RunImport([&](frmImportXA& w) {
        script.expectMessage("Are you sure you want to continue?", ui::vbYes)
            .expectMessage("Imported 2 of 2 Rows.\r\n\r\n1 Existing Debt Not in the File Set to Paid.");
        w.cmdGo.Press();
        EXPECT_FALSE(w.IsLoaded());
    });
    // The invoice of the same number (in other case) took the amount and the due date, day first.
    EXPECT_EQ(Rows("SELECT ContactID, DebtAmount, DebtDate FROM Debts WHERE InvoiceNum = 'INV-1'"),
              QStringList{"1|150|25/06/2004"});
    // A new invoice goes to one contact of its customer's name, the first.
    EXPECT_EQ(Rows("SELECT ContactID, DebtAmount, DebtDate FROM Debts WHERE InvoiceNum = 'X-2'"),
              QStringList{"5|80|25/12/2003"});
    // Paid, payment and other accounts' lines never become debts.
    EXPECT_EQ(Rows("SELECT count(*) FROM Debts WHERE InvoiceNum IN ('PD-1', 'B-1', 'PM-1', '')"),
              QStringList{"0"});
    // The customers' billing lines moved down once and the first two joined.
    EXPECT_EQ(
        Rows("SELECT ContactID, Address, City, StateOrProvince, PostalCode, Identifier, WorkPhone, FirstName "
             "FROM Contacts WHERE CompanyName IN ('New Co', 'Acme') ORDER BY ContactID"),
        (QStringList{"1|1 Road|Town|~|~|~|~|~", "5|Line A|Line B|Line C|~|Net 30|555|Nina",
                     "6|Line A|Line B|Line C|~|Net 30|555|Nina"}));
    // Option 3: the debt the file did not bring is paid now; the one paid before keeps its payment.
    EXPECT_EQ(Rows("SELECT Paid, PaidAmount FROM Debts WHERE InvoiceNum = 'INV-9'"), QStringList{"True|70"});
    EXPECT_EQ(Rows("SELECT DatePaid FROM Debts WHERE InvoiceNum = 'INV-P'"), QStringList{"01/02/2004"});
    EXPECT_EQ(WorkTables(), QStringList());
    EXPECT_TRUE(QFile::exists(appPath() + "XAData.mdb"));
}

TEST_F(CompanyImportTest, NoReceivableAccountImportsNoTransaction) {
    SetList("ACCNT", ListLine("ACCNT", {{1, "Receivable"}, {4, "BANK"}}, 11));
    Registry::SaveSetting("ImportOption", "2");
    RunImport([&](frmImportXA& w) {
        script.expectMessage("Are you sure you want to continue?", ui::vbYes);
        w.cmdGo.Press();
    });
    EXPECT_EQ(Rows("SELECT count(*) FROM Debts"), QStringList{"3"});
    EXPECT_EQ(Rows("SELECT DebtAmount FROM Debts WHERE InvoiceNum = 'INV-1'"), QStringList{"100"});
    EXPECT_EQ(Rows("SELECT count(*) FROM Contacts WHERE CompanyName = 'New Co'"), QStringList{"1"});
}

TEST_F(CompanyImportTest, NoAndEveryFailureChangeNothingAndKeepTheWindowOpen) {
    const QStringList before = Book();
    RunImport([&](frmImportXA& w) {
        script.expectMessage("Are you sure you want to continue?", ui::vbNo);
        w.cmdGo.Press();
        EXPECT_TRUE(w.IsLoaded());
        EXPECT_TRUE(w.cmdGo.Enabled());
        // No program for company files: 3.
        WriteFile(winIni_, "[Extensions]\n");
        script.expectMessage("Are you sure", ui::vbYes).expectMessage("Can\u2019t Find Xantala.");
        w.cmdGo.Press();
        EXPECT_TRUE(w.IsLoaded());
        WriteFile(winIni_, "[Extensions]\nxaw=" + programDir_.toUtf8() + "/xantala.exe ^.xaw\n");
        // The exporter cannot start: 4.
        QFile::remove(appPath() + "export.exe");
        script.expectMessage("Are you sure", ui::vbYes)
            .expectMessage("The CreateProcess for the Export failed.");
        w.cmdGo.Press();
        EXPECT_TRUE(w.IsLoaded());
        // A failure the library reports itself, then its number.
        QFile::copy(XAMDB_STANDIN_EXPORTER, appPath() + "export.exe");
        QFile::remove(appPath() + "script.txt");
        script.expectMessage("Are you sure", ui::vbYes)
            .expectMessage("Unable to read export script.")
            .expectMessage("An unknown error has occured (");
        w.cmdGo.Press();
        EXPECT_TRUE(w.IsLoaded());
    });
    EXPECT_EQ(Book(), before);
}

TEST_F(CompanyImportTest, StartNeedsAnExistingFile) {
    RunImport([&](frmImportXA& w) {
        for (const auto& [text, enabled] :
             {std::pair{QString(""), false}, std::pair{scratch("none.xaw"), false},
              std::pair{QString("\u0001:/?*"), false}, std::pair{company_, true}}) {
            SCOPED_TRACE(text.toStdString());
            w.txtFileName.SetText(text);
            EXPECT_EQ(w.cmdGo.Enabled(), enabled);
        }
    });
}

TEST_F(CompanyImportTest, AMissingLibraryIsReportedAndChangesNothing) {
    QFile::remove(appPath() + "libxamdb.so");
    const QStringList before = Book();
    RunImport([&](frmImportXA& w) {
        script.expectMessage("Are you sure", ui::vbYes).expectMessage("48 Error in loading DLL");
        w.cmdGo.Press();
        EXPECT_TRUE(w.IsLoaded());
    });
    EXPECT_EQ(Book(), before);
}

// Once the library is loaded, a program folder it cannot change into runs nothing: the exporter would
// otherwise be started from whatever folder is current.
TEST_F(CompanyImportTest, AProgramFolderThatCannotBeEnteredRunsNoExporter) {
    script.expectMessage("Are you sure you want to continue?", ui::vbYes);
    ASSERT_TRUE(Xantala::ExtractXawData(company_));
    ASSERT_TRUE(QFile::remove(appPath() + "XAData.mdb"));
    const QString programFolder = core::AppPath;
    core::AppPath = scratch("gone") + "/";
    script.expectMessage("Are you sure you want to continue?", ui::vbYes).expectMessage("76 ");
    EXPECT_FALSE(Xantala::ExtractXawData(company_));
    core::AppPath = programFolder;
    script.verify();
    EXPECT_FALSE(QFile::exists(appPath() + "XAData.mdb"));
}

// The options show their five choices, OK and Cancel; the start row, the header box and the preview,
// which do nothing here, stay out of sight.
TEST_F(CompanyImportTest, OptionsShowOnlyTheirChoicesAndButtons) {
    RunImport([&](frmImportXA& w) {
        script.expectModal("frmImportOptions", [](ui::Form& f) {
            auto& options = static_cast<frmImportOptions&>(f);
            // The sizes were set while it was hidden; they hold its title bar and borders all the same.
            EXPECT_NEAR(options.Width(), options.cmdOK.Left() + options.cmdOK.Width() + 300, 15);
            EXPECT_NEAR(options.Height(), 2055, 15);
            const QRect shown = options.rect();
            EXPECT_TRUE(shown.contains(options.cmdCancel.widget()->geometry()));
            EXPECT_TRUE(shown.contains(options.Option1(4).widget()->geometry()));
            for (ui::Control* aside :
                 std::initializer_list<ui::Control*>{&options.txtStartRow, &options.Check1, &options.F1Book1})
                EXPECT_FALSE(shown.intersects(aside->widget()->geometry())) << aside->Name().toStdString();
            options.Unload();
        });
        w.cmdOptions.Press();
    });
}

// Both engines mark the unpaid debt the file did not bring paid in full on today's date alone, whether
// before the merge (option 1) or after it (option 3), and say alike how many debts they set to paid.
TEST_F(CompanyImportTest, DebtsAnImportSetsToPaidArePaidInFullToday) {
    const QString csv = Write("invoices.csv", "Company,Invoice,Amount\r\nAcme,inv-1,150\r\n");
    struct Case {
        bool companyFile;
        int option;
        const char* summary;
    };
    const char* before = "2 Existing Debts Set to Paid Before the Import.";
    const char* after = "1 Existing Debt Not in the File Set to Paid.";
    for (const Case& c :
         {Case{false, 1, before}, Case{false, 3, after}, Case{true, 1, before}, Case{true, 3, after}}) {
        SCOPED_TRACE((c.companyFile ? "company file, option " : "custom, option ") +
                     std::to_string(c.option));
        SeedAfresh();
        Registry::SaveSetting("ImportOption", QString::number(c.option));
        if (c.companyFile) {
            RunImport([&](frmImportXA& w) {
                script.expectMessage("Are you sure you want to continue?", ui::vbYes)
                    .expectMessage(c.summary);
                w.cmdGo.Press();
            });
        } else {
            frmImport& w = Open(csv);
            Match(w, "CompanyName", "Company");
            Match(w, "InvoiceNum", "Invoice");
            Match(w, "DebtAmount", "Amount");
            script.expectMessage(c.summary);
            w.cmdGo.Press();
        }
        script.verify();
        EXPECT_EQ(
            Rows("SELECT Paid, PaidAmount, [Amount Due], DatePaid FROM Debts WHERE InvoiceNum = 'INV-9'"),
            QStringList{"True|70|0|14/06/2004"});
    }
}

// The copied invoices pass the check every import's rows pass: those that cannot go in as they stand
// are skipped or cut, and one summary tells of them.
TEST_F(CompanyImportTest, InvoicesThatCannotGoInAsTheyStandAreSkippedAndListed) {
    struct InvoiceCase {
        const char* label;
        QByteArray name, number, amount, due;
        QStringList stored; // its debt afterwards: company length, amount, date
        QString note;       // "" for none
    };
    const InvoiceCase cases[] = {
        {"a good invoice", "Acme", "R-1", "10", "6/1/04", {"4|10|01/06/2004"}, ""},
        {"an amount out of range",
         "Acme",
         "R-3",
         "1e999",
         "6/1/04",
         {},
         "Row 2: \"1e999\" in 'Amount' is not an amount; skipped."},
        {"an amount that is no number",
         "Acme",
         "R-4",
         "abc",
         "6/1/04",
         {},
         "Row 3: \"abc\" in 'Amount' is not an amount; skipped."},
        {"a day the month lacks",
         "Acme",
         "R-5",
         "30",
         "2/31/2024",
         {},
         "Row 4: \"31/2/2024\" in 'DueDate' is not a date; skipped."},
        {"a new debt without a company",
         "",
         "R-6",
         "40",
         "6/1/04",
         {},
         "Row 5: no company name in 'TrnsName' for its debt; skipped."},
        {"a company no client has",
         "Nobody Ltd",
         "R-7",
         "50",
         "6/1/04",
         {},
         "Row 6: no client is named \"Nobody Ltd\" ('TrnsName') for its debt; skipped."},
    };
    QByteArray trns = "!TRNS\tTRNSID\n!SPL\tSPLID\n!ENDTRNS\n";
    for (const InvoiceCase& c : cases)
        trns += Invoice("Receivable", c.name, c.number, c.amount, c.due);
    const QStringList notes = testsupport::NotesOf(cases);
    SetList("TRNS", trns);
    Registry::SaveSetting("ImportOption", "2");
    RunImport([&](frmImportXA& w) {
        script.expectMessage("Are you sure you want to continue?", ui::vbYes)
            .expectMessage("Imported 1 of 6 Rows.\r\n\r\nSkipped 5 Rows:\r\n"
                           "    1 Without a Company Name\r\n"
                           "    1 Without a Client of Its Company Name\r\n"
                           "    2 With a Value that Is Not an Amount\r\n"
                           "    1 With a Value that Is Not a Date\r\n\r\n" +
                           testsupport::SummaryEnd(notes));
        w.cmdGo.Press();
    });
    script.verify();
    for (const InvoiceCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(
            Rows(QString("SELECT length(CompanyName), DebtAmount, DebtDate FROM Debts JOIN Contacts USING "
                         "(ContactID) WHERE InvoiceNum = '%1'")
                     .arg(c.number)),
            c.stored);
    }
    testsupport::ExpectRowList(notes);
}

// The customers pass the same check: one without a name is skipped rather than made a client without
// one, and a text too long for its field (the two billing lines joined into the address) is cut to fit;
// the one summary tells of them after the invoices.
TEST_F(CompanyImportTest, CustomersThatCannotGoInAsTheyStandAreSkippedOrCutAndListed) {
    struct CustomerCase {
        const char* label;
        QByteArray name, line1, line2;
        QStringList stored; // its client afterwards: the name's and the address's lengths, its debts
        QString note;       // "" for none
    };
    const QByteArray longLine1(200, 'a'), longLine2(200, 'b');
    const CustomerCase cases[] = {
        {"a good customer", "Good Co", "1 Road", "Suite 2", {"7|15|1"}, ""},
        {"no name", "", "3 Road", "", {}, "Customer 2: no name in 'CustName'; skipped."},
        {"a blank name", "   ", "4 Road", "", {}, "Customer 3: no name in 'CustName'; skipped."},
        {"an address too long once its lines join",
         "Long Road Ltd",
         longLine1,
         longLine2,
         {"13|255|0"},
         "Customer 4: \"" + QString(40, 'a') +
             "...\" in 'CustBAddr1' is longer than its field takes; cut to 255 characters."},
    };
    QByteArray cust = "!CUST\tNAME\n";
    for (const CustomerCase& c : cases)
        cust += ListLine(
            "CUST", {{1, c.name}, {4, c.line1}, {5, c.line2}, {6, "Town"}, {7, "State"}, {8, "1234"}}, 54);
    SetList("CUST", cust);
    SetList("TRNS", "!TRNS\tTRNSID\n!SPL\tSPLID\n!ENDTRNS\n" + Invoice("Receivable", "Good Co", "G-1", "10"));
    const QStringList notes = testsupport::NotesOf(cases);
    Registry::SaveSetting("ImportOption", "2");
    RunImport([&](frmImportXA& w) {
        script.expectMessage("Are you sure you want to continue?", ui::vbYes)
            .expectMessage("Imported 1 of 1 Row.\r\n\r\nImported 2 of 4 Customers.\r\n\r\nSkipped 2 "
                           "Customers:\r\n    2 Without a Name\r\n\r\nChanged 1 Customer:\r\n    1 With a "
                           "Text Cut to Fit Its Field\r\n\r\n" +
                           testsupport::SummaryEnd(notes));
        w.cmdGo.Press();
    });
    script.verify();
    for (const CustomerCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Rows("SELECT length(CompanyName), length(Address), (SELECT count(*) FROM Debts WHERE "
                       "Debts.ContactID = Contacts.ContactID) FROM Contacts WHERE CompanyName = substr('" +
                       c.name + "', 1, 255)"),
                  c.stored);
    }
    EXPECT_EQ(Rows("SELECT count(*) FROM Contacts WHERE trim(ifnull(CompanyName, '')) = ''"),
              QStringList{"0"});
    testsupport::ExpectRowList(notes);
}

// A user database whose company names are narrower than the company file's: the customer's name is cut
// to fit before the invoices are looked at, and an invoice of that name, cut alike, still finds it.
TEST_F(CompanyImportTest, AnInvoiceFindsItsCustomerWhoseNameWasCutToFit) {
    const QString columns =
        Rows("SELECT group_concat(name, ', ') FROM pragma_table_info('Contacts')").front();
    Sql("ALTER TABLE Contacts RENAME TO WideContacts");
    Sql(Rows("SELECT replace(sql, 'CompanyName TEXT(255)', 'CompanyName TEXT(10)') FROM sqlite_master WHERE "
             "name = 'WideContacts'")
            .front()
            .replace("WideContacts", "Contacts"));
    Sql("INSERT INTO Contacts (" + columns + ") SELECT " + columns + " FROM WideContacts");
    Sql("DROP TABLE WideContacts");
    SetList("CUST", "!CUST\tNAME\n" + ListLine("CUST", {{1, "Northwind Traders"}, {4, "1 Road"}}, 54));
    SetList("TRNS", "!TRNS\tTRNSID\n!SPL\tSPLID\n!ENDTRNS\n" +
                        Invoice("Receivable", "Northwind Traders", "N-1", "10"));
    const QStringList notes = {
        "Row 1: \"Northwind Traders\" in 'TrnsName' is longer than its field takes; cut to 10 characters.",
        "Customer 1: \"Northwind Traders\" in 'CustName' is longer than its field takes; cut to 10 "
        "characters."};
    Registry::SaveSetting("ImportOption", "2");
    RunImport([&](frmImportXA& w) {
        script.expectMessage("Are you sure you want to continue?", ui::vbYes)
            .expectMessage(
                "Imported 1 of 1 Row.\r\n\r\nChanged 1 Row:\r\n    1 With a Text Cut to Fit Its "
                "Field\r\n\r\nImported 1 of 1 Customer.\r\n\r\nChanged 1 Customer:\r\n    1 With a "
                "Text Cut to Fit Its Field\r\n\r\n" +
                testsupport::SummaryEnd(notes));
        w.cmdGo.Press();
    });
    script.verify();
    EXPECT_EQ(Rows("SELECT CompanyName, DebtAmount FROM Debts JOIN Contacts USING (ContactID) WHERE "
                   "InvoiceNum = 'N-1'"),
              QStringList{"Northwind |10"});
    testsupport::ExpectRowList(notes);
}

} // namespace
} // namespace importtest
