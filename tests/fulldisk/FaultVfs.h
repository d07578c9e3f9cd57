#pragma once
// A disk that fills up or fails, as SQLite sees it: a layer over the default file system of SQLite that
// every connection opened while it is in place goes through. It can leave only so many bytes free (the
// journal, the database and a compacted copy share them; a file deleted or shortened gives its bytes
// back, as on a real disk), fail one flush to the disk, or refuse to create files, as a folder the
// user may not write to does. Until one of those is asked for, it passes everything on unchanged.
#include <cstdint>
#include <sqlite3.h>

namespace fulldisk {

class FaultVfs {
public:
    FaultVfs();  // becomes the default of SQLite
    ~FaultVfs(); // the default from before is the default again
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Each of these forgets the faults and counts from naught again.
    void Heal();
    // From now on the files may grow by `bytes` in all; a write beyond that fails as a full disk does.
    void LeaveSpace(int64_t bytes);
    // The `nth` write from now on (counted from 1) that makes a file longer fails, once, as on a disk
    // that another program fills and empties again.
    void FailGrowth(int nth);
    // The `nth` flush from now on fails, once, as a disk that gives up for a moment.
    void FailSync(int nth);
    // Files that do not exist yet cannot be created, nor files deleted.
    void RefuseNewFiles();

    // Since the last of the above: the most the files grew in all, the writes that made one longer, the
    // flushes, and whether a fault struck.
    int64_t Peak() const { return peak_; }
    int Growths() const { return growths_; }
    int Syncs() const { return syncs_; }
    bool Struck() const { return struck_; }

    struct File; // an open file: ours, with the real one after it

private:
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
    static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result);
    static int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out);
    static FaultVfs& Of(sqlite3_vfs* vfs) { return *static_cast<FaultVfs*>(vfs->pAppData); }

    // The bookkeeping, for the files' methods.
    int Grow(int64_t bytes);
    void Shrink(int64_t bytes);
    int Synced();

    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    int64_t used_ = 0; // grown since the last reset, less what was given back
    int64_t peak_ = 0;
    int64_t space_ = -1; // -1: no limit
    int growths_ = 0;
    int failingGrowth_ = 0; // 0: none
    int syncs_ = 0;
    int failingSync_ = 0; // 0: none
    bool refuseNew_ = false;
    bool struck_ = false;
};

} // namespace fulldisk
