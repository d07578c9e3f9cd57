#pragma once
// Database files on disk: a file is replaced only by a new file written beside it, flushed, checked and
// renamed over it, so that a crash at any moment leaves either the old file or the new one, never a
// half-written one. A file written beside a target is always made new (O_EXCL | O_NOFOLLOW): a name
// already there, a file or a link planted to lead elsewhere, is never written through. Its name is one
// of its own, so that two copies of the program writing beside the same target never share a file.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db {

// Raises 75 for `path` with the system's reason of the last failure.
[[noreturn]] void RaiseFileAccess(const QString& path);
// Waits until the file's contents are on the disk; raises 75 when it cannot be flushed.
void FlushFile(const QString& path);
// Waits until the folder's entries (a rename, a new name) are on the disk. Never raises.
void FlushFolderOf(const QString& path);
// Makes a new empty file; false when the name is taken (by a file, a folder or a link), 75 on failure.
bool CreateEmptyFile(const QString& path);
// Writes a new file of `contents` and flushes it. What the name held before (a file left by a crash, a
// link) is removed first as a name; raises 75 on failure, leaving nothing behind.
void WriteNewFile(const QString& path, const QByteArray& contents);

// A new file beside a target, "<target>.<tag>.part" with a tag that no file there has, which this copy
// of the program alone writes: it is made exclusively, never through a link, and locked while this
// object lives, so that the cleaning after a stop (RemoveIfLeftOver) never takes it from a copy still at
// work. It goes with the object, unless PutInPlace renamed it over the target. Before it is made, what
// writers of the same target left there when they stopped goes (RemoveLeftOvers). Failures raise 75 for
// the target.
class FileBeside {
public:
    explicit FileBeside(const QString& target);
    ~FileBeside();
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    const QString& path() const { return path_; }
    // Copies the file at `from` into it and flushes it.
    void CopyFrom(const QString& from);
    // Waits until its contents are on the disk, whoever wrote them.
    void Flush();
    // Renames it over the target in one step and flushes the folder.
    void PutInPlace();

private:
    QString target_;
    QString path_;
    int fd_ = -1;
    bool placed_ = false;
};

// "<path>-journal", where SQLite keeps the journal of a file it writes at `path`.
QString JournalOf(const QString& path);
// The files beside `target` that its writers make (FileBeside, and the "<target>.part" that earlier
// versions made), whether a writer is still at work on them or not; also one that is gone while its
// journal is still there.
QStringList FilesBeside(const QString& target);
// Removes the file at `path` and its journal when the writer that made them stopped (killed, a crash)
// before it was done: when the file's lock can be had, or, for the journal, when the file is gone. Only
// plain files go, never a link. True when the file went; never raises.
bool RemoveIfLeftOver(const QString& path);
// Removes whatever of FilesBeside(target) is left over. Never raises.
void RemoveLeftOvers(const QString& target);

// Renames `from` over `to` in one step and flushes the folder; raises 75 on failure.
void ReplaceFile(const QString& from, const QString& to);
// Copies `from` over `to` in one step through a FileBeside; raises 75 on failure, leaving `to` as it was.
void CopyOver(const QString& from, const QString& to);
// Keeps the file at `path` as it is now under the name `copy` too, replacing an older file of that
// name: a second name for the same file where the file system allows it (nothing to copy, never half
// made), else a flushed copy. Raises 75 on failure.
void KeepAs(const QString& path, const QString& copy);

} // namespace db
