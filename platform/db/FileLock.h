#pragma once
// More than one copy of the program may work on one database at once, each opening it for every
// operation. Compaction, restore and repair rename a new file over the database: a copy that still
// works on the old file would then commit into a file nobody sees again. So every copy holds a shared
// lock on the database for its whole session, and an operation that replaces the file holds it alone.
//
// The lock is on a file of its own beside the database ("<database>.lock"): the database itself is
// replaced, and SQLite's locks on it are its own. The locks belong to the open file, not the process,
// so that turning a shared lock into an exclusive one either succeeds or leaves the shared one held.
#include <QString>

namespace db {

// "<database>.lock", beside the file the database's path leads to.
QString LockFileOf(const QString& database);

// Makes `database` this copy's database for the session: holds its lock shared from now on (waiting
// while another copy holds it alone), and lets go of the one held before. Never raises: where no lock
// file can be made (a read-only folder) the copy works without one, as nothing there can be replaced.
void HoldForSession(const QString& database);

// Holds the database alone while it lives, the session's shared lock going back to shared afterwards.
// Raises 3045 when another copy holds the lock, 75 when the lock file cannot be opened. Nesting on one
// database is allowed.
class HeldAlone {
public:
    explicit HeldAlone(const QString& database);
    ~HeldAlone();
    HeldAlone(const HeldAlone&) = delete;
    HeldAlone& operator=(const HeldAlone&) = delete;

private:
    QString lock_;
};

} // namespace db
