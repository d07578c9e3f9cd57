#pragma once
// The recalculation run: brings the stored derived values of the user database (amount due, paid
// state, identifiers, addresses) back in line with the data entered, and removes debts whose contact
// is gone. Silent: no pointer, no text, no message, and no failure reaches the caller.

#include <vector>

namespace Solvanto_Source {

void RecalculateDatabase();

// What an import knows of the debts it added: every debt with a key above `after` has the amounts (and
// so the balance and the paid flag) of one of the debts `samples`, or, when `samples` is empty, nothing
// more is known. The run then looks at the amounts of the samples only rather than those of every new
// debt, whose other values it still looks at.
struct AddedDebts {
    long long after = 0;
    std::vector<long long> samples;
};
void RecalculateWithAddedDebts(const AddedDebts& added);

// Gives every debt its own invoice date back when a shifted date is still held (the program ended
// while the debt tracker counted ages from the end of the following month), and empties the backups.
// Silent as the recalculation run.
void RestoreHeldDebtDates();

} // namespace Solvanto_Source
