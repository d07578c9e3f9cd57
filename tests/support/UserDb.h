#pragma once
// Reading and writing the test's user database directly, around what a window does to it. Header only:
// the tests that use it link the core and the database layer themselves.
#include "core/Globals.h"
#include "core/Msg.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include <QStringList>

namespace testsupport {

// Points the program at the test's copy of its folder and user database, under its own title, with
// its message boxes going through the modal seam.
inline void UseProgramFolder(const QString& appPath) {
    core::AppPath = appPath;
    core::DatabasePath = appPath + "user.mdb";
    core::AppTitle = QStringLiteral("Kavo Solvanto");
    msg::Install();
}

// Runs one statement on the user database (or the file given).
inline void Sql(const QString& sql, const QString& path = core::DatabasePath) {
    auto database = db::DBEngine::OpenDatabase(path);
    database->Execute(sql);
    database->Close();
}

// Every row of a query, its values as the runtime writes them joined by "|", Null as "~".
inline QStringList Rows(const QString& select, const QString& path = core::DatabasePath) {
    auto database = db::DBEngine::OpenDatabase(path);
    auto rows = database->OpenRecordset(select);
    QStringList out;
    for (; !rows->EOF_(); rows->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rows->FieldCount(); ++i)
            values << (rows->Field(i).isNull() ? QStringLiteral("~") : vb::CStr(rows->Field(i)));
        out << values.join('|');
    }
    rows.reset();
    database->Close();
    return out;
}

} // namespace testsupport
