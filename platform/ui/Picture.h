#pragma once
// Pictures read from files (BMP, JPG and the other formats Qt reads), as the old LoadPicture did.
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace ui {

// The picture in the file; an empty path gives no picture. Raises 53 when the file does not exist
// and 481 when it is not a picture.
QPixmap LoadPicture(const QString& path);
// Raises as LoadPicture when the file is missing or its header is that of no picture, reading nothing
// more.
void CheckPicture(const QString& path);
// The picture in the file read at `size`: scaled while it is read (a JPEG file is decoded at a fraction
// of its resolution), never first read whole. A null image when it cannot be read.
QImage ReadPictureAt(const QString& path, const QSize& size);

} // namespace ui
