/*
 * Gives a QListWidget the behaviour of the old list box. With single selection index_ holds the
 * choice and showChoice copies it to Qt; with multiple selection Qt's own selection and current
 * row count. Changes made by code block the widget's signals, so that userSelected and userTicked
 * hear only the user, and the setters run Click or ItemCheck themselves. The sort keys in keys_
 * must change in step with the entries.
 */
#include "platform/ui/ListBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/ListText.h"
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

namespace ui {

namespace {

// Runs a function whenever the watched widget changes its size.
class ResizeWatch : public QObject {
public:
    // The watched widget becomes the parent, so the watch lives exactly as long as it and nobody
    // else has to delete it.
    ResizeWatch(QWidget* watched, std::function<void()> resized)
        : QObject(watched), resized_(std::move(resized)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            resized_();
        // False lets the widget handle its resize as usual.
        return false;
    }

private:
    std::function<void()> resized_;
};

} // namespace

ListBox::ListBox(QWidget* parent, int style, bool sorted, int multiSelect)
    : Control(new QListWidget, parent, vbWindowText, vbWindowBackground), style_(style), sorted_(sorted),
      multiSelect_(multiSelect) {
    // Checked before multiSelect is used as an index into modes below, which has entries for 0 to
    // 2 only. A check-box list allows no multiple selection.
    if (style < vbListBoxStandard || style > vbListBoxCheckbox || multiSelect < vbMultiSelectNone ||
        multiSelect > vbMultiSelectExtended ||
        (style == vbListBoxCheckbox && multiSelect != vbMultiSelectNone))
        RaiseControlError(ctlerr::InvalidPropertyValue);
    QListWidget* l = list();
    // An item view receives its mouse events on the viewport, not on the list widget itself.
    watch(l->viewport());
    const QAbstractItemView::SelectionMode modes[] = {QAbstractItemView::SingleSelection,
                                                      QAbstractItemView::MultiSelection,
                                                      QAbstractItemView::ExtendedSelection};
    l->setSelectionMode(modes[multiSelect]);
    connect(l, &QListWidget::itemSelectionChanged, this, [this] { userSelected(); });
    connect(l, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { userTicked(i); });
    // DblClick is tested when the event comes, so a handler may be set after construction.
    connect(l, &QListWidget::itemDoubleClicked, this, [this] {
        if (DblClick)
            userEvent(DblClick);
    });
    new ResizeWatch(l->viewport(), [this] { layOutColumns(); });
}

void ListBox::SetColumns(int columns) {
    if (columns < 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    columns_ = columns;
    QListWidget* l = list();
    const bool newspaper = columns > 0;
    l->setFlow(QListView::TopToBottom);
    l->setWrapping(newspaper);
    l->setResizeMode(newspaper ? QListView::Adjust : QListView::Fixed);
    l->setVerticalScrollBarPolicy(newspaper ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layOutColumns();
}

// Each newspaper column takes its share of the list's width; one line is as high as a line with a tick
// box needs.
void ListBox::layOutColumns() {
    QListWidget* l = list();
    if (columns_ == 0) {
        // An empty size switches the grid off, and the entries take their natural size again.
        l->setGridSize(QSize());
        return;
    }
    const int indicator = l->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, l);
    const int line = std::max(l->fontMetrics().height(), checkBoxes() ? indicator : 0) + 4;
    // With a viewport 300 wide and 3 columns each cell is 100 wide. The lower bound of 1 keeps the
    // width positive while the viewport is narrower than the number of columns.
    const int width = std::max(1, l->viewport()->width() / columns_);
    // Setting the grid lays the list out again, which can resize the viewport and lead back here;
    // an unchanged size ends that round.
    if (l->gridSize() != QSize(width, line))
        l->setGridSize(QSize(width, line));
}

QListWidget* ListBox::list() const {
    return static_cast<QListWidget*>(widget());
}

int ListBox::ListCount() const {
    return list()->count();
}

QListWidgetItem* ListBox::item(int index) const {
    if (index < 0 || index >= ListCount())
        RaiseControlError(ctlerr::InvalidArrayIndex);
    return list()->item(index);
}

QListWidgetItem* ListBox::makeItem(const QString& text, int32_t data, bool ticked) const {
    // The item belongs to no list yet, so setting its data and tick raises no itemChanged; the
    // list that it is inserted into becomes its owner.
    auto* i = new QListWidgetItem(text);
    i->setData(Qt::UserRole, data);
    if (checkBoxes()) {
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    return i;
}

// Shows the chosen entry in Qt's list after code changed the list or the choice.
void ListBox::showChoice() {
    if (multiple())
        return; // Qt keeps the selection of a multiple-selection list with its entries
    QListWidget* l = list();
    // Without the block, userSelected would take this for a choice by the user and run Click.
    const QSignalBlocker block(l);
    l->clearSelection();
    l->setCurrentRow(index_);
}

int ListBox::placeFor(const QString& text, int index) {
    // This records the key at the place it returns, so it is called while the list is still
    // without the entry, and the caller must insert at just that place.
    return keys_.PlaceNew(
        ListCount(), sorted_, [this](int i) { return List(i); }, text, index);
}

void ListBox::AddItem(const QString& text, int index) {
    if (index < -1 || index > ListCount())
        platform::Raise(platform::err::InvalidProcedureCall);
    const int pos = placeFor(text, index);
    {
        const QSignalBlocker block(list());
        list()->insertItem(pos, makeItem(text));
    }
    // The choice stays with its entry: if entry 2 is chosen and the new one goes in at 1, index_
    // becomes 3. With no choice it stays -1, as pos is never negative.
    if (index_ >= pos)
        ++index_;
    newIndex_ = pos;
    showChoice();
}

void ListBox::AddItems(const ListBatch& batch) {
    if (batch.empty())
        return;
    const std::vector<ListEntry>& entries = batch.Entries();
    const auto placed = keys_.PlaceAll(
        ListCount(), sorted_, [this](int i) { return List(i); }, batch);
    {
        const QSignalBlocker block(list());
        // Entries go in following the order of placed, and p.entry leads back to the text, data
        // and tick in the batch.
        for (const SortKeys::Placed& p : placed) {
            const ListEntry& e = entries[size_t(p.entry)];
            list()->insertItem(p.position, makeItem(e.text, e.data, e.ticked));
        }
    }
    index_ = IndexAfter(placed, index_);
    newIndex_ = LastPlaced(placed);
    showChoice();
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount())
        platform::Raise(platform::err::InvalidProcedureCall);
    // Removing the chosen entry leaves no choice, and removing entry 1 while 3 is chosen makes it
    // 2. Click does not run in either case.
    if (index == index_)
        index_ = -1;
    else if (index < index_)
        --index_;
    {
        const QSignalBlocker block(list());
        // The key goes first, while ListCount() still includes the entry. takeItem hands over
        // ownership, hence the delete.
        keys_.Remove(index, ListCount());
        delete list()->takeItem(index);
    }
    newIndex_ = -1;
    showChoice();
}

void ListBox::Clear() {
    const QSignalBlocker block(list());
    keys_.Clear();
    list()->clear();
    index_ = -1;
    newIndex_ = -1;
}

void ListBox::SetSorted(bool sorted) {
    sorted_ = sorted;
    // Keys recorded for the earlier order no longer apply. Switching sorting off leaves the
    // entries where they are.
    keys_.Clear();
    if (!sorted || ListCount() < 2)
        return;
    QListWidget* l = list();
    const QSignalBlocker block(l);
    // Rows change in the sort but the items survive it, so the choice and the focus are remembered
    // by pointer.
    QListWidgetItem* chosen = index_ >= 0 ? l->item(index_) : nullptr;
    QListWidgetItem* current = l->currentItem();
    std::vector<std::pair<QListWidgetItem*, bool>> items;
    while (l->count() > 0) {
        // Read before takeItem, because an item loses its selection when it leaves the list.
        const bool selected = l->item(0)->isSelected();
        items.emplace_back(l->takeItem(0), selected);
    }
    // Stable, so entries that compare equal keep their earlier order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return CompareText(a.first->text(), b.first->text()) < 0;
    });
    for (const auto& [i, selected] : items) {
        l->addItem(i);
        i->setSelected(selected && multiple());
    }
    index_ = chosen ? l->row(chosen) : -1;
    // NoUpdate moves the focus without disturbing the selection just restored.
    if (multiple() && current)
        l->setCurrentItem(current, QItemSelectionModel::NoUpdate);
    showChoice();
}

QString ListBox::List(int index) const {
    if (index < 0 || index >= ListCount())
        return QString();
    return list()->item(index)->text();
}

void ListBox::SetList(int index, const QString& text) {
    // item() raises for a bad index before the key or the text is touched. The entry keeps its
    // position.
    QListWidgetItem* i = item(index);
    keys_.Set(index, text, ListCount());
    const QSignalBlocker block(list());
    i->setText(text);
}

int32_t ListBox::ItemData(int index) const {
    return item(index)->data(Qt::UserRole).toInt();
}

void ListBox::SetItemData(int index, int32_t data) {
    QListWidgetItem* i = item(index);
    // setData would otherwise raise itemChanged, which userTicked reports as a tick.
    const QSignalBlocker block(list());
    i->setData(Qt::UserRole, data);
}

int ListBox::ListIndex() const {
    return multiple() ? list()->currentRow() : index_;
}

void ListBox::SetListIndex(int index) {
    if (index < -1 || index >= ListCount())
        RaiseControlError(ctlerr::InvalidPropertyValue);
    if (index == ListIndex())
        return;
    if (multiple()) {
        const QSignalBlocker block(list());
        // Select adds the entry and leaves the others selected.
        list()->setCurrentRow(index, QItemSelectionModel::Select);
    } else {
        index_ = index;
        showChoice();
    }
    // Runs last, so the handler already reads the new ListIndex.
    if (Click)
        Click();
}

bool ListBox::Selected(int index) const {
    QListWidgetItem* i = item(index);
    if (checkBoxes())
        return i->checkState() == Qt::Checked;
    return multiple() ? i->isSelected() : index == index_;
}

void ListBox::SetSelected(int index, bool selected) {
    QListWidgetItem* i = item(index);
    if (selected == Selected(index))
        return;
    if (!checkBoxes() && !multiple()) {
        // SetListIndex runs Click itself, hence the return. Deselecting gets here only for the
        // chosen entry, so -1 is right.
        SetListIndex(selected ? index : -1);
        return;
    }
    {
        // The block ends before the handlers run, so ItemCheck runs once, from here, and a handler
        // that sets the tick back works with signals on.
        const QSignalBlocker block(list());
        if (checkBoxes())
            i->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
        else
            i->setSelected(selected);
    }
    if (checkBoxes() && ItemCheck)
        ItemCheck(index);
    else if (!checkBoxes() && Click)
        Click();
}

int ListBox::SelCount() const {
    int n = 0;
    for (int i = 0; i < ListCount(); ++i)
        n += Selected(i) ? 1 : 0;
    return n;
}

QString ListBox::Text() const {
    // With no choice ListIndex() is -1, which List() answers with the empty text.
    return List(ListIndex());
}

int ListBox::TopIndex() const {
    // The point lies just inside the top left corner; an empty list has no entry there and gives
    // 0.
    const QModelIndex top = list()->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void ListBox::SetTopIndex(int index) {
    list()->scrollToItem(item(index), QAbstractItemView::PositionAtTop);
}

int ListBox::FindString(const QString& prefix) const {
    return FindPrefix(
        ListCount(), [this](int i) { return List(i); }, prefix);
}

void ListBox::userSelected() {
    if (!multiple()) {
        const QList<QListWidgetItem*> selected = list()->selectedItems();
        const int row = selected.isEmpty() ? -1 : list()->row(selected.first());
        // A selection signal that leaves the same row chosen runs no Click. A multiple-selection
        // list skips this test and runs Click for each change.
        if (row == index_)
            return;
        index_ = row;
    }
    if (Click)
        userEvent(Click);
}

void ListBox::userTicked(QListWidgetItem* changed) {
    if (checkBoxes() && ItemCheck) {
        const int row = list()->row(changed);
        userEvent([&] { ItemCheck(row); });
    }
}

// The right button never moves the choice of the old lists; it only raises the mouse events.
bool ListBox::mouseEvent(QObject*, QEvent* e) {
    return e->type() != QEvent::MouseMove && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
}

} // namespace ui
