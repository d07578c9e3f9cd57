// Sources read through the ODBC driver manager: a data source named in the Connect text ("ODBC;DSN=..."),
// or the data source named after a kind the program has no reader of its own for. Table names reach
// the driver only as quoted identifiers.
#include "platform/runtime/Finite.h"
#include "platform/sources/Readers.h"
#include <QDateTime>
#include <sql.h>
#include <sqlext.h>

namespace sources::detail {

namespace {

// Reads only the first diagnostic record of the handle, and gives an empty text when there is
// none. The next ODBC call on a handle clears its records, so this must run right after the call
// that failed and before the handle is freed.
QString Diagnostic(SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR state[6] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length)))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(message));
}

// An environment and one connection; both freed when it goes.
class Connection {
public:
    Connection() {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        // The driver manager refuses to allocate a connection on an environment whose ODBC version
        // is not set, so this comes between the two allocations.
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    }
    // A data source by its name (which may hold characters a connection text cannot), or a connection text.
    explicit Connection(const OdbcTarget& target) : Connection() {
        // A copy that can be written to, because the ODBC calls take non-const pointers. SQL_NTS
        // makes them look for the terminating zero, which QByteArray keeps after its data.
        QByteArray text = (target.dataSource.isEmpty() ? target.connection : target.dataSource).toUtf8();
        auto* chars = reinterpret_cast<SQLCHAR*>(text.data());
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            target.dataSource.isEmpty()
                ? SQLDriverConnect(dbc_, nullptr, chars, SQL_NTS, nullptr, 0, &length, SQL_DRIVER_NOPROMPT)
                : SQLConnect(dbc_, chars, SQL_NTS, nullptr, 0, nullptr, 0);
        // The delegated constructor has finished by now, so a throw here still runs the destructor
        // and frees both handles. connected_ is still false then, which keeps SQLDisconnect away
        // from a connection that was never made.
        if (!SQL_SUCCEEDED(rc))
            throw platform::Error(platform::err::OdbcConnectionFailed,
                                  QStringLiteral("ODBC--connection to '%1' failed. %2")
                                      .arg(QString::fromUtf8(text), Diagnostic(SQL_HANDLE_DBC, dbc_)));
        connected_ = true;
    }
    // ODBC frees from the inside out: a connection must be disconnected before its handle is
    // freed, and the environment can go only after its connections.
    ~Connection() {
        if (connected_)
            SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    SQLHENV env() const { return env_; }
    SQLHDBC dbc() const { return dbc_; }

private:
    SQLHENV env_ = SQL_NULL_HANDLE;
    SQLHDBC dbc_ = SQL_NULL_HANDLE;
    bool connected_ = false;
};

// One statement of a connection. Declare it after its Connection, so that it is destroyed first,
// while the connection is still open.
class Statement {
public:
    explicit Statement(const Connection& c) { SQLAllocHandle(SQL_HANDLE_STMT, c.dbc(), &stmt_); }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    SQLHSTMT handle() const { return stmt_; }
    // SQL_NO_DATA does not count as success here and would throw. Callers for whom it is the
    // normal end of the data test for it before they call this.
    void check(SQLRETURN rc) const {
        if (!SQL_SUCCEEDED(rc))
            throw platform::Error(
                platform::err::OdbcCallFailed,
                QStringLiteral("ODBC--call failed. %1").arg(Diagnostic(SQL_HANDLE_STMT, stmt_)));
    }
    // Column `column` (from 1) of the current row as text; nullopt for Null.
    std::optional<QByteArray> text(SQLUSMALLINT column) const {
        // Long values arrive in pieces, each SQLGetData call going on where the last one stopped.
        // A value of 5000 bytes reports 5000 at first and gives 4095 bytes, the last place of the
        // buffer being its zero; the second call reports 905 and ends the loop. An empty value
        // comes back as an empty array, not as nullopt.
        QByteArray out;
        char buffer[4096];
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(stmt_, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            check(rc);
            if (indicator == SQL_NULL_DATA)
                return std::nullopt;
            // SQL_SUCCESS_WITH_INFO alone may be some other warning; the value goes on only if its
            // length is unknown or leaves no room for the zero. A value of 4095 bytes just fits,
            // one of 4096 takes a second call.
            const bool more = rc == SQL_SUCCESS_WITH_INFO &&
                              (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer));
            out.append(buffer,
                       more ? qsizetype(sizeof buffer) - 1 : qsizetype(qstrnlen(buffer, sizeof buffer)));
            if (!more)
                break;
        }
        return out;
    }

private:
    SQLHSTMT stmt_ = SQL_NULL_HANDLE;
};

// BIGINT becomes Double because it can pass the 32 bits that ValueOf reads for Long. SQL_DATE and
// SQL_TIMESTAMP are the ODBC 2 codes of the two types above them. Times, GUIDs and the shorter
// character types fall to Text.
FieldType TypeOf(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_BIT:
        return FieldType::Boolean;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
        return FieldType::Long;
    case SQL_BIGINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return FieldType::Double;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        return FieldType::Date;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return FieldType::Memo;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return FieldType::Binary;
    default:
        return FieldType::Text;
    }
}

// Text that does not parse as its column's number or date is kept as text rather than dropped, so
// a row may hold a text value in a Long, Double or Date column. For example, 2147483648 in a Long
// column stays text.
Value ValueOf(const QByteArray& raw, FieldType type) {
    const QString text = QString::fromUtf8(raw);
    bool ok = true;
    switch (type) {
    case FieldType::Boolean:
        return Value(text != QLatin1String("0"));
    case FieldType::Long: {
        const int n = text.toInt(&ok);
        return ok ? Value(n) : Value(text);
    }
    case FieldType::Double: { // a driver writes an infinity or a NaN, which is no number: Null
        const double d = text.toDouble(&ok);
        return !ok ? Value(text) : platform::IsNumber(d) ? Value(d) : Value();
    }
    case FieldType::Date: {
        // The first 19 characters leave out fractions of a second: 2024-03-05 14:30:00.250 is read
        // as 14:30:00. A plain date such as 2024-03-05 fails this format and is caught by the next
        // line.
        const QDateTime d = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
        return d.isValid() ? Value(d) : day.isValid() ? Value(day) : Value(text);
    }
    case FieldType::Binary:
        return Value();
    default:
        return Value(text);
    }
}

// Holds only the target, no open connection: each call connects anew and disconnects when it
// returns or throws.
class OdbcDatabase : public Database {
public:
    explicit OdbcDatabase(OdbcTarget target) : target_(std::move(target)) {}

    QStringList TableNames() override {
        const Connection c(target_);
        const Statement st(c);
        // With no filters the driver lists tables of every type it reports, views and system
        // tables included.
        st.check(SQLTables(st.handle(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
        QStringList names;
        // Column 3 of the SQLTables result is the table name.
        while (SQL_SUCCEEDED(SQLFetch(st.handle())))
            if (const auto name = st.text(3))
                names << QString::fromUtf8(*name);
        return names;
    }

    TableData ReadTable(const QString& name) override {
        // TableNames opens and closes a connection of its own before the one below is made. Only a
        // name found in that list, in any letter case, goes into the statement.
        if (name.isEmpty() || !TableNames().contains(name, Qt::CaseInsensitive))
            RaiseNoTable(name);
        const Connection c(target_);
        const Statement st(c);
        QByteArray sql = "SELECT * FROM " + quoted(c, name).toUtf8();
        st.check(SQLExecDirect(st.handle(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS));
        TableData t;
        // The fields come before the rows, since the loop takes from them both the number of
        // columns and the type to convert each value to.
        t.fields = fields(st);
        while (true) {
            const SQLRETURN rc = SQLFetch(st.handle());
            if (rc == SQL_NO_DATA)
                break;
            // A fetch that fails midway throws, so a partly read table is never returned.
            st.check(rc);
            Row row;
            for (size_t i = 0; i < t.fields.size(); ++i) {
                const auto raw = st.text(SQLUSMALLINT(i + 1));
                row.push_back(raw ? ValueOf(*raw, t.fields[i].type) : Value());
            }
            t.rows.push_back(std::move(row));
        }
        return t;
    }

private:
    // The name as a quoted identifier of the driver, its quote characters doubled.
    static QString quoted(const Connection& c, const QString& name) {
        char quote[8] = {};
        SQLSMALLINT length = 0;
        SQLGetInfo(c.dbc(), SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length);
        // A driver without quoted identifiers reports a single blank, which trims to nothing; the
        // standard double quote is then used, as it is when the call fails. With that quote, the
        // name 5" pipe becomes "5"" pipe".
        QString q = QString::fromUtf8(quote).trimmed();
        if (q.isEmpty())
            q = QStringLiteral("\"");
        QString inner = name;
        return q + inner.replace(q, q + q) + q;
    }

    static std::vector<FieldDef> fields(const Statement& st) {
        SQLSMALLINT count = 0;
        st.check(SQLNumResultCols(st.handle(), &count));
        std::vector<FieldDef> out;
        // ODBC counts columns from 1, the field definitions from 0, hence i - 1 below. A Text size
        // is capped at 255, so a column of 4000 is declared as 255, but its values are not
        // shortened here.
        for (SQLSMALLINT i = 1; i <= count; ++i) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
            SQLULEN size = 0;
            st.check(SQLDescribeCol(st.handle(), SQLUSMALLINT(i), name, sizeof name, &nameLength, &type,
                                    &size, &decimals, &nullable));
            const FieldType t = TypeOf(type);
            out.push_back({QString::fromUtf8(reinterpret_cast<const char*>(name)), i - 1, t,
                           t == FieldType::Text ? int(std::min<SQLULEN>(size, 255)) : 0});
        }
        return out;
    }

    OdbcTarget target_;
};

} // namespace

// Needs only the environment: the driver manager lists its configured names without connecting to
// any of them.
bool OdbcDataSourceExists(const QString& name) {
    const Connection c;
    SQLCHAR dsn[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT dsnLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(c.env(), direction, dsn, sizeof dsn, &dsnLength, description,
                                        sizeof description, &descriptionLength))) {
        if (QString::fromUtf8(reinterpret_cast<const char*>(dsn)).compare(name, Qt::CaseInsensitive) == 0)
            return true;
        // Without this step each call would return the first name again and the loop would not
        // end.
        direction = SQL_FETCH_NEXT;
    }
    return false;
}

std::unique_ptr<Database> OpenOdbc(const OdbcTarget& target) {
    // Connects once and lets go, so that a source that cannot be reached throws here and not at
    // the first table read.
    const Connection check(target);
    return std::make_unique<OdbcDatabase>(target);
}

} // namespace sources::detail
