#pragma once
// A small database of contacts, debts and letters sent, with saved queries like the shipped ones.
#include "platform/db/Db.h"
#include "tests/support/Errors.h"
#include "tests/support/TestEnv.h"
#include <functional>

namespace dbtest {

class DbFixture : public testsupport::TestEnv {
protected:
    void SetUp() override;

    std::unique_ptr<db::Database> Open() const { return db::DBEngine::OpenDatabase(path_); }
    const QString& path() const { return path_; }
    // The rows of a query as text, fields joined by "|", rows by ";".
    QString Rows(const QString& source) const;
    // One value read with a fresh database.
    platform::Value Scalar(const QString& sql) const;

private:
    QString path_;
};

using testsupport::ErrorNumber;

} // namespace dbtest
