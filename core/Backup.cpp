#include "core/Backup.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/ThreeD.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/shell/Files.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Modal.h"
#include <QDir>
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

QWidget* ShellOwner() {
    ui::MdiFrame* frame = ui::MainFrame();
    if (!frame)
        return nullptr;
    ui::Form* child = frame->ActiveChild();
    return child ? static_cast<QWidget*>(child) : frame;
}

// A backup of this program holds the tables Contacts and Settings; Contacts must read to its end.
bool IsProgramDatabase(const QString& path) {
    return platform::TrySilently([&] {
        auto database = db::DBEngine::OpenDatabase(path);
        database->Fields(QStringLiteral("Settings"));
        auto contacts = database->OpenRecordset(QStringLiteral("Contacts"));
        if (!contacts->EOF_()) {
            contacts->MoveLast();
            contacts->MoveNext();
        }
        contacts->Close();
        database->Close();
    });
}

bool SameFile(const QString& a, const QString& b) {
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

QString SafetyName(const QString& database) {
    return database.left(database.size() - 3) + "tmp";
}

// Moves the database aside; false (reported) when that failed, so that nothing is copied over it.
bool MoveAside(const QString& database, const QString& safety) {
    return platform::Step([&] {
        if (shell::FileExists(safety) || shell::FolderExists(safety))
            shell::DeleteFile(safety); // a folder there cannot go, and the database must not go into it
        shell::MoveFile(database, safety);
    });
}

void CopyBack(const QString& backup, const QString& database, const QString& safety) {
    WINDOWS::ShellFileOperation(ShellOwner(), WINDOWS::FO_COPY, backup, database,
                                QStringLiteral("Restore Database"));
    if (!shell::FileExists(database) && shell::FileExists(safety))
        platform::Step([&] { shell::MoveFile(safety, database); });
}

void Restore(const QString& backup) {
    if (SameFile(backup, core::DatabasePath))
        return;
    if (!IsProgramDatabase(backup)) {
        msg::ShowMessage(
            QStringLiteral("This File is not a Backup of Your Data!\r\nNothing has been Restored."),
            ui::vbExclamation);
        return;
    }
    const QString safety = SafetyName(core::DatabasePath);
    if (MoveAside(core::DatabasePath, safety))
        CopyBack(backup, core::DatabasePath, safety);
}

} // namespace

void BackupDatabase() {
    ThreeD::BusyPointer();
    if (const auto chosen = AskForBackupFile(QStringLiteral("Backup Database"), true))
        WINDOWS::ShellFileOperation(ShellOwner(), WINDOWS::FO_COPY, core::DatabasePath, *chosen,
                                    QStringLiteral("Backup Database"));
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
