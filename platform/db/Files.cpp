#include "platform/db/Files.h"
#include "platform/runtime/Descriptor.h"
#include "platform/runtime/Error.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// A tag of a name beside a target: so many letters and digits that two copies of the program never
// pick the same one, and one already taken is passed over.
constexpr int kTagLength = 8;
constexpr int kMostTries = 100;
constexpr char kTagCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QString RandomTag() {
    constexpr int kCharacters = int(sizeof kTagCharacters) - 1;
    QString tag;
    for (int i = 0; i < kTagLength; ++i)
        tag += QLatin1Char(kTagCharacters[QRandomGenerator::system()->bounded(kCharacters)]);
    return tag;
}

// Whether the name leads to the open file itself.
bool NamesFile(const QString& path, int fd) {
    struct stat named {};
    struct stat opened {};
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Takes the lock of a file just made, and tells whether its name still leads to it: the cleaning after
// a stop may have taken the name away between the file's making and its lock.
bool HoldAsOwn(int fd, const QString& path) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    return NamesFile(path, fd);
}

// Removes the file at `path` when it is a plain file (never a link, and never a pipe that an open would
// wait on) whose lock nobody holds; `first` runs while this holds that lock, before the file goes.
bool RemoveUnlocked(const QString& path, const std::function<void()>& first = {}) {
    Fd file(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || !NamesFile(path, file.get()))
        return false;
    if (first)
        first();
    return ::unlink(QFile::encodeName(path).constData()) == 0;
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
    Fd target(CreateReplacing(path));
    if (target.get() < 0)
        RaiseFileAccess(path);
    if (platform::WriteAll(target.get(), contents.constData(), size_t(contents.size())) &&
        ::fsync(target.get()) == 0 && target.Close())
        return;
    const int saved = errno;
    QFile::remove(path);
    errno = saved;
    RaiseFileAccess(path);
}

// Beside the target, so that the final rename never crosses file systems. Nothing but the next writer
// of the same target would ever remove what a stopped one left: every stopped backup of one name would
// leave another copy of the whole database behind.
FileBeside::FileBeside(const QString& target) : target_(target) {
    RemoveLeftOvers(target);
    for (int tries = 0; tries < kMostTries; ++tries) {
        path_ = target + QLatin1Char('.') + RandomTag() + QStringLiteral(".part");
        fd_ = CreateExclusive(path_);
        if (fd_ >= 0 && HoldAsOwn(fd_, path_))
            return;
        if (fd_ < 0 && errno != EEXIST)
            RaiseFileAccess(target);
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
    }
    errno = EEXIST;
    RaiseFileAccess(target);
}

// The file goes before its lock does, so that nobody finds it unlocked; a name that leads elsewhere now
// is not its own to remove.
FileBeside::~FileBeside() {
    assert(fd_ >= 0);
    if (!placed_ && NamesFile(path_, fd_))
        ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

void FileBeside::CopyFrom(const QString& from) {
    Fd source(from, O_RDONLY);
    if (source.get() < 0)
        RaiseFileAccess(from);
    if (!CopyContents(source.get(), fd_))
        RaiseFileAccess(target_);
    Flush();
}

void FileBeside::Flush() {
    if (::fsync(fd_) != 0)
        RaiseFileAccess(target_);
}

// Only the file this object wrote: should its name lead elsewhere now, nothing is renamed.
void FileBeside::PutInPlace() {
    assert(!placed_);
    if (!NamesFile(path_, fd_)) {
        errno = ENOENT;
        RaiseFileAccess(target_);
    }
    ReplaceFile(path_, target_);
    placed_ = true;
}

QString JournalOf(const QString& path) {
    return path + QStringLiteral("-journal");
}

QStringList FilesBeside(const QString& target) {
    const QFileInfo file(target);
    const QRegularExpression written(QRegularExpression::anchoredPattern(
        QLatin1Char('(') + QRegularExpression::escape(file.fileName()) +
        QStringLiteral("(\\.[A-Za-z0-9]{%1})?\\.part)(-journal)?").arg(kTagLength)));
    const QDir folder = file.absoluteDir();
    QStringList found;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (const auto match = written.match(name); match.hasMatch())
            found << folder.filePath(match.captured(1));
    found.removeDuplicates();
    return found;
}

bool RemoveIfLeftOver(const QString& path) {
    const QString journal = JournalOf(path);
    // While this holds the file's lock no writer of the file is at work, nor of its journal.
    if (RemoveUnlocked(path, [&] { RemoveUnlocked(journal); }))
        return true;
    // A writer at work keeps its file there: the journal of a file that is gone is nobody's.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
        RemoveUnlocked(journal);
    return false;
}

void RemoveLeftOvers(const QString& target) {
    for (const QString& file : FilesBeside(target))
        RemoveIfLeftOver(file);
}

void ReplaceFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        RaiseFileAccess(to);
    FlushFolderOf(to);
}

void CopyOver(const QString& from, const QString& to) {
    FileBeside copy(to);
    copy.CopyFrom(from);
    copy.PutInPlace();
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
