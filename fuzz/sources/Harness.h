#pragma once
// Feeds one fuzz input to a source reader: the first byte chooses the kind, the rest is the file.
#include <QByteArray>

namespace fuzzsources {

// The kinds, by the first byte modulo their number.
enum Kind { Text, Access, DBase, Excel, Lotus, Paradox, DBaseWithMemo, KindCount };

// Writes the file and reads every table of it; an error the reader raises is the expected outcome of
// a bad file, anything else (a crash, a hang, another exception) is a finding.
void ReadInput(const QByteArray& input);

} // namespace fuzzsources
