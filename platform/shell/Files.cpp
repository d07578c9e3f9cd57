/*
 * Wraps Qt, std::filesystem and stat calls, and turns failures into platform::Error with a small
 * set of numbers. CopyFile and MoveFile first have Target settle the final path and refuse bad
 * cases, then act on the path it returns. Error codes from the copying, renaming and removing
 * calls go through RaiseFor, while checks made beforehand call Raise directly. ListFolder,
 * LongPath and ResolvePath raise nothing of their own and answer through their result.
 */
#include "platform/shell/Files.h"
#include "platform/runtime/Error.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace shell {
namespace {

namespace fs = std::filesystem;

fs::path Native(const QString& path) {
    return fs::path(path.toStdString());
}

[[noreturn]] void Raise(int number) {
    switch (number) {
    case err::FileNotFound:
        throw platform::Error(number, "File not found");
    case err::FileAlreadyExists:
        throw platform::Error(number, "File already exists");
    case err::PermissionDenied:
        throw platform::Error(number, "Permission denied");
    case err::PathNotFound:
        throw platform::Error(number, "Path not found");
    // Any number without a case of its own, PathFileAccess included, is raised as PathFileAccess.
    default:
        throw platform::Error(err::PathFileAccess, "Path/File access error");
    }
}

// Maps a failed file-system call on `target` to the old numbers.
[[noreturn]] void RaiseFor(const std::error_code& ec) {
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system)
        Raise(err::PermissionDenied);
    if (ec == std::errc::file_exists)
        Raise(err::FileAlreadyExists);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        Raise(err::PathNotFound);
    // Whatever is left, such as a full disk, becomes the general access error.
    Raise(err::PathFileAccess);
}

// Where a copy or move of `from` to `to` lands, checked before anything is touched.
QString Target(const QString& from, const QString& to, bool overwrite) {
    if (!FileExists(from))
        Raise(FolderExists(from) ? err::PathFileAccess : err::FileNotFound);
    // With `from` "/a/x.txt" and `to` an existing folder "/b", the target is "/b/x.txt"; otherwise
    // `to` itself is the target.
    const QString target = FolderExists(to) ? QDir(to).filePath(QFileInfo(from).fileName()) : to;
    if (!FolderExists(QFileInfo(target).absolutePath()))
        Raise(err::PathNotFound);
    // Links are resolved on both sides, so a file is not copied or moved onto itself under another
    // name. This comes before the overwrite test, so such a call gets 75 whether or not
    // `overwrite` is set.
    if (FileExists(target) && QFileInfo(target).canonicalFilePath() == QFileInfo(from).canonicalFilePath())
        Raise(err::PathFileAccess);
    if (!overwrite && QFileInfo::exists(target))
        Raise(err::FileAlreadyExists);
    // Reached with a folder only when `overwrite` is set: a folder that already bears the file's
    // name inside `to` is never replaced. Without `overwrite` the test above has raised 58.
    if (FolderExists(target))
        Raise(err::PathFileAccess);
    return target;
}

void CopyTo(const QString& from, const QString& target) {
    std::error_code ec;
    // Replacing is unconditional here because Target has already refused an existing file when the
    // caller did not allow it.
    fs::copy_file(Native(from), Native(target), fs::copy_options::overwrite_existing, ec);
    if (ec)
        RaiseFor(ec);
}

QRegularExpression PatternExpression(const QString& pattern) {
    QString expression = QRegularExpression::wildcardToRegularExpression(pattern);
    // "report.*" becomes "report.*" or "report". Each converted wildcard is anchored on its own,
    // so joining them with "|" still matches whole names.
    if (pattern.endsWith(".*"))
        expression += "|" + QRegularExpression::wildcardToRegularExpression(pattern.chopped(2));
    return QRegularExpression(expression, QRegularExpression::CaseInsensitiveOption);
}

// The entry of `folder` named `name` without regard to case; "" when there is none.
QString EntryLike(const QString& folder, const QString& name) {
    // Folders are listed as well as files, since ResolvePath matches every level of a path here.
    // When two entries differ only in case, the first one listed is taken.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const QString& e) { return e.compare(name, Qt::CaseInsensitive) == 0; });
    return it == entries.end() ? QString() : *it;
}

} // namespace

bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    if (!a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Reached when a name is empty or stat fails on either one. A missing file has an empty
    // canonical path, so the emptiness test keeps two missing files from counting as the same.
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

void CopyFile(const QString& from, const QString& to, bool overwrite) {
    CopyTo(from, Target(from, to, overwrite));
}

void MoveFile(const QString& from, const QString& to, bool overwrite) {
    const QString target = Target(from, to, overwrite);
    std::error_code ec;
    fs::rename(Native(from), Native(target), ec);
    // A rename cannot cross file systems, so the file is copied and then deleted. The order
    // matters: if the copy raises, the source is still there; if the delete raises, both files
    // remain.
    if (ec == std::errc::cross_device_link) {
        CopyTo(from, target);
        DeleteFile(from);
        return;
    }
    if (ec)
        RaiseFor(ec);
}

void DeleteFile(const QString& path) {
    if (FolderExists(path))
        Raise(err::PathFileAccess);
    // FileExists follows links and is false for a dangling one, so the link test lets such a link
    // be removed. The removal takes away the link, not what it points to.
    if (!QFileInfo(path).isSymLink() && !FileExists(path))
        Raise(err::FileNotFound);
    std::error_code ec;
    fs::remove(Native(path), ec);
    if (ec)
        RaiseFor(ec);
}

QStringList ListFolder(const QString& folder, const QString& pattern) {
    const QRegularExpression match = PatternExpression(pattern);
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (match.match(name).hasMatch())
            names << name;
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString LongPath(const QString& path) {
    if (path.isEmpty())
        return QString();
    // Only the separators are adapted; unlike in ResolvePath, letter case must already match the
    // disk.
    return QFileInfo(QString(path).replace('\\', '/')).canonicalFilePath();
}

QString ResolvePath(const QString& path) {
    const QStringList parts = QString(path).replace('\\', '/').split('/');
    QString resolved;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // An empty `resolved` after the first part means the path began with a separator, so the
        // search starts at "/". For "\Data\A.TXT" with "/data/a.txt" on disk, the parts are "",
        // "Data" and "A.TXT", and `resolved` goes from "" to "/data" to "/data/a.txt".
        const QString folder = i == 0               ? QStringLiteral(".")
                               : resolved.isEmpty() ? QStringLiteral("/")
                                                    : resolved;
        const QString prefix = i == 0 ? QString() : resolved + "/";
        // An exact spelling wins over one that differs in case. Empty parts are kept, so a leading
        // or trailing separator survives.
        const bool asGiven =
            part.isEmpty() || part == "." || part == ".." || QFileInfo::exists(folder + "/" + part);
        const QString like = asGiven ? QString() : EntryLike(folder, part);
        resolved = prefix + (like.isEmpty() ? part : like);
    }
    return resolved;
}

void SetCurrentFolder(const QString& path) {
    if (!QDir::setCurrent(QString(path).replace('\\', '/')))
        Raise(err::PathNotFound);
}

QString CurrentFolder() {
    return QDir::currentPath();
}

QString SystemFolder() {
    return QStringLiteral("/usr/bin");
}

} // namespace shell
