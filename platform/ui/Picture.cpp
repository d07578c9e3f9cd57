#include "platform/ui/Picture.h"
#include "platform/ui/ControlErrors.h"
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QThreadPool>
#include <future>
#include <memory>
#include <optional>

namespace ui {

namespace {

// A picture being read on the pool, and the file as it was when the reading began.
struct AsideRead {
    QDateTime modified;
    qint64 size = 0;
    std::shared_future<QImage> picture;
};

QMutex asideLock;

QHash<QString, AsideRead>& AsideReads() {
    static QHash<QString, AsideRead> reads;
    return reads;
}

// The picture read aside from the unchanged file, once; nothing when none was read or the reading failed.
std::optional<QImage> TakeAside(const QString& path) {
    AsideRead read;
    {
        QMutexLocker lock(&asideLock);
        const auto found = AsideReads().constFind(path);
        if (found == AsideReads().constEnd())
            return std::nullopt;
        read = *found;
        AsideReads().remove(path);
    }
    QImage picture = read.picture.get();
    const QFileInfo file(path);
    if (picture.isNull() || file.lastModified() != read.modified || file.size() != read.size)
        return std::nullopt;
    return picture;
}

} // namespace

void ReadPictureAside(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile())
        return;
    auto reading =
        std::make_shared<std::packaged_task<QImage()>>([path] { return QImageReader(path).read(); });
    {
        QMutexLocker lock(&asideLock);
        AsideReads().insert(path, {file.lastModified(), file.size(), reading->get_future().share()});
    }
    QThreadPool::globalInstance()->start([reading] { (*reading)(); });
}

QPixmap LoadPicture(const QString& path) {
    if (path.isEmpty())
        return QPixmap();
    if (!QFileInfo(path).isFile())
        RaiseControlError(platform::err::FileNotFound);
    if (const std::optional<QImage> read = TakeAside(path))
        return QPixmap::fromImage(*read);
    QPixmap picture;
    if (!picture.load(path))
        RaiseControlError(ctlerr::InvalidPicture);
    return picture;
}

} // namespace ui
