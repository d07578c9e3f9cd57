#include "platform/sources/Readers.h"
namespace sources::detail {
TableData ReadLotus(const QString& path, const QByteArray&) {
    RaiseNoReader(path);
}
TableData ReadParadox(const QString& path, const QByteArray&) {
    RaiseNoReader(path);
}
std::unique_ptr<Database> OpenExcel(const QString& path) {
    RaiseNoReader(path);
}
std::unique_ptr<Database> OpenOdbc(const QString& c) {
    RaiseNoReader(c);
}
bool OdbcDataSourceExists(const QString&) {
    return false;
}
} // namespace sources::detail
