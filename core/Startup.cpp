#include "core/Startup.h"
#include "core/Backup.h"
#include "core/Columns.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "core/Schema.h"
#include "core/SchemaTexts.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "core/frmSplash.h"
#include "platform/db/Db.h"
#include "platform/db/FileLock.h"
#include "platform/shell/Files.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <QFile>
#include <QFileInfo>
#include <climits>

namespace Solvanto_Source {

QString HelpFile;

namespace {

using platform::Error;
namespace err = platform::err;

// The engine's log-on values live in the settings store; these are the ones it always had.
const QString EngineUserKey = QStringLiteral("EngineUser");
const QString EngineUserDefault = QStringLiteral("Kavo");
const QString EnginePasswordKey = QStringLiteral("EnginePassword");
const QString EnginePasswordDefault = QStringLiteral("TRLX40257");

// Explorer-style, read-only box hidden, the file must exist, read-only files refused.
constexpr int SelectDatabaseFlags =
    ui::cdlOFNExplorer | ui::cdlOFNNoReadOnlyReturn | ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly;

StartWindows& Windows() {
    static StartWindows windows;
    return windows;
}

ui::CommonDialog& FileDialog() {
    if (Windows().FileDialog)
        return Windows().FileDialog();
    static ui::CommonDialog own;
    return own;
}

void SetProgramFolder(const QString& programFile) {
    const QString folder = QFileInfo(programFile).absolutePath();
    const QString longForm = WINDOWS::GetLongPath(folder);
    core::AppPath = longForm.isEmpty() ? folder : longForm;
    if (!core::AppPath.endsWith(QLatin1Char('/')))
        core::AppPath += QLatin1Char('/');
}

void LogOnToEngine() {
    db::DBEngine::SystemDB = core::AppPath + QStringLiteral("master.mda");
    db::DBEngine::DefaultPassword = Registry::GetSetting(EnginePasswordKey, EnginePasswordDefault);
    db::DBEngine::DefaultUser = Registry::GetSetting(EngineUserKey, EngineUserDefault);
}

// A text that can name no file (a NUL, or a name longer than the system allows) raises 52.
bool DatabaseFileExists(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    bool tooLong = name.size() >= PATH_MAX;
    for (const QByteArray& part : name.split('/'))
        tooLong = tooLong || part.size() > NAME_MAX;
    if (path.contains(QChar(0)) || tooLong)
        platform::Raise(err::BadFileName);
    return shell::FileExists(path);
}

// A restore that a stop cut short is undone as its marker says, and the user told.
void RecoverUnfinishedRestore(const QString& database) {
    if (!UndoUnfinishedRestore(database))
        return;
    UnloadSplash();
    msg::ShowMessage(QStringLiteral("A Restore of Your Data did not Finish.\r\n"
                                    "Your Data has been put back as it was before the Restore."),
                     ui::vbExclamation, core::AppTitle);
}

// A command line names the database whole; without one the program folder's user.mdb is the candidate.
void ChooseCandidateDatabase(const QString& commandLine) {
    const QString candidate =
        commandLine.isEmpty() ? core::AppPath + QStringLiteral("user.mdb") : commandLine;
    bool exists = false;
    platform::TrySilently([&] { RecoverUnfinishedRestore(candidate); });
    platform::TrySilently([&] { RemoveLeftoverCopies(candidate); });
    platform::Step([&] { exists = DatabaseFileExists(candidate); });
    if (exists)
        core::DatabasePath = candidate;
}

[[noreturn]] void EndAsInvalidDatabase() {
    UnloadSplash();
    msg::ShowMessage(QStringLiteral("The Database '%1' is Not a Valid Database!").arg(core::DatabasePath),
                     ui::vbCritical, core::AppTitle);
    platform::EndProgram(0);
}

[[noreturn]] void RaiseDamaged(const QString& path) {
    throw Error(err::NotADatabase,
                QStringLiteral("The file '%1' is damaged or is not a database.").arg(path));
}

// Opens DatabasePath; a damaged file (also one whose damage lies inside its pages, which opening does
// not see) or one that is no database gets one repair per check, then ends the program.
std::unique_ptr<db::Database> OpenOrRepairUserDatabase(bool& repaired) {
    for (;;) {
        db::HoldForSession(core::DatabasePath);
        try {
            if (!db::DBEngine::IsSound(core::DatabasePath, true))
                RaiseDamaged(core::DatabasePath);
            return db::DBEngine::OpenDatabase(core::DatabasePath);
        } catch (const Error& e) {
            if (e.number != err::NotADatabase)
                throw;
            if (repaired)
                EndAsInvalidDatabase();
            repaired = true;
            // A repair that saves nothing leaves the file as it was: the next opening decides.
            core::RepairAtStart(core::DatabasePath);
        }
    }
}

// A file without the tables and columns of this program's user database belongs to no copy of it: the
// user chooses again.
std::unique_ptr<db::Recordset> OpenSettingsTable(std::unique_ptr<db::Database>& database, bool& repaired) {
    while (!MissingSchemaPart(Object(database)).isEmpty()) {
        msg::ShowMessage(QStringLiteral("This is not a Valid %1 Database!").arg(core::AppTitle),
                         ui::vbCritical, core::AppTitle);
        SelectDataFile(true);
        database->Close();
        database = OpenOrRepairUserDatabase(repaired);
    }
    return Object(database).OpenRecordset(core::table::Settings);
}

// The program-wide values as a fresh run has them.
void ResetProgramState() {
    core::DatabasePath.clear();
    core::LoginOK = false;
    core::MsgResult = 0;
}

} // namespace

void SetStartWindows(StartWindows windows) {
    Windows() = std::move(windows);
}

QString CommandLineOf(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

void Main(const QString& commandLine, const QString& programFile) {
    using platform::Step;
    msg::Install();
    msg::SetSplashCloser(UnloadSplash);
    ui::SetBeforeModal(UnloadSplash);
    ResetProgramState();
    Step([&] { SetProgramFolder(programFile); });
    Step([] { core::AppTitle = QStringLiteral("Kavo Solvanto"); });
    Step([] { HelpFile = core::AppPath + QStringLiteral("Solvanto.hlp"); });
    Step(LogOnToEngine);
    Step([] {
        ui::Get<frmSplash>().Show();
        ui::DoEvents();
    });
    Step([] { db::DBEngine::Idle(); });
    Step([] {
        if (Windows().LoadEditor)
            Windows().LoadEditor();
    });
    Step([] {
        Registry::RegisterOdbcSources();
        ui::DoEvents();
    });
    ChooseCandidateDatabase(commandLine);
    Step([] {
        if (Windows().ShowFrame)
            Windows().ShowFrame();
    });
}

void CheckDataFile() {
    using platform::Step;
    bool repaired = false;
    if (core::DatabasePath.isEmpty())
        SelectDataFile(true);
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> settings;
    Step([&] { database = OpenOrRepairUserDatabase(repaired); });
    Step([&] { settings = OpenSettingsTable(database, repaired); });
    Step([&] {
        if (settings && !settings->EOF_()) {
            settings->MoveLast();
            settings->MoveFirst();
        }
    });
    Step([&] {
        if (settings)
            settings->Close();
        Object(database).Close();
    });
    Step([] { UpgradeToShippedSchema(core::DatabasePath, QStringLiteral("user.sql")); });
    Step(EnsureOldestDebtQueries);
    platform::TrySilently([] {
        const QString settings = core::AppPath + QStringLiteral("Settings.mdb");
        if (shell::FileExists(settings))
            UpgradeToShippedSchema(settings, QStringLiteral("settings.sql"));
    });
    Step(ThreeD::DefaultPointer);
}

void SelectDataFile(bool EndOnCancel) {
    platform::Step(UnloadSplash);
    ui::CommonDialog& dialog = FileDialog();
    platform::Step([&] {
        dialog.CancelError = true;
        dialog.DialogTitle = QStringLiteral("Select Database...");
        dialog.Filter = QStringLiteral("Solvanto Databases|*.mdb|All Files|*.*");
        dialog.Flags = SelectDatabaseFlags;
        dialog.InitDir = core::AppPath;
    });
    try {
        dialog.ShowOpen();
        core::DatabasePath = dialog.FileName;
    } catch (const platform::ProgramEnded&) {
        throw;
    } catch (...) {
        const Error e = platform::toError(std::current_exception());
        if (e.number != err::DialogCancelled)
            msg::ReportError(e);
        else if (EndOnCancel)
            platform::EndProgram(0);
    }
}

namespace {

// Keeps the query's earlier text under `backup` (once) and gives it the new text.
void RewriteQuery(db::Database& database, const QString& name, const QString& backup, const char* text) {
    const QStringList names = database.QueryDefNames();
    const auto query = database.QueryDefs(name);
    if (!names.contains(backup, Qt::CaseInsensitive))
        database.CreateQueryDef(backup, query->SQL());
    if (query->SQL() != QString::fromUtf8(text))
        query->SetSQL(QString::fromUtf8(text));
}

} // namespace

// In one transaction; a file whose rewrite an older copy left half done (the backup there, the query
// still old) is finished.
void EnsureOldestDebtQueries() {
    const core::UserDb database;
    const QStringList names = database->QueryDefNames();
    const bool done = names.contains(QStringLiteral("qOldestDebtBackup"), Qt::CaseInsensitive) &&
                      names.contains(QStringLiteral("qGetOldestDebtBackup"), Qt::CaseInsensitive) &&
                      database->QueryDefs(QStringLiteral("qOldestDebt"))->SQL() !=
                          database->QueryDefs(QStringLiteral("qOldestDebtBackup"))->SQL();
    if (!done) {
        db::Transaction transaction(*database);
        RewriteQuery(*database, QStringLiteral("qOldestDebt"), QStringLiteral("qOldestDebtBackup"),
                     core::kOldestDebtSql);
        RewriteQuery(*database, QStringLiteral("qGetOldestDebt"), QStringLiteral("qGetOldestDebtBackup"),
                     core::kGetOldestDebtSql);
        transaction.Commit();
    }
}

ui::CommonDialog& FrameFileDialog() {
    return FileDialog();
}

} // namespace Solvanto_Source
