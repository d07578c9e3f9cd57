#pragma once
// Running a library's work in a child process, so that a fault of the library on a damaged file ends
// the child, not the program. The child's result comes back through a pipe as bytes; an Error it
// raises is raised again here.
#include "platform/sources/Sources.h"
#include <QByteArray>
#include <chrono>
#include <functional>
#include <optional>

namespace sources::detail {

// The bytes `work` returned in the child; nullopt when the child did not finish (it crashed, or ran
// past a time limit and was stopped).
std::optional<QByteArray> RunApart(const std::function<QByteArray()>& work);
// The same for a reader of the file at `path`: a child that did not finish means the file is not of
// its kind, raised with `fault` as the reason.
QByteArray RunApartOrRefuse(const QString& path, const QString& fault,
                            const std::function<QByteArray()>& work);

QByteArray Pack(const TableData& t);
TableData UnpackTable(const QByteArray& bytes);
QByteArray Pack(const QStringList& names);
QStringList UnpackNames(const QByteArray& bytes);

} // namespace sources::detail
