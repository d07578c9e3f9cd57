/*
 * Refuses to open ODBC sources and reports no data source as known.
 */
#include "platform/sources/Readers.h"
namespace sources::detail {
std::unique_ptr<Database> OpenOdbc(const QString& c) {
    RaiseNoReader(c);
}
bool OdbcDataSourceExists(const QString&) {
    return false;
}
} // namespace sources::detail
