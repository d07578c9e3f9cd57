#include "platform/db/Internal.h"
#include <cassert>
#include <exception>
#include <iterator>
#include <sqlite3.h>

namespace db {

using namespace detail;

namespace {

// Rows written by one statement: a statement per row would cost twice as much for small rows.
constexpr int RowsAtOnce = 16;

// A failure that one row's values cause; the rows beside it can still go in. Any other (a full or
// failing disk) would fail them too, or write them outside the transaction that failure ended.
bool IsRowFailure(const platform::Error& failure) {
    switch (failure.number) {
    case platform::err::DuplicateKey:
    case platform::err::NullNotAllowed:
    case platform::err::RuleViolated:
    case platform::err::FieldTooSmall:
    case platform::err::ConversionFailed:
    case platform::err::TypeMismatch:
        return true;
    default:
        return false;
    }
}

} // namespace

struct RowWriter::Impl : Session::Member {
    std::shared_ptr<Session> session;
    size_t columns = 0;
    sqlite3_stmt* one = nullptr;     // a row
    sqlite3_stmt* many = nullptr;    // RowsAtOnce rows
    std::vector<Value> pending;      // the rows kept, one after another, in storage kept from group to group
    std::vector<QByteArray> buffers; // one per parameter, holding its bound text until the step

    void Detach() override {
        for (sqlite3_stmt** stmt : {&one, &many})
            if (*stmt)
                session->conn->Return(std::exchange(*stmt, nullptr));
        pending.clear();
    }

    // Binds the rows from the first parameter on and runs the statement.
    void run(Connection& conn, sqlite3_stmt* stmt, const Value* values, size_t count) {
        struct Reset { // also after a failed step, so that the statement can be bound again
            sqlite3_stmt* stmt;
            ~Reset() { sqlite3_reset(stmt); }
        } reset{stmt};
        for (size_t parameter = 0; parameter < count * columns; ++parameter)
            BindNatural(stmt, int(parameter) + 1, values[parameter], buffers[parameter]);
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
    d->pending.reserve(d->columns * RowsAtOnce);
    d->session->members.insert(d.get());
}

RowWriter::~RowWriter() {
    d->session->members.erase(d.get());
    d->Detach();
}

void RowWriter::Add(const std::vector<Value>& row) {
    assert(row.size() == d->columns);
    d->session->Require(); // raises once the database is closed
    d->pending.insert(d->pending.end(), row.begin(), row.end());
    if (d->pending.size() == d->columns * RowsAtOnce)
        Flush();
}

void RowWriter::Add(std::vector<Value>&& row) {
    assert(row.size() == d->columns);
    d->session->Require();
    d->pending.insert(d->pending.end(), std::make_move_iterator(row.begin()),
                      std::make_move_iterator(row.end()));
    if (d->pending.size() == d->columns * RowsAtOnce)
        Flush();
}

void RowWriter::Flush() {
    Connection& conn = d->session->Require();
    // Emptied whatever happens, so that a failed group is not written again with the next.
    struct Clear {
        std::vector<Value>& rows;
        ~Clear() { rows.clear(); }
    } clear{d->pending};
    const size_t count = d->pending.size() / d->columns;
    if (count == RowsAtOnce) {
        try {
            d->run(conn, d->many, d->pending.data(), count);
            return;
        } catch (const platform::Error& failure) {
            // Some row of them fails: each goes in on its own, so that the others still do.
            if (!IsRowFailure(failure))
                throw;
        }
    }
    std::exception_ptr failure;
    for (size_t row = 0; row < count; ++row) {
        try {
            d->run(conn, d->one, d->pending.data() + row * d->columns, 1);
        } catch (const platform::Error& rowFailure) {
            if (!IsRowFailure(rowFailure))
                throw;
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace db
