#pragma once
// Access databases of the old engine (Jet 3 and 4, and their successor), read through mdbtools.
#include "platform/sources/Sources.h"
#include <QByteArray>

namespace sources::detail {

// Whether the first bytes of a file (at least 32 of them) carry the old engine's signature.
bool IsJetHeader(const QByteArray& head);
// In the reader program (Apart.h): the database of a Jet file; 3274 when the file is not sound enough
// to hand to the library.
std::unique_ptr<Database> OpenJetHere(const QString& path);

} // namespace sources::detail
