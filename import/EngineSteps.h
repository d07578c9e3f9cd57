#pragma once
// What the two import engines share: the run of steps in one transaction, the frame's progress bar,
// the settings they read, the pause between steps, and the work tables.
#include "core/ImportRows.h"
#include "import/StagedKeys.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>

namespace db {
class Database;
}

namespace importing {

// Thrown by a step that failed (and was reported): the rest of the run is skipped and rolled back.
struct Abandoned {};

// Runs a step; a failure is reported and abandons the run.
void Must(const std::function<void()>& step);

// The existing-debt policy ("ImportOption", default "3") and whether the user database is compacted
// after an import ("FastExit" = -1).
int ImportOption();
// The policy an option stands for.
OlderDebtsPolicy PolicyOf(int option);
bool FastExit();

// The frame's progress bar, when there is a frame.
void SetProgress(double value);
void SetProgressMax(double max);
void ShowProgress();

// The pause of about a second between the custom engine's steps (frmImport::Pause when set).
void Pause();

// The statement that, before the merge, deletes the unpaid debts (option 0) or marks them paid in full
// today (option 1).
QString UnpaidDebtsBefore(int option);

// The statement that, after the merge, marks the debts meeting `condition` that are not paid yet paid
// in full today (option 3) or deletes them all (option 4).
QString DebtsNotImported(int option, const QString& condition);

// The invoice numbers of the debts there already (with keys up to `upTo`: the debts an import adds
// as it goes are not among them); and whether such a debt has a number, as the merge compares it
// (without regard to case), the numbers read once, when first asked for.
FoldedTexts OlderNumbers(db::Database& database, long long upTo = std::numeric_limits<long long>::max());
std::function<bool(const QString&)>
OlderInvoiceNumbers(db::Database& database, long long upTo = std::numeric_limits<long long>::max());

// Deletes each of the named tables that exists (exact names).
void DropTables(db::Database& database, const QStringList& names);

// Runs `steps` in one transaction of a database: committed when every step went through, rolled back
// at the first failure (reported by its step, or else here). True when committed.
bool InOneRun(db::Database& database, const std::function<void()>& steps);

// Runs `steps` in one transaction of the user database, as InOneRun, with indexes by which the merge
// finds clients by company name and debts by invoice number. They live only inside the transaction:
// their order is the program's own comparison of text, which other tools reading the file lack.
bool InOneMerge(db::Database& database, const std::function<void()>& steps);

} // namespace importing
