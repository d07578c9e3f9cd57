#pragma once
// Operations on many rows of the user database at once: removing the clients without debts or with
// every debt paid, removing the paid debts, marking every debt paid, and clearing the record of letters
// sent. Each opens the user database itself and closes it before it returns, and does all of its work
// or, after a failure (which it reports once), none of it.
#include <QString>

namespace ui {
class ProgressBar;
}

namespace Solvanto_Source {

// "No Debts" removes every contact without a debt; "Paid Debts" every contact whose debts are all
// paid, with those debts. Any other text (compared without regard to case) removes nothing.
void PurgeContacts(const QString& What, ui::ProgressBar* Progress);
// "Paid" removes every paid debt; any other text removes nothing.
void PurgeDebts(const QString& What, ui::ProgressBar* Progress);
// Every debt becomes paid in full today, also one that was paid already.
void MarkAllDebtsPaid(ui::ProgressBar* Progress);
// Forgets every letter sent, counting on the frame's progress bar; reports a failure once.
void ClearSentHistory();

} // namespace Solvanto_Source
