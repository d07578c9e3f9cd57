// Every kind of source the file dialog offers fills the grid page; a source that breaks before the
// import leaves the database as it was.
#include "tests/legacy/LegacyFixture.h"
#include <QProcess>
#include <shapefil.h>
extern "C" {
#include <paradox.h>
}

namespace {

// Company (text) and Amount (number), one row: Acme, 12.
QString DbfTable(const QString& path) {
    DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
    DBFAddField(h, "COMPANY", FTString, 20, 0);
    DBFAddField(h, "AMOUNT", FTDouble, 10, 2);
    // Writing to record 0 of an empty table creates that record.
    DBFWriteStringAttribute(h, 0, 0, "Acme");
    DBFWriteDoubleAttribute(h, 0, 1, 12);
    // Closing completes the file on disk, so it must happen before the wizard opens it.
    DBFClose(h);
    return path;
}

QString ParadoxTable(const QString& path) {
    pxdoc_t* doc = PX_new();
    // The field array and the names in it come from the document's own allocator, and nothing here
    // frees them.
    auto* fields =
        static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * 2, const_cast<char*>("fields")));
    fields[0] = {PX_strdup(doc, "Company"), pxfAlpha, 20, 0};
    fields[1] = {PX_strdup(doc, "Amount"), pxfNumber, 8, 0};
    PX_create_file(doc, fields, 2, QFile::encodeName(path).constData(), pxfFileTypNonIndexDB);
    // A record is the two fields end to end: 20 bytes of text and 8 of number make 28, and the
    // number starts at offset 20. The zero fill pads the text after Acme.
    std::vector<char> record(28, 0);
    char text[] = "Acme";
    PX_put_data_alpha(doc, record.data(), 20, text);
    PX_put_data_double(doc, record.data() + 20, 8, 12);
    PX_put_record(doc, record.data());
    PX_close(doc);
    PX_delete(doc);
    return path;
}

QString AccessTable(const QString& path) {
    auto database = db::DBEngine::CreateDatabase(path);
    database->Execute("CREATE TABLE Clients (Company TEXT(50), Amount CURRENCY)");
    database->Execute("INSERT INTO Clients VALUES ('Acme', 12)");
    database->Close();
    return path;
}

// Has a short Python script write the workbook with xlwt. Failures are noted with EXPECT, since
// ASSERT cannot be used in a function that returns a value.
QString ExcelTable(const QString& path) {
    QProcess p;
    p.start("/usr/bin/python3", {"-c", "import xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('Clients')\n"
                                       "s.write(0, 0, 'Company'); s.write(0, 1, 'Amount')\n"
                                       "s.write(1, 0, 'Acme'); s.write(1, 1, 12)\nb.save('" +
                                           path + "')\n"});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return path;
}

// Makes the same one-row table in each format, opens it under its filter entry and looks at the
// grid page. Nothing is imported.
TEST_F(LegacyTest, EveryKindOfSourceFillsTheGrid) {
    struct Case {
        const char* name;
        int filterEntry;
        // Called in the case's own turn, so a file is made just before it is opened.
        std::function<QString()> make;
    };
    const std::vector<Case> cases{
        {"text", 1, [&] { return write("clients.csv", "Company,Amount\r\nAcme,12\r\n"); }},
        {"all files", 20, [&] { return write("clients.tab", "Company,Amount\r\nAcme,12\r\n"); }},
        {"Access", 2, [&] { return AccessTable(scratch("book.mdb")); }},
        {"dBASE III", 3, [&] { return DbfTable(scratch("clients.dbf")); }},
        {"FoxPro 2.6", 12, [&] { return DbfTable(scratch("fox.dbf")); }},
        {"Excel 8.0", 9, [&] { return ExcelTable(scratch("book.xls")); }},
        {"Lotus WK1", 14,
         [&] {
             Wk1(scratch("sheet.wk1"));
             return scratch("sheet.wk1");
         }},
        {"Paradox 4.x", 18, [&] { return ParadoxTable(scratch("clients.db")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An Access database or a workbook holds no table named after the file: the user picks one.
        const bool picks = c.filterEntry == 2 || c.filterEntry == 9;
        frmImportOld& w = OpenSource(c.make(), false, c.filterEntry, picks ? "Clients" : "");
        ASSERT_EQ(w.WizardStep, 2);
        ASSERT_EQ(w.DBGrid1.ColumnCount(), 2);
        // dBASE tables carry their column names in capitals, so the comparison ignores case.
        EXPECT_EQ(w.DBGrid1.ColumnCaption(0).toUpper(), "COMPANY");
        ASSERT_EQ(w.DBGrid1.RowCount(), 1);
        w.DBGrid1.SetCol(0);
        w.DBGrid1.SetRow(0);
        EXPECT_EQ(w.DBGrid1.Text(), "Acme");
        // The check box belongs to text sources, here entries 1 and 20.
        EXPECT_EQ(w.Check1.Visible(), c.filterEntry == 1 || c.filterEntry == 20);
        // The wizard is now on its second page; unloading it lets the next case start from the
        // first.
        w.Unload();
    }
}

// The source is good while the wizard reads it and is damaged just before the import, so the
// failure comes at the last step. Debts, letters and contacts must then be as before, with no
// working tables left.
TEST_F(LegacyTest, ASourceThatBreaksBeforeTheImportChangesNothing) {
    struct Case {
        const char* name;
        QString file;
        int filterEntry;
        std::function<void(const QString&)> make;
        std::function<void(const QString&)> damage;
    };
    // Gives back a function that writes these bytes. It keeps its own copy, as it runs after this
    // call has ended, and cuts the path to a file name because write adds the scratch folder
    // itself.
    const auto csv = [&](const QByteArray& bytes) {
        return [this, bytes](const QString& path) { write(QFileInfo(path).fileName(), bytes); };
    };
    const std::vector<Case> cases{
        {"an unclosed quote", "debts.csv", 1, csv("Cust,Inv,Amount,Paid\r\nAcme,F-1,10,0\r\n"),
         csv("Cust,Inv,Amount,Paid\r\n\"Acme,F-1,10,0\r\n")},
        {"a truncated dBASE table", "debts.dbf", 3,
         [](const QString& path) {
             DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
             for (const char* f : {"CUST", "INV"})
                 DBFAddField(h, f, FTString, 20, 0);
             for (const char* f : {"AMOUNT", "PAID"})
                 DBFAddField(h, f, FTDouble, 10, 2);
             DBFWriteStringAttribute(h, 0, 0, "Acme");
             DBFWriteStringAttribute(h, 0, 1, "F-1");
             DBFWriteDoubleAttribute(h, 0, 2, 10);
             DBFWriteDoubleAttribute(h, 0, 3, 0);
             DBFClose(h);
         },
         [](const QString& path) {
             QFile f(path);
             // ReadWrite keeps the content on opening, so the resize really leaves the first half
             // of the table.
             f.open(QIODevice::ReadWrite);
             f.resize(f.size() / 2);
         }},
    };
    const QStringList debtsBefore = Rows("SELECT * FROM Debts ORDER BY ID");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scratch(c.file);
        c.make(path);
        frmImportOld& w = OpenSource(path, false, c.filterEntry);
        ASSERT_EQ(w.DBGrid1.ColumnCount(), 4);
        // Names are taken from the grid because the two sources spell them differently, Cust and
        // CUST.
        ToOptions(w, {{w.DBGrid1.ColumnCaption(0), "ContactID"},
                      {w.DBGrid1.ColumnCaption(1), "InvoiceNum"},
                      {w.DBGrid1.ColumnCaption(2), "DebtAmount"},
                      {w.DBGrid1.ColumnCaption(3), "PaidAmount"}});
        // Asks for the older debts to be removed first, the choice under which a failed import
        // could lose the most.
        w.Option6(2).SetValue(true);
        c.damage(path);
        script.expectMessage("Nothing was imported.");
        press(w.cmdNext0);
        EXPECT_TRUE(script.asked().back().text.contains(c.file));
        EXPECT_FALSE(ui::IsLoaded<frmImportOld>());
        EXPECT_EQ(Rows("SELECT * FROM Debts ORDER BY ID"), debtsBefore);
        EXPECT_EQ(Rows("SELECT DebtID FROM SentWhat"), QStringList({"10"}));
        EXPECT_EQ(Rows("SELECT count(*) FROM Contacts"), QStringList({"2"}));
        EXPECT_EQ(Rows("SELECT name FROM sqlite_master WHERE name IN ('Temp', 'Temp2')"), QStringList());
    }
}

} // namespace

namespace {

// A table that cannot be read brings one message naming the file. The wizard still moves to the
// grid page, which stays empty.
TEST_F(LegacyTest, AnUnreadableSourceIsReportedOnce) {
    const QString path = write("broken.dbf", QByteArray("\x03\x68\x01\x01", 4) + QByteArray(40, '\xff'));
    frmImportOld& w = ui::Get<frmImportOld>();
    // The steps of OpenSource are spelled out here because the message, too, must be queued before
    // the press.
    script.expectOpenFile(path, 3).expectMessage("broken.dbf");
    press(w.cmdNext0);
    EXPECT_EQ(w.WizardStep, 2);
    EXPECT_EQ(w.DBGrid1.RowCount(), 0);
    EXPECT_EQ(w.UpDown1.Max(), 0);
}

// A column without a name is called F and its position, so the second becomes F2. A repeated name
// gets a number added, so the third becomes Name2 and can be told from the first when fields are
// matched.
TEST_F(LegacyTest, ColumnsWithoutNamesOrWithRepeatedNamesAreNamedApart) {
    frmImportOld& w = OpenSource(write("names.csv", "Name,,Name\r\na,b,c\r\n"));
    ASSERT_EQ(w.DBGrid1.ColumnCount(), 3);
    QStringList captions;
    for (int i = 0; i < 3; ++i)
        captions << w.DBGrid1.ColumnCaption(i);
    EXPECT_EQ(captions, QStringList({"Name", "F2", "Name2"}));
}

} // namespace
