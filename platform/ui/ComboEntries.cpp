/*
 * Serves a combo's texts and item data to Qt from two vectors in which the same row belongs to the
 * same entry. QComboBox's own insertions come through insertRows, which makes blank rows, and
 * setData, which then fills them; InsertEntries does both in one announced step. Changes in the
 * number of rows stand between begin and end calls, which Qt needs to keep its current row and
 * views right.
 */
#include "platform/ui/ComboEntries.h"

namespace ui {

int ComboEntries::rowCount(const QModelIndex& parent) const {
    // The list is flat: an entry has no rows below it.
    return parent.isValid() ? 0 : int(texts_.size());
}

bool ComboEntries::has(const QModelIndex& index) const {
    return index.isValid() && index.row() >= 0 && index.row() < rowCount();
}

QVariant ComboEntries::data(const QModelIndex& index, int role) const {
    if (!has(index))
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return texts_[size_t(index.row())];
    if (role == Qt::UserRole)
        return data_[size_t(index.row())];
    return QVariant();
}

bool ComboEntries::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!has(index))
        return false;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        texts_[size_t(index.row())] = value.toString();
    else if (role == Qt::UserRole)
        data_[size_t(index.row())] = value.toInt();
    else
        return false;
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags ComboEntries::flags(const QModelIndex& index) const {
    return has(index) ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void ComboEntries::makeRoom(int row, int count) {
    texts_.insert(texts_.begin() + row, size_t(count), QString());
    data_.insert(data_.begin() + row, size_t(count), 0);
}

bool ComboEntries::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    // Qt wants the last new row, not one past it: row 2 with count 3 gives 2 to 4.
    beginInsertRows(QModelIndex(), row, row + count - 1);
    makeRoom(row, count);
    endInsertRows();
    return true;
}

bool ComboEntries::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    texts_.erase(texts_.begin() + row, texts_.begin() + row + count);
    data_.erase(data_.begin() + row, data_.begin() + row + count);
    endRemoveRows();
    return true;
}

void ComboEntries::InsertEntries(int row, int count, const std::function<const ListEntry&(int)>& at) {
    // Nothing is checked here: row must lie from 0 to rowCount() and count be at least 1.
    beginInsertRows(QModelIndex(), row, row + count - 1);
    makeRoom(row, count);
    for (int i = 0; i < count; ++i) {
        // Filled before endInsertRows, so the views first read finished entries and need no
        // dataChanged.
        const ListEntry& e = at(i);
        texts_[size_t(row + i)] = e.text;
        data_[size_t(row + i)] = e.data;
    }
    endInsertRows();
}

} // namespace ui
