// Worksheets: Excel workbooks (written with python3-xlwt) and Lotus WK1 files (written by the tests).
#include "tests/sources/SourcesFixture.h"
#include "tests/sources/Wk1Writer.h"
#include <QFile>
#include <QProcess>

namespace sourcestest {
namespace {

class SheetSourceTest : public SourcesTest {
protected:
    // Runs a Python script that saves the workbook into the test's folder, which is its working
    // directory. The name is pasted between single quotes, so it must not contain one. A failed
    // assertion leaves only this helper, not the test that called it.
    void writeWorkbook(const QString& name) {
        QProcess p;
        p.setWorkingDirectory(folder());
        p.start(
            "/usr/bin/python3",
            {"-c", "import xlwt, datetime\n"
                   "b = xlwt.Workbook()\n"
                   "s = b.add_sheet('Clients')\n"
                   "for c, v in enumerate(['CompanyName', 'Amount', '', 'Due', 'Mixed']): s.write(0, c, v)\n"
                   "s.write(1, 0, 'Acme; [x] \"q\"'); s.write(1, 1, 12.5); s.write(1, 2, 3)\n"
                   "s.write(1, 3, datetime.date(2004, 6, 1), xlwt.easyxf(num_format_str='dd/mm/yyyy'))\n"
                   "s.write(1, 4, 7)\n"
                   "s.write(3, 0, 'Zed'); s.write(3, 1, 2); s.write(3, 4, 'seven')\n"
                   "b.add_sheet('Empty')\n"
                   "b.add_sheet('Notes').write(0, 0, 'x')\n"
                   "b.save('" +
                       name + "')\n"});
        ASSERT_TRUE(p.waitForFinished(30000));
        // A script that fails, for instance because xlwt is not installed, still finishes; its
        // exit code and error output show it.
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

// The first row gives the field names, and a column without a heading is named by its position,
// F3. Types follow the cells: 12.5 and 2 make a Double, a lone 3 a Long, and 7 beside "seven"
// makes Text. The sheet's blank third row yields no record.
TEST_F(SheetSourceTest, ExcelSheetsAreTablesInWorkbookOrder) {
    writeWorkbook("book.xls");
    const QString path = folder() + "book.xls";
    EXPECT_EQ(sources::OpenDatabase(path, "Excel 8.0;")->TableNames(),
              (QStringList{"Clients", "Empty", "Notes"}));
    // The name with a trailing "$" means the sheet Clients.
    const sources::TableData t = read(path, "Clients$", "Excel;");
    EXPECT_EQ(Header(t),
              (QStringList{"CompanyName:Text", "Amount:Double", "F3:Long", "Due:Date", "Mixed:Text"}));
    EXPECT_EQ(Rows(t), (QStringList{"Acme; [x] \"q\"|12.5|3|01/06/2004|7", "Zed|2|~|~|seven"}));
    // A sheet without cells is still a table, but one without fields; its name is matched whatever
    // its case.
    EXPECT_TRUE(read(path, "empty", "Excel;").fields.empty());
    // Opened without a connect text, as the table picker opens every database file.
    EXPECT_EQ(sources::OpenDatabase(path, "")->TableNames().size(), 3);
    EXPECT_EQ(failure([&] { read(path, "Missing", "Excel;"); }).first, 3078);
}

TEST_F(SheetSourceTest, LotusWk1CellsBecomeATable) {
    // 38139 is the serial number of 1 June 2004, and the format 0x72 is what makes it a date. Row
    // 2 leaves out its Due cell, which must read as Null.
    write("sheet.wk1", Wk1Writer()
                           .label(0, 0, "Name")
                           .label(0, 1, "Amount")
                           .label(0, 2, "Due")
                           .label(0, 3, "Note")
                           .label(1, 0, "Acme; [x]")
                           .number(1, 1, 12.5)
                           .number(1, 2, 38139, 0x72)
                           .number(1, 3, 38139, 0x72) // a date among text: written as the user's dates are
                           .label(2, 0, "\x84rger")   // DOS code page
                           .integer(2, 1, 3)
                           .label(2, 3, "none")
                           .finish());
    const sources::TableData t = read(folder(), "sheet#wk1", "Lotus WK1;");
    EXPECT_EQ(Header(t), (QStringList{"Name:Text", "Amount:Double", "Due:Date", "Note:Text"}));
    EXPECT_EQ(Rows(t), (QStringList{"Acme; [x]|12.5|01/06/2004|01/06/2004", "ärger|3|~|none"}));
}

TEST_F(SheetSourceTest, DamagedOrForeignWorksheetsAreRefused) {
    const QByteArray wk1 = Wk1Writer().label(0, 0, "A").number(1, 0, 1).finish();
    QByteArray badCell = Wk1Writer().label(0, 0, "A").finish();
    // The sum 4 + 2 + 4 steps over the first record's head and body and then the label's own head;
    // the last term picks a byte within the label's body.
    badCell[4 + 2 + 4 + 3] = char(0xFF); // the label's row becomes 0xFF00: outside the sheet
    badCell[4 + 2 + 4 + 4] = char(0xFF);
    // Cutting 4 bytes takes off exactly the end record; cutting 6 also takes 2 bytes from the
    // number cell before it. The newer workbook is only a ZIP signature with filler, and the last
    // case has a true compound file signature with nothing valid behind it.
    const struct {
        const char* what;
        const char* file;
        QByteArray content;
    } cases[] = {
        {"empty worksheet", "a.wk1", ""},
        {"text as a worksheet", "a.wk1", "Name,Amount\n"},
        {"cut inside a record", "a.wk1", wk1.left(wk1.size() - 6)},
        {"without its end record", "a.wk1", wk1.left(wk1.size() - 4)},
        {"a later Lotus version", "a.wk1", Wk1Writer(0x1000).finish()},
        {"a cell outside the sheet", "a.wk1", badCell},
        {"empty workbook", "a.xls", ""},
        {"text as a workbook", "a.xls", "Name,Amount\n"},
        {"a newer workbook", "a.xls", QByteArray("PK\3\4") + QByteArray(600, 'x')},
        {"compound signature on garbage", "a.xls",
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(2000, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(c.file, c.content);
        // A workbook is itself the database and its sheets are the tables, while a worksheet file
        // is a table in its folder, so the two are opened differently.
        const bool excel = QString(c.file).endsWith("xls");
        const auto [number, text] =
            failure([&] { excel ? read(path, "Sheet1", "Excel;") : read(folder(), "a#wk1", "Lotus;"); });
        EXPECT_EQ(number, 3274);
        // The error must name the file itself, also where it was asked for as "a#wk1".
        EXPECT_TRUE(text.contains(c.file)) << text.toStdString();
    }
}

} // namespace
} // namespace sourcestest
