// The reader program's side of a request: its limits, and the readers' own code for each kind.
#include "platform/runtime/Descriptor.h"
#include "platform/sources/Apart.h"
#include "platform/sources/Readers.h"
#include <csignal>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLVANTO_SANITIZED 1
#endif
#endif
#if !defined(SOLVANTO_SANITIZED) && defined(__SANITIZE_ADDRESS__)
#define SOLVANTO_SANITIZED 1
#endif
#ifndef SOLVANTO_SANITIZED
#define SOLVANTO_SANITIZED 0
#endif

namespace sources::detail {

namespace {

// Far more than reading the largest table the program imports takes, with the libraries' own needs.
constexpr rlim_t MaxReaderMemory = rlim_t(1) << 30;
// What SQLite may hold of it while it reads a database file (its pages, a query's sorts and values): past
// that a query fails as out of memory, and the file is refused, before the reader itself runs out.
constexpr sqlite3_int64 MaxSqliteMemory = sqlite3_int64(1) << 28;

void Limit(int resource, rlim_t value, rlim_t hard) {
    const rlimit limit{value, hard};
    setrlimit(resource, &limit);
}

void Limit(int resource, rlim_t value) {
    Limit(resource, value, value);
}

} // namespace

// A reader that runs away is stopped by the system too: past its processor time, past its memory (heap
// and private mappings; a file it maps to read does not count), at any file it would write, and when
// the program that started it goes. A crash leaves no core behind.
void PutOnLimits() {
    sqlite3_hard_heap_limit64(MaxSqliteMemory);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    Limit(RLIMIT_CORE, 0);
    Limit(RLIMIT_FSIZE, 0);
    // Past its processor time the system ends the reader with SIGXCPU, by which the program knows why;
    // a second later, with SIGKILL, one that would not end.
    const auto seconds = rlim_t(std::chrono::ceil<std::chrono::seconds>(ReadingTimeLimit()).count()) + 1;
    Limit(RLIMIT_CPU, seconds, seconds + 1);
    // A sanitized build reserves its shadow memory as private mappings, far beyond any such limit.
    if (!SOLVANTO_SANITIZED)
        Limit(RLIMIT_DATA, MaxReaderMemory);
}

namespace {

QByteArray Do(Database& database, const Request& request) {
    switch (request.step) {
    case Step::Open:
        return {};
    case Step::TableNames:
        return Pack(database.TableNames());
    case Step::ReadTable:
        return Pack(database.ReadTable(request.table));
    }
    return {};
}

QByteArray ReadMapped(const QString& path, TableData (*reader)(const QString&, const QByteArray&)) {
    const MappedFile file(path);
    return Pack(reader(path, file.bytes()));
}

QByteArray Do(const Request& request) {
    switch (request.kind) {
    case Kind::Access:
        return Do(*OpenAccessHere(request.path), request);
    case Kind::Excel:
        return Do(*OpenExcelHere(request.path), request);
    case Kind::DBase:
    case Kind::FoxPro:
        return ReadMapped(request.path, ReadDbf);
    case Kind::Lotus:
        return ReadMapped(request.path, ReadLotus);
    case Kind::Paradox:
        return ReadMapped(request.path, ReadParadox);
    case Kind::Text:
    case Kind::Odbc:
        break;
    }
    RaiseNoReader(QString::number(int(request.kind)));
}

} // namespace

int Serve(const Request& request, int fd) {
    PutOnLimits();
    QByteArray answer;
    try {
        answer = Answer(Do(request));
    } catch (const platform::Error& e) {
        answer = Answer(e);
    } catch (...) {
        return 1; // out of memory, or a library's own exception: the file is refused
    }
    return platform::WriteAll(fd, answer.constData(), size_t(answer.size())) ? 0 : 1;
}

} // namespace sources::detail
