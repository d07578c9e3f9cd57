#pragma once
// What the tree view and the list view share: a tree widget that reports its mouse events after
// Qt has handled them, and a delegate that asks before and after an in-place edit of an entry's text.
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <functional>

class QMouseEvent;

namespace ui {

class HookedTree : public QTreeWidget {
public:
    std::function<void(QMouseEvent*)> afterRelease;
    std::function<void(QMouseEvent*)> afterDoubleClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class LabelEditDelegate : public QStyledItemDelegate {
public:
    explicit LabelEditDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    // Asked before an edit starts; false refuses it.
    std::function<bool()> beforeEdit;
    // Asked with the new text when an edit ends; false keeps the old text.
    std::function<bool(const QString& newText)> afterEdit;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// Lets the user edit the entry in place (the delegate allows its first column only).
void MakeEditable(QTreeWidgetItem* item);

} // namespace ui
