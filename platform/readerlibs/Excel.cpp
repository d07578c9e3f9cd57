// FreeXL, for Excel workbooks.
#include "platform/readerlibs/ReaderLibs.h"
#include <freexl.h>

namespace {
// Passed to dlopen as it stands, without a directory, so the system's usual library search finds
// the file.
constexpr const char* FreeXL = "libfreexl.so.1";
}

extern "C" {
// The forwarders add no checks: FreeXL's int status codes go back to the caller as they are, and
// results come through the pointer arguments. The handle from freexl_open is needed by the other
// calls until freexl_close, and a worksheet must be made active before its dimensions or cells are
// read.
READERLIBS_FORWARD(FreeXL, int, freexl_close, (const void* xls_handle), (xls_handle))
READERLIBS_FORWARD(FreeXL, int, freexl_get_cell_value,
                   (const void* xls_handle, unsigned int row, unsigned short column, FreeXL_CellValue* value),
                   (xls_handle, row, column, value))
READERLIBS_FORWARD(FreeXL, int, freexl_get_info,
                   (const void* xls_handle, unsigned short what, unsigned int* info),
                   (xls_handle, what, info))
READERLIBS_FORWARD(FreeXL, int, freexl_get_worksheet_name,
                   (const void* xls_handle, unsigned short sheet_index, const char** string),
                   (xls_handle, sheet_index, string))
READERLIBS_FORWARD(FreeXL, int, freexl_open, (const char* path, const void** xls_handle), (path, xls_handle))
READERLIBS_FORWARD(FreeXL, int, freexl_select_active_worksheet,
                   (const void* xls_handle, unsigned short sheet_index), (xls_handle, sheet_index))
READERLIBS_FORWARD(FreeXL, int, freexl_worksheet_dimensions,
                   (const void* xls_handle, unsigned int* rows, unsigned short* columns),
                   (xls_handle, rows, columns))
}
