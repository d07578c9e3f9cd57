#include "core/Backup.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Schema.h"
#include "core/ThreeD.h"
#include "platform/db/Db.h"
#include "platform/db/Files.h"
#include "platform/runtime/Runtime.h"
#include "platform/shell/Files.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Modal.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <unistd.h>

namespace Solvanto_Source {

namespace {

// 0x80806: explorer style, the path must exist, no read-only box, ask before overwriting.
constexpr int BackupDialogFlags = 526342;

QString BackupFolder() {
    const QString folder = shell::ResolvePath(core::AppPath + QStringLiteral("Backup"));
    QDir().mkpath(folder);
    return folder;
}

QString ProposedName() {
    const QString today = vb::Format(vb::Today(), QStringLiteral("Short Date"));
    return QStringLiteral("Backup On ") + QString(today).replace(u'/', u'-') + QStringLiteral(".mdb");
}

// The chosen file, or nothing when the user cancelled or the dialog failed (then reported).
std::optional<QString> AskForBackupFile(const QString& title, bool save) {
    ui::CommonDialog dialog;
    dialog.CancelError = true;
    dialog.DialogTitle = title;
    dialog.FileName = ProposedName();
    dialog.Filter = QStringLiteral("Backup Files|*.mdb");
    dialog.DefaultExt = QStringLiteral(".mdb");
    dialog.Flags = BackupDialogFlags;
    dialog.InitDir = BackupFolder();
    try {
        save ? dialog.ShowSave() : dialog.ShowOpen();
        return dialog.FileName;
    } catch (const platform::Error& e) {
        if (e.number != platform::err::DialogCancelled)
            msg::ReportError(e);
        return std::nullopt;
    }
}

// A backup of this program holds the tables of its user database, every page of it sound.
bool IsProgramDatabase(const QString& path) {
    return platform::TrySilently([&] {
        if (!db::DBEngine::IsSound(path))
            throw platform::Error(platform::err::NotADatabase, path);
        auto database = db::DBEngine::OpenDatabase(path);
        const bool complete = MissingSchemaPart(*database).isEmpty();
        database->Close();
        if (!complete)
            throw platform::Error(platform::err::ObjectNotFound, path);
    });
}

bool SameFile(const QString& a, const QString& b) {
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

void RefuseBackup() {
    msg::ShowMessage(QStringLiteral("This File is not a Backup of Your Data!\r\nNothing has been Restored."),
                     ui::vbExclamation);
}

// The old file is kept as the safety copy (a hard link, so it costs nothing and never is half-made);
// the checked copy of the backup then takes the database's name in one rename, so that the database
// is at every moment either the old file or the backup, whole.
void Restore(const QString& backup) {
    if (SameFile(backup, core::DatabasePath))
        return;
    if (!IsProgramDatabase(backup))
        return RefuseBackup();
    const QString database = core::DatabasePath;
    QString copy;
    platform::Step([&] {
        copy = db::CopyBeside(backup, database);
        if (!db::DBEngine::IsSound(copy)) {
            QFile::remove(copy);
            copy.clear();
            RefuseBackup();
            return;
        }
        KeepSafetyCopy(database);
        db::ReplaceFile(copy, database);
        copy.clear();
    });
    if (!copy.isEmpty())
        QFile::remove(copy);
}

// The chosen name stays inside the chosen folder: on this system "\\" is an ordinary character of a
// name, and a name part ".." would leave the folder.
std::optional<QString> BackupTarget(const QString& chosen) {
    if (chosen.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        msg::ReportError(
            platform::Error(platform::err::BadFileName, QStringLiteral("Bad file name or number")));
        return std::nullopt;
    }
    return chosen;
}

// Written under a temporary name in the target folder, flushed, then renamed: a crash leaves the old
// backup of that name, or the new one, never a cut-short file.
void WriteBackup(const QString& target) {
    if (shell::FolderExists(target))
        throw platform::Error(shell::err::PathFileAccess, QStringLiteral("Path/File access error"));
    const QString copy = db::CopyBeside(core::DatabasePath, target);
    try {
        db::ReplaceFile(copy, target);
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
}

} // namespace

QString RestoreSafetyName(const QString& database) {
    const QFileInfo file(database);
    const QString name = file.fileName();
    const QString safety = name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)
                               ? name.chopped(4) + QStringLiteral(".tmp")
                               : name + QStringLiteral(".tmp");
    return file.path() + QLatin1Char('/') + safety;
}

void KeepSafetyCopy(const QString& database) {
    const QString safety = RestoreSafetyName(database);
    if (shell::FolderExists(safety))
        throw platform::Error(shell::err::PathFileAccess, QStringLiteral("Path/File access error"));
    QFile::remove(safety);
    if (::link(QFile::encodeName(database).constData(), QFile::encodeName(safety).constData()) != 0)
        db::ReplaceFile(db::CopyBeside(database, safety), safety);
    db::FlushFolderOf(safety);
}

void BackupDatabase() {
    ThreeD::BusyPointer();
    if (const auto chosen = AskForBackupFile(QStringLiteral("Backup Database"), true))
        if (const auto target = BackupTarget(*chosen);
            target && WINDOWS::MayReplace(*target, QStringLiteral("Backup Database")))
            platform::Step([&] { WriteBackup(*target); });
    ThreeD::DefaultPointer();
}

void RestoreDatabase() {
    ThreeD::BusyPointer();
    if (const auto chosen = AskForBackupFile(QStringLiteral("Restore Database"), false))
        Restore(*chosen);
    ThreeD::DefaultPointer();
}

} // namespace Solvanto_Source

namespace core {

void BackupOrRestore() {
    msg::ShowMessage(QStringLiteral("Do you wish to Backup your Data or Restore your Data?\r\n\r\n"
                                    "Press Yes to Backup your Data\r\nPress No to Restore your Data\r\n"
                                    "Press Cancel to Cancel"),
                     ui::vbYesNoCancel + ui::vbQuestion);
    if (MsgResult == ui::vbYes)
        Solvanto_Source::BackupDatabase();
    else if (MsgResult == ui::vbNo)
        Solvanto_Source::RestoreDatabase();
}

} // namespace core
