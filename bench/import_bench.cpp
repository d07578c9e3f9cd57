// Times the custom import of a generated 100,000-row delimited text file (20,000 companies, one
// invoice a row) through the import window's engine, its pauses left out, against the sqlite3 shell's
// ".import" of the same file into an empty table, and prints the ratio.
// Usage: import_bench [path of the shipped user.mdb] [rows] (default: the shipped one the build
// makes, and 100,000 rows)
#include "BenchSupport.h"
#include "Offscreen.h"
#include "core/Globals.h"
#include "frame/MDI.h"
#include "import/frmImport.h"
#include "platform/ui/Modal.h"
#include <QApplication>
#include <QProcess>
#include <cstdio>
#include <stdexcept>

namespace {

int Rows = 100000;
int Companies = 20000;

QString WriteCsv(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    QByteArray text = "Company,Invoice,Amount,Due,Phone\r\n";
    for (int i = 1; i <= Rows; ++i) {
        const QByteArray company = QByteArray::number(i % Companies);
        text += "Company " + company + ",INV" + QByteArray::number(i) + "," +
                QByteArray::number(10 + i % 990) + ".50," + QByteArray::number(1 + i % 28) + "/0" +
                QByteArray::number(1 + i % 9) + "/2004,555 " + company + "\r\n";
    }
    f.write(text);
    return path;
}

// Answers the import window's questions: no backup, the generated file.
class Answers : public ui::ModalHandler {
public:
    explicit Answers(QString file) : file_(std::move(file)) {}
    int Message(const QString&, int, const QString&) override { return ui::vbNo; }
    void SystemMessage(const QString&, const QString&) override {}
    QString Input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> File(const ui::FileRequest&) override { return file_; }
    void ModalForm(ui::Form& form) override { form.Unload(); }
    ui::Menu* Popup(ui::Menu&, ui::Menu*) override { return nullptr; }

private:
    QString file_;
};

void Match(frmImport& w, const QString& field, const QString& column) {
    for (int i = 1; i <= w.lstMatch.ListItems().Count(); ++i) {
        ui::ListItem& row = w.lstMatch.ListItems()(i);
        if (row.Text() != field)
            continue;
        w.lstMatch.SetSelectedItem(&row);
        w.lstMatch_ItemClick(&row);
        w.cboView.SetListIndex(w.cboView.FindString(column));
        return;
    }
    throw std::runtime_error("no field " + field.toStdString());
}

// The window opened on the file (its binding reads the file) and matched, then the engine.
double ThroughTheEngine(const QString& program, const QString& csv) {
    core::AppPath = program;
    core::DatabasePath = program + "user.mdb";
    Answers answers(csv);
    ui::ModalHandler* previous = ui::SetModalHandler(&answers);
    frmImport::Pause() = [] {};
    const double seconds = bench::Seconds([&] {
        ui::Get<MDI>().mnuFileImport[0].DoClick();
        frmImport& w = ui::Get<frmImport>();
        Match(w, "CompanyName", "Company");
        Match(w, "InvoiceNum", "Invoice");
        Match(w, "DebtAmount", "Amount");
        Match(w, "DebtDate", "Due");
        Match(w, "WorkPhone", "Phone");
        w.cmdGo.Press();
    });
    ui::SetModalHandler(previous);
    return seconds;
}

double SqliteImport(const QString& database, const QString& csv) {
    return bench::Seconds([&] {
        QProcess shell;
        shell.start("sqlite3", {database, ".import --csv " + csv + " Staged"});
        if (!shell.waitForFinished(600000) || shell.exitCode() != 0)
            throw std::runtime_error("sqlite3 failed: " + shell.readAllStandardError().toStdString());
    });
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenProgram program(argc, argv);
    const QTemporaryDir& dir = program.dir();
    if (argc > 2) {
        Rows = std::max(1, atoi(argv[2]));
        Companies = std::max(1, Rows / 5);
    }
    try {
        const QString shipped =
            argc > 1 && *argv[1] ? QString::fromLocal8Bit(argv[1]) : bench::ShippedFolder() + "/user.mdb";
        const QString program = dir.filePath("program") + "/";
        QDir().mkpath(program);
        for (const char* file : {"user.mdb", "Settings.mdb", "Template.Dat"})
            if (!QFile::copy(QFileInfo(shipped).absolutePath() + "/" + file, program + file))
                throw std::runtime_error(std::string("no shipped ") + file + " beside " +
                                         shipped.toStdString());
        const QString csv = WriteCsv(dir.filePath("invoices.csv"));
        core::AppTitle = "Kavo Solvanto";
        const double engine = ThroughTheEngine(program, csv);
        const double shell = SqliteImport(dir.filePath("shell.db"), csv);
        bench::Sqlite check(program + "user.mdb");
        std::printf("import of %d rows (%d companies)\n", Rows, Companies);
        std::printf(
            "  through the engine: %8.3f s\n  sqlite3 .import:    %8.3f s\n  ratio:              %8.2f\n",
            engine, shell, engine / shell);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
