#include "core/UserDatabase.h"
#include "core/Globals.h"

std::unique_ptr<db::Database> OpenUserDatabase() {
    return db::DBEngine::OpenDatabase(core::DatabasePath);
}

std::unique_ptr<db::Recordset>
OpenQuery(db::Database& database, const QString& name,
          std::initializer_list<std::pair<QString, platform::Value>> parameters) {
    auto query = database.QueryDefs(name);
    for (const auto& [parameter, value] : parameters)
        query->SetParameter(parameter, value);
    return query->OpenRecordset();
}
