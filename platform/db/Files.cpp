#include "platform/db/Files.h"
#include "platform/runtime/Descriptor.h"
#include "platform/runtime/Error.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

constexpr int PathFileAccess = 75;

[[noreturn]] void RaiseAccess(const QString& path) {
    throw platform::Error(PathFileAccess, QStringLiteral("Path/File access error (%1: %2)")
                                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

class Fd {
public:
    Fd(const QString& path, int flags, mode_t mode = 0600)
        : fd_(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode)) {}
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

} // namespace

void FlushFile(const QString& path) {
    Fd file(path, O_RDONLY);
    if (file.get() < 0 || ::fsync(file.get()) != 0)
        RaiseAccess(path);
}

void FlushFolderOf(const QString& path) {
    Fd folder(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

QString CopyBeside(const QString& from, const QString& to) {
    Fd source(from, O_RDONLY);
    if (source.get() < 0)
        RaiseAccess(from);
    // Beside the target, so that the final rename never crosses file systems; one left by a crash is
    // overwritten.
    const QString temp = to + QStringLiteral(".part");
    Fd target(temp, O_WRONLY | O_CREAT | O_TRUNC);
    if (target.get() < 0)
        RaiseAccess(to);
    if (CopyContents(source.get(), target.get()) && ::fsync(target.get()) == 0 && target.Close())
        return temp;
    const int saved = errno;
    QFile::remove(temp);
    errno = saved;
    RaiseAccess(to);
}

void ReplaceFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        RaiseAccess(to);
    FlushFolderOf(to);
}

} // namespace db
