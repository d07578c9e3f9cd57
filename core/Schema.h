#pragma once
// What makes a file a user database of this program, and bringing one made by an earlier build up to
// the schema that ships with this one.
#include <QString>

namespace db {
class Database;
}

namespace Solvanto_Source {

// The first table, or "table.column", of the user database's schema that `database` lacks; "" when it
// has them all.
QString MissingSchemaPart(db::Database& database);

// Gives the database at `path` the tables, columns, saved queries, indexes and triggers that the shipped
// script `scriptName` ("user.sql", "settings.sql") makes and the file lacks, keeping its rows.
void UpgradeToShippedSchema(const QString& path, const QString& scriptName);

} // namespace Solvanto_Source
