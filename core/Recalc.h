#pragma once
// The recalculation run: brings the stored derived values of the user database (amount due, paid
// state, identifiers, addresses) back in line with the data entered, and removes debts whose contact
// is gone. Silent: no pointer, no text, no message, and no failure reaches the caller.

namespace Solvanto_Source {

void RecalculateDatabase();

} // namespace Solvanto_Source
