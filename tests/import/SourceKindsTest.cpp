// Every kind of source binds and imports a small table; damaged, empty, wrong-kind and hostile files
// give a clear message and leave the user database as it was.
#include "import/frmMultiClients.h"
#include "tests/import/ImportFixture.h"
#include "tests/sources/JetWriter.h"
#include "tests/sources/Wk1Writer.h"
#include <QDir>
#include <QProcess>
#include <shapefil.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
extern "C" {
#include <paradox.h>
}

namespace importtest {
namespace {

using sourcestest::JetWriter;

// Writes a table of the columns Company and Invoice with one row, in the form of one kind of source.
struct Kind {
    // Also goes into the test row: the company is "K " and this name, the invoice "I-" and its
    // first three letters.
    const char* name;
    const char* file;
    // The entry of the file dialog the file is opened under; it decides how the file is read, so
    // one .dbf writer can serve two kinds.
    int filter;
    QStringList columns; // the names the source gives the two columns
    // Takes the values as bytes. The workbook and both mdb writers decode them as UTF-8, the
    // others store them unchanged.
    std::function<void(const QString& path, const QByteArray& company, const QByteArray& invoice)> write;
    // True for the kinds whose file holds several tables, where the picker opens and must be
    // answered. A file that is one table leaves it false.
    bool picksTable = false;
};

// Serves both the dBASE and the FoxPro entry. The column names are in capitals here, which is why
// those kinds expect COMPANY and INVOICE. Values must fit the widths of 20 and 10 characters.
void WriteDbf(const QString& path, const QByteArray& company, const QByteArray& invoice) {
    DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
    DBFAddField(h, "COMPANY", FTString, 20, 0);
    DBFAddField(h, "INVOICE", FTString, 10, 0);
    // Writing to record 0 of an empty table adds that record; the second call fills the other
    // field of the same record.
    DBFWriteStringAttribute(h, 0, 0, company.constData());
    DBFWriteStringAttribute(h, 0, 1, invoice.constData());
    // Closing writes the pending record and the final header, so the file is complete only after
    // this.
    DBFClose(h);
}

void WriteParadox(const QString& path, const QByteArray& company, const QByteArray& invoice) {
    pxdoc_t* doc = PX_new();
    // The library takes over this array and the two names and frees them with the document, so
    // they must come from the document's own allocator and not from new or a literal.
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * 2, "fields"));
    fields[0] = {PX_strdup(doc, "Company"), pxfAlpha, 20, 0};
    fields[1] = {PX_strdup(doc, "Invoice"), pxfAlpha, 10, 0};
    // An ASSERT macro returns from the function without a value, so the writers that use one must
    // return void.
    ASSERT_GE(PX_create_file(doc, fields, 2, QFile::encodeName(path).constData(), pxfFileTypNonIndexDB), 0);
    // One record is the two fields side by side: 20 bytes of company and 10 of invoice, 30 in all.
    // The invoice therefore starts at offset 20, and a change of a field width must change both
    // numbers.
    std::vector<char> record(30, 0);
    // The put call wants writable characters, so it gets copies and not the caller's constant
    // bytes.
    QByteArray c = company, i = invoice;
    PX_put_data_alpha(doc, record.data(), 20, c.data());
    PX_put_data_alpha(doc, record.data() + 20, 10, i.data());
    PX_put_record(doc, record.data());
    // The file is closed before the document is deleted, because the document owns everything the
    // close still needs.
    PX_close(doc);
    PX_delete(doc);
}

// Runs a Python script that writes a workbook with xlwt, with its arguments.
void RunPython(const char* script, const QStringList& arguments) {
    // With -c, sys.argv[0] is "-c" itself, so the first of the arguments is sys.argv[1] in the
    // script.
    QProcess p;
    p.start("/usr/bin/python3", QStringList{"-c", script} + arguments);
    // Gives the script 30 seconds. A failure here ends only this helper, and the error text of
    // Python is added to the report when the exit code is not zero.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// The values travel as arguments and are not pasted into the script, so quotes in them need no
// escaping. The Notes sheet comes first, so a test that took the first entry and did not pick
// Clients would bind the wrong sheet.
void WriteWorkbook(const QString& path, const QByteArray& company, const QByteArray& invoice) {
    RunPython("import sys, xlwt\nb = xlwt.Workbook()\nb.add_sheet('Notes')\n"
              "s = b.add_sheet('Clients')\ns.write(0, 0, 'Company'); s.write(0, 1, 'Invoice')\n"
              "s.write(1, 0, sys.argv[1]); s.write(1, 1, sys.argv[2])\nb.save(sys.argv[3])\n",
              {QString::fromUtf8(company), QString::fromUtf8(invoice), path});
}

// Builds the file with the program's own database engine. The empty Notes table gives the picker a
// second table to tell Clients from.
void WriteOwnMdb(const QString& path, const QByteArray& company, const QByteArray& invoice) {
    auto database = db::DBEngine::CreateDatabase(path);
    database->Execute("CREATE TABLE Notes (x TEXT)");
    database->Execute("CREATE TABLE Clients (Company TEXT(50), Invoice TEXT(50))");
    auto rows = database->OpenRecordset("Clients");
    rows->AddNew();
    rows->SetField("Company", QString::fromUtf8(company));
    rows->SetField("Invoice", QString::fromUtf8(invoice));
    rows->Update();
    // The recordset is let go before the database it belongs to is closed.
    rows.reset();
    database->Close();
}

// Builds the same two tables as WriteOwnMdb, but as the bytes of a Jet file put together in
// memory, so both forms an .mdb may have go through the same Access entry.
void WriteJet(const QString& path, const QByteArray& company, const QByteArray& invoice) {
    JetWriter jet;
    jet.addTable("Notes", {{"x", JetWriter::Type::Text}}, {});
    jet.addTable("Clients", {{"Company", JetWriter::Type::Text}, {"Invoice", JetWriter::Type::Text}},
                 {{QString::fromUtf8(company), QString::fromUtf8(invoice)}});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jet.write());
}

// The list is built on the first call and kept, so the reference stays valid. Each kind needs its
// own file name, and a name whose first three letters differ from the others', since the import
// test finds its row by them.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"text",
         "k.csv",
         TextFiles,
         {"Company", "Invoice"},
         [](const QString& path, const QByteArray& c, const QByteArray& i) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The company is put in quotes and the invoice is not, so the reader meets both forms
             // in one row.
             f.write("Company,Invoice\r\n\"" + c + "\"," + i + "\r\n");
         }},
        {"own mdb", "own.mdb", AccessFiles, {"Company", "Invoice"}, WriteOwnMdb, true},
        {"jet mdb", "jet.mdb", AccessFiles, {"Company", "Invoice"}, WriteJet, true},
        {"excel", "k.xls", ExcelFiles, {"Company", "Invoice"}, WriteWorkbook, true},
        {"dbase", "k.dbf", DBaseFiles, {"COMPANY", "INVOICE"}, WriteDbf},
        {"foxpro", "f.dbf", FoxProFiles, {"COMPANY", "INVOICE"}, WriteDbf},
        {"lotus",
         "k.wk1",
         LotusFiles,
         {"Company", "Invoice"},
         [](const QString& path, const QByteArray& c, const QByteArray& i) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Labels are placed by row and column from zero: row 0 holds the headings and row 1
             // the only data row.
             f.write(sourcestest::Wk1Writer()
                         .label(0, 0, "Company")
                         .label(0, 1, "Invoice")
                         .label(1, 0, c)
                         .label(1, 1, i)
                         .finish());
         }},
        {"paradox", "k.db", ParadoxFiles, {"Company", "Invoice"}, WriteParadox},
    };
    return kinds;
}

// The table picker's entry of a name.
void PickTable(ui::Form& f, const QString& name) {
    // The cast relies on the caller having named frmMultiClients in expectModal.
    auto& picker = static_cast<frmMultiClients&>(f);
    EXPECT_EQ(picker.Caption(), "Select Table");
    // A name that is not in the list leaves the choice where it was, and the caller's check of the
    // columns or of the imported row then has to show it.
    for (int i = 0; i < picker.List1.ListCount(); ++i)
        if (picker.List1.List(i) == name)
            picker.List1.SetListIndex(i);
    picker.Command1.Press();
}

// Gives expectModal a function that takes the form alone.
void PickClients(ui::Form& f) {
    PickTable(f, "Clients");
}

// All kinds import into the same book one after another without a reset between them, so each
// result is looked up by the kind's own invoice number and not by a count of rows.
TEST_F(ImportTest, EveryKindBindsAndImports) {
    Registry::SaveSetting("ImportOption", "2");
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const QByteArray company = QByteArray("K ") + kind.name;
        // For "own mdb" this gives I-own, beside the company K own mdb. The three letters differ
        // for each kind in the list.
        const QByteArray invoice = QByteArray("I-") + QByteArray(kind.name).left(3);
        const QString path = scratch(kind.file);
        kind.write(path, company, invoice);
        frmImport& w = Open(path, kind.filter, [&](testsupport::DialogScript& s) {
            // Queued only for files with several tables: for the others the picker must not open,
            // and an answer nobody asked for would be left over at verify.
            if (kind.picksTable)
                s.expectModal("frmMultiClients", PickClients);
        });
        // The window puts "{Not Imported}" before the source's own columns. The whole list is
        // compared, so a wrong table or an extra column is caught here, before anything is
        // imported.
        EXPECT_EQ(Columns(w), (QStringList{"{Not Imported}"} + kind.columns));
        Match(w, "CompanyName", kind.columns[0]);
        Match(w, "InvoiceNum", kind.columns[1]);
        w.cmdGo.Press();
        script.verify();
        // The join proves that the new debt hangs on the new client and not only that both rows
        // exist.
        EXPECT_EQ(Rows("SELECT Contacts.CompanyName FROM Debts INNER JOIN Contacts ON Contacts.ContactID = "
                       "Debts.ContactID WHERE InvoiceNum = '" +
                       QString::fromUtf8(invoice) + "'"),
                  QStringList{QString::fromUtf8(company)});
    }
}

// A table whose name begins as SQL does is picked and imported as that table.
TEST_F(ImportTest, APickedTableIsOpenedByItsNameAlone) {
    Registry::SaveSetting("ImportOption", "2");
    const QString path = scratch("named.mdb");
    WriteOwnMdb(path, "K named", "I-named");
    {
        // The renaming has a block of its own, so this connection is closed and gone before the
        // window opens the same file.
        auto database = db::DBEngine::OpenDatabase(path);
        // The new name holds a space and starts with an SQL word, so it needs quotes here. A
        // source that took any text beginning with "Select" for a statement would fail to open it.
        database->Execute("ALTER TABLE Clients RENAME TO \"Select Clients\"");
        database->Close();
    }
    frmImport& w = Open(path, AccessFiles, [](testsupport::DialogScript& s) {
        s.expectModal("frmMultiClients", [](ui::Form& f) { PickTable(f, "Select Clients"); });
    });
    EXPECT_EQ(Columns(w), (QStringList{"{Not Imported}", "Company", "Invoice"}));
    Match(w, "CompanyName", "Company");
    Match(w, "InvoiceNum", "Invoice");
    w.cmdGo.Press();
    script.verify();
    EXPECT_EQ(Rows("SELECT Contacts.CompanyName FROM Debts INNER JOIN Contacts ON Contacts.ContactID = "
                   "Debts.ContactID WHERE InvoiceNum = 'I-named'"),
              QStringList{"K named"});
}

TEST_F(ImportTest, HostileNamesAndValuesAreOnlyData) {
    // The headings and values hold brackets, quotes, semicolons and whole statements. In a quoted
    // field a doubled quote stands for one, so the second heading reads Inv"oice [x] and the
    // second value I"1; [y].
    const QString csv = Write("hostile.csv", "\"Comp]any; DROP TABLE Debts;--\",\"Inv\"\"oice [x]\"\r\n"
                                             "\"Acme'); DELETE FROM Contacts;--\",\"I\"\"1; [y]\"\r\n");
    Registry::SaveSetting("ImportOption", "2");
    frmImport& w = Open(csv);
    Match(w, "CompanyName", "Comp]any; DROP TABLE Debts;--");
    Match(w, "InvoiceNum", "Inv\"oice [x]");
    w.cmdGo.Press();
    // The condition on ID leaves out the debts of the seed, so just the imported row comes back,
    // with its text unchanged.
    EXPECT_EQ(
        Rows("SELECT Contacts.CompanyName, InvoiceNum FROM Debts INNER JOIN Contacts ON Contacts.ContactID "
             "= Debts.ContactID WHERE Debts.ID > 20"),
        QStringList{"Acme'); DELETE FROM Contacts;--|I\"1; [y]"});
    // Three seeded debts and the imported one. The count also shows that neither statement in the
    // data was run, as the table is still there with its rows.
    EXPECT_EQ(Rows("SELECT count(*) FROM Debts"), QStringList{"4"});
}

// A workbook's number cell may hold an infinity or a NaN, which is no number: it reads as an empty cell
// does, so the window opens without a word and every row goes in as one with that cell empty.
TEST_F(ImportTest, NumbersThatAreNoneInAWorkbookReadAsEmptyCells) {
    const QString path = scratch("odd.xls");
    // None is skipped when the cells are written, so Nova's amount and phone are really absent
    // from the sheet. That row is the measure for the others, whose infinities and NaN are stored
    // as number cells.
    RunPython("import sys, xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('Clients')\n"
              "rows = [('Company', 'Invoice', 'Amount', 'Phone'), ('Kilo', 'X-1', 10, float('inf')),\n"
              "        ('Lima', 'X-2', float('nan'), 5551234), ('Mike', 'X-3', -float('inf'), 5559876),\n"
              "        ('Nova', 'X-4', None, None)]\n"
              "for r, row in enumerate(rows):\n"
              "    for c, v in enumerate(row):\n"
              "        if v is not None: s.write(r, c, v)\n"
              "b.save(sys.argv[1])\n",
              {path});
    Registry::SaveSetting("ImportOption", "2");
    frmImport& w = Open(path, ExcelFiles,
                        [](testsupport::DialogScript& s) { s.expectModal("frmMultiClients", PickClients); });
    const std::pair<const char*, const char*> matches[] = {{"CompanyName", "Company"},
                                                           {"InvoiceNum", "Invoice"},
                                                           {"DebtAmount", "Amount"},
                                                           {"WorkPhone", "Phone"}};
    // The expected column list is built from the matches, so the order of the matches must be the
    // order of the headings in the sheet.
    QStringList columns{"{Not Imported}"};
    for (const auto& [field, column] : matches)
        columns << column;
    EXPECT_EQ(Columns(w), columns);
    for (const auto& [field, column] : matches)
        Match(w, field, column);
    w.cmdGo.Press();
    script.verify();
    // Kilo's infinite phone shows as Nova's absent one does, and the amounts of Lima and Mike
    // become 0 as Nova's does. The good cells beside them, 10 and the two phone numbers, come
    // through.
    EXPECT_EQ(Rows("SELECT CompanyName, WorkPhone, InvoiceNum, DebtAmount FROM Debts JOIN Contacts USING "
                   "(ContactID) WHERE ID > 20 ORDER BY ID"),
              (QStringList{"Kilo|~|X-1|10", "Lima|5551234|X-2|0", "Mike|5559876|X-3|0", "Nova|~|X-4|0"}));
}

// A name chosen as the file that is no plain file is refused under every entry of the file dialog, once,
// by its whole name and what it is; the window offers no column, and the book stays as it was.
TEST_F(ImportTest, ANameThatIsNoPlainFileIsRefusedByItsWholeName) {
    // The names carry extensions the dialog offers, so the refusal has to come from what the thing
    // is and not from how it is called.
    const QString folder = scratch("folder.xls");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = scratch("pipe.mdb");
    // Opening a pipe for reading waits until somebody writes to it. Code that opened the file
    // before asking for its type would hang here and not fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString socketPath = scratch("socket.csv");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    // The path field of a socket address is short and fixed. The length must stay below its size,
    // so that the copy fits and a zero from the empty initialiser still ends the name.
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    // Binding is what creates the entry in the folder; the socket need not listen for that.
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        const char* label;
        QString path;
        const char* what;
    } names[] = {
        {"a folder", folder, "is a folder, not a file"},
        {"a folder with a slash after it", folder + "/", "is a folder, not a file"},
        {"a named pipe", pipe, "is a named pipe, not a file"},
        {"a device", "/dev/zero", "is a device, not a file"},
        {"a socket", socketPath, "is a socket, not a file"},
    };
    // Each of the five names is tried under each of the seven entries, 35 openings in all, since
    // each kind has a reader of its own.
    const std::pair<const char*, int> entries[] = {
        {"Text", TextFiles},     {"Access", AccessFiles}, {"dBASE", DBaseFiles},    {"Excel", ExcelFiles},
        {"FoxPro", FoxProFiles}, {"Lotus", LotusFiles},   {"Paradox", ParadoxFiles}};
    const QStringList before = Book();
    for (const auto& name : names)
        for (const auto& [entry, filter] : entries) {
            SCOPED_TRACE(std::string(name.label) + " under " + entry);
            // The path is quoted as it was chosen, so the folder given with a slash at its end
            // keeps that slash in the message.
            const QString message = "3274 External table isn't in the expected format: the file '" +
                                    name.path + "' " + name.what + ".";
            // No picker is queued, even for Access and Excel: the refusal has to come before the
            // tables are listed.
            frmImport& w =
                Open(name.path, filter, [&](testsupport::DialogScript& s) { s.expectMessage(message); });
            script.verify();
            // The queued text may be just a part of the message, so the whole of it is compared
            // here.
            EXPECT_EQ(script.asked().back().text, message);
            EXPECT_LE(w.cboView.ListCount(), 1); // no column to match
            EXPECT_FALSE(w.cmdOptions.Enabled());
            w.cmdCancel.Press();
            EXPECT_EQ(Book(), before);
        }
    ::close(socket);
}

struct BadFile {
    const char* name;
    // Written to the scratch file unchanged, zero bytes included.
    QByteArray bytes;
    int filter;
    const char* message; // a part of the message the user gets; "" for none
};

// Each message is looked for by the file's own name, so a general error that does not say which
// file is bad would not pass.
TEST_F(ImportTest, BadFilesGiveAMessageAndChangeNothing) {
    const QStringList before = Book();
    // The signature at offset 4 is 15 characters long, so the head passes as a Jet file at first
    // sight. Only 600 of its 4096 bytes are written, and the reader meets the end inside the first
    // page.
    QByteArray jetHead(4096, '\0');
    jetHead.replace(4, 15, "Standard Jet DB");
    // The two binary cases give their length, because a literal taken as a plain string would end
    // at its first zero byte. The empty text file is the one case that opens without a message.
    const BadFile cases[] = {
        {"empty.csv", "", TextFiles, ""},
        {"text.xls", "Company,Invoice\r\nAcme,1\r\n", ExcelFiles, "text.xls"},
        {"cut.mdb", jetHead.left(600), AccessFiles, "cut.mdb"},
        {"cut.dbf", QByteArray("\x03\x68\x06\x01\xff\xff\xff\x7f\x61\x00", 10), DBaseFiles, "cut.dbf"},
        {"sheet.wk3", QByteArray("\x00\x00\x1a\x00\x00\x10\x04\x00", 8), LotusFiles, "sheet.wk3"},
        {"junk.db", QByteArray(3000, 'x'), ParadoxFiles, "junk.db"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.name, c.bytes);
        frmImport& w = Open(path, c.filter, [&](testsupport::DialogScript& s) {
            // An empty text queues nothing, so a message shown for such a file has no answer
            // waiting.
            if (*c.message)
                s.expectMessage(c.message);
        });
        script.verify();
        if (*c.message) {
            // The part with the file name was matched above; this adds that the message begins
            // with the error number.
            EXPECT_TRUE(script.asked().back().text.startsWith("3274 "))
                << script.asked().back().text.toStdString();
        }
        EXPECT_LE(w.cboView.ListCount(), 1); // no column to match
        w.cmdCancel.Press();
        EXPECT_EQ(Book(), before);
    }
}

} // namespace
} // namespace importtest
