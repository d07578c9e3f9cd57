#include "platform/sources/Readers.h"
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sources::detail {

namespace err = platform::err;

namespace {
// Larger than any list of clients or debts; a bigger file is refused before it is read.
constexpr qint64 MaxSourceBytes = qint64(1) << 30;

// What a name that is no plain file stands for, as the message that refuses it says.
QString NotAFile(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a named pipe, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket, not a file");
    return QStringLiteral("is a device, not a file");
}

void CheckStat(const QString& path, const struct stat& st) {
    if (!S_ISREG(st.st_mode))
        RaiseWrongFormat(path, NotAFile(st.st_mode));
    if (st.st_size > MaxSourceBytes)
        RaiseWrongFormat(path, QStringLiteral("is larger than any file the program imports"));
}
} // namespace

void RaiseWrongFormat(const QString& path, const QString& fault) {
    throw platform::Error(
        err::NotExpectedFormat,
        QStringLiteral("External table isn't in the expected format: the file '%1' %2.").arg(path, fault));
}

void RaiseTooLongToRead(const QString& path) {
    RaiseWrongFormat(path, QStringLiteral("takes longer to read than any source the program imports"));
}

void RaiseNoReader(const QString& connect) {
    throw platform::Error(err::NoInstallableIsam,
                          QStringLiteral("Could not find installable ISAM (%1).").arg(connect));
}

void RaiseMissingFile(const QString& path) {
    throw platform::Error(err::DatabaseFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
}

void RaiseNoTable(const QString& name) {
    throw platform::Error(err::ObjectNotFound,
                          QStringLiteral("Cannot find the input table or query '%1'.").arg(name));
}

void RaiseCannotOpen(const QString& path) {
    throw platform::Error(err::CannotOpen, QStringLiteral("Cannot open the file '%1'.").arg(path));
}

void CheckFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        RaiseMissingFile(path);
    CheckStat(path, st);
}

// A named pipe opened to read waits for a writer, and a device may too: the name is opened without
// waiting, and what it is found to be is checked before anything is read.
bool OpenPlainFile(QFile& file, const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode) || st.st_size > MaxSourceBytes) {
        ::close(fd);
        if (known)
            CheckStat(path, st);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

QByteArray ReadWholeFile(const QString& path) {
    QFile file;
    if (!OpenPlainFile(file, path)) {
        CheckFile(path); // missing, or no plain file
        RaiseCannotOpen(path);
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        RaiseCannotOpen(path);
    return bytes;
}

MappedFile::MappedFile(const QString& path) {
    if (!OpenPlainFile(file_, path)) {
        CheckFile(path);
        RaiseCannotOpen(path);
    }
    if (file_.size() == 0)
        return;
    const uchar* at = file_.map(0, file_.size());
    if (!at)
        RaiseCannotOpen(path);
    bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(at), qsizetype(file_.size()));
}

} // namespace sources::detail

namespace sources {

void CheckChosenFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        detail::CheckStat(path, st);
}

} // namespace sources
