#include "platform/shell/TempFiles.h"
#include "platform/runtime/Error.h"
#include "platform/shell/Files.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {
namespace {

const QString Prefix = QStringLiteral("KSV");
constexpr quint32 NameSpace = 0x10000; // the four hexadecimal digits of the old naming
constexpr mode_t PrivateMode = 0700;

QString WithSlash(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + "/";
}

bool ProcessRuns(qint64 pid) {
    return pid > 0 && QFileInfo::exists("/proc/" + QString::number(pid));
}

// A folder "<pid>-<random>" whose process is gone.
bool IsOrphan(const QString& name) {
    bool ok = false;
    const qint64 pid = name.section('-', 0, 0).toLongLong(&ok);
    return ok && name.contains('-') && !ProcessRuns(pid);
}

// Deletes the prefixed files of `folder`, then the folder itself when nothing else is left in it.
void ClearFolder(const QString& folder, const std::function<void()>& afterEach) {
    for (const QString& name : ListFolder(folder, Prefix + "*")) {
        QFile::remove(folder + name);
        if (afterEach)
            afterEach();
    }
    QDir().rmdir(folder);
}

} // namespace

// Where the root is, from the environment; worked out again only when the environment changes.
QString RootPath() {
    thread_local QString runtime, tmpdir, root;
    const QString nowRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString nowTmpdir = qEnvironmentVariable("TMPDIR");
    if (root.isEmpty() || nowRuntime != runtime || nowTmpdir != tmpdir) {
        runtime = nowRuntime;
        tmpdir = nowTmpdir;
        root = runtime.isEmpty() ? WithSlash(QDir::tempPath()) + QStringLiteral("Kavo-%1/").arg(::getuid())
                                 : WithSlash(runtime) + QStringLiteral("Kavo/");
    }
    return root;
}

namespace {

// The root holds copies of the user's database (compaction, imports): it must be the user's alone. A
// folder someone else made first, or that others may write to, is refused rather than used.
void CheckRoot(const QString& root) {
    const QByteArray name = QFile::encodeName(root.chopped(1));
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        ::mkdir(name.constData(), PrivateMode);
        ::lstat(name.constData(), &st);
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw platform::Error(err::PermissionDenied,
                              QStringLiteral("The folder for temporary files '%1' belongs to another user or "
                                             "others can change it; it is not used.")
                                  .arg(root));
}

} // namespace

QString TempRoot() {
    const QString root = RootPath();
    CheckRoot(root);
    return root;
}

TempFiles::TempFiles(const QString& root, RootCheck check) : root_(WithSlash(root)), check_(check) {}

QString TempFiles::Folder() {
    if (folder_.isEmpty()) {
        const QString name = QString("%1-%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
        folder_ = root_ + name + "/";
    }
    const QByteArray name = QFile::encodeName(folder_);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return folder_;
    // It may have gone with the root, and the root been made again by someone else.
    if (check_ == RootCheck::BeforeMaking)
        CheckRoot(root_);
    if (QDir().mkpath(folder_))
        ::chmod(name.constData(), PrivateMode);
    return folder_;
}

namespace {

// Creates `path` new and empty, private to the user: 0 when made, else the errno.
int CreateNew(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace

QString TempFiles::MakeTempFile() {
    // The folder is looked at only when a file cannot be made in it: it may have been cleaned away.
    if (folder_.isEmpty())
        Folder();
    const quint32 first = QRandomGenerator::global()->bounded(NameSpace);
    for (quint32 i = 0; i < NameSpace; ++i) {
        const quint32 unique = (first + i) % NameSpace;
        if (unique == 0)
            continue;
        const QString path =
            folder_ + Prefix + QString::number(unique, 16).toUpper() + QStringLiteral(".tmp");
        int fault = CreateNew(path);
        if (fault == ENOENT) {
            Folder();
            fault = CreateNew(path);
        }
        if (fault == 0)
            return path;
        if (fault != EEXIST)
            return QString();
    }
    return QString();
}

int TempFiles::CountTempFiles() {
    return static_cast<int>(ListFolder(Folder(), Prefix + "*.tmp").size());
}

void TempFiles::CleanTempFiles(const std::function<void()>& afterEach) {
    ClearFolder(Folder(), afterEach);
    for (const QString& name : QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (IsOrphan(name))
            ClearFolder(root_ + name + "/", {});
    }
}

TempFiles& ThisCopy() {
    // Follows the system temp folder should it change (tests give each case its own). The root is
    // checked whenever this copy's folder is made in it: a file is made only in that folder, which is
    // private, so a root that was replaced shows as a folder that has gone.
    static std::unique_ptr<TempFiles> copy;
    static QString root;
    const QString now = RootPath();
    if (!copy || root != now) {
        root = TempRoot();
        copy = std::make_unique<TempFiles>(root, TempFiles::RootCheck::BeforeMaking);
    }
    return *copy;
}

} // namespace shell
