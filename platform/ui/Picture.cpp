#include "platform/ui/Picture.h"
#include "platform/ui/ControlErrors.h"
#include <QFileInfo>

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

} // namespace ui
