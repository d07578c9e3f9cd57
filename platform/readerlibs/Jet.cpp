// mdbtools' libmdb, for Jet files.
#include "platform/readerlibs/ReaderLibs.h"
#include <glib.h>
// glib must come first: mdbtools.h uses its types.
#include <mdbtools.h>

namespace {
// Shared by the forwarders below, so they resolve against one loaded library and can pass each
// other's handles.
constexpr const char* Mdb = "libmdb.so.3";
}

extern "C" {
// Each name is looked up separately, so a function missing from the library raises its error only
// when it is called. mdb_fetch_row fills the buffers given to mdb_bind_column, which must
// therefore outlive the fetching. A further libmdb function needs its own entry here to be loaded
// in the same way.
READERLIBS_FORWARD(Mdb, int, mdb_bind_column,
                   (MdbTableDef * table, int col_num, void* bind_ptr, int* len_ptr),
                   (table, col_num, bind_ptr, len_ptr))
READERLIBS_FORWARD(Mdb, void, mdb_close, (MdbHandle * mdb), (mdb))
READERLIBS_FORWARD(Mdb, int, mdb_fetch_row, (MdbTableDef * table), (table))
READERLIBS_FORWARD(Mdb, void, mdb_free_tabledef, (MdbTableDef * table), (table))
READERLIBS_FORWARD(Mdb, MdbHandle*, mdb_open, (const char* filename, MdbFileFlags flags), (filename, flags))
READERLIBS_FORWARD(Mdb, GPtrArray*, mdb_read_catalog, (MdbHandle * mdb, int obj_type), (mdb, obj_type))
READERLIBS_FORWARD(Mdb, GPtrArray*, mdb_read_columns, (MdbTableDef * table), (table))
READERLIBS_FORWARD(Mdb, MdbTableDef*, mdb_read_table_by_name,
                   (MdbHandle * mdb, gchar* table_name, int obj_type), (mdb, table_name, obj_type))
READERLIBS_FORWARD(Mdb, int, mdb_rewind_table, (MdbTableDef * table), (table))
READERLIBS_FORWARD(Mdb, void, mdb_set_date_fmt, (MdbHandle * mdb, const char* format), (mdb, format))
READERLIBS_FORWARD(Mdb, void, mdb_set_shortdate_fmt, (MdbHandle * mdb, const char* format), (mdb, format))
}
