#include "platform/db/DbErrors.h"
#include "platform/db/Internal.h"
#include <QSet>
#include <sqlite3.h>

namespace db {

using namespace detail;

namespace detail {

QStringList ParameterNamesOf(sqlite3_stmt* stmt) {
    QStringList names;
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name)
            continue;
        const QString plain = QString::fromUtf8(name + 1);
        if (!names.contains(plain, Qt::CaseInsensitive))
            names << plain;
    }
    return names;
}

void BindParameters(sqlite3_stmt* stmt, const QHash<QString, Value>& values) {
    QSet<QString> missing;
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        const QString key = name ? QString::fromUtf8(name + 1).toLower() : QString::number(i);
        if (const auto it = values.constFind(key); it != values.cend())
            BindCell(stmt, i, NaturalCell(*it));
        else
            missing.insert(key);
    }
    if (!missing.isEmpty())
        RaiseTooFewParameters(int(missing.size()));
}

int ExecuteAction(Connection& conn, sqlite3_stmt* stmt) {
    if (sqlite3_stmt_readonly(stmt) && sqlite3_column_count(stmt) > 0)
        Raise(code::SelectNotExecutable, QStringLiteral("Cannot execute a select query."));
    const auto before = sqlite3_total_changes64(conn.db());
    while (conn.Step(stmt)) {
    }
    return sqlite3_total_changes64(conn.db()) == before ? 0 : sqlite3_changes(conn.db());
}

} // namespace detail

QueryDef::QueryDef(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
QueryDef::~QueryDef() = default;

QString QueryDef::Name() const {
    return d->name;
}

QString QueryDef::SQL() const {
    return d->sql;
}

void QueryDef::SetSQL(const QString& sql) {
    Connection& conn = d->session->Require();
    if (d->stored) {
        conn.Run(QStringLiteral("UPDATE SavedQueries SET SQL = ?2 WHERE Name = ?1"), {d->name, sql});
        conn.SavedQueriesChanged();
    }
    d->sql = sql;
    d->parameters.reset();
    d->values.clear();
}

QStringList QueryDef::ParameterNames() const {
    if (!d->parameters) {
        Connection& conn = d->session->Require();
        StatementGuard stmt(conn, conn.BorrowExpanded(d->sql));
        d->parameters = ParameterNamesOf(stmt.get());
    }
    return *d->parameters;
}

void QueryDef::SetParameter(const QString& name, const Value& value) {
    if (!ParameterNames().contains(name, Qt::CaseInsensitive))
        RaiseItemNotFound();
    d->values.insert(name.toLower(), value);
}

std::unique_ptr<Recordset> QueryDef::OpenRecordset() {
    Connection& conn = d->session->Require();
    StatementGuard stmt(conn, conn.BorrowExpanded(d->sql));
    BindParameters(stmt.get(), d->values);
    return MakeRecordset(d->session, stmt.release());
}

int QueryDef::Execute() {
    Connection& conn = d->session->Require();
    StatementGuard stmt(conn, conn.BorrowExpanded(d->sql));
    BindParameters(stmt.get(), d->values);
    return ExecuteAction(conn, stmt.get());
}

} // namespace db
