// pxlib, for Paradox tables.
#include "platform/readerlibs/ReaderLibs.h"
extern "C" {
#include <paradox.h>
}

namespace {
// The aliases below name the callback types of PX_new3. They have to match paradox.h exactly, or
// the definition would clash with the header's declaration.
constexpr const char* Px = "libpx.so.0";
using ErrorHandler = void (*)(pxdoc_t* p, int type, const char* msg, void* data);
using AllocProc = void* (*)(pxdoc_t* p, size_t size, const char* caller);
using ReallocProc = void* (*)(pxdoc_t* p, void* mem, size_t size, const char* caller);
using FreeProc = void (*)(pxdoc_t* p, void* mem);
} // namespace

extern "C" {
// An empty argument list is written as "(void)" for the signature and "()" for the call. PX_boot
// comes before other use of the library; a document from PX_new3 is then opened with PX_open_file,
// and ends with PX_close and PX_delete. The PX_get_data functions decode one field from the record
// bytes that PX_get_record delivers, put the result through `value`, and return a status that is
// passed on unchanged.
READERLIBS_FORWARD(Px, void, PX_boot, (void), ())
READERLIBS_FORWARD(Px, void, PX_close, (pxdoc_t * pxdoc), (pxdoc))
READERLIBS_FORWARD(Px, void, PX_delete, (pxdoc_t * pxdoc), (pxdoc))
READERLIBS_FORWARD(Px, int, PX_get_data_alpha, (pxdoc_t * pxdoc, char* data, int len, char** value),
                   (pxdoc, data, len, value))
READERLIBS_FORWARD(Px, int, PX_get_data_byte, (pxdoc_t * pxdoc, char* data, int len, char* value),
                   (pxdoc, data, len, value))
READERLIBS_FORWARD(Px, int, PX_get_data_double, (pxdoc_t * pxdoc, char* data, int len, double* value),
                   (pxdoc, data, len, value))
READERLIBS_FORWARD(Px, int, PX_get_data_long, (pxdoc_t * pxdoc, char* data, int len, long* value),
                   (pxdoc, data, len, value))
READERLIBS_FORWARD(Px, int, PX_get_data_short, (pxdoc_t * pxdoc, char* data, int len, short int* value),
                   (pxdoc, data, len, value))
READERLIBS_FORWARD(Px, char*, PX_get_record, (pxdoc_t * pxdoc, int recno, char* data), (pxdoc, recno, data))
READERLIBS_FORWARD(Px, pxdoc_t*, PX_new3,
                   (ErrorHandler errorhandler, AllocProc allocproc, ReallocProc reallocproc,
                    FreeProc freeproc, void* errorhandler_user_data),
                   (errorhandler, allocproc, reallocproc, freeproc, errorhandler_user_data))
READERLIBS_FORWARD(Px, int, PX_open_file, (pxdoc_t * pxdoc, const char* filename), (pxdoc, filename))
}
