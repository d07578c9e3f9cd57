/*
 * Walks a cursor over a table already in memory, shared and read-only. The Move methods change
 * only pos_, which may step off either end; reading a field there, or moving further out, raises
 * the no-current-record error.
 */
#include "platform/sources/Sources.h"

namespace sources {

namespace {
[[noreturn]] void RaiseNoCurrentRecord() {
    throw platform::Error(platform::err::NoCurrentRecord, QStringLiteral("No current record."));
}
} // namespace

Recordset::Recordset(std::shared_ptr<const TableData> data) : data_(std::move(data)) {}

// With 4 records the first gives 25 and the last 100. The empty case returns before the division
// by count().
double Recordset::PercentPosition() const {
    if (count() == 0 || BOF())
        return 0;
    if (EOF_())
        return 100;
    return double(pos_ + 1) * 100.0 / double(count());
}

void Recordset::MoveFirst() {
    if (count() == 0)
        RaiseNoCurrentRecord();
    pos_ = 0;
}

void Recordset::MoveLast() {
    if (count() == 0)
        RaiseNoCurrentRecord();
    pos_ = count() - 1;
}

void Recordset::MoveNext() {
    if (EOF_())
        RaiseNoCurrentRecord();
    ++pos_;
}

void Recordset::MovePrevious() {
    if (BOF())
        RaiseNoCurrentRecord();
    --pos_;
}

// Shares the table but not the position, since only data_ is passed on.
std::unique_ptr<Recordset> Recordset::Clone() const {
    return std::make_unique<Recordset>(data_);
}

// Ignores case, and the first of two equal names wins. The -1 for an unknown name makes Field
// raise ItemNotFound.
int Recordset::FieldIndex(const QString& name) const {
    for (size_t i = 0; i < data_->fields.size(); ++i)
        if (data_->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The index is checked before the position, so a bad index raises ItemNotFound even without a
// current record.
Value Recordset::Field(int index) const {
    if (index < 0 || index >= FieldCount())
        throw platform::Error(platform::err::ItemNotFound,
                              QStringLiteral("Item not found in this collection."));
    if (EOF_() || BOF())
        RaiseNoCurrentRecord();
    return data_->At(size_t(pos_), size_t(index));
}

// Neither uses nor moves the cursor.
Value Recordset::ValueAt(long row, int index) const {
    if (index < 0 || index >= FieldCount())
        throw platform::Error(platform::err::ItemNotFound,
                              QStringLiteral("Item not found in this collection."));
    if (row < 0 || row >= count())
        RaiseNoCurrentRecord();
    return data_->At(size_t(row), size_t(index));
}

Value Recordset::Field(const QString& name) const {
    return Field(FieldIndex(name));
}

int Recordset::FieldsInRow() const {
    if (EOF_() || BOF())
        RaiseNoCurrentRecord();
    return int(data_->FieldsIn(size_t(pos_)));
}

} // namespace sources
