// A whole conversion through the library's C exports: what reaches XAData.mdb, what is left in the
// program folder, and what happens when a list is missing or unreadable.
#include "platform/db/Db.h"
#include "tests/xamdb/XamdbFixture.h"
#include <QDir>
#include <QFile>
#include <QProcess>

namespace xamdbtest {
namespace {

// File names in the program folder of the twelve lists that WriteAllLists puts. The full
// conversion checks that none of them is left over, and Reset deletes them between cases, so a
// list added to WriteAllLists needs its file name here too, or a leftover would go unnoticed.
const QStringList kListFiles = {"accnt.iif",   "class.iif",   "emp.iif",      "othname.iif",
                                "invitem.iif", "trns.iif",    "terms.iif",    "vend.iif",
                                "vtype.iif",   "invmemo.iif", "shipmeth.iif", "cust.iif"};

// One list of each kind, with the cases the readers must get right.
void WriteAllLists(const std::function<void(const QByteArray&, const QByteArray&)>& put) {
    // The map given to ListLine holds column numbers and their text, with the keyword as column 0,
    // and the last argument is the last column the line carries. Of these three records just the
    // first becomes a row. Its column 5 is expected back as 12345.67, without quotes and comma,
    // while 0012 in column 7 must keep its zeros.
    put("ACCNT", "!ACCNT\tNAME\tREFNUM\tTIMESTAMP\tACCNTTYPE\tOBAMOUNT\n" +
                     ListLine("ACCNT",
                              {{1, "\"Bank\", Main"},
                               {2, "1"},
                               {3, "999"},
                               {4, "BANK"},
                               {5, "\"12,345.67\""},
                               {6, "Main \"acct\""},
                               {7, "0012"},
                               {9, "55-1"},
                               {11, "N"}},
                              11) +
                     ListLine("ACCNT", {{1, "TenColumns"}}, 10) +       // ends before column 11
                     "ACCNT\tNoTab\t2\t\tBANK\t1\t2\t3\t4\t5\t6\tN\n"); // no tab after column 11
    // Runs of like columns are filled at their first and last member: 5 and 9 for Addr1 and Addr5,
    // 26 and 40 for CustFld1 and CustFld15. A layout that is off by one column then fails at one
    // end or the other. The name loses its quotes, but "Supplier" in column 10 is expected to keep
    // them.
    put("VEND", "!VEND\tNAME\n" + ListLine("VEND",
                                           {{1, "\"Vend\" Co"},
                                            {2, "3"},
                                            {4, "\"Print\""},
                                            {5, "v-a1"},
                                            {9, "v-a5"},
                                            {10, "\"Supplier\""},
                                            {18, "\"2,500.00\""},
                                            {20, "long notes"},
                                            {22, "\"VCo\""},
                                            {26, "vf1"},
                                            {40, "vf15"},
                                            {41, "N"}},
                                           41));
    // The first line reaches column 34, which is Hidden. The second stops at 33, one column short,
    // so it must add no row and XA_EMP ends up with one.
    put("EMP",
        ListLine(
            "EMP",
            {{1, "\"Ann\""}, {4, "AB"}, {5, "e-a1"}, {14, "emp notes"}, {19, "ef1"}, {33, "ef15"}, {34, "N"}},
            34) +
            ListLine("EMP", {{1, "Short"}}, 33));
    // Columns 4 and 8 are the two ends of the five address lines. Hidden is Y here, unlike in the
    // other lists, so a reader that filled in N by itself would be caught.
    put("OTHERNAME",
        ListLine("OTHERNAME", {{1, "Other"}, {4, "o-a1"}, {8, "o-a5"}, {16, "\"OCo\""}, {20, "Y"}}, 20));
    // Two header lines in a row: the second is taken as data.
    put("CLASS", "!CLASS\tNAME\n!HDR\tname\tref\t\thidden\t\nCLASS\t\"Retail\"\t5\t\tN\t\nCLASS\tA\t6\n");
    // This list and the next two have no header line, so their first line is already data. The tab
    // after N matters: a line whose last wanted column is not closed by a tab gives no record.
    put("SHIPMETH", "SHIPMETH\tCourier\t1\t\tN\t\n");
    put("INVMEMO", "INVMEMO\tThanks\t1\t\tN\t\n");
    put("VTYPE", "VTYPE\tSupplies\t1\t\tN\t\n");
    // Quotes are dropped from columns 1 and 8, but column 6 must come back as it stands, with its
    // quotes and its comma. That shows that the amount rule, which strips both, is applied by
    // column and not by how a value looks.
    put("TERMS", ListLine("TERMS",
                          {{1, "\"Net 30\""},
                           {2, "1"},
                           {4, "30"},
                           {5, "0"},
                           {6, "\"2,5\""},
                           {7, "10"},
                           {8, "\"Std\""},
                           {9, "N"}},
                          9));
    // An item, two header lines, a group of two lines and its end.
    put("INVITEM", "!INVITEM\tNAME\n" +
                       ListLine("INVITEM",
                                {{1, "\"Widget\""},
                                 {2, "8"},
                                 {4, "INVENTORY"},
                                 {10, "1,000"},
                                 {11, "\"1,234.50\""},
                                 {12, "\"2,000.00\""},
                                 {13, "\"900\""},
                                 {19, "5"},
                                 {21, "if1"},
                                 {25, "if5"},
                                 {28, "N"}},
                                28) +
                       "!INVITEM\tGROUPS\n!ENDGRP\n" +
                       ListLine("INVITEM",
                                {{1, "\"Kit\""},
                                 {2, "9"},
                                 {4, "GROUP"},
                                 {5, "\"Kit desc\""},
                                 {6, "Y"},
                                 {8, "2"},
                                 {9, "g1"},
                                 {13, "g5"}},
                                13) +
                       ListLine("INVITEM", {{1, "Kit"}, {8, "1"}, {13, "h5"}}, 13) + "ENDGRP\n");
    // The numbers 77 and 78 in column 1 must not reach the table, because TrnsID is counted by the
    // reader. The first transaction gives three rows with TrnsID 1: TRNS, SPL and ENDTRNS. The
    // second has a TRNS line that is too short to be stored, but its SPL and ENDTRNS still give
    // two rows with TrnsID 2, which makes five rows.
    put("TRNS", "!TRNS\tTRNSID\n!SPL\tSPLID\n!ENDTRNS\n" +
                    ListLine("TRNS",
                             {{1, "77"},
                              {2, "INVOICE"},
                              {3, "01/02/2004"},
                              {4, "\"Receivable\""},
                              {5, "\"Smith, Jr\""},
                              {7, "\"1,250.00\""},
                              {9, "\"memo\""},
                              {11, "Y"},
                              {13, "t-a1"},
                              {24, "\"Rep\""},
                              {32, "s5"}},
                             32) +
                    ListLine("SPL",
                             {{1, "78"},
                              {2, "INVOICE"},
                              {5, "Smith"},
                              {7, "-1,250.00"},
                              {11, "2"},
                              {12, "\"625.00\""},
                              {13, "\"Item\""},
                              {17, "01/02/2004"}},
                             17) +
                    "ENDTRNS\n" + ListLine("TRNS", {{2, "PAYMENT"}}, 31) + // stops before column 32
                    ListLine("SPL", {{2, "PAYMENT"}}, 17) + "ENDTRNS\n");
    // Column 29 holds quotes, brackets and semicolons as they occur in SQL, and it must come back
    // letter for letter; pasted into a statement as it is, it would end the string early. The
    // blanks around 15 must stay as well. The second line ends at column 47, short of Hidden in
    // 54, and gives no row.
    put("CUST", "!CUST\tNAME\n" +
                    ListLine("CUST",
                             {{1, "\"Jr\" Smith"},
                              {2, "10"},
                              {4, " 15 "},
                              {8, "b5"},
                              {9, "s1"},
                              {13, "s5"},
                              {14, "\"555\""},
                              {21, "\"Net 30\""},
                              {23, "\"5,000.00\""},
                              {25, "\"Rep\""},
                              {27, "notes"},
                              {29, "Acme [UK]; Ltd'); DROP TABLE XA_CUST;--"},
                              {30, "\"Jo\""},
                              {33, "cf1"},
                              {47, "cf15"},
                              {54, "N"}},
                             54) +
                    ListLine("CUST", {{1, "Short"}}, 47));
}

// One stored value to check. The row counts from 0 in the order in which Rows returns the table,
// which the expectations take to be the order of the lines in the list.
struct Expect {
    const char* table;
    int row;
    const char* field;
    std::optional<QString> value; // nullopt: Null
};

// Sends the twelve lists through one conversion. The row counts are checked before the single
// values, so that a wrong count explains the wrong rows that are reported after it.
TEST_F(XamdbTest, FullConversionFillsEveryTable) {
    WriteAllLists([this](const QByteArray& k, const QByteArray& c) { SetList(k, c); });
    // Taken before the conversion, because the comparison at the end needs the bytes as they were
    // when the library had not yet run.
    const QByteArray script = FileBytes(appPath() + "script.txt");
    ASSERT_EQ(Convert(), 0) << messages().join("\n").toStdString();
    EXPECT_TRUE(messages().isEmpty());

    // Sorted so that the comparison does not depend on the order in which the tables are listed.
    // There are thirteen tables for twelve lists, because the inventory list fills both XA_INVITEM
    // and XA_GRPITEM.
    QStringList tables = Tables();
    tables.sort();
    EXPECT_EQ(tables, QStringList({"XA_ACCNT", "XA_CLASS", "XA_CUST", "XA_EMP", "XA_GRPITEM", "XA_INVITEM",
                                   "XA_INVMEMO", "XA_OTHERNAME", "XA_SHIP", "XA_TERMS", "XA_TRNS", "XA_VEND",
                                   "XA_VTYPE"}));
    // Counts that are not plain: XA_CLASS has 2 rows, the second header line and Retail, since the
    // line for A stops too early. XA_GRPITEM has 3, the two Kit lines and the ENDGRP line, while
    // Widget alone goes to XA_INVITEM.
    const std::pair<const char*, size_t> counts[] = {
        {"XA_ACCNT", 1},   {"XA_VEND", 1},    {"XA_EMP", 1},   {"XA_OTHERNAME", 1}, {"XA_CLASS", 2},
        {"XA_SHIP", 1},    {"XA_INVMEMO", 1}, {"XA_VTYPE", 1}, {"XA_TERMS", 1},     {"XA_INVITEM", 1},
        {"XA_GRPITEM", 3}, {"XA_TRNS", 5},    {"XA_CUST", 1}};
    for (const auto& [table, count] : counts)
        EXPECT_EQ(Rows(table).size(), count) << table;

    // Values are compared as text, so 2500.00 and 2500 would differ. The nullopt entries are
    // columns that the lists leave empty or that do not belong to that kind of line, such as
    // ToPrint on an SPL row.
    const Expect expects[] = {
        {"XA_ACCNT", 0, "Name", "Bank, Main"},
        {"XA_ACCNT", 0, "OBAmount", "12345.67"},
        {"XA_ACCNT", 0, "Descript", "Main \"acct\""},
        {"XA_ACCNT", 0, "AccntNum", "0012"}, // text stays text
        {"XA_ACCNT", 0, "BankNum", "55-1"},
        {"XA_ACCNT", 0, "Hidden", "N"},
        {"XA_VEND", 0, "VendName", "Vend Co"},
        {"XA_VEND", 0, "PrintAs", "Print"},
        {"XA_VEND", 0, "Addr1", "v-a1"},
        {"XA_VEND", 0, "Addr5", "v-a5"},
        {"XA_VEND", 0, "VType", "\"Supplier\""},
        {"XA_VEND", 0, "CrLimit", "2500.00"},
        {"XA_VEND", 0, "NotePad", "long notes"},
        {"XA_VEND", 0, "CompanyName", "VCo"},
        {"XA_VEND", 0, "CustFld1", "vf1"},
        {"XA_VEND", 0, "CustFld15", "vf15"},
        {"XA_VEND", 0, "Phone1", std::nullopt},
        {"XA_EMP", 0, "EmpName", "Ann"},
        {"XA_EMP", 0, "Initials", "AB"},
        {"XA_EMP", 0, "Addr1", "e-a1"},
        {"XA_EMP", 0, "NotePad", "emp notes"},
        {"XA_EMP", 0, "CustFld1", "ef1"},
        {"XA_EMP", 0, "CustFld15", "ef15"},
        {"XA_OTHERNAME", 0, "Addr1", "o-a1"},
        {"XA_OTHERNAME", 0, "Addr5", "o-a5"},
        {"XA_OTHERNAME", 0, "CompanyName", "OCo"},
        {"XA_OTHERNAME", 0, "Hidden", "Y"},
        {"XA_CLASS", 0, "Name", "name"},
        {"XA_CLASS", 0, "Hidden", "hidden"},
        {"XA_CLASS", 1, "Name", "Retail"},
        {"XA_SHIP", 0, "Name", "Courier"},
        {"XA_INVMEMO", 0, "Name", "Thanks"},
        {"XA_VTYPE", 0, "Hidden", "N"},
        {"XA_TERMS", 0, "TermName", "Net 30"},
        {"XA_TERMS", 0, "DiscPer", "\"2,5\""},
        {"XA_TERMS", 0, "TermsType", "Std"},
        {"XA_INVITEM", 0, "ItemName", "Widget"},
        {"XA_INVITEM", 0, "QntyOnHand", "1,000"},
        {"XA_INVITEM", 0, "QntyOnHandCost", "1234.50"},
        {"XA_INVITEM", 0, "Price", "2000.00"},
        {"XA_INVITEM", 0, "Cost", "900"},
        {"XA_INVITEM", 0, "CustFld5", "if5"},
        {"XA_GRPITEM", 0, "Identifier", "GRP"},
        {"XA_GRPITEM", 0, "ItemName", "Kit"},
        {"XA_GRPITEM", 0, "GrpDesc", "Kit desc"},
        {"XA_GRPITEM", 0, "ItemQnty", "2"},
        {"XA_GRPITEM", 0, "GrpCustFld1", "g1"},
        {"XA_GRPITEM", 0, "GrpCustFld5", "g5"},
        {"XA_GRPITEM", 1, "GrpCustFld5", "h5"},
        {"XA_GRPITEM", 2, "Identifier", "ENDGRP"},
        {"XA_GRPITEM", 2, "ItemName", std::nullopt},
        {"XA_TRNS", 0, "TrnsID", "1"},
        {"XA_TRNS", 0, "Accnt", "Receivable"},
        {"XA_TRNS", 0, "TrnsName", "Smith, Jr"},
        {"XA_TRNS", 0, "Amount", "1250.00"},
        {"XA_TRNS", 0, "MemoFld", "memo"},
        {"XA_TRNS", 0, "ToPrint", "Y"},
        {"XA_TRNS", 0, "Rep", "Rep"},
        {"XA_TRNS", 0, "SAddr5", "s5"},
        {"XA_TRNS", 0, "Qnty", std::nullopt},
        {"XA_TRNS", 1, "TrnsID", "1"},
        {"XA_TRNS", 1, "Amount", "-1250.00"},
        {"XA_TRNS", 1, "Qnty", "2"},
        {"XA_TRNS", 1, "Price", "625.00"},
        {"XA_TRNS", 1, "InvItem", "Item"},
        {"XA_TRNS", 1, "ServiceDate", "01/02/2004"},
        {"XA_TRNS", 1, "ToPrint", std::nullopt},
        {"XA_TRNS", 2, "TrnsType", "ENDTRNS"},
        {"XA_TRNS", 2, "TrnsID", "1"},
        {"XA_TRNS", 3, "TrnsID", "2"}, // the short TRNS line used up a number
        {"XA_TRNS", 4, "TrnsType", "ENDTRNS"},
        {"XA_TRNS", 4, "TrnsID", "2"},
        {"XA_CUST", 0, "CustName", "Jr Smith"},
        {"XA_CUST", 0, "CustBAddr1", " 15 "},
        {"XA_CUST", 0, "CustBAddr5", "b5"},
        {"XA_CUST", 0, "CustSAddr1", "s1"},
        {"XA_CUST", 0, "CustSAddr5", "s5"},
        {"XA_CUST", 0, "CustPhone1", "\"555\""},
        {"XA_CUST", 0, "CustTerms", "\"Net 30\""},
        {"XA_CUST", 0, "CustCrLimit", "5000.00"},
        {"XA_CUST", 0, "CustRep", "Rep"},
        {"XA_CUST", 0, "CustNotePad", "notes"},
        {"XA_CUST", 0, "CustCoName", "Acme [UK]; Ltd'); DROP TABLE XA_CUST;--"},
        {"XA_CUST", 0, "CustFirstName", "\"Jo\""},
        {"XA_CUST", 0, "CustFld1", "cf1"},
        {"XA_CUST", 0, "CustFld15", "cf15"},
        {"XA_CUST", 0, "Hidden", "N"},
        {"XA_CUST", 0, "CustFaxNum", std::nullopt},
    };
    for (const Expect& e : expects) {
        // Names the table, field and row in a failure, since the loop reports the same source line
        // for each entry.
        SCOPED_TRACE(std::string(e.table) + "." + e.field + " row " + std::to_string(e.row));
        const auto rows = Rows(e.table);
        // Must stop the test here, because indexing past the end of the rows below would be
        // undefined behaviour.
        ASSERT_LT(size_t(e.row), rows.size());
        // Looks for the column before its value is read. Without this a misspelt or missing column
        // could pass for a Null and satisfy a nullopt entry.
        ASSERT_TRUE(rows[size_t(e.row)].contains(e.field));
        const platform::Value v = rows[size_t(e.row)].value(e.field);
        if (e.value)
            EXPECT_EQ(v.toString(), *e.value);
        else
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
    }

    // The list files are gone, the script is untouched, nothing is left beside XAData.mdb.
    for (const QString& name : kListFiles)
        EXPECT_FALSE(QFile::exists(appPath() + name)) << name.toStdString();
    EXPECT_EQ(FileBytes(appPath() + "script.txt"), script);
    EXPECT_FALSE(QFile::exists(appPath() + "XAData.mdb.new"));
    // After a conversion that worked, unloading is expected to return 1. Success is 0 for Convert,
    // so the two results must not be read alike.
    EXPECT_EQ(Lib().UnloadXawData(), 1);
}

// RefNum and CustCrLimit look like numbers. In a numeric column 0012 would come back as 12 and
// 1250.00 as 1250, so both texts are compared in full.
TEST_F(XamdbTest, TextColumnsKeepTheirTextAndCompareWithoutCase) {
    SetScript("CUST cust.iif\n");
    SetList("CUST", ListLine("CUST", {{1, "alpha"}, {2, "0012"}, {23, "1250.00"}, {54, "N"}}, 54));
    ASSERT_EQ(Convert(), 0);
    // Opens the database directly instead of using Rows, because the test needs its own WHERE
    // clause and the storage type of a column.
    auto database = db::DBEngine::OpenDatabase(appPath() + "XAData.mdb");
    // The stored name is alpha and the query asks for ALPHA, so a row is found just when the
    // column compares without case. typeof tells how the value is held, which its text alone would
    // not show.
    auto rs = database->OpenRecordset("SELECT RefNum, CustCrLimit, typeof(RefNum) AS t FROM XA_CUST "
                                      "WHERE CustName = 'ALPHA'");
    // Stops here when no row matched, as there would be no current record for the field reads
    // below.
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Field("RefNum").toString(), "0012");
    EXPECT_EQ(rs->Field("CustCrLimit").toString(), "1250.00");
    EXPECT_EQ(rs->Field("t").toString(), "text");
    rs->Close();
    database->Close();
}

// The second script names CLASS and no longer VTYPE. The new database must hold the second class
// list alone, and XA_VTYPE must still exist but be empty, so nothing is merged from the earlier
// file.
TEST_F(XamdbTest, ASecondConversionReplacesTheFirst) {
    SetScript("CLASS class.iif\nVTYPE vtype.iif\n");
    SetList("CLASS", "CLASS\tFirst\t1\t\tN\t\n");
    SetList("VTYPE", "VTYPE\tOld\t1\t\tN\t\n");
    ASSERT_EQ(Convert(), 0);
    SetScript("CLASS class.iif\n");
    // The second line has five tabs and no text. Its fourth column is closed by the last tab, so
    // the line counts as complete and gives a row, unlike a line that is cut short.
    SetList("CLASS", "CLASS\tSecond\t2\t\tN\t\nCLASS\t\t\t\t\t\n");
    ASSERT_EQ(Convert(), 0) << messages().join("\n").toStdString();
    const auto rows = Rows("XA_CLASS");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value("Name").toString(), "Second");
    EXPECT_TRUE(rows[1].value("Name").isNull()); // a line of empty columns is a row of Nulls
    EXPECT_TRUE(Rows("XA_VTYPE").empty());
}

// A failed conversion shows one message and leaves XAData.mdb of the earlier conversion as it was.
class FailedConversionTest : public XamdbTest {
protected:
    // Makes a good XAData.mdb from a one-line class list and keeps its bytes, then puts the
    // shipped script back so that the failing conversions ask for the full set of lists. The copy
    // has to be taken between the two steps.
    void SetUp() override {
        XamdbTest::SetUp();
        SetScript("CLASS class.iif\n");
        SetList("CLASS", "CLASS\tEarlier\t1\t\tN\t\n");
        ASSERT_EQ(Convert(), 0);
        earlier_ = FileBytes(appPath() + "XAData.mdb");
        // An empty copy would make the later comparison with earlier_ prove nothing, so the setup
        // fails here instead.
        ASSERT_FALSE(earlier_.isEmpty());
        SetScript(FileBytes(testsupport::ShippedFolder() + "/script.txt"));
        Reset();
    }
    // Every list in place again, none left in the program folder by an earlier case.
    void Reset() {
        // A failed conversion leaves its list files behind. If they stayed, a list that the next
        // case holds back could be read from the old file and the expected failure would not come.
        for (const QString& name : kListFiles)
            QFile::remove(appPath() + name);
        WriteAllLists([this](const QByteArray& k, const QByteArray& c) { SetList(k, c); });
        // ExpectFailure compares the complete list of messages with a single one, so messages from
        // an earlier case must be gone.
        ClearMessages();
    }
    // Runs the conversion itself, so a caller sets up its fault first and does not call Convert.
    // It expects result 1, one message under the caption xamdb, the earlier database byte for
    // byte, and no half-made XAData.mdb.new beside it.
    void ExpectFailure(const QString& message) {
        EXPECT_EQ(Convert(), 1);
        EXPECT_EQ(messages(), QStringList{message});
        EXPECT_EQ(captions(), QStringList{"xamdb"});
        EXPECT_EQ(FileBytes(appPath() + "XAData.mdb"), earlier_);
        EXPECT_FALSE(QFile::exists(appPath() + "XAData.mdb.new"));
    }
    // Bytes of XAData.mdb from the good conversion in SetUp. Reset does not renew them, so the
    // cases of a loop are compared with the same file and damage done by one of them shows up in
    // the next as well.
    QByteArray earlier_;
};

TEST_F(FailedConversionTest, MissingListFileIsReportedAndKeepsTheOtherFiles) {
    // The message names the kind of list, not its keyword or file: INVITEM is reported as
    // Inventory, VEND as Vendor.
    const struct {
        const char* skip;
        const char* message;
    } cases[] = {{"ACCNT", "Failed to open the Account export file."},
                 {"VEND", "Failed to open the Vendor export file."},
                 {"INVITEM", "Failed to open the Inventory export file."},
                 {"CUST", "Failed to open the Customer export file."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skip);
        Reset();
        SetEnv("XAMDB_STANDIN_SKIP", c.skip);
        ExpectFailure(c.message);
        // The list files stay for a look; the next conversion overwrites them.
        EXPECT_TRUE(QFile::exists(appPath() + "emp.iif"));
    }
}

// The contents are text with two bytes to a character, once without and once with a byte order
// mark, and the start of an ELF program file. They have NUL bytes in common, which the list reader
// refuses, so the file opens but the message says that reading failed.
TEST_F(FailedConversionTest, UnreadableListIsRefused) {
    const struct {
        const char* keyword;
        QByteArray content;
        const char* message;
    } cases[] = {
        {"CUST", QByteArray("C\0U\0S\0T\0\t\0A\0\n\0", 16), "Failed to read the Customer export file."},
        {"TRNS",
         QByteArray("\xff\xfe"
                    "T\0R\0N\0S\0",
                    10),
         "Failed to read the Transaction export file."},
        {"INVITEM",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01\0\0\0",
                    10),
         "Failed to read the Inventory export file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        Reset();
        // Replaces the good list that Reset has just put for this keyword. The other eleven stay
        // readable, so the message must come from this one.
        SetList(c.keyword, c.content);
        ExpectFailure(c.message);
    }
}

// There is no message for the exporter itself. Its lists are simply missing, and the Account list
// is the one reported, although the others are not there either.
TEST_F(FailedConversionTest, ExporterThatFailsOrHangsLeavesItsListsMissing) {
    for (const char* mode : {"fail", "hang"}) {
        SCOPED_TRACE(mode);
        Reset();
        // Shortens the time allowed to the exporter, so that the hang case gives up quickly
        // instead of holding up the test run.
        SetEnv("SOLVANTO_XAMDB_EXPORT_MS", "300");
        SetEnv("XAMDB_STANDIN_EXPORT", mode);
        ExpectFailure("Failed to open the Account export file.");
    }
}

TEST_F(FailedConversionTest, MissingScriptIsReported) {
    // SetUp has put the script in place, so it is removed just before the call. The lists are all
    // there, which leaves the script as the one thing that can fail.
    QFile::remove(appPath() + "script.txt");
    ExpectFailure("Unable to read export script.");
}

// The first call fails after its script has tied CUST to missing.iif. The second script does not
// mention CUST, so a name kept from the first call would show up as a customer row.
TEST_F(XamdbTest, NamesOfAFailedCallDoNotReachTheNext) {
    SetScript("CLASS class.iif\nCUST missing.iif\n");
    SetEnv("XAMDB_STANDIN_SKIP", "CUST");
    ASSERT_EQ(Convert(), 1);
    SetScript("CLASS class.iif\n");
    SetList("CUST", ListLine("CUST", {{1, "Stale"}, {54, "N"}}, 54));
    WriteFile(appPath() + "missing.iif", ListLine("CUST", {{1, "Stale"}, {54, "N"}}, 54));
    ASSERT_EQ(Convert(), 0) << messages().join("\n").toStdString();
    EXPECT_TRUE(Rows("XA_CUST").empty());
}

TEST_F(XamdbTest, AwkwardTextIsStoredSafely) {
    SetScript("CUST cust.iif\nTRNS trns.iif\n");
    // Far longer than a 255-character text field, so it shows both the cut in such a field and the
    // full length in a memo.
    const QByteArray huge(100000, 'x');
    // One line mixes two encodings: the byte fc in column 1 is not valid UTF-8 and is read as
    // cp1252, while c3 a9 in column 2 is valid UTF-8 and gives one letter. The choice is therefore
    // made by value, not by line or file.
    SetList("CUST", ListLine("CUST", {{1, "M\xfcller"}, {2, "Caf\xc3\xa9"}, {29, huge}, {54, "N"}}, 54) +
                        ListLine("CUST", {{1, "Second"}, {54, "N"}}, 54));
    // The same long text goes to column 5, which is cut to 255 characters, and in quotes to column
    // 9, the memo, which must lose the quotes and nothing else.
    SetList("TRNS", ListLine("TRNS", {{2, "INVOICE"}, {5, huge}, {9, "\"" + huge + "\""}}, 32));
    ASSERT_EQ(Convert(), 0) << messages().join("\n").toStdString();
    const auto customers = Rows("XA_CUST");
    ASSERT_EQ(customers.size(), 2u); // the long line is one record, not several
    EXPECT_EQ(customers[0].value("CustName").toString(), QString::fromUtf8("M\xc3\xbcller")); // cp1252
    EXPECT_EQ(customers[0].value("RefNum").toString(), QString::fromUtf8("Caf\xc3\xa9"));     // UTF-8
    EXPECT_EQ(customers[0].value("CustCoName").toString(), QString(255, 'x'));
    const auto transactions = Rows("XA_TRNS");
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0].value("TrnsName").toString().size(), 255);
    EXPECT_EQ(transactions[0].value("MemoFld").toString(), QString(huge)); // the memo keeps all
}

// Lists the symbols that the shared library defines for others. A helper that becomes visible by
// accident changes this list and fails the test, as does a renamed export.
TEST_F(XamdbTest, OnlyTheThreeFunctionsAreExported) {
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", XAMDB_LIBRARY});
    // Also fails when nm cannot be started, so a machine without that tool does not pass
    // unnoticed.
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList names;
    // A line of nm output ends with the symbol name, after its address and type, so the part after
    // the last blank is taken.
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        names << line.section(' ', -1);
    names.sort();
    EXPECT_EQ(names, QStringList({"LoadXawData", "UnloadXawData", "XamdbSetMessageHandler"}));
}

} // namespace
} // namespace xamdbtest
