#pragma once
// The readers' libraries (Jet, Paradox, Excel and dBASE files) are loaded at the first call of one of
// their functions rather than at every start of the program: only the import windows read such files,
// and the libraries pull in others (GLib's object system, XML, compression) that nothing else needs.
//
// Each library's functions are defined here under their own names with the signatures of the library's
// header (the compiler holds them to it); the first call of each looks the library's function up and
// keeps it. A library that cannot be loaded raises 48 at that call, a function it lacks 453.
#include "platform/runtime/Error.h"

namespace readerlibs {

// The function `name` of the library `soname`, loaded once and kept for the rest of the run.
void* Function(const char* soname, const char* name);

} // namespace readerlibs

// Defines the library function `name` (returning `ret`, taking `params`) as a call of the library's own,
// passing `args`.
#define READERLIBS_FORWARD(soname, ret, name, params, args)                                                  \
    ret name params {                                                                                        \
        static const auto real = reinterpret_cast<ret(*) params>(readerlibs::Function(soname, #name));       \
        return real args;                                                                                    \
    }
