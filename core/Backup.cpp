#include "core/Backup.h"
#include "core/Files.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Schema.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/db/FileLock.h"
#include "platform/db/Files.h"
#include "platform/runtime/Runtime.h"
#include "platform/shell/Files.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Modal.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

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

void RefuseBackup() {
    msg::ShowMessage(QStringLiteral("This File is not a Backup of Your Data!\r\nNothing has been Restored."),
                     ui::vbExclamation);
}

QString FolderOf(const QString& path) {
    return QFileInfo(path).path() + QLatin1Char('/');
}

// A name a marker may give: another file in the database's own folder.
bool IsNameBeside(const QString& name, const QString& database) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral(".") &&
           name != QStringLiteral("..") && name != QFileInfo(database).fileName();
}

// The old file is kept as the safety copy (a second name, so it costs nothing and never is half-made);
// the checked copy of the backup then takes the database's name in one rename, so that the database
// is at every moment either the old file or the backup, whole. While the rename is under way a marker
// names the safety copy and the incoming file, so that a start after a stop here knows what to undo.
// False when the copy proved unsound and was refused.
bool SwapIn(const QString& backup, const QString& database) {
    db::FileBeside copy(database);
    copy.CopyFrom(backup);
    if (!db::DBEngine::IsSound(copy.path())) {
        RefuseBackup();
        return false;
    }
    KeepSafetyCopy(database);
    const QString marker = RestoreMarkerName(database);
    try {
        const QStringList names = {QFileInfo(RestoreSafetyName(database)).fileName(),
                                   QFileInfo(copy.path()).fileName()};
        db::WriteNewFile(marker, names.join(QLatin1Char('\n')).toUtf8());
        db::FlushFolderOf(marker);
        copy.PutInPlace();
    } catch (...) {
        QFile::remove(marker);
        throw;
    }
    QFile::remove(marker);
    db::FlushFolderOf(marker);
    return true;
}

// True when the backup is now the database.
bool Restore(const QString& backup) {
    if (WINDOWS::CopiesOntoItself(backup, core::DatabasePath, QStringLiteral("Restore Database")))
        return false;
    if (!IsProgramDatabase(backup)) {
        RefuseBackup();
        return false;
    }
    const QString database = core::DatabasePath;
    bool swapped = false;
    platform::Step([&] { core::WithDatabaseAlone(database, [&] { swapped = SwapIn(backup, database); }); });
    return swapped;
}

// The marker's two names, the safety copy's and the incoming file's; none when it names the database
// itself or anything outside its folder.
QStringList MarkedNames(const QString& database) {
    QFile file(RestoreMarkerName(database));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList names = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    if (names.size() != 2 || !IsNameBeside(names[0], database) || !IsNameBeside(names[1], database))
        return {};
    return names;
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
// backup of that name, or the new one, never a cut-short file. The copy holds whole commits only, and
// another copy of the program goes on committing while it is made.
void WriteBackup(const QString& target) {
    if (shell::FolderExists(target))
        throw platform::Error(shell::err::PathFileAccess, QStringLiteral("Path/File access error"));
    db::DBEngine::CopyDatabase(core::DatabasePath, target);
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
    db::KeepAs(database, RestoreSafetyName(database));
}

QString RestoreMarkerName(const QString& database) {
    return database + QStringLiteral(".restoring");
}

bool UndoUnfinishedRestore(const QString& database) {
    const QString marker = RestoreMarkerName(database);
    if (!QFileInfo::exists(marker))
        return false;
    const db::HeldAlone alone(database);
    const QStringList names = MarkedNames(database);
    bool putBack = false;
    if (!names.isEmpty()) {
        const QString safety = FolderOf(database) + names[0];
        const QString incoming = FolderOf(database) + names[1];
        // The rename takes the incoming file's name away: while it is there, the database is the old one.
        putBack = QFile::remove(incoming);
        if (!QFileInfo::exists(database) && db::DBEngine::IsSound(safety, true)) {
            db::ReplaceFile(safety, database);
            putBack = true;
        }
    }
    QFile::remove(marker);
    db::FlushFolderOf(marker);
    return putBack;
}

void RemoveLeftoverCopies(const QString& database) {
    QStringList found = db::FilesBeside(database);
    // A compaction holds the database alone while it works, as this does below.
    const QString compacted = Files_And_Stuff::CompactedName(database);
    if (QFileInfo::exists(compacted) || QFileInfo::exists(db::JournalOf(compacted)))
        found << compacted;
    if (found.isEmpty())
        return;
    const db::HeldAlone alone(database);
    for (const QString& file : found)
        db::RemoveIfLeftOver(file);
    db::FlushFolderOf(database);
}

void BackupDatabase() {
    ThreeD::BusyPointer();
    if (const auto chosen = AskForBackupFile(QStringLiteral("Backup Database"), true))
        if (const auto target = BackupTarget(*chosen);
            target && WINDOWS::MayCopyOver(core::DatabasePath, *target, QStringLiteral("Backup Database")))
            platform::Step([&] { WriteBackup(*target); });
    ThreeD::DefaultPointer();
}

void RestoreDatabase() {
    ThreeD::BusyPointer();
    const auto chosen = AskForBackupFile(QStringLiteral("Restore Database"), false);
    const bool restored = chosen && Restore(*chosen);
    ThreeD::DefaultPointer();
    // The open windows would otherwise go on showing, and saving over, rows of the file now set aside.
    if (core::Frame* frame = core::TheFrame(); restored && frame)
        frame->ShowReplacedDatabase();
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
