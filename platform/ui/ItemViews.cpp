#include "platform/ui/ItemViews.h"
#include <QLineEdit>
#include <QMouseEvent>

namespace ui {

void HookedTree::mouseReleaseEvent(QMouseEvent* e) {
    QTreeWidget::mouseReleaseEvent(e);
    if (afterRelease)
        afterRelease(e);
}

void HookedTree::mouseDoubleClickEvent(QMouseEvent* e) {
    QTreeWidget::mouseDoubleClickEvent(e);
    if (afterDoubleClick)
        afterDoubleClick(e);
}

QWidget* LabelEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    if (index.column() != 0 || (beforeEdit && !beforeEdit()))
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void LabelEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    const auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit && afterEdit && !afterEdit(edit->text()))
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

void MakeEditable(QTreeWidgetItem* item) {
    item->setFlags(item->flags() | Qt::ItemIsEditable);
}

} // namespace ui
