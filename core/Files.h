#pragma once
// Files and other programs: this copy's temporary files, compaction of the user database, small path
// procedures, the payment sound, help, the shell-style copy and delete, and opening a document in the
// user's word processor or in the program the desktop associates with it.
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace ui {
class ProgressBar;
}

namespace Files_And_Stuff {

// This copy's folder of temporary files, with its trailing "/" (created when missing).
QString GetTempDir();
// A new empty file "KSV....tmp" in TempFolder; "" when none could be made.
QString MakeTempFile();
// The files "KSV*.tmp" of TempFolder.
int16_t CountTempFiles();
// Deletes every "KSV*" file of TempFolder, counting them on the bar when there are any. Never raises.
void CleanTempFiles(ui::ProgressBar* bar);
// Compacts the database at `path` into a new file beside it and renames that over it; after a failure
// the file holds its content from before. A copy of the compacted file is left as a temporary file when
// it is to be kept. Reports a failure once: the user then knows the file was left as it was.
void CompactDataFile(const QString& path, bool keepCompactedCopy = false);
// The file a compaction of the database at `path` writes beside it: "<path>.compacting".
QString CompactedName(const QString& path);
// Tests watch a compaction step by step ("written", "flushed", "checked", "replaced"), to take what a
// stop at that moment would leave behind. An empty function watches nothing.
void SetCompactionWatcher(std::function<void(const QString& step)> watcher);

} // namespace Files_And_Stuff

namespace WINDOWS {

// The shell's file operations.
constexpr int FO_MOVE = 1;
constexpr int FO_COPY = 2;
constexpr int FO_DELETE = 3;
constexpr int FO_RENAME = 4;

// The file name with its extension ("C:\Data\Letter.rtf" gives "Letter.rtf"); either separator.
QString GetFileTitleExt(const QString& path);
// The folder part of a path, with its trailing separator when keepSlash; a bare name is looked for in
// the program folder, then in the current folder; "" when it is in neither.
QString GetFilePath(const QString& path, bool keepSlash);
// The path with every part resolved, without a trailing "/"; "" when a part is missing.
QString GetLongPath(const QString& path);
// Where the system's programs live, without a trailing "/".
QString GetSystemDir();
// Makes `path` the current folder; raises 76 when it cannot be entered.
void SetCurrentDir(const QString& path);
// Every occurrence of `find` replaced, searching again from the start after each replacement; raises
// 5 when `find` is empty or the replacement contains it (the search would never end).
QString ReplaceText(const QString& text, const QString& find, const QString& replacement);
// Plays the sound file ("" for the payment sound) when the setting "Sounds" is on; never raises.
void PlaySoundFile(const QString& file = QString());
// Opens the help pages of a help file with a help command.
void ShowHelp(QWidget* window, const QString& helpFile, int command);
// Copies, moves, renames or deletes one file as the desktop shell does: asks before it replaces a
// file, and shows its own message when the operation fails. Tells its caller nothing.
// Asks the shell's question before a file named `target` is replaced; true when there is none or Yes.
bool MayReplace(const QString& target, const QString& title);
// Whether `source` and `target` are one file (by any of its names); when they are, the shell's refusal
// to copy a file onto itself has been shown.
bool CopiesOntoItself(const QString& source, const QString& target, const QString& title);
// MayReplace, after the shell's refusal to copy a file onto itself; false then.
bool MayCopyOver(const QString& source, const QString& target, const QString& title);
void ShellFileOperation(QWidget* owner, int operation, const QString& source, const QString& destination,
                        const QString& title);
// Opens a document in the configured word processor, else with the program the desktop associates with
// its type, else with a program the user picks.
void OpenInWordProcessor(const QString& document, QWidget* owner = nullptr);

} // namespace WINDOWS
