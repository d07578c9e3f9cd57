/*
 * Pairs every QTreeWidgetItem that NodeCollection adds with a Node: the Node points to its item,
 * and the item stores the Node's address, which nodeOf() reads back. Structure, text, expansion
 * and the current choice live in the widget, while keys, images and sort flags live in the Nodes.
 * Qt's signals come in through setupEvents() and are passed on as the control's own events. Code
 * that changes the tree sets byCode_ for the duration, so that the signals it causes do not look
 * like the user's actions. mouseDown_ and choiceMoved_ keep a choice made with the mouse from
 * being reported before the button is released.
 */
#include "platform/ui/TreeView.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ItemViews.h"
#include "platform/ui/ListText.h"
#include "platform/ui/Twips.h"
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

// Qt keeps top-level items apart from child items, so a null parent stands for the top level in
// these helpers and callers need not tell the two cases apart.
int siblingCount(QTreeWidget* tree, QTreeWidgetItem* parent) {
    return parent ? parent->childCount() : tree->topLevelItemCount();
}

QTreeWidgetItem* siblingAt(QTreeWidget* tree, QTreeWidgetItem* parent, int i) {
    return parent ? parent->child(i) : tree->topLevelItem(i);
}

int positionOf(QTreeWidgetItem* item) {
    return item->parent() ? item->parent()->indexOfChild(item)
                          : item->treeWidget()->indexOfTopLevelItem(item);
}

// Every item below `parent` (the whole tree for nullptr) with its expanded state.
void collectExpanded(QTreeWidget* tree, QTreeWidgetItem* parent,
                     std::vector<std::pair<QTreeWidgetItem*, bool>>& out) {
    // An item is recorded before its descendants, so the list runs from the top down.
    for (int i = 0; i < siblingCount(tree, parent); ++i) {
        QTreeWidgetItem* child = siblingAt(tree, parent, i);
        out.emplace_back(child, child->isExpanded());
        collectExpanded(tree, child, out);
    }
}

} // namespace

// ---- Node ----

Node::Node(TreeView& tree, const QString& key, QTreeWidgetItem* item, const ImageRef& image,
           const ImageRef& selectedImage)
    : tree_(tree), key_(key), image_(image), selectedImage_(selectedImage), item_(item) {
    // nodeOf() turns this address back into the Node, so a Node must stay at one place in memory
    // for as long as its item exists.
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(this)));
}

QString Node::Text() const {
    return item_->text(0);
}
void Node::SetText(const QString& text) {
    item_->setText(0, text);
}

void Node::SetImage(const ImageRef& image) {
    // The result is not used: the lookup stands before the assignment so that a reference it
    // refuses leaves the old image in place.
    PictureOf(tree_.imageList(), image);
    image_ = image;
    showIcon();
}

void Node::SetSelectedImage(const ImageRef& image) {
    PictureOf(tree_.imageList(), image);
    selectedImage_ = image;
    showIcon();
}

// The selected image while the node is chosen, else its image; a picture the image list no longer
// has shows nothing.
void Node::showIcon() {
    // A chosen node without a selected image falls back to its ordinary one.
    const ImageRef& ref = Selected() && !selectedImage_.IsEmpty() ? selectedImage_ : image_;
    QIcon icon;
    platform::TrySilently([&] { icon = tree_.shownIcon_.of(tree_.imageList(), ref); });
    item_->setIcon(0, icon);
}

Node* Node::Parent() const {
    return tree_.nodeOf(item_->parent());
}
int Node::Children() const {
    return item_->childCount();
}
Node* Node::Child() const {
    return item_->childCount() > 0 ? tree_.nodeOf(item_->child(0)) : nullptr;
}

int Node::position() const {
    QTreeWidget* t = tree_.tree();
    QTreeWidgetItem* parent = item_->parent();
    // The remembered place is checked against the item itself before use, so inserting, removing
    // or sorting siblings need not reset it. If the node stood at 4 and the sibling at 2 is
    // removed, place 4 no longer holds this item, and the search finds 3.
    if (placeGuess_ < 0 || placeGuess_ >= siblingCount(t, parent) ||
        siblingAt(t, parent, placeGuess_) != item_)
        placeGuess_ = positionOf(item_);
    return placeGuess_;
}

// The sibling at a place, which learns that place; nullptr outside the siblings.
Node* Node::siblingNode(int position) const {
    if (position < 0 || position >= siblingCount(tree_.tree(), item_->parent()))
        return nullptr;
    Node* sibling = tree_.nodeOf(siblingAt(tree_.tree(), item_->parent(), position));
    if (sibling)
        sibling->placeGuess_ = position;
    return sibling;
}

Node* Node::Next() const {
    // From place 5 this asks for 6 and stores 6 in the neighbour, whose own Next() then needs no
    // search.
    return siblingNode(position() + 1);
}

Node* Node::Previous() const {
    return siblingNode(position() - 1);
}

Node* Node::FirstSibling() const {
    // Place 0 always exists, since this node is itself one of the siblings.
    return tree_.nodeOf(siblingAt(tree_.tree(), item_->parent(), 0));
}

Node* Node::LastSibling() const {
    const int last = siblingCount(tree_.tree(), item_->parent()) - 1;
    return tree_.nodeOf(siblingAt(tree_.tree(), item_->parent(), last));
}

Node* Node::Root() const {
    QTreeWidgetItem* top = item_;
    while (top->parent())
        top = top->parent();
    return tree_.nodeOf(top);
}

QString Node::FullPath() const {
    const Node* parent = Parent();
    // Recurses up to the top-level node, whose path is its text alone: C under B under A gives
    // A\B\C.
    return parent ? parent->FullPath() + QLatin1Char('\\') + Text() : Text();
}

int Node::Index() const {
    return tree_.Nodes().IndexOf(this);
}

bool Node::Expanded() const {
    return item_->isExpanded();
}

void Node::SetExpanded(bool expanded) {
    // Keeps the itemExpanded and itemCollapsed handlers from raising Expand or Collapse. The old
    // value comes back on leaving the scope, so such calls can nest.
    QScopedValueRollback byCode(tree_.byCode_, true);
    item_->setExpanded(expanded);
}

bool Node::Selected() const {
    return tree_.tree()->currentItem() == item_;
}

void Node::SetSelected(bool selected) {
    if (selected)
        tree_.SetSelectedItem(this);
    else if (Selected())
        tree_.SetSelectedItem(nullptr);
}

void Node::SetSorted(bool sorted) {
    // Sorts the children present now; NodeCollection::Add() reads the flag to place later ones.
    // Clearing the flag leaves the order as it is.
    sorted_ = sorted;
    if (sorted)
        tree_.sortChildren(item_);
}

void Node::EnsureVisible() {
    QScopedValueRollback byCode(tree_.byCode_, true);
    // The walk starts at the parent, so the node's own expanded state is left alone.
    for (QTreeWidgetItem* p = item_->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree_.tree()->scrollToItem(item_);
}

// ---- NodeCollection ----

Node& NodeCollection::Add(const QString& relative, int relationship, const QString& key, const QString& text,
                          const ImageRef& image, const ImageRef& selectedImage) {
    // The relationship later serves as an index into a table of five places, so it must lie in 0
    // to 4. This and the checks below come before anything is created, so a refused call leaves
    // the tree and the collection as they were.
    if (relationship < tvwFirst || relationship > tvwChild)
        platform::Raise(platform::err::InvalidProcedureCall);
    Node* rel = Find(relative);
    if (!relative.isEmpty() && !rel)
        RaiseControlError(ctlerr::ElementNotFound);
    requireFreeKey(key);
    PictureOf(tree_.imageList(), image);
    PictureOf(tree_.imageList(), selectedImage);

    QTreeWidget* t = tree_.tree();
    QTreeWidgetItem* parent = nullptr;
    int pos = 0;
    if (rel && relationship == tvwChild) {
        parent = rel->item();
        pos = parent->childCount();
    } else {
        parent = rel ? rel->item()->parent() : nullptr;
        const int count = siblingCount(t, parent);
        const int at = rel ? rel->position() : 0;
        // Indexed by relationship. With five siblings and the relative at place 2, first gives 0,
        // last 5, next 3 and previous 2. The fifth entry only fills the table, since tvwChild with
        // a relative takes the branch above.
        const int positions[] = {0, count, at + 1, at, count};
        pos = rel ? positions[relationship] : (relationship == tvwFirst ? 0 : count);
    }
    // In a sorted list the text decides the place, and the one worked out from the relationship is
    // dropped.
    const bool sorted = parent ? tree_.nodeOf(parent)->Sorted() : tree_.Sorted();
    if (sorted)
        pos = SortedPosition(
            siblingCount(t, parent), [&](int i) { return siblingAt(t, parent, i)->text(0); }, text);

    auto* item = new QTreeWidgetItem(QStringList{text});
    MakeEditable(item);
    // The collection takes the node at its end whatever its place in the tree, which keeps
    // Nodes(i) in the order of adding.
    Node& node = insertFree(Count(), std::make_unique<Node>(tree_, key, item, image, selectedImage), key);
    node.showIcon(); // before the item is in the tree, which then need not hear of the change
    // If the insertion makes the tree change its current item, currentChanged() must not report
    // that as a click.
    QScopedValueRollback byCode(tree_.byCode_, true);
    if (parent)
        parent->insertChild(pos, item);
    else
        t->insertTopLevelItem(pos, item);
    return node;
}

void NodeCollection::Remove(int index) {
    remove((*this)(index));
}
void NodeCollection::Remove(const QString& key) {
    remove((*this)(key));
}

void NodeCollection::remove(Node& node) {
    // Deleting an item deletes its child items too, so the descendants are listed while they can
    // still be reached. Only the item pointers are used here, not the expanded states.
    std::vector<std::pair<QTreeWidgetItem*, bool>> below;
    collectExpanded(tree_.tree(), node.item(), below);
    std::vector<Node*> gone{&node};
    for (const auto& entry : below)
        gone.push_back(tree_.nodeOf(entry.first));
    {
        QScopedValueRollback byCode(tree_.byCode_, true);
        // The items go before their Nodes. Deleting the current item can move the choice, and
        // currentChanged() then reads Node addresses out of items, so the Nodes must still exist
        // at that moment. The block ends byCode_ before the Nodes are taken out.
        delete node.item();
    }
    for (Node* n : gone)
        take(*n, n->Key());
}

void NodeCollection::Clear() {
    QScopedValueRollback byCode(tree_.byCode_, true);
    // Same order as in remove(): the items are gone before the Nodes they point to.
    tree_.tree()->clear();
    clearAll();
}

// ---- TreeView ----

TreeView::TreeView(QWidget* parent)
    : Control(new HookedTree, parent, vbWindowText, vbWindowBackground), nodes_(*this) {
    QTreeWidget* t = tree();
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setItemDelegate(new LabelEditDelegate(t));
    // Qt delivers the mouse events of a scrolling view to its viewport, not to the view itself.
    watch(t->viewport());
    // Called rather than relying on the field's default, so that the widget is set to the mode
    // too.
    SetLabelEdit(tvwAutomatic);
    setupEvents();
}

TreeView::~TreeView() = default;

void TreeView::setupEvents() {
    auto* t = static_cast<HookedTree*>(tree());
    connect(
        t, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { currentChanged(current, previous); });
    connect(t, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        choiceMoved_ = false; // the click tells of it
        if (Node* n = nodeOf(item); n && NodeClick)
            userEvent([&] { NodeClick(*n); });
    });
    connect(t, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (Node* n = nodeOf(item); n && !byCode_ && Expand)
            userEvent([&] { Expand(*n); });
    });
    connect(t, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (Node* n = nodeOf(item); n && !byCode_ && Collapse)
            userEvent([&] { Collapse(*n); });
    });
    t->afterRelease = [this](QMouseEvent* e) {
        // The button is up before any handler runs. In the condition below, choiceMoved_ is read
        // and cleared first, so it does not linger when there is no chosen node or no NodeClick.
        mouseDown_ = false;
        // A drag ends on another node than it began on, which no click reports.
        if (Node* n = SelectedItem(); std::exchange(choiceMoved_, false) && n && NodeClick)
            userEvent([&] { NodeClick(*n); });
        if (e->button() == Qt::LeftButton && Click)
            userEvent(Click);
    };
    t->afterDoubleClick = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton && DblClick)
            userEvent(DblClick);
    };
    auto* delegate = static_cast<LabelEditDelegate*>(t->itemDelegate());
    // The handler gets cancel by reference: any value other than 0 makes this return false, and
    // without a handler it returns true. afterEdit below works the same way.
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

QTreeWidget* TreeView::tree() const {
    return static_cast<QTreeWidget*>(widget());
}

Node* TreeView::nodeOf(const QTreeWidgetItem* item) const {
    // An item that carries no address reads as 0 and so gives nullptr, like a null item.
    return item ? reinterpret_cast<Node*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TreeView::SetImageList(ImageList* images) {
    images_ = images;
    UseImageList(tree(), images);
}

Node* TreeView::SelectedItem() const {
    return nodeOf(tree()->currentItem());
}

void TreeView::SetSelectedItem(Node* node) {
    // currentChanged() still swaps the icons of the old and new node, but stops before NodeClick.
    QScopedValueRollback byCode(byCode_, true);
    tree()->setCurrentItem(node ? node->item() : nullptr);
}

// Keys moving the choice raise NodeClick; a mouse click raises it through itemClicked, a drag on release.
void TreeView::currentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // Both nodes redraw because showIcon() picks the picture by whether the node is current. This
    // comes before the byCode_ test, since a choice made by code changes the icons as well.
    if (Node* p = nodeOf(previous))
        p->showIcon();
    Node* c = nodeOf(current);
    if (!c)
        return;
    c->showIcon();
    if (byCode_)
        return;
    if (mouseDown_)
        choiceMoved_ = true;
    else if (NodeClick)
        userEvent([&] { NodeClick(*c); });
}

void TreeView::SetSorted(bool sorted) {
    sorted_ = sorted;
    if (sorted)
        sortChildren(nullptr);
}

// Puts the children of `parent` (the top level for nullptr) in order of their texts, keeping what was
// expanded and chosen.
void TreeView::sortChildren(QTreeWidgetItem* parent) {
    QTreeWidget* t = tree();
    // Taking items out can move the current item, and expanding them again sends signals; neither
    // is the user's doing.
    QScopedValueRollback byCode(byCode_, true);
    QTreeWidgetItem* current = t->currentItem();
    std::vector<std::pair<QTreeWidgetItem*, bool>> expanded;
    // The view forgets an item's expanded state once the item is taken out, so the states of the
    // whole subtree are noted first and set again after the items are back.
    collectExpanded(t, parent, expanded);
    QList<QTreeWidgetItem*> children;
    while (siblingCount(t, parent) > 0)
        children << (parent ? parent->takeChild(0) : t->takeTopLevelItem(0));
    // A stable sort leaves nodes whose texts compare equal in the order they had.
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return CompareText(a->text(0), b->text(0)) < 0;
    });
    if (parent)
        parent->addChildren(children);
    else
        t->addTopLevelItems(children);
    for (const auto& [item, open] : expanded)
        item->setExpanded(open);
    if (current)
        t->setCurrentItem(current);
}

void TreeView::SetLabelEdit(int mode) {
    // A mode other than these two is refused before the field or the widget changes.
    if (mode != tvwAutomatic && mode != tvwManual)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    labelEdit_ = mode;
    SetAutomaticLabelEdit(tree(), mode == tvwAutomatic);
}

void TreeView::StartLabelEdit() {
    EditCurrentLabel(tree());
}

Node* TreeView::HitTest(float x, float y) const {
    return nodeOf(ItemAtTwips(tree(), x, y));
}

// The right button leaves the choice where it is; a left press marks a click in progress, whose
// change of node NodeClick reports once, on release.
bool TreeView::mouseEvent(QObject*, QEvent* e) {
    return FilterViewMouse(e, mouseDown_);
}

} // namespace ui
