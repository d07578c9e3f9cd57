#pragma once
// The user database at DatabasePath, and its saved queries opened with their parameters set: how the
// windows reach their rows, one operation at a time.
#include "platform/db/Db.h"
#include "platform/runtime/Value.h"
#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>

std::unique_ptr<db::Database> OpenUserDatabase();
std::unique_ptr<db::Recordset>
OpenQuery(db::Database& database, const QString& name,
          std::initializer_list<std::pair<QString, platform::Value>> parameters);
