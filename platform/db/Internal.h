#pragma once
// What the object classes share behind the public header.
#include "platform/db/Connection.h"
#include "platform/db/Db.h"
#include <QHash>
#include <QSet>
#include <memory>
#include <optional>

namespace db {

struct Database::Impl {
    std::shared_ptr<detail::Session> session;
    QString name;
    int recordsAffected = 0;
};

struct QueryDef::Impl {
    std::shared_ptr<detail::Session> session;
    QString name;
    QString sql;
    bool stored = false;
    QHash<QString, Value> values;                 // by parameter name in lower case
    std::optional<QStringList> parameters;        // declared ones, learnt when first needed
    std::optional<QSet<QString>> parameterKeys;   // the same in lower case
    std::optional<std::vector<QString>> bindKeys; // the statement's parameters in order, in lower case
    QByteArray bindSql;                           // the statement they were read from
};

namespace detail {

// A recordset over a borrowed statement that already has its parameters. The statement of a table
// recordset ends with a hidden rowid column.
std::unique_ptr<Recordset> MakeRecordset(const std::shared_ptr<Session>& session, sqlite3_stmt* stmt,
                                         bool tableRecordset = false);

// The :Names of a statement, each once, as first written.
QStringList ParameterNamesOf(sqlite3_stmt* stmt);
// Binds by name without regard to case; 3061 when one is left without a value.
void BindParameters(sqlite3_stmt* stmt, const QHash<QString, Value>& values);
std::vector<QString> BindKeysOf(sqlite3_stmt* stmt);
void BindParameters(sqlite3_stmt* stmt, const QHash<QString, Value>& values,
                    const std::vector<QString>& keys);
// Runs an action statement; 3065 for a select. Returns the rows it changed.
int ExecuteAction(Connection& conn, sqlite3_stmt* stmt);

} // namespace detail
} // namespace db
