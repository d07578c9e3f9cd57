// shapelib, for dBASE tables.
#include "platform/readerlibs/ReaderLibs.h"
#include <shapefil.h>

namespace {
// The name includes the major version, so dlopen does not take a library of another major version,
// whose functions might not fit the header's signatures.
constexpr const char* Shp = "libshp.so.2";
}

extern "C" {
// C linkage gives these definitions the plain names shapefil.h declares, so callers include that
// header and call as usual. A DBFHandle made by DBFOpen is passed through unchanged.
READERLIBS_FORWARD(Shp, void, DBFClose, (DBFHandle hDBF), (hDBF))
READERLIBS_FORWARD(Shp, int, DBFGetFieldCount, (DBFHandle psDBF), (psDBF))
READERLIBS_FORWARD(Shp, DBFFieldType, DBFGetFieldInfo,
                   (DBFHandle psDBF, int iField, char* pszFieldName, int* pnWidth, int* pnDecimals),
                   (psDBF, iField, pszFieldName, pnWidth, pnDecimals))
READERLIBS_FORWARD(Shp, char, DBFGetNativeFieldType, (DBFHandle hDBF, int iField), (hDBF, iField))
READERLIBS_FORWARD(Shp, int, DBFGetRecordCount, (DBFHandle psDBF), (psDBF))
READERLIBS_FORWARD(Shp, DBFHandle, DBFOpen, (const char* pszDBFFile, const char* pszAccess),
                   (pszDBFFile, pszAccess))
READERLIBS_FORWARD(Shp, const char*, DBFReadTuple, (DBFHandle psDBF, int hEntity), (psDBF, hEntity))
}
