#include "platform/ui/ListView.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ItemViews.h"
#include "platform/ui/ListText.h"
#include "platform/ui/Twips.h"
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

Qt::Alignment columnAlignment(int alignment) {
    switch (alignment) {
    case lvwColumnLeft:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case lvwColumnRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    case lvwColumnCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        RaiseControlError(ctlerr::InvalidPropertyValue);
    }
}

// Takes every item out of the tree, remembering which were selected and which had the focus.
struct TakenItems {
    QList<QTreeWidgetItem*> items;
    QList<QTreeWidgetItem*> selected;
    QTreeWidgetItem* current = nullptr;

    explicit TakenItems(QTreeWidget* tree) : selected(tree->selectedItems()), current(tree->currentItem()) {
        while (tree->topLevelItemCount() > 0)
            items << tree->takeTopLevelItem(0);
    }
    void restore(QTreeWidget* tree) const {
        tree->addTopLevelItems(items);
        if (current)
            tree->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        for (QTreeWidgetItem* i : selected)
            i->setSelected(true);
    }
};

} // namespace

// ---- ColumnHeader ----

QString ColumnHeader::Text() const {
    return view_.tree()->headerItem()->text(Index() - 1);
}

void ColumnHeader::SetText(const QString& text) {
    view_.tree()->headerItem()->setText(Index() - 1, text);
}

double ColumnHeader::Width() const {
    return toTwips(view_.tree()->header()->sectionSize(Index() - 1));
}

void ColumnHeader::SetWidth(double twips) {
    view_.tree()->header()->resizeSection(Index() - 1, std::max(0, toPx(twips)));
}

void ColumnHeader::WidenToContents() {
    auto* t = static_cast<HookedTree*>(view_.tree());
    const int column = Index() - 1;
    const int needed = std::max(t->header()->sectionSizeHint(column), t->contentWidth(column));
    if (needed > t->header()->sectionSize(column))
        t->header()->resizeSection(column, needed);
}

void ColumnHeader::SetAlignment(int alignment) {
    const Qt::Alignment a = columnAlignment(alignment);
    alignment_ = alignment;
    QTreeWidget* t = view_.tree();
    const int column = Index() - 1;
    t->headerItem()->setTextAlignment(column, a);
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        t->topLevelItem(i)->setTextAlignment(column, a);
}

int ColumnHeader::Index() const {
    return view_.ColumnHeaders().IndexOf(this);
}

ColumnHeader& ColumnHeaderCollection::Add(const QString& key, const QString& text, double width,
                                          int alignment, int index) {
    if (index < 0 || index > Count() + 1)
        RaiseControlError(ctlerr::IndexOutOfBounds);
    columnAlignment(alignment);
    const int pos = index == 0 ? Count() : index - 1;
    ColumnHeader& column = insert(pos, std::make_unique<ColumnHeader>(view_, key), key);
    QTreeWidget* t = view_.tree();
    if (Count() > 1 && pos < Count() - 1) // a column put in between: later sub-items move along
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = t->topLevelItem(i);
            for (int c = Count() - 1; c > pos; --c)
                item->setText(c, item->text(c - 1));
            item->setText(pos, QString());
        }
    view_.showColumns();
    column.SetText(text);
    column.SetWidth(width);
    column.SetAlignment(alignment);
    return column;
}

void ColumnHeaderCollection::Remove(int index) {
    remove((*this)(index));
}
void ColumnHeaderCollection::Remove(const QString& key) {
    remove((*this)(key));
}

void ColumnHeaderCollection::remove(ColumnHeader& column) {
    const int pos = column.Index() - 1;
    QTreeWidget* t = view_.tree();
    QTreeWidgetItem* header = t->headerItem();
    for (int c = pos; c < Count() - 1; ++c)
        header->setText(c, header->text(c + 1));
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = t->topLevelItem(i);
        for (int c = pos; c < Count() - 1; ++c)
            item->setText(c, item->text(c + 1));
    }
    take(column, column.Key());
    view_.showColumns();
}

void ColumnHeaderCollection::Clear() {
    clearAll();
    view_.showColumns();
}

// ---- ListItem ----

ListItem::ListItem(ListView& view, const QString& key, QTreeWidgetItem* item, const ImageRef& icon,
                   const ImageRef& smallIcon)
    : view_(view), key_(key), icon_(icon), smallIcon_(smallIcon), item_(item) {
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(this)));
}

void ListItem::SetKey(const QString& key) {
    view_.items_.rekey(*this, key_, key);
    key_ = key;
}

QString ListItem::Text() const {
    return item_->text(0);
}

void ListItem::SetText(const QString& text) {
    item_->setText(0, text);
    if (view_.SortKey() == 0)
        view_.placeSorted(*this);
}

QString ListItem::SubItems(int index) const {
    if (index < 1 || index >= view_.ColumnHeaders().Count())
        RaiseControlError(ctlerr::InvalidPropertyValue);
    return item_->text(index);
}

void ListItem::SetSubItems(int index, const QString& text) {
    if (index < 1 || index >= view_.ColumnHeaders().Count())
        RaiseControlError(ctlerr::InvalidPropertyValue);
    item_->setText(index, text);
    if (view_.SortKey() == index)
        view_.placeSorted(*this);
}

void ListItem::SetIcon(const ImageRef& icon) {
    PictureOf(view_.icons(), icon);
    icon_ = icon;
    view_.showIcon(*this);
}

void ListItem::SetSmallIcon(const ImageRef& icon) {
    PictureOf(view_.smallIcons(), icon);
    smallIcon_ = icon;
    view_.showIcon(*this);
}

bool ListItem::Selected() const {
    return item_->isSelected();
}

void ListItem::SetSelected(bool selected) {
    QScopedValueRollback byCode(view_.byCode_, true);
    QTreeWidget* t = view_.tree();
    if (!selected)
        item_->setSelected(false);
    else if (!view_.MultiSelect())
        t->setCurrentItem(item_, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (!t->currentItem())
        t->setCurrentItem(item_, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    else
        item_->setSelected(true);
}

int ListItem::Index() const {
    return view_.tree()->indexOfTopLevelItem(item_) + 1;
}

void ListItem::EnsureVisible() {
    view_.tree()->scrollToItem(item_);
}

QPixmap ListItem::CreateDragImage() const {
    QTreeWidget* t = view_.tree();
    QRect rect = t->visualItemRect(item_);
    if (rect.isValid() && t->viewport()->rect().intersects(rect))
        return t->viewport()->grab(rect.intersected(t->viewport()->rect()));
    // An item scrolled out of view: its icon and text drawn on their own.
    const QFontMetrics metrics(t->font());
    const QIcon icon = item_->icon(0);
    const int iconSize = icon.isNull() ? 0 : metrics.height();
    QPixmap picture(iconSize + metrics.horizontalAdvance(Text()) + 8, metrics.height() + 4);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (!icon.isNull())
        icon.paint(&painter, QRect(2, 2, iconSize, iconSize));
    painter.setFont(t->font());
    painter.setPen(t->palette().color(QPalette::Text));
    painter.drawText(QRect(iconSize + 4, 0, picture.width(), picture.height()), Qt::AlignVCenter, Text());
    return picture;
}

// ---- ListItemCollection ----

ListItem& ListItemCollection::make(const QString& key, const QString& text, const ImageRef& icon,
                                   const ImageRef& smallIcon) {
    requireFreeKey(key);
    PictureOf(view_.icons(), icon);
    PictureOf(view_.smallIcons(), smallIcon);
    auto* item = new QTreeWidgetItem(QStringList{text});
    MakeEditable(item);
    for (const auto& column : view_.ColumnHeaders())
        item->setTextAlignment(column->Index() - 1, columnAlignment(column->Alignment()));
    ListItem& made = insertFree(Count(), std::make_unique<ListItem>(view_, key, item, icon, smallIcon), key);
    view_.showIcon(made); // before the item is in the list, which then need not hear of the change
    return made;
}

ListItem& ListItemCollection::Add(const QString& key, const QString& text, const ImageRef& icon,
                                  const ImageRef& smallIcon, int index) {
    if (index < 0 || index > Count() + 1)
        RaiseControlError(ctlerr::IndexOutOfBounds);
    ListItem& added = make(key, text, icon, smallIcon);
    int pos = index == 0 ? Count() - 1 : index - 1;
    if (view_.Sorted())
        pos = view_.sortedPosition(view_.sortText(added.item()), nullptr);
    QScopedValueRollback byCode(view_.byCode_, true);
    view_.tree()->insertTopLevelItem(pos, added.item());
    return added;
}

// The list hears of the whole batch at once rather than of each item, which on a long list is most of
// the work of adding.
void ListItemCollection::AddBatch(const std::vector<NewListItem>& items) {
    if (view_.Sorted()) {
        for (const NewListItem& i : items)
            Add(i.key, i.text, i.icon, i.smallIcon);
        return;
    }
    QList<QTreeWidgetItem*> made;
    auto show = [&] {
        QScopedValueRollback byCode(view_.byCode_, true);
        view_.tree()->addTopLevelItems(made);
    };
    try {
        for (const NewListItem& i : items)
            made << make(i.key, i.text, i.icon, i.smallIcon).item();
    } catch (...) {
        show();
        throw;
    }
    show();
}

ListItem& ListItemCollection::operator()(int index) const {
    if (index < 1 || index > Count())
        RaiseControlError(ctlerr::IndexOutOfBounds);
    return *view_.itemOf(view_.tree()->topLevelItem(index - 1));
}

void ListItemCollection::Remove(int index) {
    remove((*this)(index));
}
void ListItemCollection::Remove(const QString& key) {
    remove((*this)(key));
}

void ListItemCollection::remove(ListItem& item) {
    {
        QScopedValueRollback byCode(view_.byCode_, true);
        delete item.item();
    }
    take(item, item.Key());
}

void ListItemCollection::Clear() {
    QScopedValueRollback byCode(view_.byCode_, true);
    view_.tree()->clear();
    clearAll();
}

// ---- ListView ----

ListView::ListView(QWidget* parent)
    : Control(new HookedTree, parent, vbWindowText, vbWindowBackground), columns_(*this), items_(*this),
      labelEditDelay_(nullptr, QApplication::doubleClickInterval(), false) {
    QTreeWidget* t = tree();
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setAllColumnsShowFocus(true);
    t->setItemDelegate(new LabelEditDelegate(t));
    t->header()->setSectionsClickable(true);
    t->header()->setStretchLastSection(false);
    watch(t->viewport());
    SetMultiSelect(false);
    SetLabelEdit(lvwAutomatic);
    showColumns();
    setupEvents();
}

ListView::~ListView() = default;

void ListView::setupEvents() {
    auto* t = static_cast<HookedTree*>(tree());
    connect(t, &QTreeWidget::currentItemChanged, this, [this] { userMovedChoice(); });
    connect(t, &QTreeWidget::itemSelectionChanged, this, [this] { userMovedChoice(); });
    connect(t, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        choiceMoved_ = false; // the click tells of it
        if (ListItem* i = itemOf(item); i && ItemClick)
            userEvent([&] { ItemClick(*i); });
    });
    t->afterKeyPress = [this] { choiceSettled(); };
    connect(t->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section < columns_.Count() && ColumnClick)
            userEvent([&] { ColumnClick(columns_(section + 1)); });
    });
    // In a list whose items are dragged the press alone makes the choice a drag carries; the release of
    // a drag may never come, as the desktop's drag takes it.
    t->afterPress = [this](QMouseEvent*) {
        if (dragsItems_)
            choiceSettled();
    };
    t->afterRelease = [this](QMouseEvent* e) {
        mouseDown_ = false;
        choiceSettled();
        if (e->button() != Qt::LeftButton)
            return;
        clickReleased(e);
        if (Click)
            userEvent(Click);
    };
    labelEditDelay_.OnTimer = [this] {
        labelEditDelay_.SetEnabled(false);
        StartLabelEdit();
    };
    t->afterDoubleClick = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton && DblClick)
            userEvent(DblClick);
    };
    auto* delegate = static_cast<LabelEditDelegate*>(t->itemDelegate());
    delegate->beforeEdit = [this] {
        int cancel = 0;
        if (BeforeLabelEdit)
            userEvent([&] { BeforeLabelEdit(cancel); });
        return cancel == 0;
    };
    delegate->afterEdit = [this](const QString& text) {
        int cancel = 0;
        if (AfterLabelEdit)
            userEvent([&] { AfterLabelEdit(cancel, text); });
        return cancel == 0;
    };
}

// A change of the choice by the user is told once the press of a key or the mouse that makes it is over,
// and so complete: a drag over several items, or Shift with an arrow key, changes the items selected
// and the focus one step at a time.
void ListView::userMovedChoice() {
    labelEditDelay_.SetEnabled(false); // the edit was of the item chosen before
    if (byCode_)
        return;
    choiceMoved_ = true;
    if (!mouseDown_ && !static_cast<HookedTree*>(tree())->inKeyPress())
        choiceSettled();
}

void ListView::choiceSettled() {
    if (!std::exchange(choiceMoved_, false))
        return;
    if (ListItem* i = SelectedItem(); i && ItemClick)
        userEvent([&] { ItemClick(*i); });
}

QTreeWidget* ListView::tree() const {
    return static_cast<QTreeWidget*>(widget());
}

ListItem* ListView::itemOf(const QTreeWidgetItem* item) const {
    return item ? reinterpret_cast<ListItem*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// Without column headers the list still shows the items' texts, in one column without a header.
void ListView::showColumns() {
    QTreeWidget* t = tree();
    t->setColumnCount(std::max(1, columns_.Count()));
    t->setHeaderHidden(columns_.Count() == 0);
}

// The report layout shows the small icon, or the large one when the item has no small icon.
void ListView::showIcon(ListItem& item) const {
    QIcon icon;
    platform::TrySilently([&] {
        icon = item.SmallIcon().IsEmpty() ? shownIcon_.of(icons_, item.Icon())
                                          : shownIcon_.of(smallIcons_, item.SmallIcon());
    });
    item.item()->setIcon(0, icon);
}

void ListView::SetIcons(ImageList* images) {
    icons_ = images;
    UseImageList(tree(), smallIcons_ ? smallIcons_ : icons_);
}

void ListView::SetSmallIcons(ImageList* images) {
    smallIcons_ = images;
    UseImageList(tree(), smallIcons_ ? smallIcons_ : icons_);
}

ListItem* ListView::SelectedItem() const {
    return itemOf(tree()->currentItem());
}

void ListView::SetSelectedItem(ListItem* item) {
    QScopedValueRollback byCode(byCode_, true);
    if (item) {
        tree()->setCurrentItem(item->item(), 0,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    tree()->clearSelection();
    tree()->setCurrentItem(nullptr);
}

void ListView::SetMultiSelect(bool multi) {
    multiSelect_ = multi;
    tree()->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
}

void ListView::SetSorted(bool sorted) {
    sorted_ = sorted;
    sortAll();
}

void ListView::SetSortKey(int key) {
    if (key < 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    sortKey_ = key;
    sortAll();
}

void ListView::SetSortOrder(int order) {
    if (order != lvwAscending && order != lvwDescending)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    sortOrder_ = order;
    sortAll();
}

QString ListView::sortText(const QTreeWidgetItem* item) const {
    return sortKey_ < tree()->columnCount() ? item->text(sortKey_) : QString();
}

bool ListView::sortsBefore(const QString& a, const QString& b) const {
    const int c = CompareText(a, b);
    return sortOrder_ == lvwAscending ? c < 0 : c > 0;
}

// Where an item with this sort text goes: after every other item it does not sort before.
int ListView::sortedPosition(const QString& text, const QTreeWidgetItem* except) const {
    QTreeWidget* t = tree();
    int pos = 0;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* other = t->topLevelItem(i);
        if (other == except)
            continue;
        if (sortsBefore(text, sortText(other)))
            break;
        ++pos;
    }
    return pos;
}

// Moves an item whose sort text changed to its place in a sorted list.
void ListView::placeSorted(ListItem& item) {
    if (!sorted_)
        return;
    QTreeWidget* t = tree();
    QScopedValueRollback byCode(byCode_, true);
    const int pos = sortedPosition(sortText(item.item()), item.item());
    if (pos == t->indexOfTopLevelItem(item.item()))
        return;
    TakenItems taken(t);
    taken.items.removeOne(item.item());
    taken.items.insert(pos, item.item());
    taken.restore(t);
}

void ListView::sortAll() {
    if (!sorted_)
        return;
    QTreeWidget* t = tree();
    QScopedValueRollback byCode(byCode_, true);
    TakenItems taken(t);
    std::stable_sort(taken.items.begin(), taken.items.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return sortsBefore(sortText(a), sortText(b));
    });
    taken.restore(t);
}

void ListView::SetView(int view) {
    if (view < lvwIcon || view > lvwReport)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    view_ = view;
}

void ListView::SetLabelEdit(int mode) {
    if (mode != lvwAutomatic && mode != lvwManual)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    labelEdit_ = mode;
    labelEditDelay_.SetEnabled(false);
    // F2 edits at once; a click edits through soleSelectedAt and the delay, which Qt's own click edit
    // would not keep to: it leaves a multi-selection as it was and edits the item clicked.
    tree()->setEditTriggers(mode == lvwAutomatic ? QAbstractItemView::EditKeyPressed
                                                 : QAbstractItemView::NoEditTriggers);
}

void ListView::StartLabelEdit() {
    EditCurrentLabel(tree());
}

ListItem* ListView::FindItem(const QString& text) const {
    QTreeWidget* t = tree();
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        if (t->topLevelItem(i)->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return itemOf(t->topLevelItem(i));
    return nullptr;
}

ListItem* ListView::HitTest(float x, float y) const {
    return itemOf(ItemAtTwips(tree(), x, y));
}

// The item a left press without Shift or Ctrl lands on, when it is the only item selected: a click on
// it edits its text.
QTreeWidgetItem* ListView::soleSelectedAt(const QMouseEvent* press) const {
    QTreeWidget* t = tree();
    if (labelEdit_ != lvwAutomatic || press->button() != Qt::LeftButton ||
        (press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return nullptr;
    QTreeWidgetItem* item = t->itemAt(t->viewport()->mapFromGlobal(press->globalPosition().toPoint()));
    return item && item->isSelected() && t->selectedItems().size() == 1 ? item : nullptr;
}

// A left release on the item pressed while it was the only one selected starts the wait before its edit.
void ListView::clickReleased(const QMouseEvent* release) {
    const QTreeWidgetItem* pressed = std::exchange(soleAtPress_, nullptr);
    QTreeWidgetItem* item = tree()->itemAt(release->position().toPoint());
    if (pressed && item == pressed && item == tree()->currentItem() && item->isSelected() &&
        !(release->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        labelEditDelay_.SetEnabled(true);
}

// As in the tree view: the right button leaves the choice alone; a left press is a click in progress. In
// a list whose items are dragged, Qt never sees a move with the left button held, nor the release that
// ends it, which would select the items passed over or the one released on.
bool ListView::mouseEvent(QObject*, QEvent* e) {
    const auto* me = static_cast<QMouseEvent*>(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        labelEditDelay_.SetEnabled(false);
        soleAtPress_ = e->type() == QEvent::MouseButtonPress ? soleSelectedAt(me) : nullptr;
        dragging_ = false;
        break;
    case QEvent::MouseMove:
        if (dragsItems_ && mouseDown_ && (me->buttons() & Qt::LeftButton)) {
            dragging_ = true;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (me->button() == Qt::LeftButton && std::exchange(dragging_, false)) {
            soleAtPress_ = nullptr;
            mouseDown_ = false;
            choiceSettled();
            return true;
        }
        break;
    default:
        break;
    }
    return FilterViewMouse(e, mouseDown_);
}

} // namespace ui
