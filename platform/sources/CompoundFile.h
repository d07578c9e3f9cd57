#pragma once
// A check of the compound-document container that Excel 97-2003 workbooks are stored in: its header,
// its sector allocation table and the chain of sectors of the workbook stream. The Excel library
// follows these chains without checking them.
#include <QByteArray>
#include <QString>

namespace sources::detail {

// Whether a file begins with the container's signature.
bool HasCompoundSignature(const QByteArray& head);
// What is wrong with the container, or an empty text.
QString CompoundFileFault(const QByteArray& file);

} // namespace sources::detail
