#pragma once
// Database files on disk: a file is replaced only by a new file written beside it, flushed, checked and
// renamed over it, so that a crash at any moment leaves either the old file or the new one, never a
// half-written one.
#include <QString>

namespace db {

// Waits until the file's contents are on the disk; raises 75 when it cannot be flushed.
void FlushFile(const QString& path);
// Waits until the folder's entries (a rename, a new name) are on the disk. Never raises.
void FlushFolderOf(const QString& path);
// Copies `from` to a new temporary file beside `to` and flushes it; returns that file's path. The
// caller checks it and then puts it in place with ReplaceFile (or removes it). Raises 75 on failure,
// leaving nothing behind.
QString CopyBeside(const QString& from, const QString& to); // "<to>.part"
// Renames `from` over `to` in one step and flushes the folder; raises 75 on failure.
void ReplaceFile(const QString& from, const QString& to);

} // namespace db
