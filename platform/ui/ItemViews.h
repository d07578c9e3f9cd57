#pragma once
// What the tree view and the list view share: a tree widget that reports its mouse events and key
// presses after Qt has handled them, a delegate that asks before and after an in-place edit of an entry's
// text and keeps room for a picture in every row, and the icons of the entries made from an image list.
#include "platform/ui/ImageList.h"
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <functional>

class QMouseEvent;

namespace ui {

class HookedTree : public QTreeWidget {
public:
    std::function<void(QMouseEvent*)> afterPress;
    std::function<void(QMouseEvent*)> afterRelease;
    std::function<void(QMouseEvent*)> afterDoubleClick;
    // Runs once Qt has handled a key press, with whatever it changed of the choice complete.
    std::function<void()> afterKeyPress;
    // Whether Qt is handling a key press.
    bool inKeyPress() const { return inKeyPress_; }
    // The width a column needs to show every item's text in it whole.
    int contentWidth(int column) const { return sizeHintForColumn(column); }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool inKeyPress_ = false;
};

class LabelEditDelegate : public QStyledItemDelegate {
public:
    explicit LabelEditDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    // Asked before an edit starts; false refuses it.
    std::function<bool()> beforeEdit;
    // Asked with the new text when an edit ends; false keeps the old text.
    std::function<bool(const QString& newText)> afterEdit;

    // Every entry's first column is as high and as wide as one showing a picture of this size, whether
    // or not it shows one (an empty size: room only for the pictures there are).
    void setIconRoom(const QSize& size) { iconRoom_ = size; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Enter and Esc end the edit: they are the editor's, never the window's default or cancel button's.
    bool eventFilter(QObject* editor, QEvent* e) override;

private:
    QSize iconRoom_;
};

// The picture a reference names in an image list (nullptr for none); raises when there is no list or the
// list lacks the picture.
const QPixmap* PictureOf(const ImageList* list, const ImageRef& ref);

// The icons of a view's entries: entries that show the same picture share one icon, made once, rather
// than one each. The picture last asked for is known by its cache key, which changes with its pixels.
class SharedIcon {
public:
    // The icon of the picture a reference names (PictureOf's errors); a null icon for none.
    QIcon of(const ImageList* list, const ImageRef& ref);

private:
    qint64 pictureKey_ = 0;
    QIcon icon_;
};

// The entries of a view show pictures of this image list (nullptr: none) at the list's picture size.
// Every row has room for one from the first row on, so that the rows keep their height and their places
// while pictures are set and cleared as the user works, as the old views' rows did.
void UseImageList(QTreeWidget* tree, const ImageList* images);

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
