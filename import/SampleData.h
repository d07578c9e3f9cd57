#pragma once
// The sample clients the first run adds, as the imports offer to remove them.

namespace Solvanto_Source {

// Asks "Remove Sample Data?" while the setting "Sample" reads True: Yes removes the clients the first
// run added (found by the shipped sample rows) with their debts and letters sent, in one transaction;
// Yes and No store "Sample" = "False" (a store that cannot be written is reported, and the import goes
// on). Then asks "Backup Database?" and makes the backup on Yes.
// False when the user cancelled either question.
bool OfferSampleRemovalAndBackup();

} // namespace Solvanto_Source
