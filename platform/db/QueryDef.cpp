/*
 * Runs SQL with named parameters, matching the names in a statement to values kept by lower-case
 * name. SetParameter collects the values; OpenRecordset and Execute then borrow the statement for
 * the current SQL, bind it, and either hand it to a recordset or step it to its end. What is
 * learnt from a statement is cached in the shared Impl. SetSQL clears that cache and the values
 * too, so parameters have to be set again after the text changes.
 */
#include "platform/db/DbErrors.h"
#include "platform/db/Internal.h"
#include <QSet>
#include <cassert>
#include <sqlite3.h>
#include <vector>

namespace db {

using namespace detail;

namespace detail {

QStringList ParameterNamesOf(sqlite3_stmt* stmt) {
    QStringList names;
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name)
            continue;
        // SQLite's name includes the prefix character: ":Id" is listed as "Id".
        const QString plain = QString::fromUtf8(name + 1);
        if (!names.contains(plain, Qt::CaseInsensitive))
            names << plain;
    }
    return names;
}

// One key for each bind position, repeats included: SQLite counts :Id and :ID as two parameters,
// and both get the key "id" and so the same value. A nameless one takes its position as key, such
// as "2".
std::vector<QString> BindKeysOf(sqlite3_stmt* stmt) {
    std::vector<QString> keys;
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        keys.push_back(name ? QString::fromUtf8(name + 1).toLower() : QString::number(i));
    }
    return keys;
}

void BindParameters(sqlite3_stmt* stmt, const QHash<QString, Value>& values,
                    const std::vector<QString>& keys) {
    assert(int(keys.size()) == sqlite3_bind_parameter_count(stmt));
    // A set, so that :Id and :ID left without a value count as one missing parameter, not two.
    QSet<QString> missing;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (const auto it = values.constFind(keys[i]); it != values.cend())
            BindCell(stmt, int(i) + 1, NaturalCell(*it));
        else
            missing.insert(keys[i]);
    }
    if (!missing.isEmpty())
        RaiseTooFewParameters(int(missing.size()));
}

void BindParameters(sqlite3_stmt* stmt, const QHash<QString, Value>& values) {
    BindParameters(stmt, values, BindKeysOf(stmt));
}

int ExecuteAction(Connection& conn, sqlite3_stmt* stmt) {
    // Both tests are needed: BEGIN is read-only but has no columns, and INSERT ... RETURNING has
    // columns but writes; neither is a select.
    if (sqlite3_stmt_readonly(stmt) && sqlite3_column_count(stmt) > 0)
        Raise(code::SelectNotExecutable, QStringLiteral("Cannot execute a select query."));
    const auto before = sqlite3_total_changes64(conn.db());
    while (conn.Step(stmt)) {
    }
    // sqlite3_changes keeps the count of the last statement that changed rows, so a statement that
    // changed none would report that older number; an unmoved total gives 0 instead.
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
        // Stored first: if this raises, the object still has its old text and values.
        conn.Run(QStringLiteral("UPDATE SavedQueries SET SQL = ?2 WHERE Name = ?1"), {d->name, sql});
        conn.SavedQueriesChanged();
    }
    d->sql = sql;
    d->parameters.reset();
    d->parameterKeys.reset();
    d->bindKeys.reset();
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

// Set for every column of every row of an import: the declared names are looked up in a set.
void QueryDef::SetParameter(const QString& name, const Value& value) {
    if (!d->parameterKeys) {
        QSet<QString> keys;
        for (const QString& declared : ParameterNames())
            keys.insert(declared.toLower());
        d->parameterKeys = std::move(keys);
    }
    QString key = name.toLower();
    if (!d->parameterKeys->contains(key))
        RaiseItemNotFound();
    d->values.insert(std::move(key), value);
}

// The statement's parameter keys are learnt once: a query run once per row would work them out again for
// every row.
static void bindTo(QueryDef::Impl& d, sqlite3_stmt* stmt) {
    // A saved query this one reads may have changed since, and with it the parameters.
    if (!d.bindKeys || d.bindSql != sqlite3_sql(stmt)) {
        d.bindKeys = detail::BindKeysOf(stmt);
        // Kept as a copy, since the borrowed statement may be gone by the next comparison.
        d.bindSql = sqlite3_sql(stmt);
    }
    detail::BindParameters(stmt, d.values, *d.bindKeys);
}

std::unique_ptr<Recordset> QueryDef::OpenRecordset() {
    Connection& conn = d->session->Require();
    StatementGuard stmt(conn, conn.BorrowExpanded(d->sql));
    bindTo(*d, stmt.get());
    // The recordset goes on using the statement after this returns, so the guard gives it up.
    return MakeRecordset(d->session, stmt.release());
}

int QueryDef::Execute() {
    Connection& conn = d->session->Require();
    StatementGuard stmt(conn, conn.BorrowExpanded(d->sql));
    bindTo(*d, stmt.get());
    return ExecuteAction(conn, stmt.get());
}

} // namespace db
