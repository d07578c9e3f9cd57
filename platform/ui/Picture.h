#pragma once
// Pictures read from files (BMP, JPG and the other formats Qt reads), as the old LoadPicture did.
#include <QPixmap>
#include <QString>

namespace ui {

// The picture in the file; an empty path gives no picture. Raises 53 when the file does not exist
// and 481 when it is not a picture.
QPixmap LoadPicture(const QString& path);

// Starts reading the picture in the file on a thread of the application's pool, for a window about to
// show it: the next LoadPicture of the file takes that picture (waiting for the rest of the reading)
// instead of reading the file itself, unless the file has changed since. Nothing when there is no file.
void ReadPictureAside(const QString& path);

} // namespace ui
