#include "platform/ui/Picture.h"
#include "platform/ui/ControlErrors.h"
#include <QFileInfo>
#include <QImageReader>

namespace ui {

namespace {
void RequireFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        RaiseControlError(platform::err::FileNotFound);
}
} // namespace

QPixmap LoadPicture(const QString& path) {
    if (path.isEmpty())
        return QPixmap();
    RequireFile(path);
    QPixmap picture;
    if (!picture.load(path))
        RaiseControlError(ctlerr::InvalidPicture);
    return picture;
}

void CheckPicture(const QString& path) {
    RequireFile(path);
    if (!QImageReader(path).canRead())
        RaiseControlError(ctlerr::InvalidPicture);
}

QImage ReadPictureAt(const QString& path, const QSize& size) {
    QImageReader reader(path);
    reader.setScaledSize(size);
    return reader.read();
}

} // namespace ui
