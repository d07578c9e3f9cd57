/*
 * Stands between SQLite and its default file layer and turns chosen writes, flushes, creations and
 * deletions into errors. Open puts our record in front of the real file's and hands SQLite a
 * method table whose entries pass each call on to the real file behind. Writes, truncations and
 * deletions report the change in length to one account shared by the files of this layer, where
 * Grow decides whether the disk is full; Synced counts the flushes. A fault therefore strikes
 * whichever file gets there first.
 */
#include "tests/fulldisk/FaultVfs.h"
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <sys/stat.h>

namespace fulldisk {

// Our part of an open file, with the real file of the layer below after it.
struct FaultVfs::File {
    // Must stay first: SQLite hands us a pointer to this base, and Of casts it straight back to
    // File.
    sqlite3_file base;
    FaultVfs* owner;
    int64_t size; // as far as this file has written it

    sqlite3_file* Real() {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + RealOffset());
    }
    // Rounds our part up to a multiple of 16, so that the real file starts aligned: 24 bytes give
    // (24 + 15) & ~15 = 32.
    static constexpr size_t RealOffset() { return (sizeof(File) + 15) & ~size_t(15); }
    static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static sqlite3_file* RealOf(sqlite3_file* file) { return Of(file)->Real(); }

    static int Close(sqlite3_file* file) {
        const int rc = RealOf(file)->pMethods->xClose(RealOf(file));
        file->pMethods = nullptr;
        return rc;
    }
    static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
        return RealOf(file)->pMethods->xRead(RealOf(file), buffer, amount, offset);
    }
    static int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
        File& f = *Of(file);
        const int64_t end = offset + amount;
        // Only what lies past the known end takes new space: with size 4096, writing 4096 bytes at
        // offset 2048 ends at 6144 and grows the file by 2048. An overwrite inside the file asks
        // for 0. When Grow refuses, nothing reaches the real file.
        if (const int rc = f.owner->Grow(std::max<int64_t>(0, end - f.size)); rc != SQLITE_OK)
            return rc;
        f.size = std::max(f.size, end);
        return f.Real()->pMethods->xWrite(f.Real(), buffer, amount, offset);
    }
    static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
        File& f = *Of(file);
        if (size < f.size) {
            f.owner->Shrink(f.size - size);
            f.size = size;
        }
        return f.Real()->pMethods->xTruncate(f.Real(), size);
    }
    static int Sync(sqlite3_file* file, int flags) {
        if (const int rc = Of(file)->owner->Synced(); rc != SQLITE_OK)
            return rc;
        return RealOf(file)->pMethods->xSync(RealOf(file), flags);
    }
    static int FileSize(sqlite3_file* file, sqlite3_int64* size) {
        return RealOf(file)->pMethods->xFileSize(RealOf(file), size);
    }
    static int Lock(sqlite3_file* file, int level) {
        return RealOf(file)->pMethods->xLock(RealOf(file), level);
    }
    static int Unlock(sqlite3_file* file, int level) {
        return RealOf(file)->pMethods->xUnlock(RealOf(file), level);
    }
    static int CheckReservedLock(sqlite3_file* file, int* result) {
        return RealOf(file)->pMethods->xCheckReservedLock(RealOf(file), result);
    }
    static int FileControl(sqlite3_file* file, int op, void* arg) {
        return RealOf(file)->pMethods->xFileControl(RealOf(file), op, arg);
    }
    static int SectorSize(sqlite3_file* file) { return RealOf(file)->pMethods->xSectorSize(RealOf(file)); }
    static int DeviceCharacteristics(sqlite3_file* file) {
        return RealOf(file)->pMethods->xDeviceCharacteristics(RealOf(file));
    }
};

namespace {

// Version 1: no shared memory and no mapped pages, which a rollback journal does not use.
const sqlite3_io_methods kMethods = {
    1,
    FaultVfs::File::Close,
    FaultVfs::File::Read,
    FaultVfs::File::Write,
    FaultVfs::File::Truncate,
    FaultVfs::File::Sync,
    FaultVfs::File::FileSize,
    FaultVfs::File::Lock,
    FaultVfs::File::Unlock,
    FaultVfs::File::CheckReservedLock,
    FaultVfs::File::FileControl,
    FaultVfs::File::SectorSize,
    FaultVfs::File::DeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Gives -1 for a missing file or a null name, which SQLite passes for temporary files; an empty
// file gives 0, so the sign tells whether it exists.
int64_t SizeOnDisk(const char* name) {
    struct stat st {};
    return name && ::stat(name, &st) == 0 ? int64_t(st.st_size) : -1;
}

} // namespace

FaultVfs::FaultVfs() : real_(sqlite3_vfs_find(nullptr)) {
    assert(real_);
    // Starting from a copy keeps the real layer's other methods, such as those for random bytes
    // and sleeping.
    vfs_ = *real_;
    vfs_.iVersion = 1;
    // SQLite allocates this many bytes for each open file, so they must hold our part, its padding
    // and the real file.
    vfs_.szOsFile = int(File::RealOffset()) + real_->szOsFile;
    vfs_.zName = "fulldisk";
    vfs_.pAppData = this;
    vfs_.pNext = nullptr;
    vfs_.xOpen = Open;
    vfs_.xDelete = Delete;
    vfs_.xAccess = Access;
    vfs_.xFullPathname = FullPathname;
    sqlite3_vfs_register(&vfs_, 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
}

void FaultVfs::Heal() {
    used_ = peak_ = 0;
    space_ = -1;
    growths_ = failingGrowth_ = 0;
    syncs_ = failingSync_ = 0;
    refuseNew_ = struck_ = false;
}

void FaultVfs::LeaveSpace(int64_t bytes) {
    assert(bytes >= 0);
    Heal();
    space_ = bytes;
}

void FaultVfs::FailGrowth(int nth) {
    assert(nth > 0);
    Heal();
    failingGrowth_ = nth;
}

void FaultVfs::FailSync(int nth) {
    assert(nth > 0);
    Heal();
    failingSync_ = nth;
}

void FaultVfs::RefuseNewFiles() {
    Heal();
    refuseNew_ = true;
}

int FaultVfs::Grow(int64_t bytes) {
    if (bytes == 0)
        return SQLITE_OK;
    // A write that lands exactly on the limit passes: with 8192 bytes of space and 4096 used, 4096
    // more fit. The counter is raised before it is compared, so a failingGrowth_ of 0 never
    // matches, and once past the chosen number it matches no more. The limit on space, by
    // contrast, goes on refusing.
    if ((space_ >= 0 && used_ + bytes > space_) || ++growths_ == failingGrowth_) {
        struck_ = true;
        return SQLITE_FULL;
    }
    used_ += bytes;
    peak_ = std::max(peak_, used_);
    return SQLITE_OK;
}

void FaultVfs::Shrink(int64_t bytes) {
    // used_ may fall below zero when a file older than the last reset goes: after LeaveSpace(0),
    // deleting 4096 bytes makes room for 4096.
    used_ -= bytes;
}

int FaultVfs::Synced() {
    if (++syncs_ != failingSync_)
        return SQLITE_OK;
    struck_ = true;
    return SQLITE_IOERR_FSYNC;
}

int FaultVfs::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    FaultVfs& self = Of(vfs);
    // SQLite closes a file whose methods are set even if its open failed, so they stay null until
    // the real open has succeeded.
    file->pMethods = nullptr;
    if (self.refuseNew_ && (flags & SQLITE_OPEN_CREATE) && SizeOnDisk(name) < 0) {
        self.struck_ = true;
        // What the system's layer says when the folder does not let it create the file.
        return (flags & SQLITE_OPEN_MAIN_JOURNAL) ? SQLITE_READONLY_DIRECTORY : SQLITE_CANTOPEN;
    }
    auto* ours = File::Of(file);
    const int rc = self.real_->xOpen(self.real_, name, ours->Real(), flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    ours->owner = &self;
    // The bytes a file already has are not growth; a new or nameless one starts at 0.
    ours->size = std::max<int64_t>(0, SizeOnDisk(name));
    file->pMethods = &kMethods;
    return SQLITE_OK;
}

int FaultVfs::Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    FaultVfs& self = Of(vfs);
    if (self.refuseNew_) {
        self.struck_ = true;
        return SQLITE_IOERR_DELETE;
    }
    // Taken first, since the file is gone afterwards; its bytes are given back only if the
    // deletion succeeds.
    const int64_t size = SizeOnDisk(name);
    const int rc = self.real_->xDelete(self.real_, name, syncDir);
    if (rc == SQLITE_OK && size > 0)
        self.Shrink(size);
    return rc;
}

int FaultVfs::Access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return Of(vfs).real_->xAccess(Of(vfs).real_, name, flags, result);
}

int FaultVfs::FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return Of(vfs).real_->xFullPathname(Of(vfs).real_, name, size, out);
}

} // namespace fulldisk
