#include "platform/odbc/DsnHelper.h"
#include <QByteArray>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

namespace odbc {
namespace {

constexpr int MaxDriverList = 65535; // the installer's buffer length is a 16-bit count

// An ODBC 3 environment that lives for one call, so every list sees the configuration as it is now.
class Environment {
public:
    Environment() {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
            env_ = SQL_NULL_HENV;
        else
            SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Environment() {
        if (env_ != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    SQLHENV handle() const { return env_; }

private:
    SQLHENV env_ = SQL_NULL_HENV;
};

// Walks SQLDataSources; the first column of each row is the name.
bool FetchDataSourceNames(QStringList& names) {
    names.clear();
    Environment env;
    if (env.handle() == SQL_NULL_HENV)
        return false;
    SQLCHAR name[1024];
    SQLCHAR detail[4096];
    SQLSMALLINT nameLen = 0;
    SQLSMALLINT detailLen = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        const SQLRETURN rc = SQLDataSources(env.handle(), direction, name, sizeof name, &nameLen, detail,
                                            sizeof detail, &detailLen);
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc))
            return false;
        names << QString::fromUtf8(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
}

// Puts the installer's configuration mode back when a write is done (it is process-wide).
class ConfigMode {
public:
    explicit ConfigMode(UWORD mode) {
        SQLGetConfigMode(&previous_);
        SQLSetConfigMode(mode);
    }
    ~ConfigMode() { SQLSetConfigMode(previous_); }
    ConfigMode(const ConfigMode&) = delete;
    ConfigMode& operator=(const ConfigMode&) = delete;

private:
    UWORD previous_ = ODBC_BOTH_DSN;
};

bool WriteAttribute(const QByteArray& dsn, const QString& key, const QString& value) {
    if (value.isEmpty())
        return true;
    return SQLWritePrivateProfileString(dsn.constData(), key.toUtf8().constData(), value.toUtf8().constData(),
                                        "odbc.ini");
}

bool IsInstalled(DsnHelper& helper, const QString& driver) {
    QStringList drivers;
    return helper.ListDrivers(drivers) && drivers.contains(driver, Qt::CaseInsensitive);
}

std::unique_ptr<DsnHelper>& Instance() {
    static std::unique_ptr<DsnHelper> instance;
    return instance;
}

} // namespace

bool DsnHelper::CreateDataSource(const QString& dsn, const QString& driver, const QString& description,
                                 const QString& database, const QString& userId, const QString& password,
                                 const QString& defaultDir, bool userDsn, const QString& extraAttributes) {
    const QByteArray name = dsn.toUtf8();
    if (!SQLValidDSN(name.constData()) || !IsInstalled(*this, driver))
        return false;
    ConfigMode mode(userDsn ? ODBC_USER_DSN : ODBC_SYSTEM_DSN);
    if (!SQLWriteDSNToIni(name.constData(), driver.toUtf8().constData()))
        return false;
    bool ok = WriteAttribute(name, "Description", description) &&
              WriteAttribute(name, "Database", database) && WriteAttribute(name, "UID", userId) &&
              WriteAttribute(name, "PWD", password) && WriteAttribute(name, "DefaultDir", defaultDir);
    for (const QString& pair : extraAttributes.split(';', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf('=');
        ok = ok && eq > 0 && WriteAttribute(name, pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
    }
    return ok;
}

// The installer's list is read from the configuration in one pass; walking SQLDrivers reads the whole
// file again for every driver.
bool DsnHelper::ListDrivers(QStringList& names) {
    names.clear();
    QByteArray list(MaxDriverList, '\0');
    WORD used = 0;
    if (!SQLGetInstalledDrivers(list.data(), WORD(list.size()), &used))
        return false;
    // A list that fills the buffer was cut: its last name may be incomplete.
    const bool cut = used >= list.size() - 1;
    list.truncate(used);
    QList<QByteArray> parts = list.split('\0');
    if (cut && !parts.isEmpty())
        parts.removeLast();
    for (const QByteArray& name : parts)
        if (!name.isEmpty())
            names << QString::fromUtf8(name);
    return true;
}

bool DsnHelper::ListDataSources(QStringList& names) {
    return FetchDataSourceNames(names);
}

DsnHelper& TheDsnHelper() {
    if (!Instance())
        Instance() = std::make_unique<DsnHelper>();
    return *Instance();
}

void SetDsnHelper(std::unique_ptr<DsnHelper> helper) {
    Instance() = std::move(helper);
}

} // namespace odbc
