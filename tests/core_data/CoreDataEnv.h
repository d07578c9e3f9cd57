#pragma once
// A fresh program folder whose user database every helper opens, errors reported as the program
// reports them, and quick ways to put rows in and read them back.
#include "core/Globals.h"
#include "core/Msg.h"
#include "platform/db/Db.h"
#include "tests/support/TestEnv.h"
#include <QStringList>

namespace coretest {

class CoreDataEnv : public testsupport::TestEnv {
protected:
    void SetUp() override {
        testsupport::TestEnv::SetUp();
        core::AppPath = appPath();
        core::DatabasePath = appPath() + "user.mdb";
        core::TempFolder.clear();
        msg::Install();
    }

    // Runs SQL statements (separated by ";") on the user database or another file.
    static void Sql(const QString& statements, const QString& path = core::DatabasePath) {
        auto database = db::DBEngine::OpenDatabase(path);
        for (const QString& sql : statements.split(';', Qt::SkipEmptyParts))
            if (!sql.trimmed().isEmpty())
                database->Execute(sql);
        database->Close();
    }

    // The rows of a query, each as its fields' texts joined by "|" (Null as "~").
    static QStringList Rows(const QString& select, const QString& path = core::DatabasePath) {
        auto database = db::DBEngine::OpenDatabase(path);
        auto rows = database->OpenRecordset(select);
        QStringList out;
        for (; !rows->EOF_(); rows->MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rows->FieldCount(); ++i) {
                const platform::Value v = rows->Field(i);
                fields << (v.isNull() ? QStringLiteral("~") : v.toString());
            }
            out << fields.join('|');
        }
        rows->Close();
        database->Close();
        return out;
    }
};

} // namespace coretest
