#pragma once
// The program's side of the company-file conversion library libxamdb.so: loading it from the program
// folder at the first call, calling it, and the message for each of its results.
#include <QString>

namespace Xantala {

// Asks whether to go on, makes the program folder the current folder and has the library convert the
// company file at `Path` into XAData.mdb there. True only when the library reported success and no
// step failed.
bool ExtractXawData(const QString& Path);

} // namespace Xantala
