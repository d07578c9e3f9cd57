#pragma once
// Copies of the user database in the program's folder "Backup", and putting one back.
#include <QString>

namespace Solvanto_Source {

// Asks where to save a copy of the user database (proposing "Backup On <today>.mdb") and copies it.
void BackupDatabase();
// Asks for a backup and puts it in place of the user database, keeping the old file beside it as the
// safety copy. A file that is no sound database of this program is refused and nothing changes.
void RestoreDatabase();

// The restore's safety copy of a database, in its own folder: "user.mdb" -> "user.tmp", a name not
// ending in ".mdb" gets ".tmp" added.
QString RestoreSafetyName(const QString& database);
// Keeps the database as it is now under RestoreSafetyName, replacing an older safety copy.
void KeepSafetyCopy(const QString& database);
// The marker a restore leaves beside the database while it puts the backup in place: "<database>.restoring".
QString RestoreMarkerName(const QString& database);
// Undoes a restore that a stop cut short, as its marker says: the incoming file goes, and a database
// that is missing gets the safety copy the marker names. A safety copy without a marker is never put
// back: it is the database of an earlier, finished restore. True when the database is now as it was
// before the restore. Raises 3045 while another copy of the program has the database open.
bool UndoUnfinishedRestore(const QString& database);
// Removes the files that a restore, a repair or a compaction stopped part-way left beside the database,
// with their journals; a file that another copy of the program is still writing stays. Raises 3045 while
// another copy has the database open.
void RemoveLeftoverCopies(const QString& database);

} // namespace Solvanto_Source

namespace core {

// The Backup & Restore command: asks which of the two the user wants and runs it.
void BackupOrRestore();

} // namespace core
