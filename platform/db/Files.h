#pragma once
// Database files on disk: a file is replaced only by a new file written beside it, flushed, checked and
// renamed over it, so that a crash at any moment leaves either the old file or the new one, never a
// half-written one. A file written beside a target is always made new (O_EXCL | O_NOFOLLOW): a name
// already there, a file or a link planted to lead elsewhere, is never written through.
#include <QByteArray>
#include <QString>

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
// Copies `from` to a new temporary file beside `to` and flushes it; returns that file's path. The
// caller checks it and then puts it in place with ReplaceFile (or removes it). Raises 75 on failure,
// leaving nothing behind.
QString CopyBeside(const QString& from, const QString& to); // "<to>.part"
// Renames `from` over `to` in one step and flushes the folder; raises 75 on failure.
void ReplaceFile(const QString& from, const QString& to);
// Copies `from` over `to` in one step: CopyBeside, then ReplaceFile; raises 75 on failure, leaving `to`
// as it was.
void CopyOver(const QString& from, const QString& to);
// Keeps the file at `path` as it is now under the name `copy` too, replacing an older file of that
// name: a second name for the same file where the file system allows it (nothing to copy, never half
// made), else a flushed copy. Raises 75 on failure.
void KeepAs(const QString& path, const QString& copy);

} // namespace db
