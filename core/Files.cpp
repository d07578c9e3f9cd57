/*
 * Makes and clears the temporary files, compacts a database in place, and copies, moves, deletes
 * and opens files, putting the needed questions to the user first. Temporary files go through the
 * object that shell::ThisCopy returns. A compaction builds a new file beside the database, which
 * takes the database's place only after it has passed its check. File operations work on resolved
 * paths and end in a message when they fail, while temporary files, compaction and sounds drop
 * their errors silently.
 */
#include "core/Files.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/db/Files.h"
#include "platform/shell/Files.h"
#include "platform/shell/Launch.h"
#include "platform/shell/TempFiles.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include <QDir>
#include <QFile>
#include <algorithm>

namespace Files_And_Stuff {

namespace {

void EnsureTempFolder() {
    if (core::TempFolder.isEmpty())
        core::TempFolder = GetTempDir();
}

// A fresh name in TempFolder with no file behind it; raises when none can be had.
QString TempName() {
    const QString name = MakeTempFile();
    // MakeTempFile drops its error and answers with an empty name, so the failure is turned back
    // into an error here, which stops the compaction that needs the name.
    if (name.isEmpty())
        throw platform::Error(shell::err::PathFileAccess, QStringLiteral("Path/File access error"));
    shell::DeleteFile(name);
    return name;
}

// The static inside the function is built at the first call, so a watcher can be set at any time;
// an empty one means that nobody watches.
std::function<void(const QString&)>& CompactionWatcher() {
    static std::function<void(const QString&)> watcher;
    return watcher;
}

void Reached(const char* step) {
    if (CompactionWatcher())
        CompactionWatcher()(QString::fromLatin1(step));
}

// After each deletion; a step beyond the maximum is left out.
void CountOn(ui::ProgressBar* bar, int total) {
    // Waiting events are handled between two deletions, so that the bar can repaint during a long
    // clean-up.
    ui::DoEvents();
    if (bar && total > 0 && bar->Value() < bar->Max())
        bar->SetValue(bar->Value() + 1);
}

} // namespace

QString GetTempDir() {
    return shell::ThisCopy().Folder();
}

QString MakeTempFile() {
    QString made;
    platform::TrySilently([&] {
        EnsureTempFolder();
        made = shell::ThisCopy().MakeTempFile();
    });
    return made;
}

int16_t CountTempFiles() {
    EnsureTempFolder();
    return static_cast<int16_t>(shell::ThisCopy().CountTempFiles());
}

void CleanTempFiles(ui::ProgressBar* bar) {
    platform::TrySilently([&] {
        ThreeD::BusyPointer();
        EnsureTempFolder();
        ui::DoEvents();
        // Counted before anything is deleted, since it becomes the bar's maximum. With nothing to
        // delete, the bar is neither reset nor shown.
        const int total = CountTempFiles();
        if (bar && total > 0) {
            bar->SetValue(0);
            bar->SetMax(total);
            bar->SetVisible(true);
        }
        shell::ThisCopy().CleanTempFiles([&] { CountOn(bar, total); });
    });
    // Stands outside the silent block, so the pointer is set back even when the cleaning failed.
    ThreeD::DefaultPointer();
}

// The compacted file is written beside the database, checked and flushed, then renamed over it: a
// crash at any moment leaves the database whole, old or compacted.
void SetCompactionWatcher(std::function<void(const QString& step)> watcher) {
    CompactionWatcher() = std::move(watcher);
}

namespace {

void CompactWhileAlone(const QString& path, bool keepCompactedCopy) {
    ThreeD::BusyPointer();
    const QString compacted = CompactedName(path);
    const bool done = platform::Step([&] {
        // A compaction that was cut short may have left a file of this name; the new one starts
        // without it.
        QFile::remove(compacted);
        db::DBEngine::CompactDatabase(path, compacted);
        Reached("written");
        // Once renamed, this file is the only database left, so its contents must have reached the
        // disk before it is checked and put in place.
        db::FlushFile(compacted);
        Reached("flushed");
        if (!db::DBEngine::IsSound(compacted))
            throw platform::Error(platform::err::NotADatabase, compacted);
        Reached("checked");
        // The copy has to be taken before ReplaceFile, which renames the compacted file away. If
        // the copy fails, the database has not been touched yet.
        if (keepCompactedCopy)
            shell::CopyFile(compacted, TempName(), true);
        db::ReplaceFile(compacted, path);
        Reached("replaced");
    });
    // The steps before ReplaceFile write to the compacted file and never to the database, so after
    // a failure there this file is all that has to be cleared up.
    if (!done)
        QFile::remove(compacted);
    ThreeD::DefaultPointer();
}

} // namespace

// Renamed over a database that another copy has open, the compacted file would cut that copy off. The
// compaction holds the database alone from before its file is made until it is gone or in place: a copy
// that holds the database alone knows that a compacted file it finds is left over.
void CompactDataFile(const QString& path, bool keepCompactedCopy) {
    // No error reaches the caller, who cannot tell from the return whether the database was
    // compacted.
    platform::TrySilently(
        [&] { core::WithDatabaseAlone(path, [&] { CompactWhileAlone(path, keepCompactedCopy); }); });
}

// The ending is added to the whole name: "user.mdb" gives "user.mdb.compacting". The file thus
// lies in the database's own folder, and the final rename stays within one file system.
QString CompactedName(const QString& path) {
    return path + QStringLiteral(".compacting");
}

} // namespace Files_And_Stuff

namespace WINDOWS {

namespace {

bool IsSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

// Either kind of slash counts: "a/b\c.doc" gives 3. Without a slash the result is -1, which
// GetFileTitleExt and GetFilePath both rely on.
int LastSeparator(const QString& path) {
    return static_cast<int>(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')));
}

// Besides the word in either letter case, "-1" counts as on, being Visual Basic's number for True.
// An empty or unknown text is off.
bool IsOn(const QString& setting) {
    return setting.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || setting == u"-1" ||
           setting == u"1";
}

QString ShellCaption(const QString& title) {
    return title.isEmpty() ? core::AppTitle : title;
}

// The shell's own questions before it deletes or replaces a file; true to go on.
bool ShellAsks(const QString& prompt, const QString& file, const QString& title) {
    return ui::MsgBox(prompt.arg(GetFileTitleExt(file)), ui::vbYesNo + ui::vbExclamation,
                      ShellCaption(title)) == ui::vbYes;
}

} // namespace

bool CopiesOntoItself(const QString& source, const QString& target, const QString& title) {
    if (!shell::SameFile(source, target))
        return false;
    ui::SystemMsgBox(QStringLiteral("Cannot copy %1: The source and destination file names are the same.")
                         .arg(GetFileTitleExt(source)),
                     ShellCaption(title));
    return true;
}

// The test for the same file comes first, so that the user is never asked whether to replace a
// file with itself.
bool MayCopyOver(const QString& source, const QString& target, const QString& title) {
    return !CopiesOntoItself(source, target, title) && MayReplace(target, title);
}

bool MayReplace(const QString& target, const QString& title) {
    return !shell::FileExists(target) ||
           ShellAsks(
               QStringLiteral("This folder already contains a file named '%1'.\r\n\r\nWould you like to "
                              "replace the existing file?"),
               target, title);
}

namespace {

// Where a copy or move of `source` to `destination` lands: inside it when it is a folder.
QString TargetOf(const QString& source, const QString& destination) {
    // With an existing folder "b", "a/letter.doc" lands at "b/letter.doc"; otherwise the
    // destination is itself the new file's name.
    if (shell::FolderExists(destination))
        return QDir(destination).filePath(GetFileTitleExt(source));
    return destination;
}

void CarryOut(int operation, const QString& source, const QString& destination, const QString& title) {
    if (!shell::FileExists(source))
        throw platform::Error(shell::err::FileNotFound,
                              QStringLiteral("Cannot find the file '%1'.").arg(GetFileTitleExt(source)));
    if (operation == FO_DELETE) {
        if (ShellAsks(QStringLiteral("Are you sure you want to delete '%1'?"), source, title))
            shell::DeleteFile(source);
        // A declined question is no error: the operation just ends, here and after MayCopyOver
        // below.
        return;
    }
    // The folder has to be resolved to a file name first, because the questions that follow are
    // about the file that would be replaced.
    const QString target = TargetOf(source, destination);
    if (!MayCopyOver(source, target, title))
        return;
    // Overwriting is allowed in both calls since MayCopyOver has already had the user's consent.
    // An operation other than FO_DELETE and FO_COPY is carried out as a move.
    if (operation == FO_COPY)
        shell::CopyFile(source, target, true);
    else
        shell::MoveFile(source, target, true);
}

// The program the user picks in place of the desktop's association; "" for Cancel.
QString ChooseProgram(const QString& document) {
    ui::CommonDialog dialog;
    dialog.DialogTitle = QStringLiteral("Open With - ") + GetFileTitleExt(document);
    dialog.Filter = QStringLiteral("Programs|*");
    dialog.InitDir = GetSystemDir();
    dialog.Flags = ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly;
    dialog.ShowOpen();
    return dialog.FileName;
}

void OpenByAssociation(const QString& document) {
    const int result = shell::OpenDocument(document, GetFilePath(document, true));
    // As with the Windows call ShellExecute, a result above 32 means success. Of the failures, a
    // missing association alone lets the user pick a program.
    if (result > 32)
        return;
    if (result == shell::SE_ERR_NOASSOC) {
        const QString program = ChooseProgram(document);
        if (!program.isEmpty())
            shell::OpenWithProgram(program, document);
    } else {
        msg::ShowMessage(QStringLiteral("Cannot Launch Word Proccessor!"), ui::vbCritical);
    }
}

void OpenWithWordProcessor(const QString& program, const QString& document) {
    if (!shell::FileExists(program)) {
        msg::ShowMessage(QStringLiteral("Cannot Find Word!\r\nThe Path Supplied is Incorrect or Invalid"),
                         ui::vbCritical);
    } else if (document.isEmpty()) {
        shell::StartProgram(program);
    } else {
        shell::OpenWithProgram(program, document);
    }
}

} // namespace

QString GetFileTitleExt(const QString& path) {
    // "docs/a.dot" gives "a.dot". Without a slash the -1 becomes 0 and the whole text is kept; a
    // path ending in a slash gives an empty name.
    return path.mid(LastSeparator(path) + 1);
}

QString GetFilePath(const QString& path, bool keepSlash) {
    QString folder;
    if (path.isEmpty())
        return folder;
    // A path with a slash is cut after the last one without a look at the disk. A bare name is
    // sought in the program's folder, then in the current one; found in neither, it gives an empty
    // folder.
    if (LastSeparator(path) >= 0) {
        folder = path.left(path.size() - GetFileTitleExt(path).size());
    } else if (shell::FileExists(shell::ResolvePath(core::AppPath + path))) {
        folder = core::AppPath;
    } else if (shell::FileExists(QDir(shell::CurrentFolder()).filePath(path))) {
        folder = GetLongPath(shell::CurrentFolder()) + "/";
    }
    // A lone "/" keeps its slash, as without it the root would become an empty path.
    if (!keepSlash && folder.size() > 1 && IsSeparator(folder.back()))
        folder.chop(1);
    return folder;
}

QString GetLongPath(const QString& path) {
    return shell::LongPath(path);
}

QString GetSystemDir() {
    return shell::SystemFolder();
}

void SetCurrentDir(const QString& path) {
    shell::SetCurrentFolder(shell::ResolvePath(path));
}

QString ReplaceText(const QString& text, const QString& find, const QString& replacement) {
    // Either case would keep the loop below from ending: an empty text is found everywhere, and a
    // replacement that holds the search text is found again each time.
    if (find.isEmpty() || replacement.contains(find))
        platform::Raise(platform::err::InvalidProcedureCall);
    QString result = text;
    // Each search starts from the beginning, so matches that a replacement forms are replaced too:
    // with two spaces to be made one, four in a row shrink to three, two and then one.
    for (qsizetype at = result.indexOf(find); at >= 0; at = result.indexOf(find))
        result.replace(at, find.size(), replacement);
    return result;
}

void PlaySoundFile(const QString& file) {
    // A sound that fails must not disturb the caller: SetDebtMoney plays it while a debt row is
    // still being edited.
    platform::TrySilently([&] {
        if (!IsOn(Registry::GetSetting(QStringLiteral("Sounds"), QStringLiteral("False"))))
            return;
        // An empty name stands for the payment sound, which is how SetDebtMoney asks for it.
        const QString sound =
            shell::ResolvePath(file.isEmpty() ? core::AppPath + QStringLiteral("Sounds/Cashreg.wav") : file);
        shell::PlaySoundFile(sound);
    });
}

// The help pages open in the desktop's viewer, which has no owner window.
void ShowHelp(QWidget*, const QString& helpFile, int command) {
    ThreeD::BusyPointer();
    shell::ShowHelp(shell::ResolvePath(helpFile), command);
    ThreeD::DefaultPointer();
}

// The questions and messages go through the modal seam, which finds their parent window itself.
void ShellFileOperation(QWidget*, int operation, const QString& source, const QString& destination,
                        const QString& title) {
    const QString from = shell::ResolvePath(source);
    const QString to = shell::ResolvePath(destination);
    try {
        CarryOut(operation, from, to, title);
    } catch (const platform::Error& e) {
        ui::SystemMsgBox(e.description, ShellCaption(title));
    }
}

void OpenInWordProcessor(const QString& document, QWidget*) {
    // An empty document is left empty, because OpenWithWordProcessor takes that as the request to
    // start the program alone.
    const QString path = document.isEmpty() ? document : shell::ResolvePath(document);
    const QString program = Solvanto_Source::GetWordProcessorPath();
    if (program.isEmpty())
        OpenByAssociation(path);
    else
        OpenWithWordProcessor(program, path);
    ThreeD::DefaultPointer();
}

} // namespace WINDOWS
