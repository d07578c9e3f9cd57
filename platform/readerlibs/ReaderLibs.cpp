/*
 * Turns a library name and a function name into an address with dlopen and dlsym, and raises a
 * runtime error carrying the names when either step fails.
 */
#include "platform/readerlibs/ReaderLibs.h"
#include <dlfcn.h>

namespace readerlibs {

void* Function(const char* soname, const char* name) {
    // A library already loaded is only counted again.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw platform::Error(platform::err::DllLoadFailed,
                              QStringLiteral("The library %1 cannot be loaded: %2")
                                  .arg(QLatin1String(soname), QString::fromLocal8Bit(dlerror())));
    void* function = dlsym(library, name);
    if (!function)
        throw platform::Error(platform::err::DllEntryNotFound,
                              QStringLiteral("The library %1 has no function %2")
                                  .arg(QLatin1String(soname), QLatin1String(name)));
    // The library is not closed again, because callers keep this address and use it later.
    return function;
}

} // namespace readerlibs
