// The library's only visible symbols.
#include "xamdb/TLException.h"
#include "xamdb/XamdbApp.h"
#include <cstdint>

#define XAMDB_EXPORT extern "C" __attribute__((visibility("default")))

// A null path becomes an empty string before it is passed on; other bytes are decoded as UTF-8, so
// a caller must not pass another code page.
XAMDB_EXPORT int32_t LoadXawData(const char* path) {
    return xamdb::theApp().LoadXawData(QString::fromUtf8(path ? path : ""));
}

XAMDB_EXPORT int32_t UnloadXawData(void) {
    return xamdb::theApp().UnloadXawData();
}

XAMDB_EXPORT void XamdbSetMessageHandler(void (*handler)(const char* text, const char* caption)) {
    xamdb::SetMessageHandler(handler);
}
