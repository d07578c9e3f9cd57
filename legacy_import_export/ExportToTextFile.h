#pragma once
// The delimited text writer of the export wizard: a header line of field names and "Full Name", then
// one line per record with its values and the record's first and last name, in Windows-1252 with CR LF
// line ends.
#include <QByteArray>
#include <QString>

namespace db {
class Recordset;
}
namespace ui {
class ProgressBar;
}

namespace Files_And_Stuff {

// Writes every record of `Records` to `FilePath` with `Delimiter` after each field. A value (or a field
// name) is quoted when it holds a blank, the delimiter, a double quote, CR or LF, with its quotes
// doubled; Null is written as "". Returns whether a file was written: nothing is written for an empty
// delimiter or without a recordset. A record set without FirstName or LastName is reported once and
// its lines end with the delimiter. Failures are reported and the writer goes on.
bool ExportToTextFile(db::Recordset* Records, const QString& FilePath, ui::ProgressBar* Progress,
                      const QString& Delimiter);

// Text as the system's ANSI code page (Windows-1252) holds it; characters it lacks become "?".
QByteArray ToAnsi(const QString& text);

} // namespace Files_And_Stuff
