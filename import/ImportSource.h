#pragma once
// What the import windows share about choosing a source: the Connect text of a file dialog's filter
// entry, and the table picker of a database file or workbook.
#include <QString>
#include <cstdint>

namespace ui {
class Form;
}

namespace Solvanto_Source {

// The Connect text for entry `index` (from 1) of a file dialog's filter "description|pattern|...":
// "Access" for the description "Access", "Text;" for "All Files", else the description's first word
// and ";" ("Text Files" gives "Text;", "dBASE III" gives "dBASE;"); "" when there is no such entry.
QString GetConnectFromFilter(const QString& filter, int16_t index);

// Lets the user pick a table of a database file or workbook in the table picker, with the system tables,
// in the file's order. The picker's answer goes to `caller`'s tag as well (the position as text, "-2"
// for Cancel). The table's name, or "" when the user cancelled; a file that cannot be read raises.
QString PickSourceTable(const QString& path, ui::Form& caller);

} // namespace Solvanto_Source
