#pragma once
// The rules that split a whole name typed into the first-name field over a client's name fields: one
// rule for two or more blanks, one for a single blank, and whether the salutation takes the first name.
#include <QString>

namespace db {
class Recordset;
}

namespace Solvanto_Source {

// The field each part of a name goes to. A field left empty was not chosen; it is an error only when a
// name needs it.
struct NameRules {
    // Two or more blanks: the text before the first blank, the text before the second, and the rest.
    QString FirstSpace;
    QString SecondSpace;
    QString Rest;
    // One blank: the text before it and the text after it.
    QString Before;
    QString After;
    // The salutation ("Dear") takes the first name as it ends up.
    bool Dear = false;
};

// Splits the current row's first name by the rules and stores the parts. A part that cannot be stored
// is skipped and the rest of the row still stored; the first failure is then raised.
void CorrectNameRow(db::Recordset& row, const NameRules& rules);

} // namespace Solvanto_Source
