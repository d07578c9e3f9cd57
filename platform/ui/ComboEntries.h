#pragma once
// The entries of a combo box: their texts and item data side by side, with no item object per entry,
// so that a long list costs little more than its texts. The entries have no pictures, fonts or
// colours of their own.
#include "platform/ui/ListText.h"
#include <QAbstractListModel>
#include <functional>
#include <vector>

namespace ui {

class ComboEntries : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Puts `count` entries in at `row`, the views told once; entry i is `at(i)`.
    void InsertEntries(int row, int count, const std::function<const ListEntry&(int)>& at);
    // Item data is never shown, so the views need not hear of it: telling them costs more than the
    // entry itself when a long list is filled.
    void SetDataQuietly(int row, int32_t data) { data_[size_t(row)] = data; }

private:
    bool has(const QModelIndex& index) const;
    void makeRoom(int row, int count);

    std::vector<QString> texts_;
    std::vector<int32_t> data_;
};

} // namespace ui
