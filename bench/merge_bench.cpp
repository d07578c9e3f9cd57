// Times the letter merge of 1,000 letters from a shipped template into one document against writing
// the same bytes (every letter file and the document) with plain file writes, and prints the ratio.
// Usage: merge_bench [path of the shipped user.mdb] (default: the shipped user.mdb; the template is
// taken from the Templates folder beside it).
#include "BenchSupport.h"
#include "Offscreen.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ProgressBar.h"
#include "tracker/MergeLetters.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Sets the number of contacts, debts and ticked rows alike, and with them the number of files each
// merge is checked for.
constexpr int Letters = 1000;
// Fill ticks the debts for this number and main passes it to the query and the merge; the three
// must agree for the letters to be found.
constexpr int Template = 1;
constexpr int Rounds = 15;
// The merge may take up to three times as long as the plain writes.
constexpr double Goal = 3.0;

// One client and one debt per letter, each ticked for the template.
void Fill(const QString& path) {
    bench::Sqlite db(path);
    // Debt i uses its own number as ContactID too, so each client has exactly one debt and the
    // merge yields one letter per client. Nothing is paid, hence the same parameter fills both the
    // amount and the amount due: debt 51 has 101 in each.
    bench::FillDatabase(db,
                        {"INSERT INTO Contacts (ContactID, FirstName, LastName, Dear, CompanyName, Address, "
                         "City, PostalCode) "
                         "VALUES (?1, ?2, ?3, ?2, ?4, ?5, 'Perth', '6000')",
                         Letters,
                         [](sqlite3_stmt* contact, int i) {
                             const std::string n = std::to_string(i);
                             sqlite3_bind_int(contact, 1, i);
                             bench::BindText(contact, 2, "First" + n);
                             bench::BindText(contact, 3, "Last" + n);
                             bench::BindText(contact, 4, "Company " + n);
                             bench::BindText(contact, 5, n + " High Street");
                         }},
                        {"INSERT INTO Debts (ID, ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], "
                         "DebtDate, InvoiceNum) "
                         "VALUES (?1, ?1, 0, ?2, 0, ?2, '2004-03-01', ?3)",
                         Letters, [](sqlite3_stmt* debt, int i) {
                             sqlite3_bind_int(debt, 1, i);
                             sqlite3_bind_double(debt, 2, 100.0 + i % 50);
                             bench::BindText(debt, 3, "INV" + std::to_string(i));
                         }});
    db.exec("INSERT INTO Selected (DebtID, Selected, TemplateID) SELECT ID, 1, " + std::to_string(Template) +
            " FROM Debts");
}

// The path is a bare file name, so that PlainWrites can put the same file into another folder.
struct FileBytes {
    QString path;
    QByteArray bytes;
};

// What the merge wrote: its letter files and the document.
std::vector<FileBytes> Written(const QString& output) {
    std::vector<FileBytes> files;
    const QDir temp(Files_And_Stuff::GetTempDir());
    // Letters are recognised by their name alone, so ClearWritten must run before the merge or
    // older ones would be counted as well.
    for (const QString& name : temp.entryList({"KSV*"}, QDir::Files)) {
        QFile f(temp.filePath(name));
        f.open(QIODevice::ReadOnly);
        files.push_back({name, f.readAll()});
    }
    QFile f(output);
    f.open(QIODevice::ReadOnly);
    // The document goes last, under a fixed name; main relies on that when it takes its size from
    // files.back().
    files.push_back({QStringLiteral("document.rtf"), f.readAll()});
    return files;
}

// Removes the letter files and the document of the previous round.
void ClearWritten(const QString& output) {
    const QDir temp(Files_And_Stuff::GetTempDir());
    // Leftover letters would push the count past Letters + 1 and make the next round fail its
    // check.
    for (const QString& name : temp.entryList({"KSV*"}, QDir::Files))
        QFile::remove(temp.filePath(name));
    QFile::remove(output);
}

// The folder must exist already, since opening a file does not create it. Each file is closed at
// the end of its turn, so closing is part of the measured time, as is the check for a short write.
void PlainWrites(const std::vector<FileBytes>& files, const QString& folder) {
    for (const FileBytes& file : files) {
        QFile f(folder + "/" + file.path);
        if (!f.open(QIODevice::WriteOnly) || f.write(file.bytes) != file.bytes.size())
            throw std::runtime_error("cannot write " + f.fileName().toStdString());
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenProgram program(argc, argv);
    const QTemporaryDir& dir = program.dir();
    try {
        const bench::FilledCopies copies = bench::CopyAndFill(argc, argv, dir, Fill);
        core::DatabasePath = copies.ours;
        const QString templatePath =
            QFileInfo(argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::ShippedFolder() + "/user.mdb")
                .absolutePath() +
            "/Templates/Overdue.rtf";
        const QString output = dir.filePath("Letters.rtf");
        // Never shown; it only carries the two controls that MergeLetters asks for. Being declared
        // before them, it is destroyed after them.
        QWidget host;
        ui::ProgressBar bar(&host);
        ui::CommandButton stop(&host);

        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        auto query = database->QueryDefs("qSaveFields");
        // The parameter has to be set before the recordset is opened, because it decides which
        // rows the query returns.
        query->SetParameter("Which", Template);
        // One recordset serves all the rounds, which keeps the opening of the query out of the
        // times.
        auto records = query->OpenRecordset();
        std::vector<FileBytes> files;
        // Each round starts from the same state: no letter files, no document.
        const auto merge = [&] {
            // Clearing before and reading back after both lie outside the timed block, so only
            // MergeLetters itself is measured.
            ClearWritten(output);
            Files_And_Stuff::MergeOutcome outcome{};
            const double seconds = bench::Seconds([&] {
                outcome = Files_And_Stuff::MergeLetters(*database, *records, Template, bar, templatePath,
                                                        output, stop, true, nullptr);
            });
            files = Written(output);
            // With 1,000 letters this expects 1,001 files: the letters and the document. A round
            // that merged fewer would look fast, so it stops the benchmark instead of entering the
            // medians.
            if (outcome != Files_And_Stuff::MergeOutcome::Merged || files.size() != Letters + 1)
                throw std::runtime_error("the merge did not write " + std::to_string(Letters) + " letters");
            return seconds;
        };
        const QString plainFolder = dir.filePath("plain");
        const auto plain = [&] {
            // Starting from an empty folder makes the plain side create every file anew, as the
            // merge does, instead of overwriting; the emptying is not timed.
            QDir(plainFolder).removeRecursively();
            QDir().mkpath(plainFolder);
            return bench::Seconds([&] { PlainWrites(files, plainFolder); });
        };
        merge(); // the plain side writes what the merge wrote
        // Each merge also renews the files that the plain side writes next, so both sides handle
        // the same bytes.
        const auto [ours, reference] = bench::Interleaved(Rounds, merge, plain);
        std::printf("merge of %d letters from %s (%lld bytes in the document)\n", Letters,
                    qPrintable(QFileInfo(templatePath).fileName()),
                    static_cast<long long>(files.back().bytes.size()));
        // A missed goal is only printed; the exit code of 1 is kept for runs that fail.
        bench::Compare("MergeLetters against plain writes of the same files", "MergeLetters", ours,
                       "plain writes", reference, Goal);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
