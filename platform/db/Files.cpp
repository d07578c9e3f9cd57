#include "platform/db/Files.h"
#include "platform/runtime/Descriptor.h"
#include "platform/runtime/Error.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace db {

namespace {

class Fd {
public:
    Fd(const QString& path, int flags, mode_t mode = 0600)
        : fd_(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode)) {}
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool CopyContents(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!platform::WriteAll(to, buffer, size_t(got)))
            return false;
    }
}

// Opens a new file for writing; never one that is there already, nor through a link.
int CreateExclusive(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
}

// A name left by a crash (or planted) gives way as a name: unlinking a link never touches what it
// leads to. Should the name be taken again meanwhile, the second try fails rather than follow it.
int CreateReplacing(const QString& path) {
    const int fd = CreateExclusive(path);
    if (fd >= 0 || errno != EEXIST || ::unlink(QFile::encodeName(path).constData()) != 0)
        return fd;
    return CreateExclusive(path);
}

// Writes what `fill` gives into a new file at `path` and flushes it; on failure removes it and raises
// 75 for `reported`.
void WriteNew(const QString& path, const QString& reported, const std::function<bool(int)>& fill) {
    Fd target(CreateReplacing(path));
    if (target.get() < 0)
        RaiseFileAccess(reported);
    if (fill(target.get()) && ::fsync(target.get()) == 0 && target.Close())
        return;
    const int saved = errno;
    QFile::remove(path);
    errno = saved;
    RaiseFileAccess(reported);
}

} // namespace

void RaiseFileAccess(const QString& path) {
    throw platform::Error(platform::err::PathFileAccess,
                          QStringLiteral("Path/File access error (%1: %2)")
                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

void FlushFile(const QString& path) {
    Fd file(path, O_RDONLY);
    if (file.get() < 0 || ::fsync(file.get()) != 0)
        RaiseFileAccess(path);
}

void FlushFolderOf(const QString& path) {
    Fd folder(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

bool CreateEmptyFile(const QString& path) {
    Fd file(CreateExclusive(path));
    if (file.get() < 0 && errno == EEXIST)
        return false;
    if (file.get() < 0 || !file.Close())
        RaiseFileAccess(path);
    return true;
}

void WriteNewFile(const QString& path, const QByteArray& contents) {
    WriteNew(path, path,
             [&](int fd) { return platform::WriteAll(fd, contents.constData(), size_t(contents.size())); });
}

QString CopyBeside(const QString& from, const QString& to) {
    Fd source(from, O_RDONLY);
    if (source.get() < 0)
        RaiseFileAccess(from);
    // Beside the target, so that the final rename never crosses file systems.
    const QString temp = to + QStringLiteral(".part");
    WriteNew(temp, to, [&](int fd) { return CopyContents(source.get(), fd); });
    return temp;
}

void ReplaceFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        RaiseFileAccess(to);
    FlushFolderOf(to);
}

void CopyOver(const QString& from, const QString& to) {
    const QString copy = CopyBeside(from, to);
    try {
        ReplaceFile(copy, to);
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
}

void KeepAs(const QString& path, const QString& copy) {
    const QByteArray name = QFile::encodeName(copy);
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        RaiseFileAccess(copy);
    if (::link(QFile::encodeName(path).constData(), name.constData()) != 0)
        CopyOver(path, copy);
    FlushFolderOf(copy);
}

} // namespace db
