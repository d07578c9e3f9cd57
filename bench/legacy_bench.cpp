// The legacy import and the export wizard on the generated database: a 10,000-row debts file (half of
// it updating stored invoices, a tenth naming companies the database lacks) imported through the
// wizard's pages into 20,000 contacts and 100,000 debts, then every debt exported with ",".
// Prints rows per second of each.
// Usage: legacy_bench [path of the shipped user.mdb] (default: the shipped one the build makes).
#include "BenchSupport.h"
#include "Offscreen.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "frame/MDI.h"
#include "legacy_import_export/frmExport.h"
#include "legacy_import_export/frmImportOld.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

namespace {

// Also the divisor of the import's rows per second, so the file's length and the printed rate
// always agree.
constexpr int Rows = 10000;

// Answers the wizards' file dialogs with the prepared files; any other question is a failure.
class Answers : public ui::ModalHandler {
public:
    // main must set both paths before a wizard asks for them; File hands out save for a save
    // request and open for anything else.
    QString open, save;
    int Message(const QString& prompt, int, const QString&) override {
        // Throwing ends the benchmark with the message's text, where a made-up answer could let
        // the wizard go on and time some other work.
        throw std::runtime_error("unexpected message: " + prompt.toStdString());
    }
    void SystemMessage(const QString& prompt, const QString&) override {
        throw std::runtime_error("unexpected notice: " + prompt.toStdString());
    }
    QString Input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> File(const ui::FileRequest& r) override { return r.save ? save : open; }
    // Hiding the form straight away gives control back without a user.
    void ModalForm(ui::Form& form) override { form.Hide(); }
    ui::Menu* Popup(ui::Menu&, ui::Menu*) override { return nullptr; }
};

void Fill(const QString& path) {
    bench::Sqlite db(path);
    // Debt i belongs to contact 1 + i % Contacts, which stays within 1 to Contacts: with 20,000
    // contacts, debt 20,000 goes to contact 1 and debt 20,001 to contact 2. The amount due of 110
    // is the debt of 150 less the 40 paid.
    bench::FillDatabase(
        db,
        {"INSERT INTO Contacts (FirstName, LastName, CompanyName) VALUES ('Ann', ?1, ?2)", bench::Contacts,
         [](sqlite3_stmt* s, int i) {
             bench::BindText(s, 1, "Last" + std::to_string(i));
             bench::BindText(s, 2, "Company " + std::to_string(i));
         }},
        {"INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum) "
         "VALUES (?1, 0, 150, 40, 110, '2004-03-01', ?2)",
         bench::Debts, [](sqlite3_stmt* s, int i) {
             sqlite3_bind_int(s, 1, 1 + i % bench::Contacts);
             // WriteSource builds its stored invoice numbers in this same form; change both
             // together, or the import finds nothing to update.
             bench::BindText(s, 2, "INV" + std::to_string(i));
         }});
}

QString WriteSource(const QString& path) {
    QByteArray csv = "Customer,Invoice,Amount,Paid,Date\r\n";
    for (int i = 1; i <= Rows; ++i) {
        // Even rows take the number INV followed by three times the row: row 2 names INV6 and row
        // 10,000 names INV30000, well inside the 100,000 stored debts. Odd rows get a NEW number
        // that Fill never writes.
        const bool stored = i % 2 == 0; // an invoice the database holds
        // Rows 1, 11, 21 and so on name new companies, and i % 500 makes the names repeat: row 501
        // is "New Company 1" again, so 1,000 rows share 50 names. The other rows spell "company"
        // in lower case where Fill stores "Company", so a lookup that minds case would take them
        // for unknown. Row 3 gives "company 22".
        const std::string company = i % 10 == 1 ? "New Company " + std::to_string(i % 500)
                                                : "company " + std::to_string(1 + (i * 7) % bench::Contacts);
        csv += QByteArray::fromStdString(company) + "," +
               (stored ? "INV" + QByteArray::number(i * 3) : "NEW" + QByteArray::number(i)) + "," +
               QByteArray::number(100 + i % 50) + ",10,01/06/2004\r\n";
    }
    QFile f(path);
    // A write that takes fewer bytes than the text counts as a failure too, since a shortened file
    // would falsify the rate.
    if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

// A disabled button is an error here, so a wizard that cannot go on stops the run with the
// button's caption instead of being timed.
void Press(ui::CommandButton& button) {
    if (!button.Enabled())
        throw std::runtime_error("button disabled: " + button.Caption().toStdString());
    button.Press();
}

// Walks the wizard up to its options page untimed; the seconds returned cover only the last press,
// which runs the import.
double Import(Answers& answers) {
    frmImportOld& w = ui::Get<frmImportOld>();
    Press(w.cmdNext0); // the file dialog, then the grid
    Press(w.cmdNext0);
    Press(w.cmdNext0);
    // The left names must equal the header line that WriteSource writes; the right ones are
    // entries of the wizard's field list.
    const std::pair<const char*, const char*> matching[] = {{"Customer", "ContactID"},
                                                            {"Invoice", "InvoiceNum"},
                                                            {"Amount", "DebtAmount"},
                                                            {"Paid", "PaidAmount"},
                                                            {"Date", "DebtDate"}};
    // The source row is selected before the field, so that the field chosen next is set for that
    // row. A name missing from either list is passed over without an error.
    for (const auto& [source, destination] : matching)
        for (int i = 0; i < w.lstSelected.ListCount(); ++i)
            if (w.lstSelected.List(i) == QLatin1String(source)) {
                w.lstSelected.SetListIndex(i);
                for (int d = 0; d < w.cboDBField.ListCount(); ++d)
                    if (w.cboDBField.List(d) == QLatin1String(destination))
                        w.cboDBField.SetListIndex(d);
            }
    Press(w.cmdNext0);
    // Without this check the timed press below could measure a mere change of page.
    if (w.WizardStep != 6)
        throw std::runtime_error("the wizard stopped before its options page");
    (void)answers;
    return bench::Seconds([&] { Press(w.cmdNext0); });
}

// As in Import, the pages before the last press stay out of the time. The first press asks for the
// target file, so answers.save must be set by then.
double Export(Answers& answers) {
    frmExport& w = ui::Get<frmExport>();
    w.Option2.SetValue(true);
    Press(w.cmdNext0); // the save dialog, then the field list
    Press(w.cmdNext0);
    (void)answers;
    return bench::Seconds([&] { Press(w.cmdNext0); });
}

// Opens the database anew for each count, so the figure comes from what the wizard has committed.
// A result that is not a number makes stoll throw, which ends in main's error message.
long long Count(const QString& path, const std::string& sql) {
    bench::Sqlite db(path);
    return std::stoll(db.text(sql));
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenProgram program(argc, argv);
    const QTemporaryDir& dir = program.dir();
    Answers answers;
    // Must come before the first wizard press, which already opens a file dialog.
    bench::AnswerWith(answers);
    try {
        const bench::FilledCopies copies = bench::CopyAndFill(argc, argv, dir, Fill);
        // The program folder: the shipped files beside the user database.
        const QString shipped =
            QFileInfo(argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::ShippedFolder() + "/user.mdb")
                .absolutePath();
        // The closing slash matters: file names are appended to this text directly, here and in
        // the copy loop.
        const QString program = dir.filePath("program") + "/";
        // Subfolders are kept by the relative path, and mkpath makes each one first because
        // QFile::copy does not create folders.
        for (QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            const QString target = program + QDir(shipped).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
        core::AppPath = program;
        core::AppTitle = "Kavo Solvanto";
        // The wizards work on the filled copy, not on the user.mdb that the loop above put in the
        // program folder.
        core::DatabasePath = copies.ours;
        answers.open = WriteSource(dir.filePath("debts.csv"));
        answers.save = dir.filePath("debts.txt");
        MDI& frame = ui::Get<MDI>();
        frame.SetTag(core::AppTitle);

        const long long before = Count(copies.ours, "SELECT count(*) FROM Debts");
        const double imported = Import(answers);
        // Half of the file's rows carry new invoice numbers, so if the other half update stored
        // debts, 100,000 debts become 105,000.
        const long long after = Count(copies.ours, "SELECT count(*) FROM Debts");
        std::printf(
            "import of %d rows into %d contacts and %lld debts: %.2f s, %.0f rows/s (%lld debts after)\n",
            Rows, bench::Contacts, before, imported, Rows / imported, after);
        const double exported = Export(answers);
        QFile out(answers.save);
        out.open(QIODevice::ReadOnly);
        // Counting stops at the first line that does not end in CR LF, so a damaged export shows
        // up as a line count far from the number of debts.
        long long lines = 0;
        while (!out.atEnd() && out.readLine().endsWith("\r\n"))
            ++lines;
        std::printf("export of %lld debts: %.2f s, %.0f rows/s (%lld lines)\n", after, exported,
                    after / exported, lines);
        // The forms outlive Import and Export, so they are destroyed here while the application
        // object and the answers still exist.
        ui::DestroyAllForms();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
