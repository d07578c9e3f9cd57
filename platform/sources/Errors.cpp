#include "platform/sources/Readers.h"
#include <QFile>
#include <QFileInfo>

namespace sources::detail {

namespace err = platform::err;

namespace {
// Larger than any list of clients or debts; a bigger file is refused before it is read.
constexpr qint64 MaxSourceBytes = qint64(1) << 30;
} // namespace

void RaiseWrongFormat(const QString& path, const QString& fault) {
    throw platform::Error(
        err::NotExpectedFormat,
        QStringLiteral("External table isn't in the expected format: the file '%1' %2.").arg(path, fault));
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
    const QFileInfo info(path);
    if (!info.exists())
        RaiseMissingFile(path);
    if (!info.isFile())
        RaiseWrongFormat(path, QStringLiteral("is a folder, not a file"));
    if (info.size() > MaxSourceBytes)
        RaiseWrongFormat(path, QStringLiteral("is larger than any file the program imports"));
}

QByteArray ReadWholeFile(const QString& path) {
    CheckFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        RaiseCannotOpen(path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        RaiseCannotOpen(path);
    return bytes;
}

MappedFile::MappedFile(const QString& path) : file_(path) {
    CheckFile(path);
    if (!file_.open(QIODevice::ReadOnly))
        RaiseCannotOpen(path);
    if (file_.size() == 0)
        return;
    const uchar* at = file_.map(0, file_.size());
    if (!at)
        RaiseCannotOpen(path);
    bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(at), qsizetype(file_.size()));
}

} // namespace sources::detail
