#pragma once
// The list view, in report layout: column headers (text, width in twips), keyed list items with
// sub-items and icons from image lists, single or multiple selection, SelectedItem (the entry with the
// focus, which need not be selected), sorting by one column's text without regard to case that stays
// in force while Sorted is on, in-place editing of an item's text.
// The mouse: a click selects one item, Ctrl toggles one, Shift extends; a click on the item that was the
// only one selected edits its text, once the time for a double-click has passed. A list whose items are
// dragged never selects what a drag passes over.
// ItemClick runs when the user clicks an item, and after every other change the user makes of the
// selected items or of the item with the focus (with the keys, a drag over items, a press beside them),
// with the item that has the focus; ColumnClick when the user clicks a column header.
#include "platform/ui/Control.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ItemViews.h"
#include "platform/ui/KeyedCollection.h"
#include "platform/ui/Timer.h"
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QMouseEvent;

namespace ui {

constexpr int lvwIcon = 0;
constexpr int lvwSmallIcon = 1;
constexpr int lvwList = 2;
constexpr int lvwReport = 3;
constexpr int lvwAscending = 0;
constexpr int lvwDescending = 1;
constexpr int lvwColumnLeft = 0;
constexpr int lvwColumnRight = 1;
constexpr int lvwColumnCenter = 2;
constexpr int lvwAutomatic = 0;
constexpr int lvwManual = 1;

class ListView;

class ColumnHeader {
public:
    ColumnHeader(ListView& view, const QString& key) : view_(view), key_(key) {}

    const QString& Key() const { return key_; }
    QString Text() const;
    void SetText(const QString& text);
    double Width() const;
    void SetWidth(double twips);
    // Widens the column, never narrows it, so that its header and every entry's text in it show whole.
    void WidenToContents();
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    // 1-based position; the column shows sub-item Index() - 1 (0 is the item's own text).
    int Index() const;
    int SubItemIndex() const { return Index() - 1; }
    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }

private:
    ListView& view_;
    QString key_;
    QString tag_;
    int alignment_ = lvwColumnLeft;
};

class ColumnHeaderCollection : public KeyedCollection<ColumnHeader> {
public:
    explicit ColumnHeaderCollection(ListView& view) : view_(view) {}
    // Adds a column at the 1-based position `index` (0: at the end).
    ColumnHeader& Add(const QString& key = QString(), const QString& text = QString(), double width = 1440,
                      int alignment = lvwColumnLeft, int index = 0);
    void Remove(int index);
    void Remove(const QString& key);
    void Clear();

private:
    void remove(ColumnHeader& column);

    ListView& view_;
};

class ListItem {
public:
    ListItem(ListView& view, const QString& key, QTreeWidgetItem* item, const ImageRef& icon,
             const ImageRef& smallIcon);

    const QString& Key() const { return key_; }
    // 35602 when another item has the key.
    void SetKey(const QString& key);
    QString Text() const;
    void SetText(const QString& text);
    // Sub-item i (1 to the number of columns - 1); 380 outside that range.
    QString SubItems(int index) const;
    void SetSubItems(int index, const QString& text);
    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    const ImageRef& Icon() const { return icon_; }
    void SetIcon(const ImageRef& icon);
    const ImageRef& SmallIcon() const { return smallIcon_; }
    void SetSmallIcon(const ImageRef& icon);
    bool Selected() const;
    void SetSelected(bool selected);
    // 1-based position in the list as shown.
    int Index() const;
    void EnsureVisible();
    // A picture of the item as the list shows it (its icon and text), for the drag icon of a drag that
    // starts on it.
    QPixmap CreateDragImage() const;

    QTreeWidgetItem* item() const { return item_; }

private:
    ListView& view_;
    QString key_;
    QString tag_;
    ImageRef icon_;
    ImageRef smallIcon_;
    QTreeWidgetItem* item_;
};

// An item for ListItemCollection::AddBatch: what Add takes.
struct NewListItem {
    QString key;
    QString text;
    ImageRef icon = {};
    ImageRef smallIcon = {};
};

// List items by their position in the list as shown, or by key.
class ListItemCollection : private KeyedCollection<ListItem> {
public:
    explicit ListItemCollection(ListView& view) : view_(view) {}

    // Adds an item at the 1-based position `index` (0: at the end); a sorted list puts it in its place.
    ListItem& Add(const QString& key = QString(), const QString& text = QString(),
                  const ImageRef& icon = ImageRef(), const ImageRef& smallIcon = ImageRef(), int index = 0);
    // Adds the items at the end (a sorted list puts each in its place) as Add one by one would, and
    // shows them together. An item Add would refuse raises Add's error, the items before it added.
    void AddBatch(const std::vector<NewListItem>& items);
    using KeyedCollection<ListItem>::Count;
    using KeyedCollection<ListItem>::Find;
    ListItem& operator()(int index) const;
    ListItem& operator()(const QString& key) const { return KeyedCollection<ListItem>::operator()(key); }
    void Remove(int index);
    void Remove(const QString& key);
    void Clear();

private:
    friend class ListItem;
    // A new item of the collection, not yet in the list: Add's checks and errors.
    ListItem& make(const QString& key, const QString& text, const ImageRef& icon, const ImageRef& smallIcon);
    void remove(ListItem& item);

    ListView& view_;
};

class ListView : public Control {
public:
    explicit ListView(QWidget* parent);
    ~ListView() override;

    ColumnHeaderCollection& ColumnHeaders() { return columns_; }
    ListItemCollection& ListItems() { return items_; }
    const ListItemCollection& ListItems() const { return items_; }

    // The item with the focus (selected or not); nullptr when none. Setting it selects that item alone.
    ListItem* SelectedItem() const;
    void SetSelectedItem(ListItem* item);
    // Several items can be selected (click, Ctrl-click, Shift-click).
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool multi);
    // The window drags the selected items (it starts the drag from MouseMove): a press on a selected item
    // keeps a multi-selection to be dragged, and a move with the left button held, and the release that
    // ends it, change nothing of the selection. Otherwise such a move selects the items it passes over.
    bool DragsItems() const { return dragsItems_; }
    void SetDragsItems(bool drags) { dragsItems_ = drags; }

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    // The 0-based sub-item index of the sort column (0 the item's own text).
    int SortKey() const { return sortKey_; }
    void SetSortKey(int key);
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order);

    // Only the report layout is drawn; the other values are kept.
    int View() const { return view_; }
    void SetView(int view);
    // The pictures of the items; the report layout shows the small ones, or the large one of an item
    // without a small one, at the small list's size (the large list's when there is no small one).
    void SetIcons(ImageList* images);
    ImageList* icons() const { return icons_; }
    void SetSmallIcons(ImageList* images);
    ImageList* smallIcons() const { return smallIcons_; }
    int LabelEdit() const { return labelEdit_; }
    void SetLabelEdit(int mode);
    void StartLabelEdit();
    // The wait between a click on the only selected item and the start of its edit; another click, a
    // double-click or a change of the choice meanwhile stops it. Tests run it by hand.
    Timer& labelEditDelay() { return labelEditDelay_; }
    // The first item, in list order, whose text is the whole text given, without regard to case; nullptr
    // when none is.
    ListItem* FindItem(const QString& text) const;
    // The item at a point of the control (twips), or nullptr.
    ListItem* HitTest(float x, float y) const;

    std::function<void(ListItem& Item)> ItemClick;
    std::function<void(ColumnHeader& Column)> ColumnClick;
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(int& Cancel)> BeforeLabelEdit;
    std::function<void(int& Cancel, const QString& NewString)> AfterLabelEdit;

    QTreeWidget* tree() const;
    ListItem* itemOf(const QTreeWidgetItem* item) const;

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;

private:
    friend class ColumnHeader;
    friend class ColumnHeaderCollection;
    friend class ListItem;
    friend class ListItemCollection;
    void showIcon(ListItem& item) const;
    QString sortText(const QTreeWidgetItem* item) const;
    bool sortsBefore(const QString& a, const QString& b) const;
    int sortedPosition(const QString& text, const QTreeWidgetItem* except) const;
    void placeSorted(ListItem& item);
    void sortAll();
    void showColumns();
    void setupEvents();
    void userMovedChoice();
    void choiceSettled();
    QTreeWidgetItem* soleSelectedAt(const QMouseEvent* press) const;
    void clickReleased(const QMouseEvent* release);

    ColumnHeaderCollection columns_;
    ListItemCollection items_;
    ImageList* icons_ = nullptr;
    ImageList* smallIcons_ = nullptr;
    bool multiSelect_ = false;
    bool sorted_ = false;
    int sortKey_ = 0;
    int sortOrder_ = lvwAscending;
    int view_ = lvwReport;
    int labelEdit_ = lvwAutomatic;
    bool byCode_ = false;
    bool mouseDown_ = false;
    bool choiceMoved_ = false; // by the user, not yet told to ItemClick
    bool dragsItems_ = false;
    bool dragging_ = false; // the left button is held and has moved, in a list whose items are dragged
    // Compared only, never followed: the item pressed while it was the only one selected.
    const QTreeWidgetItem* soleAtPress_ = nullptr;
    Timer labelEditDelay_;
    mutable SharedIcon shownIcon_;
};

} // namespace ui
