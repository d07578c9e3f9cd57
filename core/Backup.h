#pragma once
// Copies of the user database in the program's folder "Backup", and putting one back.

namespace Solvanto_Source {

// Asks where to save a copy of the user database (proposing "Backup On <today>.mdb") and copies it.
void BackupDatabase();
// Asks for a backup and copies it over the user database, keeping the old file beside it under the
// same name ending in "tmp". A file that is no database of this program is refused.
void RestoreDatabase();

} // namespace Solvanto_Source

namespace core {

// The Backup & Restore command: asks which of the two the user wants and runs it.
void BackupOrRestore();

} // namespace core
