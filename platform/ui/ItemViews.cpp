/*
 * Gives tree widgets hooks that run after Qt's own handling, in-place label editing that callbacks
 * can refuse, and rows with steady room for icons. An edit passes through createEditor, then the
 * delegate's event filter while the user types, then setModelData.
 */
#include "platform/ui/ItemViews.h"
#include "platform/ui/Twips.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <cassert>

namespace ui {

void HookedTree::mousePressEvent(QMouseEvent* e) {
    QTreeWidget::mousePressEvent(e);
    if (afterPress)
        afterPress(e);
}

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

void HookedTree::keyPressEvent(QKeyEvent* e) {
    {
        // The inner scope ends before the hook runs, so afterKeyPress sees inKeyPress() false
        // again.
        QScopedValueRollback pressing(inKeyPress_, true);
        QTreeWidget::keyPressEvent(e);
    }
    if (afterKeyPress)
        afterKeyPress();
}

QWidget* LabelEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // A null editor means that no edit starts. The column is tested first, so beforeEdit is asked
    // for column 0 only.
    if (index.column() != 0 || (beforeEdit && !beforeEdit()))
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void LabelEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    const auto* edit = qobject_cast<QLineEdit*>(editor);
    // Returning before the base call leaves the model unwritten, which is how the old text stays.
    if (edit && afterEdit && !afterEdit(edit->text()))
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

QSize LabelEditDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (iconRoom_.isEmpty() || index.column() != 0)
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem withIcon = option;
    // Fills in the entry's text and font; the decoration is set after it because this call would
    // overwrite it.
    initStyleOption(&withIcon, index);
    withIcon.features |= QStyleOptionViewItem::HasDecoration;
    withIcon.decorationSize = iconRoom_;
    const QWidget* view = option.widget;
    const QStyle* style = view ? view->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &withIcon, QSize(), view);
}

bool LabelEditDelegate::eventFilter(QObject* editor, QEvent* e) {
    // Accepting the override makes Qt deliver the key as an ordinary press, which the base filter
    // then uses to commit or cancel the edit.
    if (e->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            e->accept();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, e);
}

const QPixmap* PictureOf(const ImageList* list, const ImageRef& ref) {
    if (ref.IsEmpty())
        return nullptr;
    if (!list)
        RaiseControlError(ctlerr::ImageListNotSet);
    // Points into the list's own image, so use it only while that image stays in the list.
    return &list->Image(ref).Picture();
}

QIcon SharedIcon::of(const ImageList* list, const ImageRef& ref) {
    const QPixmap* picture = PictureOf(list, ref);
    if (!picture)
        return QIcon();
    // Only the last picture is remembered: asking for A, A, B makes two icons, but A, B, A makes
    // three.
    if (picture->cacheKey() != pictureKey_) {
        icon_ = QIcon(*picture);
        pictureKey_ = picture->cacheKey();
    }
    return icon_;
}

void UseImageList(QTreeWidget* tree, const ImageList* images) {
    const QSize size = images ? QSize(images->ImageWidth(), images->ImageHeight()) : QSize();
    // The tree must already have a LabelEditDelegate; the cast relies on it, and the assert checks
    // it in debug builds only.
    auto* delegate = static_cast<LabelEditDelegate*>(tree->itemDelegate());
    assert(delegate == dynamic_cast<LabelEditDelegate*>(tree->itemDelegate()));
    // Set before the icon size, since the layout that follows asks sizeHint for the new room.
    delegate->setIconRoom(size);
    tree->setIconSize(size); // which lays the rows out again
}

void MakeEditable(QTreeWidgetItem* item) {
    item->setFlags(item->flags() | Qt::ItemIsEditable);
}

void SetAutomaticLabelEdit(QTreeWidget* tree, bool automatic) {
    tree->setEditTriggers(automatic ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

void EditCurrentLabel(QTreeWidget* tree) {
    if (QTreeWidgetItem* item = tree->currentItem())
        tree->editItem(item, 0);
}

QTreeWidgetItem* ItemAtTwips(QTreeWidget* tree, float x, float y) {
    // itemAt counts from the viewport's corner, which a frame or header sets in from the
    // control's.
    return tree->itemAt(tree->viewport()->mapFrom(tree, QPoint(toPx(x), toPx(y))));
}

bool FilterViewMouse(QEvent* e, bool& mouseDown) {
    // Takes mouse events only, as the cast below needs. Moves pass through untouched.
    if (e->type() == QEvent::MouseMove)
        return false;
    const auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() == Qt::RightButton)
        return true;
    // A double click does not count as a press here. The flag is only ever set, so the caller has
    // to clear it.
    if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton)
        mouseDown = true;
    return false;
}

} // namespace ui
