// The custom import as the user runs it: a file chosen, columns matched, options set, Start.
#include "clients/frmCorrectNameFields.h"
#include "import/StagedKeys.h"
#include "import/frmImportOptions.h"
#include "platform/settings/Settings.h"
#include "tests/import/ImportFixture.h"
#include <QDir>
#include <QFileInfo>

namespace importtest {
namespace {

const QByteArray Invoices = "Company,Invoice,Amount,Due\r\n"
                            "Acme,inv-1,150,01/06/2004\r\n"
                            "NewCo,N-1,75,02/06/2004\r\n";

void MatchInvoices(frmImport& w) {
    ImportTest::Match(w, "CompanyName", "Company");
    ImportTest::Match(w, "InvoiceNum", "Invoice");
    ImportTest::Match(w, "DebtAmount", "Amount");
    ImportTest::Match(w, "DebtDate", "Due");
}

struct OptionCase {
    int option;
    QStringList inv9;  // Paid|PaidAmount of the debt the import did not bring
    QStringList paidP; // DatePaid of the debt paid before
    QString summary;   // what the summary says of the debts there before; "" for no summary
};

// Every policy merges the invoices the same way, and the summary tells how many of the debts there before
// the policy changed or removed (of the two unpaid and one paid debt of the book).
TEST_F(ImportTest, EveryExistingDebtPolicyMergesInvoicesByNumberInAnyCase) {
    const QString csv = Write("invoices.csv", Invoices);
    const OptionCase cases[] = {
        {0, {}, {"01/02/2004"}, "2 Existing Debts Removed Before the Import."},
        {1, {"True|70"}, {"01/02/2004"}, "2 Existing Debts Set to Paid Before the Import."},
        {2, {"False|0"}, {"01/02/2004"}, ""},
        {3, {"True|70"}, {"01/02/2004"}, "1 Existing Debt Not in the File Set to Paid."},
        {4, {}, {}, "2 Existing Debts Not in the File Removed."},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.option);
        SeedAfresh();
        Registry::SaveSetting("ImportOption", QString::number(c.option));
        frmImport& w = Open(csv);
        MatchInvoices(w);
        EXPECT_TRUE(w.cmdGo.Enabled());
        if (!c.summary.isEmpty())
            script.expectMessage("Imported 2 of 2 Rows.\r\n\r\n" + c.summary);
        w.cmdGo.Press();
        script.verify();
        if (!c.summary.isEmpty()) {
            EXPECT_TRUE(script.asked().back().text.endsWith(c.summary)) << "nothing else to tell";
        }
        EXPECT_FALSE(ui::IsLoaded<frmImport>());
        // Acme's debt took the imported amount, whatever the case of its number; NewCo is new.
        EXPECT_EQ(Rows("SELECT ContactID, InvoiceNum, DebtAmount FROM Debts WHERE InvoiceNum = 'INV-1'"),
                  QStringList{"1|inv-1|150"});
        EXPECT_EQ(Rows("SELECT Contacts.CompanyName, DebtAmount, DebtDate FROM Debts INNER JOIN Contacts ON "
                       "Contacts.ContactID = Debts.ContactID WHERE InvoiceNum = 'N-1'"),
                  QStringList{"NewCo|75|02/06/2004"});
        EXPECT_EQ(Rows("SELECT Paid, PaidAmount FROM Debts WHERE InvoiceNum = 'INV-9'"), c.inv9);
        EXPECT_EQ(Rows("SELECT DatePaid FROM Debts WHERE InvoiceNum = 'INV-P'"), c.paidP);
        EXPECT_EQ(Rows("SELECT name FROM sqlite_master WHERE name IN ('Temp', 'Temp2', 'TempCust')"),
                  QStringList());
        // The import's lookup indexes are gone and the debts' own index, rebuilt after the insert, is back.
        EXPECT_EQ(Rows("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name IN ('Debts', "
                       "'Contacts') ORDER BY name"),
                  QStringList{"DebtsContactID"});
    }
}

// Invoice numbers in a column of decimals are looked up among the debts as the text they make ("7.0"
// is not "7"), and the finalising compares them as numbers ("7" was imported).
TEST_F(ImportTest, InvoiceNumbersOfANumberColumnMatchAsTheirText) {
    const QString csv = Write("numbers.csv", "Company,Invoice,Amount\r\nAcme,12.5,30\r\nNewCo,7,20\r\n"
                                             "Acme,,5\r\n");
    Sql("INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], InvoiceNum, Paid) VALUES "
        "(30, 1, 50, 0, 50, '12.5', 0), (31, 2, 60, 0, 60, '7', 0)");
    Registry::SaveSetting("ImportOption", "3");
    frmImport& w = Open(csv);
    Match(w, "CompanyName", "Company");
    Match(w, "InvoiceNum", "Invoice");
    Match(w, "DebtAmount", "Amount");
    script.expectMessage("Row 3: no invoice number in 'Invoice'; skipped.");
    w.cmdGo.Press();
    EXPECT_EQ(
        Rows("SELECT Debts.ID, CompanyName, InvoiceNum, DebtAmount, [Amount Due], Paid FROM Debts "
             "INNER JOIN Contacts ON Contacts.ContactID = Debts.ContactID ORDER BY Debts.ID"),
        (QStringList{"10|Acme|INV-1|100|0|True", "11|Acme|INV-P|40|0|True", "20|Zeta Ltd|INV-9|70|0|True",
                     "30|Acme|12.5|30|30|False", "31|Zeta Ltd|7|60|60|False", "32|NewCo|7.0|20|20|False"}));
}

// The finalising marks a debt without a number and without an amount paid, which leaves it empty: the
// recalculation that follows removes it.
TEST_F(ImportTest, TheRecalculationAfterTheFinalisingRemovesTheDebtsItEmptied) {
    const QString csv = Write("invoices.csv", Invoices);
    Sql("INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], Paid) VALUES "
        "(40, 2, 0, -5, 5, 0)");
    Registry::SaveSetting("ImportOption", "3");
    frmImport& w = Open(csv);
    MatchInvoices(w);
    script.expectMessage("2 Existing Debts Not in the File Set to Paid.");
    w.cmdGo.Press();
    EXPECT_EQ(Rows("SELECT count(*) FROM Debts WHERE ID = 40"), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT Paid FROM Debts WHERE InvoiceNum = 'INV-9'"), QStringList{"True"});
}

// The merge compares company names, invoice numbers and client values itself where it can, and leaves it
// to SQL where a value needs SQLite's own comparing (here a date among the client values): under every
// policy for the debts the import does not bring, both give the same book.
TEST_F(ImportTest, TheMergeGivesTheSameBookWhoeverCompares) {
    const QString csv = Write("mixed.csv", "Company,Invoice,Amount,Phone,Next\r\n"
                                           "zero co,Z-1,3.5,999,01/07/2004\r\n"
                                           "acme,X-1,10.5,111,01/07/2004\r\n"
                                           "Bravo,X-2,20.5,222,01/07/2004\r\n"
                                           "BRAVO,X-3,30.5,222,01/07/2004\r\n"
                                           "Bravo,X-4,40.5,333,01/07/2004\r\n"
                                           ",X-5,50.5,444,01/07/2004\r\n"
                                           "Charlie,inv-1,60.5,555,01/07/2004\r\n"
                                           "D\xc3\xa9lta,X-6,70.5,666,01/07/2004\r\n"
                                           "D\xc3\x89LTA,X-7,80.5,666,01/07/2004\r\n"
                                           "Echo,\" \",90.5,777,01/07/2004\r\n"
                                           "Echo,X-8,5.5,777,01/07/2004\r\n"
                                           "acme,Y-1,1.5,111,01/07/2004\r\n"
                                           "Foxtrot,y-1,2.5,888,01/07/2004\r\n");
    for (const int option : {2, 3, 4}) {
        SCOPED_TRACE(option);
        Registry::SaveSetting("ImportOption", QString::number(option));
        QStringList books[2];
        QString summaries[2];
        for (const bool inSql : {false, true}) {
            SCOPED_TRACE(inSql);
            Sql("DELETE FROM Debts");
            Sql("DELETE FROM Contacts");
            Sql("DELETE FROM sqlite_sequence");
            Seed();
            Sql("INSERT INTO Contacts (ContactID, CompanyName) VALUES (0, 'Zero Co')");
            frmImport& w = Open(csv);
            ASSERT_EQ(w.Data1.Recordset()->Fields()[2].type, sources::FieldType::Double);
            ASSERT_EQ(w.Data1.Recordset()->Fields()[4].type, sources::FieldType::Date);
            Match(w, "CompanyName", "Company");
            Match(w, "InvoiceNum", "Invoice");
            Match(w, "DebtAmount", "Amount");
            Match(w, "WorkPhone", "Phone");
            if (inSql)
                Match(w, "NextDate", "Next");
            script.expectMessage("Row 6: no company name in 'Company' for its debt; skipped.");
            w.cmdGo.Press();
            summaries[inSql] = script.asked().back().text;
            books[inSql] = Rows("SELECT ContactID, CompanyName, WorkPhone FROM Contacts ORDER BY ContactID") +
                           Rows("SELECT ID, ContactID, InvoiceNum, DebtAmount, [Amount Due], Paid FROM Debts "
                                "ORDER BY ID");
        }
        EXPECT_EQ(books[1], books[0]);
        EXPECT_EQ(summaries[1], summaries[0]);
        const char* told[] = {"Existing", "1 Existing Debt Not in the File Set to Paid.",
                              "2 Existing Debts Not in the File Removed."};
        EXPECT_EQ(summaries[0].contains(told[option - 2]), option != 2) << summaries[0].toStdString();
        // A client numbered 0 and Acme take their rows in other case; Bravo in two cases is one client, with
        // another number a second one, whose debt goes to the first; a row without a name is skipped;
        // "inv-1" updates INV-1 (its number too) and adds no client; the names with an accent in two cases
        // are one client; a blank invoice number adds nothing; two new debts of one number stay two. The
        // older debts the import did not bring are left alone, marked paid (INV-P keeps its payment) or
        // deleted.
        const QStringList older[] = {{"11|1|INV-P|40|0|True", "20|2|INV-9|70|70|False"},
                                     {"11|1|INV-P|40|0|True", "20|2|INV-9|70|0|True"},
                                     {}};
        EXPECT_EQ(
            books[0],
            QStringList({"0|zero co|999", "1|acme|111", "2|Zeta Ltd|~", "3|Bravo|222", "4|Bravo|333",
                         "5|D\u00e9lta|666", "6|Echo|777", "7|Foxtrot|888", "10|1|inv-1|60.5|60.5|False"}) +
                older[option - 2] +
                QStringList({"21|0|Z-1|3.5|3.5|False", "22|1|X-1|10.5|10.5|False", "23|3|X-2|20.5|20.5|False",
                             "24|3|X-3|30.5|30.5|False", "25|3|X-4|40.5|40.5|False",
                             "26|5|X-6|70.5|70.5|False", "27|5|X-7|80.5|80.5|False", "28|6|X-8|5.5|5.5|False",
                             "29|1|Y-1|1.5|1.5|False", "30|7|y-1|2.5|2.5|False"}));
    }
}

// Client values that SQL turns into text on the way (decimals for a phone number) still group by the
// merge's own comparing; the clients come in through a work table.
TEST_F(ImportTest, ClientValuesThatSqlConvertsStillGroupAsNumbers) {
    const QString csv = Write("phones.csv", "Company,Invoice,Phone\r\nKilo,K-1,5.25\r\nKILO,K-2,5.250\r\n"
                                            "Kilo,K-3,6\r\n");
    frmImport& w = Open(csv);
    ASSERT_EQ(w.Data1.Recordset()->Fields()[2].type, sources::FieldType::Double);
    Match(w, "CompanyName", "Company");
    Match(w, "InvoiceNum", "Invoice");
    Match(w, "WorkPhone", "Phone");
    script.expectMessage("2 Existing Debts Not in the File Set to Paid."); // the default policy
    w.cmdGo.Press();
    EXPECT_EQ(
        Rows("SELECT ContactID, CompanyName, WorkPhone FROM Contacts WHERE ContactID > 2 ORDER BY ContactID"),
        (QStringList{"3|Kilo|5.25", "4|Kilo|6.0"}));
    EXPECT_EQ(Rows("SELECT ContactID, InvoiceNum FROM Debts WHERE ID > 20 ORDER BY ID"),
              (QStringList{"3|K-1", "3|K-2", "3|K-3"}));
}

// The merge's own comparing of names finds equal exactly the texts that the database's does.
TEST_F(ImportTest, NamesCompareAsTheDatabaseComparesThem) {
    const QStringList pairs[] = {
        {"Acme", "ACME"},
        {"Acme", "Acme "},
        {"abc", "abd"},
        {"", ""},
        {"\u00c9lan", "\u00e9LAN"},
        {"\u212a", "k"},
        {"stra\u00dfe", "STRASSE"},
        {"a\u00e9", "A\u00c9x"},
        {"Company 12", "company 12"},
        {"Z\u00fcrich 1", "Z\u00dcRICH 2"},
    };
    for (const QStringList& pair : pairs) {
        SCOPED_TRACE(pair.join(" / ").toStdString());
        const bool same =
            Rows("SELECT '" + pair[0] + "' = '" + pair[1] + "' COLLATE NOCASE") == QStringList{"1"};
        EXPECT_EQ(importing::SameFolded(pair[0], pair[1]), same);
        if (same) {
            EXPECT_EQ(importing::FoldedHash(pair[0]), importing::FoldedHash(pair[1]));
        }
    }
}

// The stores the merge keeps its names and client values in give back each one as it was given, and
// compare a kept value as the value itself compares, whatever its kind and the column it is staged in.
TEST_F(ImportTest, KeptNamesAndClientValuesComeBackAsTheyWereGiven) {
    using platform::Value;
    const std::vector<Value> values = {Value(QString()),
                                       Value(),
                                       Value(QStringLiteral("Acme")),
                                       Value(7),
                                       Value(-0.0),
                                       Value(2.5),
                                       Value(QStringLiteral("\u00c9lan")),
                                       Value(platform::Currency::fromUnits(5)),
                                       Value(QDate(2004, 6, 1)),
                                       Value(QStringLiteral("7"))};
    importing::PackedValues kept;
    for (const Value& v : values)
        kept.push_back(v);
    ASSERT_EQ(kept.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kept.at(i).type(), values[i].type());
        if (!values[i].isNull()) {
            EXPECT_EQ(kept.at(i).toString(), values[i].toString());
        }
        for (const Value& other : values)
            for (const db::FieldType staged : {db::FieldType::Memo, db::FieldType::Double})
                EXPECT_EQ(kept.same(i, other, staged), importing::SameStaged(values[i], other, staged));
    }
    EXPECT_TRUE(kept.same(6, Value(QStringLiteral("\u00e9LAN")), db::FieldType::Memo));
    EXPECT_TRUE(kept.same(3, Value(QStringLiteral("7")), db::FieldType::Memo)); // an integer as its digits

    importing::FoldedTexts names;
    for (const QString name : {"", "Acme", "Beta", "acme"})
        names.add(name, importing::FoldedHash(name));
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(names.find(QString()), 0);
    EXPECT_EQ(names.find(QStringLiteral("ACME")), 1);
    EXPECT_EQ(names.at(1), QStringLiteral("Acme"));
    EXPECT_EQ(names.at(2), QStringLiteral("Beta"));
    EXPECT_EQ(names.find(QStringLiteral("Gamma")), -1);
}

TEST_F(ImportTest, StartRowAndAClientsOnlyImportAddNoDebts) {
    const QString csv = Write("clients.csv", "Company,Phone\r\nSkip1,111\r\nSkip2,222\r\nAcme,333\r\n"
                                             "Brand New,444\r\nBrand New,444\r\nBrand New,555\r\n");
    frmImport& w = Open(csv);
    // Double-clicking preview row 3 makes it the first row imported.
    script.expectModal("frmImportOptions", [](ui::Form& f) {
        auto& o = static_cast<frmImportOptions&>(f);
        EXPECT_EQ(o.F1Book1.TextRC(3, 1), "Acme");
        EXPECT_EQ(o.F1Book1.ColText(2), "Phone");
        o.F1Book1.DblClick(3, 1);
        o.cmdOK.Press();
    });
    w.cmdOptions.Press();
    EXPECT_EQ(w.lstMatch.Tag(), "3");
    Match(w, "CompanyName", "Company");
    Match(w, "WorkPhone", "Phone");
    script.expectMessage("Skipped 2 Rows:\r\n    2 Before the Start Row")
        .expectModal("frmCorrectNameFields", [](ui::Form& f) { f.Unload(); });
    w.cmdGo.Press();
    EXPECT_EQ(Rows("SELECT CompanyName, WorkPhone FROM Contacts ORDER BY CompanyName, WorkPhone"),
              (QStringList{"Acme|333", "Brand New|444", "Brand New|555", "Zeta Ltd|~"}));
    EXPECT_EQ(Rows("SELECT count(*) FROM Debts"), QStringList{"3"});
}

TEST_F(ImportTest, OptionsStoreThePolicyOnlyOnOkAndTakeOnlyNumbersForTheStartRow) {
    frmImport& w = Open(Write("invoices.csv", Invoices));
    script.expectModal("frmImportOptions", [](ui::Form& f) {
        auto& o = static_cast<frmImportOptions&>(f);
        EXPECT_TRUE(o.Option1(3).Value()); // nothing stored yet
        o.txtStartRow.SetText("1x");
        EXPECT_EQ(o.txtStartRow.Text(), "");
        o.Option1(0).SetValue(true);
        o.cmdOK.Press();
    });
    w.cmdOptions.Press();
    EXPECT_EQ(Registry::GetSetting("ImportOption"), "0");
    EXPECT_EQ(w.lstMatch.Tag(), "");
    script.expectModal("frmImportOptions", [](ui::Form& f) {
        auto& o = static_cast<frmImportOptions&>(f);
        EXPECT_TRUE(o.Option1(0).Value());
        o.Option1(4).SetValue(true);
        o.txtStartRow.SetText("7");
        o.cmdCancel.Press();
    });
    w.cmdOptions.Press();
    EXPECT_EQ(Registry::GetSetting("ImportOption"), "0");
    EXPECT_EQ(w.lstMatch.Tag(), "");
    w.cmdCancel.Press();
}

TEST_F(ImportTest, AClientsOnlyImportAsksBeforeItRemovesOrPaysDebts) {
    const QString csv = Write("clients.csv", "Company\r\nNew One\r\n");
    const struct {
        int option;
        int answer;
        QStringList debts;
        bool imported;
        QString summary; // "" for none
    } cases[] = {
        {0, ui::vbCancel, {"INV-1|False", "INV-9|False", "INV-P|True"}, false, ""},
        {0, ui::vbNo, {"INV-1|False", "INV-9|False", "INV-P|True"}, true, ""},
        {0,
         ui::vbYes,
         {"INV-P|True"},
         true,
         "Imported 1 of 1 Row.\r\n\r\n2 Existing Debts Removed Before the Import."},
        {1,
         ui::vbYes,
         {"INV-1|True", "INV-9|True", "INV-P|True"},
         true,
         "Imported 1 of 1 Row.\r\n\r\n2 Existing Debts Set to Paid Before the Import."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option * 10 + c.answer);
        SeedAfresh();
        Registry::SaveSetting("ImportOption", QString::number(c.option));
        frmImport& w = Open(csv);
        Match(w, "CompanyName", "Company");
        script.expectMessage(
            c.option == 0 ? "Remove all your Non-Paid Debts?" : "Set all your Debts To Paid?", c.answer);
        if (!c.summary.isEmpty())
            script.expectMessage(c.summary);
        if (c.imported)
            script.expectModal("frmCorrectNameFields", [](ui::Form& f) { f.Unload(); });
        w.cmdGo.Press();
        script.verify();
        EXPECT_FALSE(ui::IsLoaded<frmImport>());
        EXPECT_EQ(Rows("SELECT InvoiceNum, Paid FROM Debts ORDER BY InvoiceNum"), c.debts);
        EXPECT_EQ(Rows("SELECT count(*) FROM Contacts WHERE CompanyName = 'New One'"),
                  QStringList{c.imported ? "1" : "0"});
    }
}

TEST_F(ImportTest, StartChecksTheMatchingFirst) {
    const QString csv = Write("invoices.csv", Invoices);
    frmImport& w = Open(csv);
    const QStringList before = Book();
    Match(w, "DebtAmount", "Amount");
    EXPECT_EQ(Row(w, "DebtAmount")->SubItems(1), "Amount");
    EXPECT_EQ(Row(w, "DebtAmount")->SubItems(2), "150");
    script.expectMessage("'InvoiceNum'").expectMessage("'CompanyName'");
    w.cmdGo.Press();
    EXPECT_TRUE(ui::IsLoaded<frmImport>());
    // "{Not Imported}" takes the only match back, and Start with it.
    Match(w, "DebtAmount", "{Not Imported}");
    EXPECT_EQ(Row(w, "DebtAmount")->SubItems(1), "");
    EXPECT_FALSE(w.cmdGo.Enabled());
    // The separator row between the two tables offers no column.
    ui::ListItem* separator = nullptr;
    for (int i = 1; i <= w.lstMatch.ListItems().Count(); ++i)
        if (w.lstMatch.ListItems()(i).Text().isEmpty())
            separator = &w.lstMatch.ListItems()(i);
    ASSERT_NE(separator, nullptr);
    w.lstMatch.SetSelectedItem(separator);
    w.lstMatch_ItemClick(separator);
    EXPECT_FALSE(w.cboView.Enabled());
    w.cmdCancel.Press();
    EXPECT_EQ(Book(), before);
}

TEST_F(ImportTest, DefinitionsAreSavedAppliedOverwrittenAndDeleted) {
    frmImport& w = Open(Write("invoices.csv", Invoices));
    Match(w, "CompanyName", "Company");
    Match(w, "DebtAmount", "Amount");
    w.lstMatch.SetTag("2");
    script.expectInput("Please Enter a Name for the Import Definition", "Clients");
    w.cmdSave.Press();
    EXPECT_EQ(w.cboImport.Text(), "Clients");
    // {Custom} takes every match back; the definition brings them and its start row again.
    w.cboImport.SetListIndex(0);
    EXPECT_EQ(Row(w, "CompanyName")->SubItems(1), "");
    w.lstMatch.SetTag("5");
    w.cboImport.SetListIndex(1);
    EXPECT_EQ(Row(w, "CompanyName")->SubItems(1), "Company");
    EXPECT_EQ(Row(w, "DebtAmount")->SubItems(1), "Amount");
    EXPECT_EQ(w.lstMatch.Tag(), "2");
    // The same name in other case: No asks again, Cancel keeps everything.
    script.expectInput("Please Enter", "CLIENTS")
        .expectMessage("Overwrite?", ui::vbNo)
        .expectInput("Please Enter", "CLIENTS")
        .expectMessage("Overwrite?", ui::vbCancel);
    w.cmdSave.Press();
    Match(w, "InvoiceNum", "Invoice");
    script.expectInput("Please Enter", "CLIENTS").expectMessage("Overwrite?", ui::vbYes);
    w.cmdSave.Press();
    EXPECT_EQ(w.cboImport.ListCount(), 2);
    EXPECT_EQ(w.cboImport.Text(), "CLIENTS");
    EXPECT_EQ(Row(w, "InvoiceNum")->SubItems(1), "Invoice");
    // A letter asks nothing; Backspace asks and deletes.
    int key = 'a';
    w.cboImport.KeyPress(key);
    key = 8;
    script.expectMessage("Are You Sure You Want to Delete this Definition?", ui::vbYes);
    w.cboImport.KeyPress(key);
    EXPECT_EQ(w.cboImport.ListCount(), 1);
    EXPECT_EQ(Row(w, "InvoiceNum")->SubItems(1), "");
    auto settings = db::DBEngine::OpenDatabase(appPath() + "Settings.mdb");
    EXPECT_TRUE(settings->OpenRecordset("SELECT * FROM TheControls")->EOF_());
    settings->Close();
    w.cmdCancel.Press();
}

TEST_F(ImportTest, HeaderToggleReadsTheFirstLineAsDataAndBack) {
    const QByteArray text = "Name,Amount\r\nAcme,5\r\n";
    const QString csv = Write("header.csv", text);
    frmImport& w = Open(csv);
    const auto toggle = [&](int value) {
        script.expectModal("frmImportOptions", [value](ui::Form& f) {
            auto& o = static_cast<frmImportOptions&>(f);
            o.Check1.SetValue(value);
            o.cmdOK.Press();
        });
        w.cmdOptions.Press();
    };
    toggle(0);
    EXPECT_EQ(Columns(w), (QStringList{"{Not Imported}", "F1", "F2"}));
    EXPECT_EQ(w.Data1.Recordset()->RecordCount(), 2);
    toggle(1);
    EXPECT_EQ(Columns(w), (QStringList{"{Not Imported}", "Name", "Amount"}));
    QFile bound(w.SourceFile());
    ASSERT_TRUE(bound.open(QIODevice::ReadOnly));
    EXPECT_EQ(bound.readAll(), text);
    QFile own(csv);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), text); // the user's file never changes
    w.cmdCancel.Press();
}

TEST_F(ImportTest, YesToRemoveSampleDataRemovesOnlyTheSampleClients) {
    Sql("DELETE FROM Debts");
    Sql("DELETE FROM Contacts");
    Sql("qSampleData");
    Sql("INSERT INTO Contacts (ContactID, FirstName, CompanyName) VALUES (100, 'Mine', 'Bellbird Catering')");
    Sql("INSERT INTO Debts (ContactID, InvoiceNum) SELECT ContactID, 'S-' || ContactID FROM Contacts");
    Registry::SaveSetting("Sample", "True");
    script.expectMessage("Remove Sample Data?", ui::vbYes)
        .expectMessage("Backup Database?", ui::vbNo)
        .expectOpenFile(QString());
    ui::Get<MDI>().mnuFileImport[0].DoClick();
    EXPECT_FALSE(ui::IsLoaded<frmImport>()); // the file dialog was cancelled
    EXPECT_EQ(Rows("SELECT ContactID FROM Contacts"), QStringList{"100"});
    EXPECT_EQ(Rows("SELECT InvoiceNum FROM Debts"), QStringList{"S-100"});
    EXPECT_EQ(Registry::GetSetting("Sample"), "False");
}

// On a full disk the settings cannot be written, and the answer to "Remove Sample Data?" is not kept: the
// user is told so, as of every failing step, and either import from the menu goes on to its window.
TEST_F(ImportTest, AnAnswerToRemoveSampleDataThatCannotBeKeptIsToldAndTheImportGoesOn) {
    const QString csv = Write("invoices.csv", Invoices);
    const QString store = settings::UserStorePath("Kavo");
    // Even the owner of every file cannot write a store whose folder is a file; what it holds reads as
    // nothing, so "Sample" reads as its default, True.
    ASSERT_TRUE(QFile::remove(store));
    ASSERT_TRUE(QDir().rmdir(QFileInfo(store).absolutePath()));
    QFile folder(QFileInfo(store).absolutePath());
    ASSERT_TRUE(folder.open(QIODevice::WriteOnly));
    folder.close();
    struct MenuCase {
        const char* label;
        ui::Menu& entry;
        bool modal; // the window runs within the click, rather than staying open after it
    };
    const MenuCase cases[] = {
        {"custom import", ui::Get<MDI>().mnuFileImport[0], false},
        {"company-file import", ui::Get<MDI>().mnuFileImportXA, true},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.label);
        bool opened = false;
        script.expectMessage("Remove Sample Data?", ui::vbNo)
            .expectMessage("5 Cannot write the settings file " + store)
            .expectMessage("Backup Database?", ui::vbNo)
            .expectOpenFile(csv);
        if (c.modal)
            script.expectModal("frmImportXA", [&](ui::Form& f) {
                opened = true;
                f.Unload();
            });
        c.entry.DoClick();
        script.verify();
        if (!c.modal) {
            opened = ui::IsLoaded<frmImport>();
            ui::Get<frmImport>().cmdCancel.Press();
        }
        EXPECT_TRUE(opened);
    }
    EXPECT_EQ(Rows("SELECT count(*) FROM Contacts"), QStringList{"2"}); // No removed nothing
}

TEST_F(ImportTest, ZQWAsTheFirstKeysOpenTheStepByStepWizard) {
    const QString csv = Write("invoices.csv", Invoices);
    for (const QString typed : {"xzqw", "zQw"}) {
        SCOPED_TRACE(typed.toStdString());
        frmImport& w = Open(csv);
        const bool opens = typed.startsWith('z');
        if (opens)
            script.expectModal("frmImportOld", [](ui::Form& f) { f.Unload(); });
        for (const QChar c : typed) {
            int key = c.unicode();
            w.cmdStart.KeyPress(key);
        }
        script.verify();
        EXPECT_EQ(ui::IsLoaded<frmImport>(), !opens);
        if (!opens)
            w.cmdCancel.Press();
    }
}

} // namespace
} // namespace importtest
