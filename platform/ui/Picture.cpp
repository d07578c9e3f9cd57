#include "platform/ui/Picture.h"
#include "platform/ui/ControlErrors.h"
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

namespace ui {

QPixmap LoadPicture(const QString& path) {
    if (path.isEmpty())
        return QPixmap();
    if (!QFileInfo(path).isFile())
        RaiseControlError(platform::err::FileNotFound);
    QPixmap picture;
    if (!picture.load(path))
        RaiseControlError(ctlerr::InvalidPicture);
    return picture;
}

void LoadPictureFormatsAside() {
    QThreadPool::globalInstance()->start([] {
        // A format of the toolkit's own: every format library is asked, and so loaded, before it is used.
        QBuffer header;
        header.setData(QByteArrayLiteral("BM"));
        header.open(QIODevice::ReadOnly);
        QImageReader(&header, "bmp").canRead();
    });
}

} // namespace ui
