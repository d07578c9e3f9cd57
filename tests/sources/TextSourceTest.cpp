// Delimited text files: values, names, types and encodings as the import windows read them.
#include "tests/sources/SourcesFixture.h"
#include <QFile>
#include <QStringEncoder>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sourcestest {
namespace {

using sources::TableData;

// One delimited file and the table it must give. Each header entry is a field's name and type
// joined by a colon, as in "Name:Text"; each row is its cells joined by "|", with "~" for a Null
// cell, so "1|~|~" is a 1 followed by two Nulls.
struct TextCase {
    const char* what;
    QByteArray content;
    QStringList header;
    QStringList rows;
};

TEST_F(SourcesTest, DelimitedTextReadsNamesValuesAndTypes) {
    // Types widen from Long to Double to Text. In the widening case B holds 1, 1.5 and
    // 99999999999, which all fit a Double, while the x in C turns its 5 and 6 into text as well.
    // In the case of many digits, 922337203685477.5807 has 19 significant digits and stays text,
    // but 0.00000000000000123456789012345000 has only 15, since zeros at either end do not count,
    // and becomes a Double.
    const TextCase cases[] = {
        {"quotes, doubled quotes, commas and line breaks inside quotes",
         "Name,Note\r\n\"Smith, J\",\"said \"\"hi\"\"\"\r\n\"Two\r\nlines\",x\r\n",
         {"Name:Text", "Note:Text"},
         {"Smith, J|said \"hi\"", "Two\r\nlines|x"}},
        {"empty and quoted empty cells are Null; short rows are padded",
         "A,B,C\n1,,\"\"\n2\n",
         {"A:Long", "B:Text", "C:Text"},
         {"1|~|~", "2|~|~"}},
        {"empty cells and short rows in typed columns are Null",
         "N,D,When,T\n1,2.5,01/02/2004,a\n,,,b\n3\n",
         {"N:Long", "D:Double", "When:Date", "T:Text"},
         {"1|2.5|01/02/2004|a", "~|~|~|b", "3|~|~|~"}},
        {"missing names take F and the position; wider rows add fields",
         "A,,C\n1,2,3,4\n",
         {"A:Long", "F2:Long", "C:Long", "F4:Long"},
         {"1|2|3|4"}},
        {"an empty first line gives every field a made-up name",
         "\nInvoice,Amount\n7,2.5\n",
         {"F1:Text", "F2:Text"},
         {"Invoice|Amount", "7|2.5"}},
        {"types: whole numbers, decimals, dates, text; a leading zero keeps a code as text",
         "N,D,When,T,Code\n1,2.5,01/02/2004,abc,007\n-3,.5,2004-02-03,1,12\n",
         {"N:Long", "D:Double", "When:Date", "T:Text", "Code:Text"},
         {"1|2.5|01/02/2004|abc|007", "-3|0.5|03/02/2004|1|12"}},
        {"a later value that does not fit widens the type and nothing is lost",
         "A,B,C\n1,1,5\n2,1.5,x\n3,99999999999,6\n",
         {"A:Long", "B:Double", "C:Text"},
         {"1|1|5", "2|1.5|x", "3|99999999999|6"}},
        {"a decimal of more digits than a double keeps is text, whole",
         "A,B\n922337203685477.5807,1.5\n1,0.00000000000000123456789012345000\n",
         {"A:Text", "B:Double"},
         {"922337203685477.5807|1.5", "1|1.23456789012345E-15"}},
        {"blank lines are skipped; spaces around unquoted values go",
         "A,B\n\n  x , y \n\r\n\" q \",z\n",
         {"A:Text", "B:Text"},
         {"x|y", " q |z"}},
        {"brackets, semicolons and quotes in names and values are kept",
         "\"[Name]\";x,\"a\"\"b\"\nDROP TABLE x;,]\n",
         {"[Name];x:Text", "a\"b:Text"},
         {"DROP TABLE x;|]"}},
        {"UTF-8, with its byte-order mark dropped",
         "\xEF\xBB\xBFName\nM\xC3\xBCller\n",
         {"Name:Text"},
         {"Müller"}},
        {"blanks around unquoted values go: tabs and the like too",
         "A,B\n\t1\t, x\x0b\n",
         {"A:Long", "B:Text"},
         {"1|x"}},
        {"a file with other than ASCII is read the same: quotes, blanks, numbers and dates",
         "Name,N,When\n\"R\xC3\xA9, \"\"x\"\"\",\t7 ,01/02/2004\n Zo\xC3\xAB\xC2\xA0,2.5,\n",
         {"Name:Text", "N:Double", "When:Date"},
         {"R\u00e9, \"x\"|7|01/02/2004", "Zo\u00eb|2.5|~"}},
        {"not UTF-8: the Western Windows code page", "Name\nM\xFCller \x80\n", {"Name:Text"}, {"Müller €"}},
        {"an empty file is an empty table", "", {}, {}},
        {"names only", "A,B\r\n", {"A:Text", "B:Text"}, {}},
    };
    // Every pass writes over the same t.csv and opens it anew, so a read that held on to the
    // previous file's content would fail the next case.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        write("t.csv", c.content);
        // The table name is the file name with "#" in place of the dot before the extension, so
        // "t#csv" opens t.csv.
        const TableData t = read(folder(), "t#csv", "Text;");
        EXPECT_EQ(Header(t), c.header);
        EXPECT_EQ(Rows(t), c.rows);
    }
}

// Windows' editors save "Unicode" as UTF-16 with a byte-order mark; such a file reads as its UTF-8 twin.
TEST_F(SourcesTest, UnicodeTextWithItsMarkReadsAsUtf8Does) {
    // The text has one letter that takes two bytes in UTF-8 and one sign that takes three, and a
    // column of whole numbers, so both the decoding and the finding of types are put to the test.
    const QString text = QString::fromUtf8("Name,N\r\nZo\xC3\xAB \xE2\x82\xAC,7\r\n");
    // QStringEncoder writes the byte-order mark only when it is told to, so the same text can be
    // made with its mark or, for the refused case below, without it.
    const auto encoded = [&](QStringConverter::Encoding e, bool mark = true) {
        QStringEncoder encoder(e, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        return QByteArray(encoder(text));
    };
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"UTF-16, little-endian", encoded(QStringConverter::Utf16LE)},
        {"UTF-16, big-endian", encoded(QStringConverter::Utf16BE)},
        {"UTF-32, little-endian", encoded(QStringConverter::Utf32LE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("t.csv", c.content);
        const TableData t = read(folder(), "t#csv", "Text;");
        // N must still be a Long: the types are found in the decoded characters, not in the bytes
        // of the file, where each digit has zero bytes beside it.
        EXPECT_EQ(Header(t), (QStringList{"Name:Text", "N:Long"}));
        EXPECT_EQ(Rows(t), QStringList{QString::fromUtf8("Zo\xC3\xAB \xE2\x82\xAC|7")});
    }

    // Without its mark the encoding is named rather than the file called binary; a mark before bytes
    // that are not UTF-16 is damage.
    const struct {
        const char* what;
        QByteArray content;
        // Both refusals carry the same error number, so only this part of the message tells a
        // missing mark from damaged text. The damaged case adds one byte to a text of two-byte
        // units, which leaves an odd count and half a unit at the end.
        const char* inText;
    } refused[] = {
        {"no mark", encoded(QStringConverter::Utf16LE, false), "is UTF-16 text without a byte-order mark"},
        {"half a character at the end", encoded(QStringConverter::Utf16LE) + 'x', "is damaged UTF-16LE text"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        write("t.csv", c.content);
        const auto [number, message] = failure([&] { read(folder(), "t#csv", "Text;"); });
        EXPECT_EQ(number, 3274);
        EXPECT_TRUE(message.contains(c.inText)) << message.toStdString();
    }
}

// The number sorts the failures: 3024 for a missing file, 3044 for a missing folder, 3078 for a
// table name that cannot be used, 3170 for a kind without a reader, and 3274 for a file that is
// there but cannot be read as a table.
TEST_F(SourcesTest, BadSourcesRaiseClearErrors) {
    write("open.csv", "A\n\"never closed\n");
    // The length 5 has to be given because the content holds a zero byte; without it QByteArray
    // would stop there and write only "A" and the line break, a good text file.
    write("binary.txt", QByteArray("A\n\0\1\2", 5));
    write("ok.csv", "A\n1\n");
    // write() gives back the path of the file it made, and resize() then stretches that file to
    // one byte over 2^30.
    QFile huge(write("huge.csv", "A\n"));
    ASSERT_TRUE(huge.resize((qint64(1) << 30) + 1)); // sparse: nothing is written
    // 256 commas part 257 cells. The first line names only one field, but a wider row adds fields,
    // so this single row asks for a table of 257 while the thousand rows after it have one cell
    // each.
    write("wide.csv", "A\n" + QByteArray(256, ',') + "y" + QByteArray("\nx\n").repeated(1000));
    const struct {
        const char* what;
        QString database, table, connect;
        int number;
        QString inText;
    } cases[] = {
        {"unclosed quote", folder(), "open#csv", "Text;", 3274, "open.csv"},
        {"binary file as text", folder(), "binary#txt", "Text;", 3274, "binary.txt"},
        {"missing file", folder(), "gone#csv", "Text;", 3024, "gone.csv"},
        {"missing folder", folder() + "nowhere/", "ok#csv", "Text;", 3044, "nowhere"},
        {"a table outside the folder", folder(), "../src/ok#csv", "Text;", 3078, ""},
        {"no table", folder(), "", "Text;", 3078, ""},
        {"no reader for the kind", folder(), "ok#csv", "Quattro Pro;", 3170, ""},
        {"larger than any source", folder(), "huge#csv", "Text;", 3274, "huge.csv"},
        {"more fields than a table holds", folder(), "wide#csv", "Text;", 3274, "wide.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // failure() runs the call and hands back the number and text of the error it raised, so
        // one loop can check every kind of bad source.
        const auto [number, text] = failure([&] { read(c.database, c.table, c.connect); });
        EXPECT_EQ(number, c.number);
        EXPECT_TRUE(text.contains(c.inText)) << text.toStdString();
    }
}

// A file of `rows` invoices, the invoice number quoted around a comma.
QByteArray Invoices(int rows) {
    QByteArray text = "Company,Invoice,Amount,Due\r\n";
    // The longest row with a six-digit invoice number takes 45 bytes, so 48 a row is room enough
    // for the text to be built without growing again.
    text.reserve(qsizetype(rows) * 48);
    // Row 1000 reads: Company 3,"INV, 1000",0.25,21/02/2004. The day is 1 plus a remainder of 28,
    // so it stays within 1 to 28 and is a real date in February for every row; one bad date would
    // turn the Due column into text.
    for (int i = 1; i <= rows; ++i)
        text += "Company " + QByteArray::number(i % 997) + ",\"INV, " + QByteArray::number(i) + "\"," +
                QByteArray::number(i % 1000) + ".25," + QByteArray::number(1 + i % 28) + "/02/2004\r\n";
    return text;
}

#ifdef __GLIBC__
// The heap this process holds, in bytes.
long long HeapInUse() {
    // uordblks counts the blocks in use within the heap and hblkhd the large blocks that malloc
    // maps on their own. Both are needed: a buffer as large as the whole file would be mapped and
    // would not show in the first.
    const struct mallinfo2 m = mallinfo2();
    // The sum is made signed so that the difference of two readings may fall below zero when
    // memory was given back in between.
    return static_cast<long long>(m.uordblks + m.hblkhd);
}
#endif

// A table of delimited text holds none of the file's text: the rows are read again from the file a
// block at a time, wherever they are asked for, so that a large file costs no more than a small one.
TEST_F(SourcesTest, ALargeTextFileIsReadWhereItIsAskedForNotKeptWhole) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the heap in use is known only to the GNU C library";
#else
    constexpr int rows = 300000;
    qsizetype size = 0;
    {
        // The text lives only in this block and is freed before the heap is first measured. Freed
        // later, it would lower the second reading and hide a table that keeps the file.
        const QByteArray text = Invoices(rows);
        size = text.size();
        write("big.csv", text);
    }
    // Taken after the file is written and just before it is opened, so the difference is what
    // opening and reading the table added.
    const long long before = HeapInUse();
    const sources::TableData t = read(folder(), "big#csv", "Text;");
    ASSERT_EQ(t.RowCount(), size_t(rows));
    EXPECT_EQ(Header(t), (QStringList{"Company:Text", "Invoice:Text", "Amount:Double", "Due:Date"}));
    // The last row, the first, then back and forth in the middle.
    for (const int row : {rows - 1, 0, rows / 2, rows / 2 - 1, rows / 2 + 1}) {
        SCOPED_TRACE(row);
        // Rows count from 0 and invoices from 1, so row 299999 holds "INV, 300000". The comma in
        // the value also shows that a block read from the middle of the file starts at a true row
        // and keeps quoted cells whole.
        EXPECT_EQ(t.At(size_t(row), 1).toString(), QStringLiteral("INV, %1").arg(row + 1));
        // Row 299999 gives 300000 % 1000 + 0.25 = 0.25, and row 150000 gives 1.25.
        EXPECT_DOUBLE_EQ(t.At(size_t(row), 2).toDouble(), (row + 1) % 1000 + 0.25);
    }
    // The table is still open here, so whatever it holds is counted. An eighth of the file leaves
    // room for a block of rows and for finding where rows start, but not for the text itself.
    EXPECT_LT(HeapInUse() - before, size / 8)
        << "the table holds " << (HeapInUse() - before) << " bytes of a file of " << size;
#endif
}

// The rows are read from the file as they are asked for: a file rewritten since its table was opened
// is refused, never read as though it were the table that was opened.
TEST_F(SourcesTest, ATextFileChangedSinceItWasOpenedIsRefused) {
    write("c.csv", Invoices(5000));
    const sources::TableData t = read(folder(), "c#csv", "Text;");
    EXPECT_EQ(t.At(0, 1).toString(), "INV, 1");
    write("c.csv", Invoices(4000));
    // Row 4500 is within the 5000 rows the table was opened with but beyond the 4000 now in the
    // file. The error has to name the file and carry 3274, so it speaks of the changed file and
    // not of a bad row.
    const auto [number, message] = failure([&] { t.At(4500, 1); });
    EXPECT_EQ(number, 3274);
    EXPECT_TRUE(message.contains("c.csv")) << message.toStdString();
    // Opened again, it is the new file.
    EXPECT_EQ(read(folder(), "c#csv", "Text;").RowCount(), 4000u);
}

TEST_F(SourcesTest, FolderTablesAreNamedAfterTheirFiles) {
    // Only the last dot turns into "#", any folder is dropped and the case is kept:
    // "/x/my.list.csv" gives "my.list#csv".
    EXPECT_EQ(sources::TableNameOfFile("clients.db"), "clients#db");
    EXPECT_EQ(sources::TableNameOfFile("/x/my.list.csv"), "my.list#csv");
    EXPECT_EQ(sources::TableNameOfFile("Template.Dat"), "Template#Dat");
    write("Mixed.CSV", "A\n1\n");
    write("other.txt", "B\n2\n");
    write("skip.bin", "x");
    // Found without regard to case, as the table names of the old driver were.
    EXPECT_EQ(Rows(read(folder(), "mixed#csv", "Text;")), QStringList{"1"});
    // The list gives names in the case they have on disk and leaves out skip.bin, whose extension
    // is not one of delimited text.
    QStringList names = sources::OpenDatabase(folder(), "Text;")->TableNames();
    // Sorted here so that the check does not hang on the order in which the folder is listed.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Mixed#CSV", "other#txt"}));
    // A backslash folder as the old paths wrote them.
    QString windowsStyle = folder();
    windowsStyle.replace('/', '\\');
    EXPECT_EQ(Rows(read(windowsStyle, "other#txt", "Text;")), QStringList{"2"});
}

TEST_F(SourcesTest, ConnectTextsChooseTheReader) {
    using sources::Kind;
    // The kind is chosen by the leading word without regard to case; a version after it, as in
    // "FoxPro 2.6;", or options after the semicolon, as in "Text;HDR=NO;", change nothing.
    const std::pair<QString, Kind> cases[] = {
        {"Text;", Kind::Text},       {"Access", Kind::Access},     {"", Kind::Access},
        {"dBASE III;", Kind::DBase}, {"dbase;", Kind::DBase},      {"FoxPro 2.6;", Kind::FoxPro},
        {"Excel 8.0;", Kind::Excel}, {"Lotus WK1;", Kind::Lotus},  {"Paradox 4.x;", Kind::Paradox},
        {"ODBC;DSN=x;", Kind::Odbc}, {"Text;HDR=NO;", Kind::Text},
    };
    for (const auto& [connect, kind] : cases) {
        SCOPED_TRACE(connect.toStdString());
        EXPECT_EQ(sources::KindOfConnect(connect), kind);
    }
    EXPECT_EQ(failure([] { sources::KindOfConnect("Quattro;"); }).first, 3170);
    // Every kind with a reader has a data-source name that holds its word exactly.
    for (const char* word : {"Text", "Access", "dBASE", "Excel", "FoxPro", "Lotus", "Paradox"}) {
        SCOPED_TRACE(word);
        const QStringList names = sources::BuiltInDataSources();
        EXPECT_TRUE(
            std::any_of(names.begin(), names.end(), [&](const QString& n) { return n.contains(word); }));
    }
}

TEST_F(SourcesTest, RecordsetMovesCountsAndClones) {
    write("r.csv", "A\n1\n2\n3\n4\n");
    auto rs = sources::OpenRecordset(folder(), "r#csv", "Text;");
    EXPECT_EQ(rs->RecordCount(), 4);
    // Field names are found without regard to case: the file calls this one "A".
    EXPECT_EQ(rs->Field("a").toLong(), 1);
    // The position is the row counted from 1 over the number of rows: 1 of 4 is 25, and 4 of 4 is
    // 100.
    EXPECT_DOUBLE_EQ(rs->PercentPosition(), 25);
    rs->MoveNext();
    auto clone = rs->Clone();
    EXPECT_EQ(clone->Field(0).toLong(), 1); // a clone starts on the first row
    clone->MoveLast();
    EXPECT_EQ(rs->Field(0).toLong(), 2); // and moves on its own
    EXPECT_DOUBLE_EQ(clone->PercentPosition(), 100);
    // One step past the last row is allowed and sets the end state. In that state reading a field
    // or stepping further raises 3021, while MovePrevious leads back to the last row.
    clone->MoveNext();
    EXPECT_TRUE(clone->EOF_());
    EXPECT_EQ(failure([&] { clone->Field(0); }).first, 3021);
    EXPECT_EQ(failure([&] { clone->MoveNext(); }).first, 3021);
    // rs still stands on a row here, so 3265 speaks of the unknown field name and not of a missing
    // record.
    EXPECT_EQ(failure([&] { rs->Field("B"); }).first, 3265);
    clone->MovePrevious();
    EXPECT_EQ(clone->Field(0).toLong(), 4);

    // With names but no rows both ends are true at once, the percent is 0 rather than a division
    // by zero, and even MoveFirst raises 3021.
    write("empty.csv", "A\n");
    auto empty = sources::OpenRecordset(folder(), "empty#csv", "Text;");
    EXPECT_TRUE(empty->EOF_());
    EXPECT_TRUE(empty->BOF());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(empty->PercentPosition(), 0);
    EXPECT_EQ(failure([&] { empty->MoveFirst(); }).first, 3021);
}

} // namespace
} // namespace sourcestest
