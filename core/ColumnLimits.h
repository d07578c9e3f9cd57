#pragma once
// Boxes that edit text columns of the user database hold no more than their columns do: typing stops
// at the column's size, and a longer text that got in otherwise (pasted, set by the program) is named
// before anything is stored, with everything the user typed kept.
#include <QString>
#include <vector>

namespace ui {
class TextBox;
}

namespace Solvanto_Source {

struct BoxColumn {
    ui::TextBox* box;
    QString column; // the column in the table
    QString name;   // how the user knows the box (its label)
};

// Sets each box's MaxLength to its text column's size in `table` of the user database. Skipped silently
// when the table cannot be read: the store then reports as before.
void LimitToColumns(const QString& table, const std::vector<BoxColumn>& boxes);

// True when every box's text fits its MaxLength; else a message names the first box that does not.
bool TextsFit(const std::vector<BoxColumn>& boxes);

} // namespace Solvanto_Source
