#include "platform/db/Internal.h"
#include <cassert>
#include <sqlite3.h>

namespace db {

using namespace detail;

struct RowWriter::Impl : Session::Member {
    std::shared_ptr<Session> session;
    sqlite3_stmt* stmt = nullptr;
    std::vector<QByteArray> buffers; // one per column, holding its bound text until the step

    void Detach() override {
        if (stmt)
            session->conn->Return(std::exchange(stmt, nullptr));
    }
};

RowWriter::RowWriter(Database& database, const QString& table, const QStringList& columns)
    : d(std::make_unique<Impl>()) {
    assert(!columns.isEmpty());
    d->session = database.d->session;
    Connection& conn = d->session->Require();
    QStringList names, parameters;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names << QuoteName(columns[i]);
        parameters << QStringLiteral("?%1").arg(i + 1);
    }
    d->stmt = conn.Borrow(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QuoteName(table), names.join(QStringLiteral(", ")), parameters.join(QStringLiteral(", "))));
    d->buffers.resize(size_t(columns.size()));
    d->session->members.insert(d.get());
}

RowWriter::~RowWriter() {
    d->session->members.erase(d.get());
    d->Detach();
}

void RowWriter::Add(const std::vector<Value>& row) {
    assert(row.size() == d->buffers.size());
    Connection& conn = d->session->Require(); // raises once the database is closed
    assert(d->stmt);
    struct Reset { // also after a failed step, so that the next row can be bound
        sqlite3_stmt* stmt;
        ~Reset() { sqlite3_reset(stmt); }
    } reset{d->stmt};
    for (size_t i = 0; i < row.size(); ++i)
        BindNatural(d->stmt, int(i) + 1, row[i], d->buffers[i]);
    while (conn.Step(d->stmt)) {
    }
}

} // namespace db
