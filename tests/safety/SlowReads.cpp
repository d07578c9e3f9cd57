#include "tests/safety/SlowReads.h"
#include <QFile>
#include <cassert>
#include <cstddef>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

namespace safety {

// Kept after the default layer's file: the methods the file answers to from then on (the default
// layer's, but for the read) and the default layer's as they were. The file points at `methods`, so a
// read finds the rest.
struct SlowReads::Opened {
    sqlite3_io_methods methods;
    const sqlite3_io_methods* real;
    SlowReads* owner;

    static Opened& Of(sqlite3_file* file) {
        return *reinterpret_cast<Opened*>(const_cast<sqlite3_io_methods*>(file->pMethods));
    }
};
static_assert(std::is_standard_layout_v<SlowReads::Opened>);

namespace {

size_t RealSize(const sqlite3_vfs* real) {
    return (size_t(real->szOsFile) + 15) & ~size_t(15);
}

// The name under which SQLite opens the file at `path`.
std::string NameInSqlite(sqlite3_vfs* real, const QString& path) {
    assert(real);
    std::string full(size_t(real->mxPathname) + 1, '\0');
    const int rc =
        real->xFullPathname(real, QFile::encodeName(path).constData(), int(full.size()), full.data());
    assert(rc == SQLITE_OK);
    (void)rc;
    return full.c_str();
}

} // namespace

SlowReads::SlowReads(const QString& path, std::chrono::milliseconds perRead)
    : real_(sqlite3_vfs_find(nullptr)), path_(NameInSqlite(real_, path)), perRead_(perRead) {
    vfs_ = *real_;
    vfs_.szOsFile = int(RealSize(real_) + sizeof(Opened));
    vfs_.zName = "slowreads";
    vfs_.pAppData = this;
    vfs_.xOpen = Open;
    sqlite3_vfs_register(&vfs_, 1);
}

SlowReads::~SlowReads() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
}

void SlowReads::CueAt(int nth, std::function<void()> cue) {
    assert(nth > 0);
    reads_ = 0;
    cueAt_ = nth;
    cue_ = std::move(cue);
}

void SlowReads::BeforeRead() {
    if (++reads_ == cueAt_ && cue_)
        std::exchange(cue_, {})();
    std::this_thread::sleep_for(perRead_);
}

// The default layer opens the file (the other methods of this layer are its own); the database named
// then answers to its own methods but for the read. Version 1 of them: with no mapped pages, every
// page is read through the read, and a rollback journal needs no shared memory.
int SlowReads::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    SlowReads& self = *static_cast<SlowReads*>(vfs->pAppData);
    const int rc = self.real_->xOpen(self.real_, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods || !(flags & SQLITE_OPEN_MAIN_DB) || !name || self.path_ != name)
        return rc;
    auto* opened = new (reinterpret_cast<char*>(file) + RealSize(self.real_))
        Opened{*file->pMethods, file->pMethods, &self};
    opened->methods.iVersion = 1;
    opened->methods.xRead = Read;
    file->pMethods = &opened->methods;
    return rc;
}

int SlowReads::Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    Opened& opened = Opened::Of(file);
    opened.owner->BeforeRead();
    return opened.real->xRead(file, buffer, amount, offset);
}

} // namespace safety
