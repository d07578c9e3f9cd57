/*
 * Presents the rows of a SQLite statement as a cursor that moves both ways and can add, change and
 * delete rows of one table. Rows are stepped out of the statement on demand into a RowStore, and a
 * position is an index into that store, so rows keep their index until Requery. AddNew or Edit
 * opens a buffer of new cells, SetField fills it, and Update turns it into SQL addressed by rowid
 * and brings the stored rows into line. Moving, requerying or deleting drops a pending edit. The
 * statement belongs to the session's connection and goes back to it on Close or Detach, after
 * which calls raise an error.
 */
#include "platform/db/DbErrors.h"
#include "platform/db/Internal.h"
#include "platform/db/RowStore.h"
#include <algorithm>
#include <cassert>
#include <limits>
#include <sqlite3.h>

namespace db {

using namespace detail;

namespace {

// Stands for a rowid not learnt yet. RowidOf puts the real one in its place when a write first
// needs it.
constexpr int64_t kUnknownRowid = std::numeric_limits<int64_t>::min();

[[noreturn]] void RaiseRecordDeleted() {
    Raise(code::RecordDeleted, QStringLiteral("Record is deleted."));
}

// Statements are put together by concatenation, never by QString::arg: a name may itself hold "%1",
// which a later arg would fill in.
QString Placeholder(qsizetype number) {
    // SQLite counts parameters from 1, so Placeholder(1) gives "?1", which is bound at index 1.
    return QLatin1Char('?') + QString::number(number);
}

[[noreturn]] void RaiseNotUpdatable() {
    Raise(code::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
}

// The one table whose rows a recordset shows, learnt from SQLite's column metadata.
struct BaseTable {
    // Set as soon as LearnBase starts, whatever it finds, so the metadata is asked for once in the
    // life of a recordset.
    bool known = false;
    bool updatable = false;
    QString schema; // "main", or the name of an attached database
    QString table;
    std::vector<QString> origin; // per visible column: its column in the table, or empty
    int keyColumn = -1;          // the visible column that is the table's automatic key
    bool autoIncrement = false;

    // Schema and table are quoted apart, with the dot between them; quoted as one they would name
    // a single odd table. The schema keeps a table of an attached database apart from its namesake
    // in main.
    QString Target() const { return QuoteName(schema) + QLatin1Char('.') + QuoteName(table); }
};

} // namespace

// The store, `rowids` and `dead` run in parallel and hold `count` entries each; `deadRows` lists
// the same rows that `dead` marks. A null `stmt` means closed or detached.
struct Recordset::Impl final : Session::Member {
    enum class Mode { None, Edit, Add };

    std::shared_ptr<Session> session;
    sqlite3_stmt* stmt = nullptr;
    bool tableRecordset = false; // its statement ends with a hidden rowid column
    int width = 0;               // visible columns
    // For a table recordset this equals `width`, one past the last visible column; for a query it
    // is -1.
    int rowidColumn = -1;
    std::vector<ColumnType> types;
    OutOfRange outOfRange = OutOfRange::Raise;
    // Filled on first use by Names, from const methods, hence mutable.
    mutable QStringList names;
    mutable QHash<QString, int> byExactName; // each column's name as stored, to the column it finds

    // Rows fetched so far; a deleted row stays in place, marked, so that positions keep their meaning.
    RowStore rows;
    std::vector<int64_t> rowids;
    std::vector<char> dead;
    std::vector<long> deadRows; // sorted
    // Rows added to a table recordset before its cursor reached the end: they come last.
    std::vector<Cell> addedCells;
    // One rowid for each run of `width` cells in addedCells; the two must be extended and cleared
    // together.
    std::vector<int64_t> addedRowids;
    long count = 0;
    // Once set, the statement is not stepped again before Restart, and an inserted row can go
    // straight to the end of the store.
    bool exhausted = false;
    long pos = 0; // -1 before the first row, `count` after the last

    Mode mode = Mode::None;
    // While an edit is pending there is one slot per visible column, and an empty slot means not
    // assigned, which differs from a slot holding Null. With no edit pending the vector is empty.
    std::vector<std::optional<Cell>> buffer;
    std::optional<int64_t> reservedKey;
    BaseTable base;

    // An exception leaving a destructor would end the program, so a failure to close is swallowed.
    ~Impl() override {
        try {
            Close();
        } catch (...) {
        }
    }

    // Leaves the session's set of members alone; Close takes this object out of the set before it
    // calls here.
    void Detach() override {
        if (!stmt)
            return;
        try {
            CancelPending();
        } catch (...) {
            // a key that cannot be given back only leaves a gap
        }
        // The exchange clears `stmt` before Return runs, so the statement cannot be given back
        // twice, even if Return throws.
        session->conn->Return(std::exchange(stmt, nullptr));
    }

    void Close() {
        if (!stmt)
            return;
        session->members.erase(this);
        Detach();
    }

    Connection& Require() const {
        if (!stmt)
            RaiseObjectInvalid();
        return session->Require();
    }

    // ---- fetching ----

    // Reads the next row from SQLite; at the end, the rows added meanwhile follow, each once.
    bool Fetch() {
        // The count, not the step, tells whether a row was gained: a stepped row that was already
        // added here is skipped and the loop goes on. If row 12 was added early, the cursor's own
        // row 12 is passed over and the kept copy is appended at the end. That last call may gain
        // several rows at once.
        const long before = count;
        while (!exhausted && count == before) {
            if (!session->conn->Step(stmt)) {
                exhausted = true;
                // Row i of the added rows starts at cell i * width: with three columns, row 2
                // starts at cell 6.
                for (size_t i = 0; i < addedRowids.size(); ++i)
                    Append(addedCells.begin() + long(i) * width, addedRowids[i]);
                addedCells.clear();
                addedRowids.clear();
            } else if (const int64_t rowid = StepRowid(); !IsAdded(rowid)) {
                rows.Add(stmt, width);
                AddRowid(rowid);
            }
        }
        return count > before;
    }

    // A query has no rowid column, so its rows come back as unknown and IsAdded never skips them.
    int64_t StepRowid() const {
        return rowidColumn >= 0 ? sqlite3_column_int64(stmt, rowidColumn) : kUnknownRowid;
    }

    bool IsAdded(int64_t rowid) const {
        return rowid != kUnknownRowid &&
               std::find(addedRowids.begin(), addedRowids.end(), rowid) != addedRowids.end();
    }

    // Must be paired with exactly one rows.Add, or rowids and marks would belong to the wrong
    // rows.
    void AddRowid(int64_t rowid) {
        rowids.push_back(rowid);
        dead.push_back(0);
        ++count;
    }

    template <typename It> void Append(It first, int64_t rowid) {
        rows.Add(first, width);
        AddRowid(rowid);
    }

    // Steps no further than needed: with 2 rows fetched, FetchTo(3) stops at a count of 4. False
    // means the rows ended before that index.
    bool FetchTo(long row) {
        while (count <= row && Fetch()) {
        }
        return row < count;
    }

    void FetchAll() {
        while (Fetch()) {
        }
    }

    // The rerun statement reads earlier additions from the table itself, so the kept copies must
    // go or they would show twice. Column names and the base table stay, as the statement is the
    // same.
    void Restart() {
        sqlite3_reset(stmt);
        rows.Clear();
        rowids.clear();
        dead.clear();
        deadRows.clear();
        addedCells.clear();
        addedRowids.clear();
        count = 0;
        exhausted = false;
        pos = 0;
        // An empty result shows itself only after a step. With one row tried, `exhausted` is
        // already right when the caller first asks for EOF or BOF.
        Fetch();
    }

    // ---- position ----

    long Alive() const { return count - long(deadRows.size()); }
    // With rows 2 and 5 deleted, row 5 has one dead row before it and row 6 has two.
    long DeadBefore(long row) const {
        return long(std::lower_bound(deadRows.begin(), deadRows.end(), row) - deadRows.begin());
    }
    bool AtEnd() const { return exhausted && pos >= count; }
    // An empty recordset is at its start and at its end. After its only row is deleted the
    // position still rests on that row, so neither holds until the next move.
    bool AtStart() const { return pos < 0 || (exhausted && Alive() == 0 && pos >= count); }
    bool OnRow() const { return pos >= 0 && pos < count; }

    // Delete leaves the position on the dead row, so being on a row is not enough: a deleted one
    // gets its own error.
    long CurrentRow() const {
        if (!OnRow())
            RaiseNoCurrentRecord();
        if (dead[pos])
            RaiseRecordDeleted();
        return pos;
    }

    Cell At(long row, int column) const { return rows.Get(row, column); }

    // ---- columns ----

    int CheckIndex(int index) const {
        if (index < 0 || index >= width)
            RaiseItemNotFound();
        return index;
    }

    const QStringList& Names() const {
        if (names.isEmpty() && width > 0) {
            for (int c = 0; c < width; ++c)
                names << QString::fromUtf8(sqlite3_column_name(stmt, c));
            // A second pass, because ScanFor reads the finished list. With columns "Id" and "ID"
            // both names map to column 0, so the hash and the scan give the same answer.
            for (int c = 0; c < width; ++c)
                byExactName.insert(names[c], ScanFor(names[c]));
        }
        return names;
    }

    // The first column whose name matches without regard to case.
    int ScanFor(const QString& name) const {
        for (int c = 0; c < width; ++c)
            if (names[c].compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }

    // Callers nearly always spell a name as stored: that costs a hash look-up, not a scan per field.
    int IndexOf(const QString& name) const {
        Names();
        const auto hit = byExactName.constFind(name);
        return hit != byExactName.cend() ? *hit : ScanFor(name);
    }

    int RequireIndex(const QString& name) const {
        const int index = IndexOf(name);
        if (index < 0)
            RaiseItemNotFound();
        return index;
    }

    Value Read(int column) const {
        assert(column >= 0 && column < width && size_t(width) == types.size());
        assert(mode == Mode::None || buffer.size() == size_t(width));
        assert(pos >= -1 && pos <= count);
        const Kind kind = types[column].kind;
        if (mode != Mode::None && buffer[column])
            return ToValue(*buffer[column], kind, outOfRange);
        // A new row has no stored cells to fall back on, and the cursor may be off any row, so an
        // unassigned column reads as an empty Value before CurrentRow could raise.
        if (mode == Mode::Add)
            return Value();
        return ToValue(At(CurrentRow(), column), kind, outOfRange);
    }

    // ---- the base table ----

    void LearnBase(Connection& conn) {
        base.known = true;
        base.origin.assign(width, QString());
        for (int c = 0; c < width; ++c) {
            const char* tableName = sqlite3_column_table_name(stmt, c);
            // A computed column comes from no table. Its origin stays empty, which makes Set
            // refuse it.
            if (!tableName)
                continue;
            const QString name = QString::fromUtf8(tableName);
            if (base.table.isEmpty()) {
                base.table = name;
                base.schema = QString::fromUtf8(sqlite3_column_database_name(stmt, c));
            } else if (base.table != name) {
                return; // rows of more than one table
            }
            base.origin[c] = QString::fromUtf8(sqlite3_column_origin_name(stmt, c));
        }
        base.updatable = !base.table.isEmpty();
        for (int c = 0; c < width && base.updatable; ++c)
            if (!base.origin[c].isEmpty() && IsAutomaticKey(conn, base.origin[c]))
                base.keyColumn = c;
    }

    bool IsAutomaticKey(Connection& conn, const QString& column) {
        const char* declared = nullptr;
        int primaryKey = 0;
        int autoIncrement = 0;
        sqlite3_table_column_metadata(conn.db(), base.schema.toUtf8().constData(),
                                      base.table.toUtf8().constData(), column.toUtf8().constData(), &declared,
                                      nullptr, nullptr, &primaryKey, &autoIncrement);
        // SQLite does not treat a primary key declared INT as the rowid, so the declared type must
        // be the whole word INTEGER, in any case. qstricmp also accepts the null that a column
        // without a declared type gives.
        if (!primaryKey || qstricmp(declared, "INTEGER") != 0)
            return false;
        base.autoIncrement = autoIncrement != 0;
        return true;
    }

    // AddNew, Edit and Delete pass through here before they change anything. A table recordset may
    // leave its cursor open across writes, because Insert notes the new rowids and Fetch skips
    // them.
    Connection& RequireUpdatable() {
        Connection& conn = Require();
        if (!base.known)
            LearnBase(conn);
        if (!base.updatable)
            RaiseNotUpdatable();
        // A query's cursor must not meet its own writes: read the rest of its rows first.
        if (!tableRecordset)
            FetchAll();
        return conn;
    }

    bool SameColumn(int a, int b) const {
        return base.origin[a].compare(base.origin[b], Qt::CaseInsensitive) == 0;
    }

    // The rowid of a fetched row: its hidden rowid, its key, or the row of the table with the same values.
    int64_t RowidOf(Connection& conn, long row) {
        if (rowids[row] != kUnknownRowid)
            return rowids[row];
        // An automatic key is the rowid under another name, so its visible value will do. Without
        // such a column the cell holds no integer and the search by values follows.
        const Cell key = base.keyColumn >= 0 ? At(row, base.keyColumn) : Cell();
        if (const auto* number = std::get_if<int64_t>(&key))
            return rowids[row] = *number;
        // IS also matches Null with Null, where = would find nothing. The binary collation
        // overrides the column's own, so "abc" is not taken for "ABC".
        QStringList tests;
        std::vector<Cell> args;
        for (int c = 0; c < width; ++c) {
            if (base.origin[c].isEmpty())
                continue;
            args.push_back(At(row, c));
            tests << QuoteName(base.origin[c]) + QStringLiteral(" IS ") + Placeholder(args.size()) +
                         QStringLiteral(" COLLATE BINARY");
        }
        StatementGuard find(conn, conn.Borrow(QStringLiteral("SELECT rowid FROM ") + base.Target() +
                                              QStringLiteral(" WHERE ") + tests.join(QLatin1String(" AND ")) +
                                              QStringLiteral(" LIMIT 1")));
        for (size_t i = 0; i < args.size(); ++i)
            BindCell(find.get(), int(i + 1), args[i]);
        // No match means that the row was changed or removed since it was fetched.
        if (!conn.Step(find.get()))
            RaiseRecordDeleted();
        return rowids[row] = sqlite3_column_int64(find.get(), 0);
    }

    // ---- editing ----

    void CancelPending() {
        // A key is reserved by AddNew and handed on by the insert; an edit never holds one.
        assert(mode == Mode::Add || !reservedKey);
        // With nothing pending this does nothing, so the moves can call it freely. The connection
        // may already be gone, and then the key is just forgotten.
        if (mode == Mode::Add && reservedKey && session->conn)
            session->conn->ReleaseKey(base.table, *reservedKey, base.autoIncrement);
        reservedKey.reset();
        mode = Mode::None;
        buffer.clear();
    }

    void RequireEditing() const {
        if (mode == Mode::None)
            Raise(code::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    }

    void Begin(Mode next) {
        // AddNew and Edit end the pending edit first, so an edit always begins from none.
        assert(mode == Mode::None && next != Mode::None && !reservedKey);
        mode = next;
        buffer.assign(width, std::nullopt);
    }

    // Columns are compared by their origin, so the key is refused under an alias too. The value is
    // converted before the buffer is touched, so a failed conversion leaves the edit as it was.
    void Set(int column, const Value& value) {
        RequireEditing();
        assert(column >= 0 && column < width && buffer.size() == size_t(width));
        if (base.origin[column].isEmpty() || column == base.keyColumn ||
            (base.keyColumn >= 0 && SameColumn(column, base.keyColumn)))
            Raise(code::FieldNotUpdatable, QStringLiteral("Field cannot be updated."));
        const Cell cell = ToCell(value, types[column]);
        // If a query shows Name twice, setting either fills both slots, so both read the new
        // value. Assigned then names the column once in the SQL.
        for (int c = 0; c < width; ++c)
            if (!base.origin[c].isEmpty() && SameColumn(c, column))
                buffer[c] = cell;
    }

    // The columns given values, each once, with their values.
    std::pair<QStringList, std::vector<Cell>> Assigned() const {
        QStringList columns;
        std::vector<Cell> values;
        for (int c = 0; c < width; ++c) {
            if (buffer[c] && !columns.contains(base.origin[c], Qt::CaseInsensitive)) {
                columns << base.origin[c];
                values.push_back(*buffer[c]);
            }
        }
        return {columns, values};
    }

    void Insert(Connection& conn) {
        auto [columns, values] = Assigned();
        QStringList quoted;
        for (const QString& column : columns)
            quoted << QuoteName(column);
        QStringList placeholders;
        for (qsizetype i = 1; i <= columns.size(); ++i)
            placeholders << Placeholder(i);
        // SQL has no INSERT with an empty column list; that case arises when nothing was set and
        // the table shows no automatic key.
        const QString sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO ") + base.Target() + QStringLiteral(" DEFAULT VALUES")
                : QStringLiteral("INSERT INTO ") + base.Target() + QStringLiteral(" (") +
                      quoted.join(QLatin1String(", ")) + QStringLiteral(") VALUES (") +
                      placeholders.join(QLatin1String(", ")) + QLatin1Char(')');
        conn.Run(sql, values);
        // The key now belongs to a stored row. Still held, it would be released by the next
        // CancelPending.
        reservedKey.reset();
        // Must be read before another insert runs on this connection, as that would replace the
        // value.
        const int64_t rowid = sqlite3_last_insert_rowid(conn.db());
        const std::vector<Cell> row = ReadBack(conn, rowid);
        // Appending while the cursor still has rows would put the new row in the middle, so until
        // then it waits for Fetch to reach the end.
        if (exhausted) {
            Append(row.begin(), rowid);
        } else {
            addedCells.insert(addedCells.end(), row.begin(), row.end());
            addedRowids.push_back(rowid);
        }
    }

    // The stored row as this recordset shows it, with the defaults the table filled in.
    std::vector<Cell> ReadBack(Connection& conn, int64_t rowid) {
        // NULL stands in for a computed column, so that result column c remains visible column c.
        QStringList columns;
        for (int c = 0; c < width; ++c)
            columns << (base.origin[c].isEmpty() ? QStringLiteral("NULL") : QuoteName(base.origin[c]));
        StatementGuard read(conn, conn.Borrow(QStringLiteral("SELECT ") + columns.join(QLatin1String(", ")) +
                                              QStringLiteral(" FROM ") + base.Target() +
                                              QStringLiteral(" WHERE rowid = ?1")));
        sqlite3_bind_int64(read.get(), 1, rowid);
        std::vector<Cell> row(width);
        if (conn.Step(read.get()))
            for (int c = 0; c < width; ++c)
                row[c] = ReadCell(read.get(), c);
        return row;
    }

    void Write(Connection& conn) {
        auto [columns, values] = Assigned();
        if (columns.isEmpty())
            return;
        QStringList sets;
        for (qsizetype i = 0; i < columns.size(); ++i)
            sets << QuoteName(columns[i]) + QStringLiteral(" = ") + Placeholder(i + 1);
        // The rowid takes the last number: two columns give SET with ?1 and ?2, then WHERE rowid =
        // ?3. It has to be found before the update, since RowidOf may search by the old values.
        values.push_back(RowidOf(conn, pos));
        const QString sql = QStringLiteral("UPDATE ") + base.Target() + QStringLiteral(" SET ") +
                            sets.join(QLatin1String(", ")) + QStringLiteral(" WHERE rowid = ") +
                            Placeholder(values.size());
        if (conn.Run(sql, values) == 0)
            RaiseRecordDeleted();
        // Assigned cells replace the old ones in the stored row; the rest stay as fetched.
        std::vector<Cell> row = rows.Row(pos, width);
        for (int c = 0; c < width; ++c)
            if (buffer[c])
                row[size_t(c)] = *buffer[c];
        rows.Replace(pos, row);
    }
};

std::unique_ptr<Recordset> detail::MakeRecordset(const std::shared_ptr<Session>& session, sqlite3_stmt* stmt,
                                                 bool tableRecordset) {
    auto impl = std::make_unique<Recordset::Impl>();
    impl->session = session;
    impl->stmt = stmt;
    impl->tableRecordset = tableRecordset;
    impl->outOfRange = session->Require().ReadsSource() ? OutOfRange::AsNumber : OutOfRange::Raise;
    const int columns = sqlite3_column_count(stmt);
    // A table statement with 4 columns shows 3, and its rowid is read at index 3.
    impl->width = tableRecordset ? columns - 1 : columns;
    impl->rowidColumn = tableRecordset ? columns - 1 : -1;
    for (int c = 0; c < impl->width; ++c)
        impl->types.push_back(ParseDeclaredType(sqlite3_column_decltype(stmt, c)));
    // Registered before the first fetch: if that throws, the destructor takes the object out of
    // the set again and returns the statement.
    session->members.insert(impl.get());
    impl->Fetch();
    return std::make_unique<Recordset>(std::move(impl));
}

Recordset::Recordset(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Recordset::~Recordset() = default;

void Recordset::Close() {
    d->Close();
}

bool Recordset::EOF_() const {
    d->Require();
    return d->AtEnd();
}

bool Recordset::BOF() const {
    d->Require();
    return d->AtStart();
}

// Counts the rows fetched so far, less the deleted ones, so it may grow as the cursor advances.
// After MoveLast it is the full number.
long Recordset::RecordCount() const {
    d->Require();
    return d->Alive();
}

// Counts from 0 and leaves out deleted rows: with rows 2 and 5 deleted, position 6 is reported as
// 4.
long Recordset::AbsolutePosition() const {
    d->Require();
    if (!d->OnRow() || d->dead[d->pos])
        return -1;
    return d->pos - d->DeadBefore(d->pos);
}

double Recordset::PercentPosition() const {
    d->Require();
    if (d->AtEnd())
        return 100.0;
    // With every fetched row deleted the position can still rest on a dead one, and the division
    // below would be by zero.
    if (d->AtStart() || d->Alive() == 0)
        return 0.0;
    // Measured against the rows fetched so far: the second of four gives 25, the last 75.
    const double percent = double(d->pos - d->DeadBefore(d->pos)) * 100.0 / double(d->Alive());
    return std::clamp(percent, 0.0, 100.0);
}

void Recordset::MoveFirst() {
    d->Require();
    d->CancelPending();
    // The search uses a local index, so if no live row is left the error is raised with the
    // position unchanged.
    long row = 0;
    while (d->FetchTo(row) && d->dead[row])
        ++row;
    if (row >= d->count)
        RaiseNoCurrentRecord();
    d->pos = row;
}

void Recordset::MoveLast() {
    d->Require();
    d->CancelPending();
    d->FetchAll();
    long row = d->count - 1;
    while (row >= 0 && d->dead[row])
        --row;
    if (row < 0)
        RaiseNoCurrentRecord();
    d->pos = row;
}

// Stepping past the last row is allowed and leaves the position at the end; only a further call
// raises. From before the first row it goes to the first live one.
void Recordset::MoveNext() {
    d->Require();
    d->CancelPending();
    if (d->AtEnd())
        RaiseNoCurrentRecord();
    do {
        ++d->pos;
    } while (d->FetchTo(d->pos) && d->dead[d->pos]);
    d->pos = std::min(d->pos, d->count);
}

// From the end this lands on the last live row. Passing the first leaves -1, and a further call
// raises.
void Recordset::MovePrevious() {
    d->Require();
    d->CancelPending();
    if (d->AtStart())
        RaiseNoCurrentRecord();
    do {
        --d->pos;
    } while (d->pos >= 0 && d->dead[d->pos]);
}

void Recordset::Requery() {
    d->Require();
    d->CancelPending();
    d->Restart();
}

int Recordset::FieldCount() const {
    d->Require();
    return d->width;
}

QString Recordset::FieldName(int index) const {
    d->Require();
    return d->Names()[d->CheckIndex(index)];
}

bool Recordset::HasField(const QString& name) const {
    d->Require();
    return d->IndexOf(name) >= 0;
}

Value Recordset::Field(const QString& name) const {
    d->Require();
    return d->Read(d->RequireIndex(name));
}

Value Recordset::Field(int index) const {
    d->Require();
    return d->Read(d->CheckIndex(index));
}

void Recordset::SetField(const QString& name, const Value& value) {
    d->Require();
    SetField(d->RequireIndex(name), value);
}

void Recordset::SetField(int index, const Value& value) {
    d->Require();
    d->Set(d->CheckIndex(index), value);
}

void Recordset::AddNew() {
    d->Require();
    d->CancelPending();
    Connection& conn = d->RequireUpdatable();
    d->Begin(Impl::Mode::Add);
    // The key is reserved now so that it can be read before Update. It is put in the buffer
    // directly, as Set refuses the key column, and Insert then writes it like any other value.
    if (const int key = d->base.keyColumn; key >= 0) {
        d->reservedKey = conn.ReserveKey(d->base.table, d->base.autoIncrement);
        for (int c = 0; c < d->width; ++c)
            if (!d->base.origin[c].isEmpty() && d->SameColumn(c, key))
                d->buffer[c] = Cell(*d->reservedKey);
    }
}

void Recordset::Edit() {
    d->Require();
    d->CancelPending();
    // Called only for its checks, and before RequireUpdatable, so a missing row is reported before
    // a query's remaining rows are read.
    d->CurrentRow();
    d->RequireUpdatable();
    d->Begin(Impl::Mode::Edit);
}

// If Insert or Write throws, the last two lines are not reached: the edit stays pending with its
// values, to be updated again or cancelled.
void Recordset::Update() {
    Connection& conn = d->Require();
    d->RequireEditing();
    assert(d->buffer.size() == size_t(d->width));
    if (d->mode == Impl::Mode::Add)
        d->Insert(conn);
    else
        d->Write(conn);
    assert(!d->reservedKey && "the insert used the reserved key");
    d->mode = Impl::Mode::None;
    d->buffer.clear();
}

void Recordset::CancelUpdate() {
    d->Require();
    // Unlike a move, cancelling with no edit pending is an error.
    d->RequireEditing();
    d->CancelPending();
}

void Recordset::Delete() {
    d->Require();
    d->CancelPending();
    d->CurrentRow();
    Connection& conn = d->RequireUpdatable();
    const long row = d->pos;
    conn.Run(QStringLiteral("DELETE FROM ") + d->base.Target() + QStringLiteral(" WHERE rowid = ?1"),
             {d->RowidOf(conn, row)});
    // Marked only after the DELETE has returned, so an exception leaves the row alive here. The
    // position stays on it, and reads raise until the next move.
    d->dead[row] = 1;
    // Inserting in place keeps the list sorted for DeadBefore: 5 goes between 2 and 7. CurrentRow
    // refuses a dead row, so none is listed twice.
    d->deadRows.insert(std::lower_bound(d->deadRows.begin(), d->deadRows.end(), row), row);
}

} // namespace db
