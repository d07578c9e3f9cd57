#pragma once
// Pictures read from files (BMP, JPG and the other formats Qt reads), as the old LoadPicture did.
#include <QPixmap>
#include <QString>

namespace ui {

// The picture in the file; an empty path gives no picture. Raises 53 when the file does not exist
// and 481 when it is not a picture.
QPixmap LoadPicture(const QString& path);

} // namespace ui
