// A copy of a database that other copies of the program go on using meanwhile, made with SQLite's online
// backup a few pages at a time. Each step reads under a shared lock that it lets go of before it
// returns; with a rollback journal that lock holds off another copy's commit, so no step may take long.
// A commit that comes while a step reads waits for that step only: it takes the lock that keeps the
// next step out. When another copy commits between two steps, the next step starts the copy over from
// the first page, so that the copy holds whole commits only.
#include "platform/db/Connection.h"
#include "platform/db/Db.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Files.h"
#include "platform/runtime/Waiting.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <sqlite3.h>

namespace db {

using namespace detail;

namespace {

using Clock = std::chrono::steady_clock;

// The first step is small enough for any disk; each later one takes as many pages as the pace of the
// step before copies within its share of the busy limit, and at most four times as many as that step.
constexpr int kFirstStepPages = 64;
constexpr int kMaxGrowth = 4;
// A step may hold the database for a sixteenth of the busy limit at first. Every start-over doubles
// that share, up to a quarter: a database that can be copied within it is then copied in one step,
// which no commit can cut short, and a commit kept waiting by it still has three quarters of its
// wait left.
constexpr int kFirstShare = 16;
constexpr int kLastShare = 4;
// A copy that another copy's commits keep starting over gives up after this many times, rather than
// keep the user waiting for a copy that never gets through.
constexpr int kMaxStartsOver = 12;

// As many pages as copy within `budget` at the pace of the last step.
int PagesFor(int pages, Clock::duration took, Clock::duration budget) {
    const qint64 fit = qint64(pages) * budget.count() / std::max<Clock::rep>(took.count(), 1);
    const qint64 most = std::min<qint64>(qint64(pages) * kMaxGrowth, std::numeric_limits<int>::max());
    return int(std::clamp<qint64>(fit, 1, most));
}

// A number that changes exactly when another connection committed to the database since this one
// last read it; the one read before when it cannot be read now.
qint64 DataVersion(sqlite3* db, qint64 before) {
    sqlite3_stmt* statement = nullptr;
    qint64 version = before;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

// Steps until the copy is done or a step fails (both left for sqlite3_backup_finish to tell); false
// when it started over too often. Each commit of another copy between two steps starts the copy over,
// and the data version tells of it; a step that could not have the lock within the busy limit copied
// nothing, and counts as a start-over too. The windows paint between steps.
bool StepThrough(sqlite3_backup* backup, sqlite3* source) {
    platform::Waiting waiting;
    const int limitMs = DBEngine::BusyLimit();
    const Clock::duration limit = std::chrono::milliseconds(limitMs);
    int pages = kFirstStepPages;
    int share = kFirstShare;
    qint64 version = DataVersion(source, 0);
    for (int startsOver = 0;;) {
        // SQLite counts the waits for a lock from one statement to the next, and a step is no
        // statement: without this each step would wait only what the steps before it left over.
        sqlite3_busy_timeout(source, limitMs);
        const auto start = Clock::now();
        const int rc = sqlite3_backup_step(backup, pages);
        const auto took = Clock::now() - start;
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            return true;
        const qint64 now = DataVersion(source, version);
        if (rc != SQLITE_OK || now != version) {
            if (++startsOver > kMaxStartsOver)
                return false;
            share = std::max(kLastShare, share / 2);
            version = now;
        }
        if (rc == SQLITE_OK)
            pages = PagesFor(pages, took, limit / share);
        waiting.Step();
    }
}

// Whether a failure of the copy is the disk of the new file refusing it (full, failing), rather than
// the database failing to be read.
bool IsWriteFailure(int extended) {
    switch (extended) {
    case SQLITE_FULL:
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
        return true;
    default:
        return false;
    }
}

// The new file beside the target that the pages are copied into. Nobody opens it before it is flushed
// and renamed into place, so it needs neither a journal nor flushes of SQLite's own.
class CopyFile {
public:
    CopyFile(const FileBeside& file, const QString& target) : db_(OpenNewFile(file)), target_(target) {
        sqlite3_exec(db_, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    }
    ~CopyFile() { sqlite3_close_v2(db_); }
    CopyFile(const CopyFile&) = delete;
    CopyFile& operator=(const CopyFile&) = delete;

    void CopyFrom(sqlite3* source, const QString& from) {
        sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source, "main");
        if (!backup)
            RaiseSqlite(db_, sqlite3_errcode(db_), from);
        const bool done = StepThrough(backup, source);
        if (const int rc = sqlite3_backup_finish(backup); rc != SQLITE_OK)
            RaiseFailure(rc, from);
        if (!done)
            Raise(code::Locked,
                  QStringLiteral("Could not copy the database '%1': another copy of the program "
                                 "kept changing it. Try again in a moment.")
                      .arg(from));
    }

private:
    // A full or failing disk under the new file is told as any other file that cannot be written, with
    // the system's reason.
    [[noreturn]] void RaiseFailure(int rc, const QString& from) {
        if (IsWriteFailure(sqlite3_extended_errcode(db_))) {
            const int reason = sqlite3_system_errno(db_);
            errno = reason ? reason : (rc & 0xff) == SQLITE_FULL ? ENOSPC : EIO;
            RaiseFileAccess(target_);
        }
        RaiseSqlite(db_, rc, from);
    }

    sqlite3* db_;
    QString target_;
};

} // namespace

void DBEngine::CopyDatabase(const QString& from, const QString& to) {
    const auto source = Connection::Private(from);
    // Each page is read once, and the cache of a connection that works on the database is large:
    // filling it would only cost time.
    sqlite3_exec(source->db(), "PRAGMA cache_size = 64", nullptr, nullptr, nullptr);
    // Under a name of its own: another copy of the program that backs up to the same name at the same
    // time writes a file of its own, and each puts in place only the file it wrote whole.
    FileBeside part(to);
    CopyFile(part, to).CopyFrom(source->db(), from);
    part.Flush();
    part.PutInPlace();
}

} // namespace db
