#pragma once
// The letter merge: one letter per row of a record source, merged from one template into one RTF
// document, each letter on a page of its own. It works in the hidden editor window's three editors
// (the template, the letter being merged, the growing document).
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ProgressBar.h"
#include <QString>

namespace Files_And_Stuff {

enum class MergeOutcome {
    Merged,  // the document is saved at the output path; the record source holds the debts merged
    Stopped, // the user stopped: the document holds the letters written so far, the record source their debts
    Failed,  // no document was written (no rows, an unreadable template, a failed save): record nothing
};

// Merges a letter for every row of `records`, the debts ticked for template `templateID`. Every column
// is a merge field under its own name, with "Full Name", "DateToday", "DateToday7" and, with
// `senderFields`, the sender's details besides. Each merged debt is unticked in `debtors` (when given). A
// letter that fails is left out: its saved tick for `templateID` is cleared, so that the record source,
// read again at the end, holds only the debts whose letters are in the document. The user stops the run
// by setting the stop button's tag to "Stop"; the debts not yet merged then lose their saved ticks for
// `templateID` too. The same debts' ticks for other templates stay as they are.
MergeOutcome MergeLetters(db::Database& database, db::Recordset& records, int templateID,
                          ui::ProgressBar& bar, const QString& templatePath, const QString& outputPath,
                          ui::CommandButton& stopButton, bool senderFields, ui::ListBox* debtors);

} // namespace Files_And_Stuff
