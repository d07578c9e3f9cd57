#include "platform/db/FileLock.h"
#include "platform/db/Files.h"
#include "platform/runtime/Error.h"
#include <QFile>
#include <QFileInfo>
#include <cassert>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace db {

namespace {

// A lock file this copy has open: the session's, or one held alone for an operation, or both.
struct Held {
    int fd = -1;
    bool session = false;
    int alone = 0; // how many HeldAlone hold it now
};

// By the lock file's path. The program works on one thread, and so do these.
std::map<QString, Held>& AllHeld() {
    static std::map<QString, Held> held;
    return held;
}

// Read and write where the folder allows, so that the lock can be held alone; read only where it
// does not, which still lets a session hold it shared.
int OpenLockFile(const QString& lock) {
    const QByteArray name = QFile::encodeName(lock);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EACCES && errno != EROFS))
        return fd;
    return ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

// The whole file, as a lock of its open file: a change from shared to alone that fails leaves the
// shared lock held, and closing the file lets go of it.
bool SetLock(int fd, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Forgets a lock file that neither the session nor an operation holds any more.
void DropIfUnused(std::map<QString, Held>::iterator held) {
    if (held->second.session || held->second.alone > 0)
        return;
    if (held->second.fd >= 0)
        ::close(held->second.fd);
    AllHeld().erase(held);
}

void LetGoOfOtherSessions(const QString& lock) {
    for (auto held = AllHeld().begin(); held != AllHeld().end();) {
        const auto next = std::next(held);
        if (held->second.session && held->first != lock) {
            held->second.session = false;
            DropIfUnused(held);
        }
        held = next;
    }
}

} // namespace

QString LockFileOf(const QString& database) {
    const QFileInfo file(database);
    const QString real = file.canonicalFilePath();
    return (real.isEmpty() ? file.absoluteFilePath() : real) + QStringLiteral(".lock");
}

void HoldForSession(const QString& database) {
    const QString lock = LockFileOf(database);
    LetGoOfOtherSessions(lock);
    const auto held = AllHeld().try_emplace(lock).first;
    if (held->second.session)
        return;
    held->second.session = true;
    // Held alone just now, it turns shared when the operation ends.
    if (held->second.alone > 0)
        return;
    held->second.fd = OpenLockFile(lock);
    if (held->second.fd < 0 || !SetLock(held->second.fd, F_RDLCK, true)) {
        held->second.session = false;
        DropIfUnused(held);
    }
}

HeldAlone::HeldAlone(const QString& database) : lock_(LockFileOf(database)) {
    const auto held = AllHeld().try_emplace(lock_).first;
    if (held->second.alone > 0) {
        ++held->second.alone;
        return;
    }
    if (held->second.fd < 0)
        held->second.fd = OpenLockFile(lock_);
    const bool opened = held->second.fd >= 0;
    if (opened && SetLock(held->second.fd, F_WRLCK, false)) {
        held->second.alone = 1;
        return;
    }
    const int reason = errno;
    DropIfUnused(held);
    errno = reason;
    if (opened && (reason == EAGAIN || reason == EACCES))
        throw platform::Error(platform::err::FileInUse,
                              QStringLiteral("The file '%1' is in use by another copy.").arg(database));
    RaiseFileAccess(lock_);
}

HeldAlone::~HeldAlone() {
    const auto held = AllHeld().find(lock_);
    assert(held != AllHeld().end() && held->second.alone > 0);
    if (--held->second.alone > 0)
        return;
    // Shared again for the session: a lock made shared never waits for anyone.
    if (held->second.session)
        SetLock(held->second.fd, F_RDLCK, false);
    DropIfUnused(held);
}

} // namespace db
