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

// Automatic label editing: a click on the chosen entry or F2 edits its text; otherwise only code does.
void SetAutomaticLabelEdit(QTreeWidget* tree, bool automatic);
// Starts editing the current entry's text, when there is one.
void EditCurrentLabel(QTreeWidget* tree);
// The entry under a point given in twips of the control.
QTreeWidgetItem* ItemAtTwips(QTreeWidget* tree, float x, float y);
// The mouse rule of both views: the right button leaves the choice where it is (the event is eaten);
// a left press marks a click in progress. Returns true when the event must not reach the view.
bool FilterViewMouse(QEvent* e, bool& mouseDown);

} // namespace ui
