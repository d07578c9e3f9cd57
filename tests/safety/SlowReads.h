#pragma once
// A disk that reads one database slowly: a layer over the default file system of SQLite, in place while
// it lives, under which every read of that file by a connection opened meanwhile first waits a fixed
// time. Copying the file then takes at least as long as its pages say, however fast or busy the machine
// is. A cue can run once, just before a chosen read.
#include <QString>
#include <chrono>
#include <functional>
#include <sqlite3.h>
#include <string>

namespace safety {

class SlowReads {
public:
    SlowReads(const QString& path, std::chrono::milliseconds perRead); // becomes the default of SQLite
    ~SlowReads(); // the default from before is the default again
    SlowReads(const SlowReads&) = delete;
    SlowReads& operator=(const SlowReads&) = delete;

    // `cue` runs once, before the `nth` read of the file from now on (counted from 1).
    void CueAt(int nth, std::function<void()> cue);

    struct Opened; // what a file of ours keeps after the default layer's own

private:
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset);
    void BeforeRead();

    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    std::string path_; // as SQLite names the file it opens
    std::chrono::milliseconds perRead_;
    int reads_ = 0;
    int cueAt_ = 0; // 0: none
    std::function<void()> cue_;
};

} // namespace safety
