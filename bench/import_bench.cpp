// Times the custom import of a generated 100,000-row delimited text file (20,000 companies, one
// invoice a row) through the import window's engine, its pauses left out, against the sqlite3 shell's
// ".import" of the same file into an empty table. Both sides are warmed, then run in turns, each time
// into a fresh database; prints the times of each side and the ratio of their medians against its goal
// (judged from 9 rounds or more), then the peak memory (resident set) of the program's side, which
// runs in this process while the shell runs in its own, against its goal.
// Usage: import_bench [path of the shipped user.mdb] [rows] [rounds] [companies] (default: the shipped
// one the build makes, 100,000 rows, 9 rounds, one company for every five rows). The merge keeps what it
// compares of each client, so that its memory grows with the companies, not with the rows.
#include "BenchSupport.h"
#include "Offscreen.h"
#include "core/Globals.h"
#include "frame/MDI.h"
#include "import/frmImport.h"
#include "platform/ui/Modal.h"
#include <QApplication>
#include <QLocale>
#include <QProcess>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

namespace {

int Rows = 100000;
int Companies = 20000;

QString WriteCsv(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    // Written a piece at a time, so that the file's text never counts in the import's memory.
    QByteArray text = "Company,Invoice,Amount,Due,Phone\r\n";
    for (int i = 1; i <= Rows; ++i) {
        const QByteArray company = QByteArray::number(i % Companies);
        text += "Company " + company + ",INV" + QByteArray::number(i) + "," +
                QByteArray::number(10 + i % 990) + ".50," + QByteArray::number(1 + i % 28) + "/0" +
                QByteArray::number(1 + i % 9) + "/2004,555 " + company + "\r\n";
        if (text.size() >= (1 << 16) || i == Rows) {
            if (f.write(text) != text.size())
                throw std::runtime_error("cannot write " + path.toStdString());
            text.clear();
        }
    }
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

// The sqlite3 shell's import into a new database with the journal and flushing the program's
// connections use.
double SqliteImport(const QString& database, const QString& csv, const std::vector<std::string>& settings) {
    QFile::remove(database);
    QStringList arguments;
    for (const std::string& statement : settings)
        arguments << "-cmd" << QString::fromStdString(statement);
    arguments << database << ".import --csv " + csv + " Staged";
    const double seconds = bench::Seconds([&] {
        QProcess shell;
        shell.start("sqlite3", arguments);
        if (!shell.waitForFinished(600000) || shell.exitCode() != 0)
            throw std::runtime_error("sqlite3 failed: " + shell.readAllStandardError().toStdString());
    });
    bench::Sqlite check(database);
    if (check.text("SELECT count(*) FROM Staged") != std::to_string(Rows))
        throw std::runtime_error("sqlite3 imported " + check.text("SELECT count(*) FROM Staged") + " rows");
    return seconds;
}

// A program folder holding fresh copies of the shipped files, so that every run imports into the
// same empty user database.
void FreshProgramFolder(const QString& shipped, const QString& program) {
    QDir().mkpath(program);
    for (const char* file : {"user.mdb", "Settings.mdb", "Template.Dat"}) {
        QFile::remove(program + file);
        if (!QFile::copy(shipped + "/" + file, program + file))
            throw std::runtime_error(std::string("no shipped ") + file + " in " + shipped.toStdString());
    }
}

// The engine's run, checked by the rows it leaves.
double EngineImport(const QString& shipped, const QString& program, const QString& csv) {
    FreshProgramFolder(shipped, program);
    const double seconds = ThroughTheEngine(program, csv);
    bench::Sqlite check(program + "user.mdb");
    const std::string contacts = check.text("SELECT count(*) FROM Contacts");
    const std::string debts = check.text("SELECT count(*) FROM Debts WHERE DebtDate IS NOT NULL");
    if (contacts != std::to_string(Companies) || debts != std::to_string(Rows))
        throw std::runtime_error("the engine left " + contacts + " contacts and " + debts + " dated debts");
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenProgram program(argc, argv);
    const QTemporaryDir& dir = program.dir();
    if (argc > 2) {
        Rows = std::max(1, atoi(argv[2]));
        Companies = std::max(1, argc > 4 ? atoi(argv[4]) : Rows / 5);
    }
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 9;
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)); // the dates are day first
    try {
        const QString shipped = QFileInfo(argc > 1 && *argv[1] ? QString::fromLocal8Bit(argv[1])
                                                               : bench::ShippedFolder() + "/user.mdb")
                                    .absolutePath();
        const QString folder = dir.filePath("program") + "/";
        const QString csv = WriteCsv(dir.filePath("invoices.csv"));
        const QString shellDatabase = dir.filePath("shell.db");
        FreshProgramFolder(shipped, folder);
        const std::vector<std::string> settings = bench::LayerSettings(folder + "user.mdb");
        for (const std::string& statement : settings)
            std::printf("  sqlite3 side: %s\n", statement.c_str());
        core::AppTitle = "Kavo Solvanto";
        std::printf("import of %d rows (%d companies)\n", Rows, Companies);
        const auto times = bench::Interleaved(
            rounds, [&] { return EngineImport(shipped, folder, csv); },
            [&] { return SqliteImport(shellDatabase, csv, settings); });
        // Fewer rounds than this say too little of a busy machine to judge the speed by.
        constexpr int RoundsToJudge = 9;
        bench::Compare("whole import", "through the engine", times.first, "sqlite3 .import", times.second,
                       rounds >= RoundsToJudge ? 2 : 0);
        if (rounds < RoundsToJudge)
            std::printf("    (speed not judged: fewer than %d rounds)\n", RoundsToJudge);
        // The import's memory stays the same whatever the file's size; the goal is for a million rows.
        constexpr long GoalKiB = 128 * 1024;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("  peak memory of the program's side: %.1f MB (goal at most %ld MB): %s\n",
                    double(usage.ru_maxrss) / 1024, GoalKiB / 1024,
                    usage.ru_maxrss <= GoalKiB ? "met" : "NOT met");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
