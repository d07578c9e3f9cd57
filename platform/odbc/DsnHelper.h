#pragma once
// The ODBC data-source object: lists the installed drivers and the data sources, and creates a data
// source. One program-wide instance, made on first use and kept for the run; tests may put their own
// in its place.
#include <QString>
#include <QStringList>
#include <memory>

namespace odbc {

class DsnHelper {
public:
    virtual ~DsnHelper() = default;

    // Creates (or replaces) the data source `dsn` for the installed driver `driver`. `database`,
    // `userId` and `password` become the attributes Database, UID and PWD, `defaultDir` the attribute
    // DefaultDir, each only when not empty; `extraAttributes` holds more as "Key=Value;Key=Value".
    // `userDsn` true writes a data source of the current user, false one of the whole machine.
    // True when the data source now exists.
    virtual bool CreateDataSource(const QString& dsn, const QString& driver, const QString& description,
                                  const QString& database, const QString& userId, const QString& password,
                                  const QString& defaultDir, bool userDsn, const QString& extraAttributes);

    // Fill `names` in the order the driver manager gives them; false (and an empty list) when the
    // driver manager cannot answer.
    virtual bool ListDrivers(QStringList& names);
    virtual bool ListDataSources(QStringList& names);
};

// The program-wide instance.
DsnHelper& TheDsnHelper();
// Replaces the program-wide instance (null puts back the driver-manager one); for tests.
void SetDsnHelper(std::unique_ptr<DsnHelper> helper);

} // namespace odbc
