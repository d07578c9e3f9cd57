#pragma once
// The recalculation run: brings the stored derived values of the user database (amount due, paid
// state, identifiers, addresses) back in line with the data entered, and removes debts whose contact
// is gone. Silent: no pointer, no text, no message, and no failure reaches the caller.

namespace Solvanto_Source {

void RecalculateDatabase();

// Gives every debt its own invoice date back when a shifted date is still held (the program ended
// while the debt tracker counted ages from the end of the following month), and empties the backups.
// Silent as the recalculation run.
void RestoreHeldDebtDates();

} // namespace Solvanto_Source
