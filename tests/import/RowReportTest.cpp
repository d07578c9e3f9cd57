// Rows the custom import cannot take as they stand: each is skipped or changed, never in silence; one
// summary at the end tells how many and why, and the whole list goes to a file beside the log.
#include "core/ImportRows.h"
#include "core/Recalc.h"
#include "import/frmImportOptions.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/RowNotes.h"

namespace importtest {
namespace {

struct RowCase {
    const char* label;
    QByteArray line;    // the row in the file
    const char* query;  // what the book holds of it
    QStringList stored; // the query's rows afterwards
    QString note;       // its line in the list; "" for none
};

// A file of the program's own kind at `path`, its table made and filled by the statements.
QString OwnMdb(const QString& path, std::initializer_list<QString> statements) {
    auto source = db::DBEngine::CreateDatabase(path);
    for (const QString& sql : statements)
        source->Execute(sql);
    source->Close();
    return path;
}

QString ReadList() {
    QFile f(importing::RowListPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST_F(ImportTest, RowsThatCannotGoInAsTheyStandAreSkippedOrCutAndListed) {
    const QByteArray longName(1 << 20, 'L');
    const RowCase cases[] = {
        {"a good row",
         "Good Co,G-1,10,01/06/2004",
         "SELECT CompanyName, DebtAmount, DebtDate FROM Debts JOIN Contacts USING (ContactID) WHERE "
         "InvoiceNum = 'G-1'",
         {"Good Co|10|01/06/2004"},
         ""},
        {"a name longer than its field",
         longName + ",L-1,20,01/06/2004",
         "SELECT length(CompanyName), DebtAmount FROM Debts JOIN Contacts USING (ContactID) WHERE "
         "InvoiceNum = 'L-1'",
         {"255|20"},
         "Row 2: \"" + QString(40, 'L') +
             "...\" in 'Company' is longer than its field takes; cut to 255 characters."},
        {"an amount out of range",
         "Big Co,B-1,1e999,01/06/2004",
         "SELECT count(*) FROM Debts WHERE InvoiceNum = 'B-1'",
         {"0"},
         "Row 3: \"1e999\" in 'Amount' is not an amount; skipped."},
        {"an amount that is no number",
         "Abc Co,A-1,abc,01/06/2004",
         "SELECT count(*) FROM Debts WHERE InvoiceNum = 'A-1'",
         {"0"},
         "Row 4: \"abc\" in 'Amount' is not an amount; skipped."},
        {"a day the month lacks",
         "Feb Co,F-1,30,31/02/2024",
         "SELECT count(*) FROM Debts WHERE InvoiceNum = 'F-1'",
         {"0"},
         "Row 5: \"31/02/2024\" in 'Due' is not a date; skipped."},
        {"a new debt without a company",
         ",N-1,40,01/06/2004",
         "SELECT count(*) FROM Debts WHERE InvoiceNum = 'N-1' UNION ALL SELECT count(*) FROM Contacts "
         "WHERE CompanyName IS NULL",
         {"0", "0"},
         "Row 6: no company name in 'Company' for its debt; skipped."},
        {"a short row",
         "Short Co",
         "SELECT count(*) FROM Contacts WHERE CompanyName = 'Short Co'",
         {"0"},
         "Row 7: the row has only 1 of its 4 fields; skipped."},
        {"an older debt's number without a company",
         ",inv-1,55,02/06/2004",
         "SELECT ContactID, DebtAmount, DebtDate FROM Debts WHERE InvoiceNum = 'inv-1'",
         {"1|55|02/06/2004"},
         ""},
    };
    QByteArray file = "Company,Invoice,Amount,Due\r\n";
    for (const RowCase& c : cases)
        file += c.line + "\r\n";
    const QStringList notes = testsupport::NotesOf(cases);
    Registry::SaveSetting("ImportOption", "2");
    frmImport& w = Open(Write("rows.csv", file));
    Match(w, "CompanyName", "Company");
    Match(w, "InvoiceNum", "Invoice");
    Match(w, "DebtAmount", "Amount");
    Match(w, "DebtDate", "Due");
    script.expectMessage("Imported 3 of 8 Rows.");
    w.cmdGo.Press();
    script.verify();
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Rows(c.query), c.stored);
    }
    testsupport::ExpectRowList(notes);
    ASSERT_FALSE(script.asked().empty());
    const testsupport::DialogScript::Question& summary = script.asked().back();
    EXPECT_EQ(summary.style, ui::vbOKOnly + ui::vbExclamation);
    EXPECT_EQ(summary.text, "Imported 3 of 8 Rows.\r\n\r\n"
                            "Skipped 5 Rows:\r\n"
                            "    1 With Fewer Fields than the Columns\r\n"
                            "    1 Without a Company Name\r\n"
                            "    2 With a Value that Is Not an Amount\r\n"
                            "    1 With a Value that Is Not a Date\r\n\r\n"
                            "Changed 1 Row:\r\n"
                            "    1 With a Text Cut to Fit Its Field\r\n\r\n" +
                                testsupport::SummaryEnd(notes));
}

// A row whose line ends before a matched field is skipped as short, whichever field it lacks; one that
// lacks only fields nobody matched goes in.
TEST_F(ImportTest, ShortRowsAreReportedAsShortAndSkipped) {
    struct ShortCase {
        const char* label;
        QByteArray line;
        QString invoice; // looked up afterwards
        int stored;      // its debts afterwards
        QString note;    // "" for none
    };
    const ShortCase cases[] = {
        {"every field", "Full Co,S-1,10,x", "S-1", 1, ""},
        {"short of the amount", "Part Co,S-2", "S-2", 0,
         "Row 2: the row has only 2 of its 4 fields; skipped."},
        {"short of an unmatched field only", "Near Co,S-3,30", "S-3", 1, ""},
        {"only a company", "Lone Co", "", 0, "Row 4: the row has only 1 of its 4 fields; skipped."},
        {"empty fields, not short", "Empty Co,,,", "", 0, "Row 5: no invoice number in 'Invoice'; skipped."},
    };
    QByteArray file = "Company,Invoice,Amount,Other\r\n";
    for (const ShortCase& c : cases)
        file += c.line + "\r\n";
    const QStringList notes = testsupport::NotesOf(cases);
    Registry::SaveSetting("ImportOption", "2"); // the debts there before stay as they are
    frmImport& w = Open(Write("short.csv", file));
    Match(w, "CompanyName", "Company");
    Match(w, "InvoiceNum", "Invoice");
    Match(w, "DebtAmount", "Amount");
    script.expectMessage("Imported 2 of 5 Rows.\r\n\r\nSkipped 3 Rows:\r\n"
                         "    2 With Fewer Fields than the Columns\r\n"
                         "    1 Without an Invoice Number\r\n\r\n" +
                         testsupport::SummaryEnd(notes));
    w.cmdGo.Press();
    script.verify();
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.invoice.isEmpty()) {
            EXPECT_EQ(Rows("SELECT count(*) FROM Debts WHERE InvoiceNum = '" + c.invoice + "'"),
                      QStringList{QString::number(c.stored)});
        }
        EXPECT_EQ(Rows("SELECT count(*) FROM Contacts WHERE CompanyName = '" +
                       QString(c.line).section(',', 0, 0) + "'"),
                  QStringList{QString::number(c.stored)});
    }
    testsupport::ExpectRowList(notes);
}

// Rows the import leaves out by its own rules are counted too, beside the debts there before that the
// file left out and the import set to paid; a file whose every row goes in as it stands, and that leaves
// out no unpaid debt, ends without a word.
TEST_F(ImportTest, RowsLeftOutByTheRulesAreCountedAndAGoodFileEndsQuietly) {
    const QString csv = Write("rules.csv", "Company,Invoice,Amount\r\nFirst Co,F-1,5\r\nNo Number Co,,6\r\n"
                                           "Blank Co,\" \",7\r\nLast Co,L-1,8\r\n");
    frmImport& w = Open(csv);
    script.expectModal("frmImportOptions", [](ui::Form& f) {
        auto& o = static_cast<frmImportOptions&>(f);
        o.txtStartRow.SetText("2");
        o.cmdOK.Press();
    });
    w.cmdOptions.Press();
    Match(w, "CompanyName", "Company");
    Match(w, "InvoiceNum", "Invoice");
    Match(w, "DebtAmount", "Amount");
    script.expectMessage("Imported 1 of 4 Rows.\r\n\r\nSkipped 3 Rows:\r\n    1 Before the Start Row\r\n"
                         "    2 Without an Invoice Number\r\n\r\n2 Existing Debts Not in the File Set to "
                         "Paid.\r\n\r\nThe First: Row 1: before the start row; skipped.");
    w.cmdGo.Press();
    script.verify();
    EXPECT_EQ(ReadList(), "Row 1: before the start row; skipped.\n"
                          "Row 2: no invoice number in 'Invoice'; skipped.\n"
                          "Row 3: no invoice number in 'Invoice'; skipped.\n");
    EXPECT_EQ(Rows("SELECT InvoiceNum FROM Debts WHERE ID > 20"), QStringList{"L-1"});

    // Nothing to tell: no message (an unscripted one would fail the test).
    frmImport& again =
        Open(Write("good.csv", "Company,Invoice,Amount\r\nGood Co,G-1,5\r\nLast Co,L-1,8\r\n"));
    Match(again, "CompanyName", "Company");
    Match(again, "InvoiceNum", "Invoice");
    again.cmdGo.Press();
    EXPECT_EQ(Rows("SELECT count(*) FROM Debts WHERE InvoiceNum = 'G-1'"), QStringList{"1"});
}

// A number column of a source may hold text: a file of the program's own kind keeps "1,234.50" as text
// in a column declared DOUBLE. The check looks at each value rather than at the column's kind, so a text
// that reads as a number goes in as that number and one that does not is skipped, as in a text file's
// column, whichever way the merge takes.
TEST_F(ImportTest, TextInANumberColumnGoesInAsItsNumberOrIsSkipped) {
    struct Source {
        const char* label;
        QString path;
        int filter;
        bool textAmounts; // a column of text, which SQL converts: the one pass is not for it, two are
    };
    const QString mdb =
        OwnMdb(scratch("amounts.mdb"),
               {"CREATE TABLE Amounts (Company TEXT(50), Invoice TEXT(50), Amount DOUBLE, Ref DOUBLE, "
                "Next DATETIME)",
                "INSERT INTO Amounts VALUES ('Kilo', 'K-1', '1,234.50', 7, '2004-07-01'), "
                "('Kilo', 'K-2', 'abc', 8, '2004-07-01'), ('Lima', 'L-1', 20, 9, '2004-07-01')"});
    const Source sources[] = {
        {"own mdb", mdb, AccessFiles, false},
        {"text",
         Write("amounts.csv", "Company,Invoice,Amount,Ref,Next\r\nKilo,K-1,\"1,234.50\",7,01/07/2004\r\n"
                              "Kilo,K-2,abc,8,01/07/2004\r\nLima,L-1,20,9,01/07/2004\r\n"),
         TextFiles, true},
    };
    Registry::SaveSetting("ImportOption", "2");
    for (const Source& source : sources)
        for (const Way& way : Ways) {
            SCOPED_TRACE(std::string(source.label) + ", " + way.label);
            SeedAfresh();
            frmImport& w = OpenLastTable(source.path, source.filter);
            MatchFor(w, way);
            script.expectMessage("Imported 2 of 3 Rows.");
            w.cmdGo.Press();
            script.verify();
            const bool onePass = way.taken == importing::MergeWay::OnePass;
            EXPECT_EQ(WaysTaken(), QStringList{onePass && source.textAmounts ? "two passes" : way.label});
            EXPECT_TRUE(script.asked().back().text.contains(
                "The First: Row 2: \"abc\" in 'Amount' is not an amount; skipped."))
                << script.asked().back().text.toStdString();
            EXPECT_EQ(
                Rows("SELECT InvoiceNum, DebtAmount, [Amount Due], typeof(DebtAmount) = 'text' FROM Debts "
                     "WHERE ID > 20 ORDER BY ID"),
                (QStringList{"K-1|1234.5|1234.5|0", "L-1|20|20|0"}));
        }
}

// Money ends at 922,337,203,685,477.5807 and -922,337,203,685,477.5808: an amount at either edge goes in
// and reads back as it was, into a debt and into a client's money column alike; one past an edge, a
// count past the Long range, or a text that is no number skips its row with a note, and the rows beside
// it go in. So from a text file and from a file of the program's own kind, whichever way the merge takes.
TEST_F(ImportTest, AmountsAtTheEdgesOfTheMoneyRangeGoInAndThosePastThemAreSkipped) {
    Sql("ALTER TABLE Contacts ADD COLUMN Credit CURRENCY");
    Sql("ALTER TABLE Contacts ADD COLUMN Visits LONG");
    const QString csv =
        Write("edges.csv", "Company,Invoice,Amount,Ref,Next,Credit,Visits\r\n"
                           "Top Co,T-1,922337203685477.5807,r,01/07/2004,922337203685477.5807,"
                           "2147483647\r\n"
                           "Low Co,L-1,-922337203685477.5808,r,01/07/2004,"
                           "-922337203685477.5808,-2147483648\r\n"
                           "Beta,B-1,abc,r,01/07/2004,1,1\r\n"
                           "Over Co,O-1,922337203685477.5808,r,01/07/2004,1,1\r\n"
                           "Under Co,U-1,5,r,01/07/2004,-922337203685477.5809,1\r\n"
                           "Many Co,M-1,5,r,01/07/2004,1,2147483648\r\n");
    // The file keeps its amounts as doubles: each edge as the double nearest to it, one past an edge as
    // the next double beyond.
    const QString mdb =
        OwnMdb(scratch("edges.mdb"),
               {"CREATE TABLE Edges (Company TEXT(50), Invoice TEXT(50), Amount CURRENCY, Ref DOUBLE, "
                "Next DATETIME, Credit CURRENCY, Visits LONG)",
                "INSERT INTO Edges VALUES "
                "('Top Co', 'T-1', 922337203685477.5807, 7, '2004-07-01', 922337203685477.5807, "
                "2147483647), ('Low Co', 'L-1', -922337203685477.5808, 7, '2004-07-01', "
                "-922337203685477.5808, -2147483648), ('Beta', 'B-1', 'abc', 7, '2004-07-01', 1, 1), "
                "('Over Co', 'O-1', 922337203685477.75, 7, '2004-07-01', 1, 1), "
                "('Under Co', 'U-1', 5, 7, '2004-07-01', -922337203685477.75, 1), "
                "('Many Co', 'M-1', 5, 7, '2004-07-01', 1, 2147483648)"});
    struct EdgeSource {
        const char* label;
        QString path;
        int filter;
        QString over, under; // the values one past the edges, as a note shows them
    };
    const EdgeSource sources[] = {
        {"text", csv, TextFiles, "922337203685477.5808", "-922337203685477.5809"},
        {"own mdb", mdb, AccessFiles, "922337203685478", "-922337203685478"},
    };
    Registry::SaveSetting("ImportOption", "2");
    for (const EdgeSource& source : sources)
        for (const Way& way : Ways)
            for (const bool clients : {false, true}) {
                SCOPED_TRACE(std::string(source.label) + ", " + way.label +
                             (clients ? ", clients' amounts" : ""));
                SeedAfresh();
                frmImport& w = OpenLastTable(source.path, source.filter);
                MatchFor(w, way);
                QStringList notes = {"Row 3: \"abc\" in 'Amount' is not an amount; skipped.",
                                     "Row 4: \"" + source.over + "\" in 'Amount' is not an amount; skipped."};
                QString skipped = "Imported 4 of 6 Rows.\r\n\r\nSkipped 2 Rows:\r\n"
                                  "    2 With a Value that Is Not an Amount\r\n\r\n";
                if (clients) {
                    Match(w, "Credit", "Credit");
                    Match(w, "Visits", "Visits");
                    notes << "Row 5: \"" + source.under + "\" in 'Credit' is not an amount; skipped."
                          << "Row 6: \"2147483648\" in 'Visits' is not a number; skipped.";
                    skipped = "Imported 2 of 6 Rows.\r\n\r\nSkipped 4 Rows:\r\n"
                              "    3 With a Value that Is Not an Amount\r\n"
                              "    1 With a Value that Is Not a Number\r\n\r\n";
                }
                script.expectMessage(skipped + testsupport::SummaryEnd(notes));
                w.cmdGo.Press();
                script.verify();
                EXPECT_FALSE(ui::IsLoaded<frmImport>());
                // A text file's amounts are text, which SQL converts: not for the one pass, for two. A
                // client's amount, which SQL converts too, takes each way to SQL in the end.
                const bool onePass = way.taken == importing::MergeWay::OnePass;
                if (clients)
                    EXPECT_EQ(WaysTaken().value(WaysTaken().size() - 1), "in SQL");
                else
                    EXPECT_EQ(WaysTaken(),
                              QStringList{onePass && source.filter == TextFiles ? "two passes" : way.label});
                testsupport::ExpectRowList(notes);
                const QStringList edges = {"T-1|922337203685477.5807|922337203685477.5807",
                                           "L-1|-922337203685477.5808|-922337203685477.5808"};
                EXPECT_EQ(
                    Rows("SELECT InvoiceNum, DebtAmount, [Amount Due] FROM Debts WHERE ID > 20 ORDER BY ID"),
                    (clients ? edges : edges + QStringList{"U-1|5|5", "M-1|5|5"}));
                if (clients) {
                    EXPECT_EQ(Rows("SELECT CompanyName, Credit, Visits FROM Contacts WHERE ContactID > 2 "
                                   "ORDER BY ContactID"),
                              (QStringList{"Top Co|922337203685477.5807|2147483647",
                                           "Low Co|-922337203685477.5808|-2147483648"}));
                }
                auto book = db::DBEngine::OpenDatabase(core::DatabasePath);
                const platform::Value top =
                    book->OpenRecordset("SELECT DebtAmount FROM Debts WHERE InvoiceNum = 'T-1'")->Field(0);
                book->Close();
                EXPECT_EQ(vb::Format(top, "#,##0.0000"), "922,337,203,685,477.5807");
            }
}

// A row whose amounts are each money but leave a balance past the range is skipped and counted, at
// either edge; the debts that go in have their balance and paid flag worked out in whole
// ten-thousandths of the amounts as stored, which read back as written and which a recalculation
// finds standing. So whichever way the merge takes.
TEST_F(ImportTest, ABalancePastTheRangeIsSkippedAndLargeAmountsGoInAsWritten) {
    const QString csv =
        Write("large.csv", "Company,Invoice,Amount,Paid,Next\r\n"
                           "Acme,A-1,922337203685477.5807,-20,01/07/2004\r\n"
                           "Acme,A-2,-922337203685477.5808,20,01/07/2004\r\n"
                           "Acme,A-3,1234567890123.45,1234567890123.44,01/07/2004\r\n"
                           "Acme,A-4,5000000000000.70,-5000000000000.70,01/07/2004\r\n"
                           "Acme,A-5,99999999999998.9,99999999999998.89,01/07/2004\r\n"
                           "Acme,A-6,900000000000.07,0,01/07/2004\r\n"
                           "Acme,A-7,2000000000000.003,2000000000000.003,01/07/2004\r\n"
                           "Acme,A-8,922337203685477.5807,922337203685477.5807,01/07/2004\r\n");
    const QStringList notes = {"Row 1: the amount due, 922337203685497.5807, is not an amount; skipped.",
                               "Row 2: the amount due, -922337203685497.5808, is not an amount; skipped."};
    const QStringList stored = {"A-3|1234567890123.45|1234567890123.44|0.01|False",
                                "A-4|5000000000000.7|-5000000000000.7|10000000000001.4|False",
                                "A-5|99999999999998.9|99999999999998.89|0.01|False",
                                "A-6|900000000000.07|0|900000000000.07|False",
                                "A-7|2000000000000.003|2000000000000.003|0|True",
                                "A-8|922337203685477.5807|922337203685477.5807|0|True"};
    Registry::SaveSetting("ImportOption", "2");
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.label);
        SeedAfresh();
        frmImport& w = Open(csv);
        MatchFor(w, way);
        Match(w, "PaidAmount", "Paid");
        script.expectMessage("Imported 6 of 8 Rows.\r\n\r\nSkipped 2 Rows:\r\n"
                             "    2 With an Amount Due that Is Not an Amount\r\n\r\n" +
                             testsupport::SummaryEnd(notes));
        w.cmdGo.Press();
        script.verify();
        EXPECT_EQ(WaysTaken().value(WaysTaken().size() - 1),
                  way.taken == importing::MergeWay::OnePass ? "two passes" : way.label);
        testsupport::ExpectRowList(notes);
        const QString query =
            "SELECT InvoiceNum, DebtAmount, PaidAmount, [Amount Due], Paid FROM Debts WHERE ID > 20 "
            "ORDER BY ID";
        EXPECT_EQ(Rows(query), stored);
        Sql("DROP TABLE IF EXISTS Imported");
        Sql("CREATE TABLE Imported AS SELECT ID, DebtAmount, PaidAmount, [Amount Due], Paid FROM Debts");
        for (const char* run : {"a recalculation", "a second recalculation"}) {
            Solvanto_Source::RecalculateDatabase();
            EXPECT_EQ(
                Rows("SELECT count(*) FROM Debts JOIN Imported USING (ID) WHERE Debts.DebtAmount IS NOT "
                     "Imported.DebtAmount OR Debts.PaidAmount IS NOT Imported.PaidAmount OR Debts.[Amount "
                     "Due] "
                     "IS NOT Imported.[Amount Due] OR Debts.Paid IS NOT Imported.Paid"),
                QStringList{"0"})
                << run << " changes what the import stored";
        }
    }
}

// A file of the program's own kind may hold in a money column a number that no amount is: its columns
// are listed all the same, and its rows with such a number are skipped with a note, the others go in.
TEST_F(ImportTest, AMoneyColumnHoldingNumbersPastTheRangeIsListedAndTheirRowsSkipped) {
    const QString mdb =
        OwnMdb(scratch("huge.mdb"),
               {"CREATE TABLE Huge (Company TEXT(50), Invoice TEXT(50), Amount CURRENCY, Ref DOUBLE, "
                "Next DATETIME)",
                "INSERT INTO Huge VALUES ('Acme', 'H-1', 1e300, 1, '2004-07-01'), "
                "('Beta', 'H-2', 12.5, 2, '2004-07-01'), ('Gamma', 'H-3', -1e300, 3, '2004-07-01')"});
    const QStringList notes = {"Row 1: \"1E+300\" in 'Amount' is not an amount; skipped.",
                               "Row 3: \"-1E+300\" in 'Amount' is not an amount; skipped."};
    Registry::SaveSetting("ImportOption", "2");
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.label);
        SeedAfresh();
        frmImport& w = OpenLastTable(mdb, AccessFiles);
        EXPECT_EQ(Columns(w), (QStringList{"{Not Imported}", "Company", "Invoice", "Amount", "Ref", "Next"}));
        MatchFor(w, way);
        script.expectMessage("Imported 1 of 3 Rows.\r\n\r\nSkipped 2 Rows:\r\n"
                             "    2 With a Value that Is Not an Amount\r\n\r\n" +
                             testsupport::SummaryEnd(notes));
        w.cmdGo.Press();
        script.verify();
        EXPECT_EQ(WaysTaken(), QStringList{way.label});
        testsupport::ExpectRowList(notes);
        EXPECT_EQ(
            Rows("SELECT CompanyName, InvoiceNum, DebtAmount FROM Debts JOIN Contacts USING (ContactID) "
                 "WHERE ID > 20"),
            QStringList{"Beta|H-2|12.5"});
    }
}

} // namespace
} // namespace importtest
