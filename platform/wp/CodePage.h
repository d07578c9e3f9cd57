#pragma once
// 8-bit text of the code pages that RTF names (\ansicpg, \pc, \mac) turned into Unicode.
#include <QByteArrayView>
#include <QString>

namespace wp {

// Windows-1252 is built in; others go through the platform's converters, and a code page that the
// platform does not know is read as 1252.
QString DecodeCodePage(QByteArrayView bytes, int codePage);

} // namespace wp
