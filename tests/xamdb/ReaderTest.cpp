// The list readers, the export script and the INI rules, without the outside programs.
#include "tests/support/TestEnv.h"
#include "xamdb/ListReader.h"
#include "xamdb/Profile.h"
#include "xamdb/TLException.h"
#include "xamdb/XamdbApp.h"
#include <QDir>
#include <QFile>
#include <sstream>

// The entry point that libFuzzer calls, declared here so that a test can run stored inputs through
// it. It needs C linkage to match the name under which it is defined.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using namespace xamdb;

// Records as "Field=value|Field=value" lines.
QStringList Read(const std::function<void(LineSource&, const Sink&)>& read, const std::string& bytes) {
    // Runs one reader over bytes in memory and turns what it hands to the sink into text. A column
    // without a value has no entry in the record, so it is missing from the line: a class line
    // with just Hidden filled gives Hidden=N.
    std::istringstream in(bytes);
    LineSource lines(in, QStringLiteral("Failed to read the Test export file."));
    QStringList out;
    read(lines, [&](const Record& record) {
        QStringList fields;
        for (const auto& [field, value] : record)
            fields << field + "=" + value;
        out << fields.join('|');
    });
    return out;
}

// Fits a plain layout to the form that Read and Check expect. The result holds a reference to the
// layout, so it must not be kept longer than the layout lives; here it is used up within the same
// statement.
auto Plain(const Layout& layout) {
    return [&layout](LineSource& l, const Sink& s) { ReadPlainList(l, layout, s); };
}

struct Case {
    const char* name;
    std::string bytes;
    QStringList records;
};

// Compares the complete list of records, so a record too many fails just like a missing one.
void Check(const std::function<void(LineSource&, const Sink&)>& read, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(read, c.bytes), c.records);
    }
}

// The short layout takes columns 1, 2 and 4, and column 4 must be closed by a tab. In a last line
// without a line feed the final character is lost: after N and a tab the tab goes and no record is
// left, but with one more x the x goes, the tab stays and the record counts.
TEST(ListReader, PlainRules) {
    Check(
        Plain(layouts::ShortList()),
        {
            {"empty file", "", {}},
            {"header only", "!CLASS\tNAME\tREFNUM\n", {}},
            {"record", "CLASS\tRetail\t1\tx\tN\t\n", {"Name=Retail|RefNum=1|Hidden=N"}},
            {"any keyword, trailing columns ignored",
             "XYZ\tA\t1\t\tN\textra\t\n",
             {"Name=A|RefNum=1|Hidden=N"}},
            {"no tab after the last column", "CLASS\tA\t1\t\tN\n", {}},
            {"three columns", "CLASS\tA\t1\n", {}},
            {"empty columns stay Null", "CLASS\t\t\t\tN\t\n", {"Hidden=N"}},
            {"two header lines: the second is data", "!H1\n!H2\tB\t2\t\tY\t\n", {"Name=B|RefNum=2|Hidden=Y"}},
            {"quotes go from the name only",
             "CLASS\t\"Jr\" \"X\"\t\"1\"\t\tN\t\n",
             {"Name=Jr X|RefNum=\"1\"|Hidden=N"}},
            {"spaces stay", "CLASS\t 15 \t1\t\tN\t\n", {"Name= 15 |RefNum=1|Hidden=N"}},
            {"CR LF line ends",
             "CLASS\tA\t1\t\tN\t\r\nCLASS\tB\t2\t\tN\t\r\n",
             {"Name=A|RefNum=1|Hidden=N", "Name=B|RefNum=2|Hidden=N"}},
            {"last line without line feed: its last character is not examined", "CLASS\tA\t1\t\tN\t", {}},
            {"last line without line feed, one more character",
             "CLASS\tA\t1\t\tN\tx",
             {"Name=A|RefNum=1|Hidden=N"}},
            {"blank lines", "\n\n\t\t\n", {}},
        });
}

TEST(ListReader, AmountsLoseQuotesAndCommas) {
    // Column 5 turns from "1,234.50" into 1234.50. The name loses its quotes too, but its comma is
    // part of the text and stays.
    Check(Plain(layouts::Accounts()), {{"amount",
                                        "ACCNT\t\"A, B\"\t1\t\tBANK\t\"1,234.50\"\t\t\t\t\t\tN\t\n",
                                        {"Name=A, B|RefNum=1|AccntType=BANK|OBAmount=1234.50|Hidden=N"}}});
}

TEST(ListReader, LongValuesAreCutToTheFieldNotSplitIntoLines) {
    const std::string longName(5000, 'n');
    const QStringList records = Read(Plain(layouts::ShortList()), "CLASS\t" + longName + "\t1\t\tN\t\n");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0], "Name=" + QString(255, 'n') + "|RefNum=1|Hidden=N");
    // A surrogate pair at the cut is not split.
    const std::string emoji = std::string(254, 'a') + "\xF0\x9F\x98\x80" + "b";
    // The 254 letters and the two halves of the emoji make 256 UTF-16 units, so the limit of 255
    // falls between the halves. The emoji is dropped whole and 254 letters remain.
    const QStringList cut = Read(Plain(layouts::ShortList()), "CLASS\t" + emoji + "\t1\t\tN\t\n");
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0], "Name=" + QString(254, 'a') + "|RefNum=1|Hidden=N");
}

std::string Trns(const std::string& keyword, int last) {
    std::string line = keyword + "\t";
    for (int c = 1; c <= last; ++c)
        line += (c == 1 ? "99" : c == 2 ? keyword : "") + std::string("\t");
    return line + "\n";
}

TEST(ListReader, TransactionNumbers) {
    // Keeps the first two fields of each record, the number and the type, which is what the
    // numbering rules are about.
    const auto ids = [](const std::string& bytes) {
        QStringList out;
        for (const QString& record : Read(ReadTransactions, bytes))
            out << record.section('|', 0, 1);
        return out;
    };
    std::string ten;
    // Ten transactions take the number to two digits.
    for (int i = 0; i < 10; ++i)
        ten += Trns("TRNS", 32);
    EXPECT_EQ(ids(ten).last(), "TrnsID=10|TrnsType=TRNS");
    // Lines before the first TRNS get 0, because the count goes up at a TRNS line and not at
    // ENDTRNS.
    EXPECT_EQ(ids(Trns("SPL", 17) + "ENDTRNS\n" + Trns("TRNS", 32)),
              QStringList({"TrnsID=0|TrnsType=SPL", "TrnsID=0|TrnsType=ENDTRNS", "TrnsID=1|TrnsType=TRNS"}));
    // The short TRNS line gives no record but still raises the count, so the lines after it carry
    // 1.
    EXPECT_EQ(ids(Trns("TRNS", 31) + Trns("SPL", 17) + "ENDTRNS\n"),
              QStringList({"TrnsID=1|TrnsType=SPL", "TrnsID=1|TrnsType=ENDTRNS"}));
    // Keywords are exact, and a last line without a line feed is not read.
    EXPECT_TRUE(ids(Trns("trns", 32) + Trns("TRNS ", 32) + Trns("!TRNS", 32) + "ENDTRNS").isEmpty());
}

TEST(ListReader, GroupEntriesFollowTheThirdHeaderLine) {
    // A complete group line: columns 3 and 7 are empty and left out of the record, and g5 in
    // column 13 is closed by a tab.
    const std::string grp = "INVITEM\tKit\t1\t\tGROUP\tDesc\tY\t\t2\tg1\tg2\tg3\tg4\tg5\t\n";
    const QString grpRecord = "Identifier=GRP|ItemName=Kit|RefNum=1|ItemType=GROUP|GrpDesc=Desc|ToPrint=Y|"
                              "ItemQnty=2|GrpCustFld1=g1|GrpCustFld2=g2|GrpCustFld3=g3|GrpCustFld4=g4|"
                              "GrpCustFld5=g5";
    // Header lines are counted even when other lines stand between them, so group entries begin
    // after !C. Before that both the group lines and ENDGRP are passed over.
    Check(ReadGroupItems, {
                              {"before the third header", "!A\n" + grp + "!B\n" + grp + "ENDGRP\n", {}},
                              {"after it",
                               "!A\n" + grp + "!B\n!C\n" + grp + grp + "ENDGRP\n",
                               {grpRecord, grpRecord, "Identifier=ENDGRP"}},
                              {"the line after it may begin with !", "!A\n!B\n!C\n!D\n" + grp, {grpRecord}},
                              {"a short group line adds nothing", "!A\n!B\n!C\nINVITEM\tKit\t1\n", {}},
                              {"last line without line feed", "!A\n!B\n!C\nENDGRP", {}},
                          });
}

TEST(ListReader, NulBytesAreRefusedAndCp1252IsRead) {
    // The length is given because a plain C string would end at the first NUL, and the reader
    // would not see the byte it must refuse.
    EXPECT_THROW(Read(Plain(layouts::ShortList()), std::string("C\0L\0", 4)), CTLException);
    // In cp1252 the byte e9 is an accented e and 80 is the euro sign.
    EXPECT_EQ(Read(Plain(layouts::ShortList()), "CLASS\tCaf\xe9 \x80\t1\t\tN\t\n"),
              QStringList{QString::fromUtf8("Name=Caf\xc3\xa9 \xe2\x82\xac|RefNum=1|Hidden=N")});
}

TEST(ListReader, InputsTheFuzzerFoundStayHarmless) {
    // Goes through the folder at run time, hidden files included, so an input is added by putting
    // its file there. A crash ends the test program; the trace names the file for other failures.
    for (const QFileInfo& file : QDir(XAMDB_CRASHES).entryInfoList(QDir::Files | QDir::Hidden)) {
        SCOPED_TRACE(file.fileName().toStdString());
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
            0);
    }
}

// The script and list names used here are relative, so the tests work inside a scratch folder that
// is made the current one.
class ScriptTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        old_ = QDir::currentPath();
        QDir::setCurrent(scratch(""));
    }
    void TearDown() override {
        // Leaves the scratch folder before the base class cleans up, so that later tests do not
        // run in it.
        QDir::setCurrent(old_);
        TestEnv::TearDown();
    }
    // The file is closed when f goes out of scope, so the text is on disk when the caller has it
    // read.
    void Script(const QByteArray& text) {
        QFile f("script.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString old_;
};

TEST_F(ScriptTest, KeywordsFillTheirSlots) {
    CXamdbApp app;
    app.m_slots[VEND] = "stale.iif";
    // Of two CUST lines the later one counts, and the blank at its end is kept as part of the
    // name. A tab after ACCNT does not separate the keyword from a name, and EMP has no name, so
    // both slots stay empty. Unlike in the lists, a last line without a line feed is read whole.
    Script("cust lower.iif\nACCNT\taccnt.iif\nCUST first.iif\nCUST my list.iif \nEMP\n"
           "INVITEM a-name-longer-than-eighty-characters-which-an-old-fixed-buffer-would-have-cut.iif\n"
           "TRNS trns.iif");
    app.ReadExportScript();
    EXPECT_EQ(app.m_slots[CUST], "my list.iif ");
    EXPECT_EQ(app.m_slots[ACCNT], "");
    EXPECT_EQ(app.m_slots[EMP], "");
    EXPECT_EQ(app.m_slots[VEND], ""); // emptied before reading
    EXPECT_EQ(app.m_slots[INVITEM],
              "a-name-longer-than-eighty-characters-which-an-old-fixed-buffer-would-have-cut.iif");
    EXPECT_EQ(app.m_slots[TRNS], "trns.iif");
}

TEST_F(ScriptTest, DeletingListFilesEmptiesTheSlots) {
    CXamdbApp app;
    QFile("a.iif").open(QIODevice::WriteOnly);
    app.m_slots[CUST] = "a.iif";
    // No such file exists. The slot must be emptied all the same, so that a later call does not
    // use the name.
    app.m_slots[EMP] = "gone.iif";
    app.DeleteExportFiles();
    EXPECT_FALSE(QFile::exists("a.iif"));
    EXPECT_EQ(app.m_slots[CUST], "");
    EXPECT_EQ(app.m_slots[EMP], "");
}

TEST_F(ScriptTest, ProfileRules) {
    const QString ini = "test.ini";
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section and key differ in case from the names asked for below, and the key and its value
    // have blanks around them, which reading must drop.
    f.write("; comment\r\n[Prefs]\r\n newuser = Y \r\nLong=" + QByteArray(60, 'v') +
            "\r\n\r\n[Other]\r\nX=1\r\n");
    f.close();
    EXPECT_EQ(GetPrivateProfileString("PREFS", "NewUser", ini), "Y");
    // Of the 60 characters stored, 39 are returned.
    EXPECT_EQ(GetPrivateProfileString("prefs", "Long", ini), QString(39, 'v'));
    EXPECT_EQ(GetPrivateProfileString("PREFS", "Missing", ini), "");
    // The key X exists, but in the next section, so the search has to stop at the section's end.
    EXPECT_EQ(GetPrivateProfileString("PREFS", "X", ini), "");
    EXPECT_EQ(GetPrivateProfileString("PREFS", "NewUser", "nofile.ini"), "");

    // Writes an existing key, a new key and a new section in turn, so that the comparison at the
    // end covers the three together.
    ASSERT_TRUE(WritePrivateProfileString("PREFS", "NEWUSER", "N", ini));
    ASSERT_TRUE(WritePrivateProfileString("Prefs", "Added", "1", ini));
    ASSERT_TRUE(WritePrivateProfileString("New", "K", "v", ini));
    QFile r(ini);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    // The changed line keeps its text up to the equals sign, with the new value right behind it.
    // Added goes after the last filled line of its section, before the blank line, and the new
    // section goes to the end. The comment, the long value and the CR LF line ends must be
    // unchanged.
    EXPECT_EQ(r.readAll(), "; comment\r\n[Prefs]\r\n newuser =N\r\nLong=" + QByteArray(60, 'v') +
                               "\r\nAdded=1\r\n\r\n[Other]\r\nX=1\r\n[New]\r\nK=v\r\n");
}

} // namespace
