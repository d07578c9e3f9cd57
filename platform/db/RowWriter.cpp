#include "platform/db/Internal.h"
#include <cassert>
#include <exception>
#include <sqlite3.h>

namespace db {

using namespace detail;

namespace {

// Rows written by one statement: a statement per row would cost twice as much for small rows.
constexpr int RowsAtOnce = 16;

} // namespace

struct RowWriter::Impl : Session::Member {
    std::shared_ptr<Session> session;
    size_t columns = 0;
    sqlite3_stmt* one = nullptr;  // a row
    sqlite3_stmt* many = nullptr; // RowsAtOnce rows
    std::vector<std::vector<Value>> pending;
    std::vector<QByteArray> buffers; // one per parameter, holding its bound text until the step

    void Detach() override {
        for (sqlite3_stmt** stmt : {&one, &many})
            if (*stmt)
                session->conn->Return(std::exchange(*stmt, nullptr));
        pending.clear();
    }

    // Binds the rows from the first parameter on and runs the statement.
    void run(Connection& conn, sqlite3_stmt* stmt, const std::vector<Value>* rows, size_t count) {
        struct Reset { // also after a failed step, so that the statement can be bound again
            sqlite3_stmt* stmt;
            ~Reset() { sqlite3_reset(stmt); }
        } reset{stmt};
        for (size_t r = 0; r < count; ++r)
            for (size_t c = 0; c < columns; ++c) {
                const size_t parameter = r * columns + c;
                BindNatural(stmt, int(parameter) + 1, rows[r][c], buffers[parameter]);
            }
        while (conn.Step(stmt)) {
        }
    }
};

RowWriter::RowWriter(Database& database, const QString& table, const QStringList& columns)
    : d(std::make_unique<Impl>()) {
    assert(!columns.isEmpty());
    d->session = database.d->session;
    Connection& conn = d->session->Require();
    d->columns = size_t(columns.size());
    QStringList names;
    for (const QString& column : columns)
        names << QuoteName(column);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(QuoteName(table), names.join(QStringLiteral(", ")));
    QStringList rows;
    for (int r = 0; r < RowsAtOnce; ++r) {
        QStringList parameters;
        for (qsizetype c = 0; c < columns.size(); ++c)
            parameters << QStringLiteral("?%1").arg(r * columns.size() + c + 1);
        rows << "(" + parameters.join(QStringLiteral(", ")) + ")";
    }
    d->one = conn.Borrow(insert + rows.front());
    d->many = conn.Borrow(insert + rows.join(QStringLiteral(", ")));
    d->buffers.resize(d->columns * RowsAtOnce);
    d->pending.reserve(RowsAtOnce);
    d->session->members.insert(d.get());
}

RowWriter::~RowWriter() {
    d->session->members.erase(d.get());
    d->Detach();
}

void RowWriter::Add(const std::vector<Value>& row) {
    assert(row.size() == d->columns);
    d->session->Require(); // raises once the database is closed
    d->pending.push_back(row);
    if (d->pending.size() == RowsAtOnce)
        Flush();
}

void RowWriter::Flush() {
    Connection& conn = d->session->Require();
    std::vector<std::vector<Value>> rows;
    rows.swap(d->pending);
    d->pending.reserve(RowsAtOnce);
    if (rows.size() == RowsAtOnce) {
        try {
            d->run(conn, d->many, rows.data(), rows.size());
            return;
        } catch (const std::exception&) {
            // Some row of them fails: each goes in on its own, so that the others still do.
        }
    }
    std::exception_ptr failure;
    for (const std::vector<Value>& row : rows) {
        try {
            d->run(conn, d->one, &row, 1);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace db
