#pragma once
// Files and folders as the program uses them. Failures raise platform::Error with the old runtime's
// numbers: 53 file not found, 76 path not found, 58 file already exists, 70 permission denied,
// 75 path/file access error.
#include "platform/runtime/Error.h"
#include <QString>
#include <QStringList>

namespace shell {

namespace err {
using platform::err::FileAlreadyExists;
using platform::err::FileNotFound;
using platform::err::PathFileAccess;
using platform::err::PathNotFound;
using platform::err::PermissionDenied;
} // namespace err

bool FileExists(const QString& path);   // a file (not a folder) is there
bool FolderExists(const QString& path); // a folder is there
// Whether two names are one file: the same device and inode (a hard link, another spelling, a link to
// it) or, where either is missing, the same path once every link is resolved.
bool SameFile(const QString& a, const QString& b);

// Copies a file; when `to` is an existing folder the copy keeps its name inside it. An existing target
// file is replaced only with `overwrite` (else 58).
void CopyFile(const QString& from, const QString& to, bool overwrite = false);
// Moves (renames) a file, also across file systems; same target rules as CopyFile.
void MoveFile(const QString& from, const QString& to, bool overwrite = false);
// Deletes one file; a missing file raises 53, a folder 75.
void DeleteFile(const QString& path);

// Names (not paths) of the files in `folder` matching `pattern` without regard to case ("*" and "?";
// a pattern ending in ".*" also matches names without an extension, so "*.*" matches every name),
// sorted without regard to case. A missing folder
// gives an empty list.
QStringList ListFolder(const QString& folder, const QString& pattern);

// The path with every link and "." or ".." resolved, without a trailing "/"; "" when any part of it is
// missing.
QString LongPath(const QString& path);

// Reads a stored path whichever separator it uses and whatever the case of its existing parts: "\"
// becomes "/", and each part that is not there as spelled is matched without regard to case. Parts
// that exist in no spelling are kept as given.
QString ResolvePath(const QString& path);

// The process's current folder; SetCurrentFolder raises 76 when it cannot be entered.
void SetCurrentFolder(const QString& path);
QString CurrentFolder();

// Where the system's programs live (the old system directory), without a trailing "/".
QString SystemFolder();

} // namespace shell
