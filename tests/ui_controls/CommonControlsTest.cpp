/*
 * Checks the tab strip, tree view and list view wrappers against the Qt widgets beneath them. A
 * test fills a control through its keyed collections, which count from 1, then acts on it by code
 * or by simulated mouse and keys, and compares what the control answers with what the Qt widget,
 * which counts from 0, holds. Handlers append to a string log, so one comparison proves which
 * events ran, in what order and how often. The controls are built anew inside each test on the
 * window inherited from Host, so no control state passes from one test to the next.
 */
#include "Host.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeView.h"
#include "tests/support/Errors.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <functional>

using ui::Node;

namespace {

// Adds nothing to Host; it only gives these tests a suite name of their own.
class CommonControlsTest : public Host {};

// One flat colour over the whole pixmap, so that a single sampled pixel tells which image is
// drawn.
QPixmap square(Qt::GlobalColor color) {
    QPixmap p(16, 16);
    p.fill(color);
    return p;
}

// The texts of the children of `parent` (the top level for nullptr), as shown.
QStringList shown(QTreeWidget* tree, QTreeWidgetItem* parent = nullptr) {
    QStringList out;
    // Counts the Qt items rather than asking Nodes(), because Nodes() runs in the order of adding
    // and would not show where a node was placed.
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i)
        out << (parent ? parent->child(i) : tree->topLevelItem(i))->text(0);
    return out;
}

// Presses and releases at the middle of the item's row. The viewport is the target because
// visualItemRect gives viewport coordinates; the row must lie inside the visible area, so tests
// size the control with Move before they click.
void clickItem(QTreeWidget* tree, QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(tree->viewport(), button, modifiers, tree->visualItemRect(item).center());
}

} // namespace

// ---- tab strip ----

TEST_F(CommonControlsTest, TabsByKeyAndPosition) {
    ui::TabStrip strip(&window);
    strip.Tabs().Add("All", "All Clients").SetToolTipText("All Clients");
    strip.Tabs().Add("A3", "0 - 30");
    // The last argument is a position counted from 1, so the order becomes A1, All, A3.
    strip.Tabs().Add("A1", "First", 1);
    EXPECT_EQ(strip.Tabs()(1).Key(), "A1");
    // Keys are found without regard to case, and A3 has moved from position 2 to 3 because A1 went
    // in before it.
    EXPECT_EQ(strip.Tabs()("a3").Index(), 3);
    EXPECT_EQ(strip.tabBar()->tabText(0), "First");
    // The first tab added became the selected one, and a tab inserted before it does not take the
    // selection over.
    EXPECT_EQ(strip.SelectedItem()->Key(), "All");
    // ALL clashes with All, since uniqueness ignores case just as lookup does.
    EXPECT_EQ(testsupport::ErrorNumber([&] { strip.Tabs().Add("ALL"); }), ui::ctlerr::KeyNotUnique);
    EXPECT_EQ(testsupport::ErrorNumber([&] { strip.Tabs()("A9"); }), ui::ctlerr::ElementNotFound);
    // With three tabs, 4 is the first position past the end. A bad position and an unknown key
    // raise different errors.
    EXPECT_EQ(testsupport::ErrorNumber([&] { strip.Tabs()(4); }), ui::ctlerr::IndexOutOfBounds);
    strip.Tabs().Remove("A1");
    EXPECT_EQ(strip.Tabs().Count(), 2);
    // Removing the first tab renumbers the rest: All goes from position 2 to 1.
    EXPECT_EQ(strip.Tabs()(1).Key(), "All");
    strip.Tabs().Clear();
    EXPECT_EQ(strip.SelectedItem(), nullptr);
}

// BeforeClick sees the old tab and can keep it; code choosing a tab runs Click.
TEST_F(CommonControlsTest, BeforeClickCancelKeepsTheOldTab) {
    ui::TabStrip strip(&window);
    for (const char* key : {"All", "A1", "A2"})
        strip.Tabs().Add(key, key);
    QStringList log;
    int cancel = 0;
    // The handler answers through the reference: nonzero refuses the change. It runs while
    // SelectedItem is still the tab being left.
    strip.BeforeClick = [&](int& c) {
        log << "before " + strip.SelectedItem()->Key();
        c = cancel;
    };
    strip.Click = [&] { log << "click " + strip.SelectedItem()->Key(); };

    cancel = 1;
    // Changing the Qt bar directly takes the same path as a pick by the user, so BeforeClick runs.
    // The two choices by code further down go through the strip instead.
    strip.tabBar()->setCurrentIndex(1); // the user picks A1
    EXPECT_EQ(strip.SelectedItem()->Key(), "All");
    // The Qt bar has already moved when the pick is refused, so it must be set back too, or the
    // bar and SelectedItem would disagree.
    EXPECT_EQ(strip.tabBar()->currentIndex(), 0);
    cancel = 0;
    strip.tabBar()->setCurrentIndex(2);
    strip.SetSelectedItem(strip.Tabs()("All"));
    strip.Tabs()(2).SetSelected(true);
    // The refused pick gives the first entry alone, and the pick of A2 gives the next two. The
    // choices by code add one Click each and no BeforeClick.
    EXPECT_EQ(log, QStringList({"before All", "before All", "click A2", "click All", "click A1"}));
    // Tabs()(2) is A1, which is index 1 in the Qt bar.
    EXPECT_EQ(strip.tabBar()->currentIndex(), 1);
}

// ---- tree view ----

TEST_F(CommonControlsTest, TreeKeysMustBeUniqueAndRelativesMustExist) {
    ui::TreeView tree(&window);
    // An empty relative puts the node at the top level.
    tree.Nodes().Add("", ui::tvwLast, "TheDB", "The Database");
    tree.Nodes().Add("TheDB", ui::tvwChild, "p1", "Adams");
    EXPECT_EQ(testsupport::ErrorNumber([&] { tree.Nodes().Add("TheDB", ui::tvwChild, "p1", "again"); }),
              platform::err::TreeDuplicateKey);
    EXPECT_EQ(testsupport::ErrorNumber([&] { tree.Nodes().Add("TheDB", ui::tvwChild, "P1", "case"); }),
              platform::err::TreeDuplicateKey);
    // An unknown relative raises the same error as the lookup of an unknown key below.
    EXPECT_EQ(testsupport::ErrorNumber([&] { tree.Nodes().Add("p9", ui::tvwChild, "d1", "orphan"); }),
              platform::err::TreeMissingParent);
    // The refused orphan must not have registered its key.
    EXPECT_EQ(testsupport::ErrorNumber([&] { tree.Nodes()("d1"); }), platform::err::TreeMissingParent);
    EXPECT_EQ(tree.Nodes().Count(), 2); // the failed adds left nothing behind
    // A duplicate add like those above, caught here to compare the description as well as the
    // number.
    try {
        tree.Nodes().Add("TheDB", ui::tvwChild, "p1");
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description, "Key is not unique in collection");
    }
    // Empty keys are exempt from the uniqueness rule, so both nodes go in and the count rises from
    // 2 to 4.
    tree.Nodes().Add("TheDB", ui::tvwChild, "", "no key");
    tree.Nodes().Add("TheDB", ui::tvwChild, "", "no key either");
    EXPECT_EQ(tree.Nodes().Count(), 4);
}

TEST_F(CommonControlsTest, TreeRelationshipsPlaceNodes) {
    struct Case {
        QString relative;
        int relationship;
        QStringList topLevel, childrenOfB;
    };
    // Every case starts from A and B at the top level with b1 under B. First and last mean the
    // ends of the relative's own level, not the places beside it: first relative to B gives N, A,
    // B. Next and previous put N directly beside the relative, and child appends it below.
    const Case cases[] = {
        {"", ui::tvwLast, {"A", "B", "N"}, {"b1"}},   {"", ui::tvwFirst, {"N", "A", "B"}, {"b1"}},
        {"A", ui::tvwNext, {"A", "N", "B"}, {"b1"}},  {"B", ui::tvwPrevious, {"A", "N", "B"}, {"b1"}},
        {"B", ui::tvwFirst, {"N", "A", "B"}, {"b1"}}, {"A", ui::tvwLast, {"A", "B", "N"}, {"b1"}},
        {"B", ui::tvwChild, {"A", "B"}, {"b1", "N"}}, {"b1", ui::tvwPrevious, {"A", "B"}, {"N", "b1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative.toStdString() + " " + std::to_string(c.relationship));
        // A fresh tree for each case, so that the key N is free and earlier placements cannot
        // shift the result.
        ui::TreeView tree(&window);
        tree.Nodes().Add("", ui::tvwLast, "A", "A");
        Node& b = tree.Nodes().Add("", ui::tvwLast, "B", "B");
        tree.Nodes().Add("B", ui::tvwChild, "b1", "b1");
        Node& n = tree.Nodes().Add(c.relative, c.relationship, "N", "N");
        EXPECT_EQ(shown(tree.tree()), c.topLevel);
        // Both levels are compared, so a node that lands under the wrong parent fails the case.
        EXPECT_EQ(shown(tree.tree(), b.item()), c.childrenOfB);
        // A, B and b1 were added first, so N is number 4 even where it is shown at the top.
        EXPECT_EQ(n.Index(), 4); // Nodes(i) runs in the order of adding
        EXPECT_EQ(&tree.Nodes()(4), &n);
    }
}

TEST_F(CommonControlsTest, NodeFamilyAndRemoval) {
    ui::TreeView tree(&window);
    Node& root = tree.Nodes().Add("", ui::tvwLast, "TheDB", "The Database");
    Node& p1 = tree.Nodes().Add("TheDB", ui::tvwChild, "p1", "Adams");
    Node& p2 = tree.Nodes().Add("TheDB", ui::tvwChild, "p2", "Baker");
    Node& d1 = tree.Nodes().Add("p1", ui::tvwChild, "d1", "Invoice 1");
    // Only direct children count: d1 lies under p1 and is left out.
    EXPECT_EQ(root.Children(), 2);
    EXPECT_EQ(root.Child(), &p1);
    EXPECT_EQ(p1.Next(), &p2);
    EXPECT_EQ(p2.Previous(), &p1);
    EXPECT_EQ(p2.FirstSibling(), &p1);
    EXPECT_EQ(p1.LastSibling(), &p2);
    EXPECT_EQ(d1.Parent(), &p1);
    EXPECT_EQ(d1.Root(), &root);
    EXPECT_EQ(root.Parent(), nullptr);
    // The path joins the texts of the nodes, not their keys, from the root down.
    EXPECT_EQ(d1.FullPath(), "The Database\\Adams\\Invoice 1");
    tree.Nodes().Remove("p1"); // with its debt
    // Four nodes less p1 and its child d1 leaves two.
    EXPECT_EQ(tree.Nodes().Count(), 2);
    // Find answers nullptr for an unknown key, where Nodes()(key) raises an error.
    EXPECT_EQ(tree.Nodes().Find("d1"), nullptr);
    // p2 was the third node added and closes up to 2; the reference to it stays usable after other
    // nodes are removed.
    EXPECT_EQ(p2.Index(), 2);
    tree.Nodes().Add("TheDB", ui::tvwChild, "d1", "the key is free again");
    tree.Nodes().Clear();
    EXPECT_EQ(tree.Nodes().Count(), 0);
    EXPECT_EQ(tree.SelectedItem(), nullptr);
}

TEST_F(CommonControlsTest, SortedTreeKeepsChildrenInOrder) {
    ui::TreeView tree(&window);
    Node& root = tree.Nodes().Add("", ui::tvwLast, "r", "root");
    // Set while the node has no children, so each child added afterwards must go straight to its
    // sorted place.
    root.SetSorted(true);
    for (const char* name : {"carter", "Adams", "baker"})
        tree.Nodes().Add("r", ui::tvwChild, name, name);
    EXPECT_EQ(shown(tree.tree(), root.item()), QStringList({"Adams", "baker", "carter"}));
    tree.Nodes().Add("", ui::tvwLast, "z", "zed");
    tree.Nodes().Add("", ui::tvwLast, "a", "alpha");
    // Expanded before the top level is sorted, to show that moving the node does not collapse it.
    root.SetExpanded(true);
    // Here the nodes are already in place as root, zed, alpha, so turning sorting on must reorder
    // them.
    tree.SetSorted(true);
    EXPECT_EQ(shown(tree.tree()), QStringList({"alpha", "root", "zed"}));
    EXPECT_TRUE(root.Expanded());
}

// Node images come from the image list; the selected image shows while the node is chosen.
TEST_F(CommonControlsTest, NodeImagesFromTheImageList) {
    // Declared before the tree, which is given its address, so that the list is destroyed after
    // the tree.
    ui::ImageList images;
    images.ListImages().Add("client", square(Qt::red));
    images.ListImages().Add("chosen", square(Qt::blue));
    ui::TreeView tree(&window);
    EXPECT_EQ(testsupport::ErrorNumber([&] { tree.Nodes().Add("", ui::tvwLast, "x", "x", 1); }),
              ui::ctlerr::ImageListNotSet);
    tree.SetImageList(&images);
    // The list holds two images, so 3 is out of bounds; an unknown image key in the next check
    // gives a different error.
    EXPECT_EQ(testsupport::ErrorNumber([&] { tree.Nodes().Add("", ui::tvwLast, "x", "x", 3); }),
              ui::ctlerr::IndexOutOfBounds);
    EXPECT_EQ(testsupport::ErrorNumber([&] { tree.Nodes().Add("", ui::tvwLast, "x", "x", "none"); }),
              ui::ctlerr::ElementNotFound);
    // An image can be named by key or by position: client is the usual image, and 2, the blue one,
    // shows while the node is selected.
    Node& a = tree.Nodes().Add("", ui::tvwLast, "a", "a", "client", 2);
    tree.Nodes().Add("", ui::tvwLast, "b", "b", 1);
    // Samples one pixel inside the square from the icon the Qt item really carries.
    const auto colour = [](const Node& n) {
        return n.item()->icon(0).pixmap(16, 16).toImage().pixelColor(4, 4);
    };
    EXPECT_EQ(colour(a), QColor(Qt::red));
    tree.SetSelectedItem(&a);
    EXPECT_EQ(colour(a), QColor(Qt::blue));
    // Moving the selection to b must give a its usual image back.
    tree.SetSelectedItem(&tree.Nodes()("b"));
    EXPECT_EQ(colour(a), QColor(Qt::red));
}

// NodeClick runs for the user's clicks and keys, not for code choosing a node; the right button
// leaves the chosen node alone.
TEST_F(CommonControlsTest, NodeClickOnlyForTheUser) {
    ui::TreeView tree(&window);
    // Gives the tree enough room for the rows to be clicked.
    tree.Move(0, 0, 4000, 4000);
    Node& a = tree.Nodes().Add("", ui::tvwLast, "a", "a");
    Node& b = tree.Nodes().Add("", ui::tvwLast, "b", "b");
    QStringList log;
    tree.NodeClick = [&](Node& n) { log << n.Key(); };
    tree.Click = [&] { log << "click"; };
    // Records the selection at the moment of the press, which shows that MouseDown runs before the
    // press changes it.
    tree.MouseDown = [&](int button, int, float, float) {
        log << QString("down %1 %2").arg(button).arg(tree.SelectedItem() ? tree.SelectedItem()->Key() : "-");
    };
    tree.SetSelectedItem(&a);
    // Leaves b chosen, so the first click on a changes the selection and the second does not.
    b.SetSelected(true);
    EXPECT_TRUE(log.isEmpty());
    clickItem(tree.tree(), a.item());
    clickItem(tree.tree(), a.item());
    clickItem(tree.tree(), b.item(), Qt::RightButton);
    focus(tree.widget());
    QTest::keyClick(tree.widget(), Qt::Key_Down);
    // The first click logs the press with b still chosen, then NodeClick and Click. The second
    // logs NodeClick again although a is already chosen. The right button logs its press only, and
    // the Down key gives NodeClick for b without a Click.
    EXPECT_EQ(log, QStringList({"down 1 b", "a", "click", "down 1 a", "a", "click", "down 2 a", "b"}));
    EXPECT_EQ(tree.SelectedItem(), &b);
}

// A drag from one node to another chooses the node it ends on, and NodeClick tells of that node once.
TEST_F(CommonControlsTest, NodeClickTellsOfTheNodeADragEndsOn) {
    ui::TreeView tree(&window);
    tree.Move(0, 0, 4000, 4000);
    for (const char* key : {"a", "b", "c"})
        tree.Nodes().Add("", ui::tvwLast, key, key);
    tree.SetSelectedItem(&tree.Nodes()("a"));
    tree.widget()->show();
    QStringList log;
    tree.NodeClick = [&](Node& n) { log << n.Key(); };
    QTreeWidget* t = tree.tree();
    const auto centre = [&](const char* key) { return t->visualItemRect(tree.Nodes()(key).item()).center(); };
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, centre("a"));
    // The drag passes over b on its way, and that step must not be reported.
    QTest::mouseMove(t->viewport(), centre("b"));
    QTest::mouseMove(t->viewport(), centre("c"));
    QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, centre("c"));
    EXPECT_EQ(tree.SelectedItem(), &tree.Nodes()("c"));
    EXPECT_EQ(log, QStringList({"c"}));
}

TEST_F(CommonControlsTest, LabelEditCanBeRefused) {
    ui::TreeView tree(&window);
    tree.Move(0, 0, 4000, 4000);
    Node& root = tree.Nodes().Add("", ui::tvwLast, "TheDB", "The Database");
    Node& p1 = tree.Nodes().Add("", ui::tvwLast, "p1", "Adams");
    // The comparison gives 1 for the root, which refuses the edit, and 0 for any other node.
    tree.BeforeLabelEdit = [&](int& cancel) { cancel = tree.SelectedItem() == &root; };
    QString after;
    tree.AfterLabelEdit = [&](int&, const QString& text) { after = text; };
    tree.SetSelectedItem(&root);
    tree.StartLabelEdit();
    // Qt's editor is a QLineEdit inside the tree, so finding none proves that the edit never
    // began.
    EXPECT_EQ(tree.tree()->findChild<QLineEdit*>(), nullptr);
    tree.SetSelectedItem(&p1);
    tree.StartLabelEdit();
    auto* edit = tree.tree()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("Adams Ltd");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents(); // the edit ends after the key
    EXPECT_EQ(after, "Adams Ltd");
    EXPECT_EQ(p1.Text(), "Adams Ltd");

    // This handler refuses after the user has accepted the text with Return, so the node must keep
    // its old text.
    tree.AfterLabelEdit = [&](int& cancel, const QString&) { cancel = 1; };
    tree.StartLabelEdit();
    // Looked up again, because the editor of the first edit has ended.
    edit = tree.tree()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("refused");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(p1.Text(), "Adams Ltd");
}

// ---- list view ----

TEST_F(CommonControlsTest, ListViewItemsColumnsAndSubItems) {
    ui::ListView view(&window);
    view.ColumnHeaders().Add("NAME", "Name", 1440);
    view.ColumnHeaders().Add("DATE_RANGE", "Date Range", 2880, ui::lvwColumnRight);
    EXPECT_EQ(view.ColumnHeaders()("date_range").Index(), 2);
    EXPECT_EQ(view.ColumnHeaders()(2).Width(), 2880);
    // Column 2 of the control is section 1 of the Qt header.
    EXPECT_EQ(view.tree()->headerItem()->text(1), "Date Range");
    ui::ListItem& item = view.ListItems().Add("A1", "First");
    // Sub-item 1 is the second column, as the first shows the item's own text. With two columns 1
    // is the only valid number, so both 2 and 0 are refused below.
    item.SetSubItems(1, "0 - 30");
    EXPECT_EQ(view.ListItems()("a1").SubItems(1), "0 - 30");
    EXPECT_EQ(testsupport::ErrorNumber([&] { item.SetSubItems(2, "x"); }), ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(testsupport::ErrorNumber([&] { item.SubItems(0); }), ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(testsupport::ErrorNumber([&] { view.ListItems().Add("A1"); }), ui::ctlerr::KeyNotUnique);
    EXPECT_EQ(testsupport::ErrorNumber([&] { view.ListItems()("A2"); }), ui::ctlerr::ElementNotFound);
    EXPECT_EQ(testsupport::ErrorNumber([&] { view.ListItems()(2); }), ui::ctlerr::IndexOutOfBounds);
    // The last argument inserts at position 1, which pushes the first item to 2; removing the new
    // one brings it back to 1. The reference to the item holds throughout.
    view.ListItems().Add("", "Second", ui::ImageRef(), ui::ImageRef(), 1);
    EXPECT_EQ(item.Index(), 2);
    view.ListItems().Remove(1);
    EXPECT_EQ(item.Index(), 1);
    view.ListItems().Clear();
    EXPECT_EQ(view.ListItems().Count(), 0);
    EXPECT_EQ(view.SelectedItem(), nullptr);
}

// Sorting by a column's text, without regard to case, stays in force for items added or changed later.
TEST_F(CommonControlsTest, ListViewSortsByTheSortColumn) {
    ui::ListView view(&window);
    view.ColumnHeaders().Add("NAME", "Name");
    view.ColumnHeaders().Add("DATE_RANGE", "Date Range");
    const auto add = [&](const QString& name, const QString& range) {
        // The item goes in before its range is set, so when sorting by range its place depends on
        // text that arrives later, and the list must place it again.
        view.ListItems().Add("", name).SetSubItems(1, range);
    };
    add("beta", "2 - 9");
    add("Alpha", "10 - 30");
    add("gamma", "100+");
    const auto names = [&] {
        QStringList out;
        for (int i = 1; i <= view.ListItems().Count(); ++i)
            out << view.ListItems()(i).Text();
        return out;
    };
    EXPECT_EQ(names(), QStringList({"beta", "Alpha", "gamma"})); // not sorted yet: fill order
    struct Step {
        int key, order;
        QStringList expected;
    };
    // Key 0 sorts by the item's text and key 1 by the first sub-item. In the last step the ranges
    // run 10 - 30, 100+, 2 - 9, which is not their order as numbers.
    const Step steps[] = {
        {0, ui::lvwAscending, {"Alpha", "beta", "gamma"}},
        {0, ui::lvwDescending, {"gamma", "beta", "Alpha"}},
        {1, ui::lvwAscending, {"Alpha", "gamma", "beta"}}, // day ranges sort as text
    };
    // Switched on once before the loop: each later change of key or order must sort again by
    // itself.
    view.SetSorted(true);
    for (const Step& s : steps) {
        view.SetSortKey(s.key);
        view.SetSortOrder(s.order);
        EXPECT_EQ(names(), s.expected);
    }
    add("delta", "1 - 5"); // a refill stays sorted
    // Column 1 ascending is still in force, and 1 - 5 comes before 10 - 30, so delta leads.
    EXPECT_EQ(names(), QStringList({"delta", "Alpha", "gamma", "beta"}));
}

TEST_F(CommonControlsTest, ListViewSelectionAndClicks) {
    ui::ListView view(&window);
    view.Move(0, 0, 6000, 4000);
    view.SetMultiSelect(true);
    view.ColumnHeaders().Add("NAME", "Name");
    ui::ListItem& a = view.ListItems().Add("a", "a");
    ui::ListItem& b = view.ListItems().Add("b", "b");
    QStringList log;
    view.ItemClick = [&](ui::ListItem& i) { log << i.Key(); };
    view.ColumnClick = [&](ui::ColumnHeader& c) { log << c.Key(); };
    clickItem(view.tree(), a.item());
    clickItem(view.tree(), b.item(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(a.Selected() && b.Selected());
    clickItem(view.tree(), b.item(), Qt::LeftButton,
              Qt::ControlModifier); // unselects b, which keeps the focus
    EXPECT_FALSE(b.Selected());
    // SelectedItem follows the focus, not the highlight, so it can be an item that is not
    // selected.
    EXPECT_EQ(view.SelectedItem(), &b);
    // Emits the header's own signal in place of a mouse click; section 0 is the NAME column.
    emit view.tree()->header()->sectionClicked(0);
    // The second b comes from the click that unselected it: ItemClick reports that change too.
    EXPECT_EQ(log, QStringList({"a", "b", "b", "NAME"}));
    view.SetSelectedItem(&a); // code: no ItemClick
    EXPECT_TRUE(a.Selected());
    EXPECT_EQ(log.size(), 4);
}

// Code that chooses an item the user has selected leaves it selected: the user selects whole rows, and
// code chooses the whole row too.
TEST_F(CommonControlsTest, ListViewCodeChoosesTheRowTheUserSelected) {
    ui::ListView view(&window);
    view.Move(0, 0, 6000, 4000);
    view.SetMultiSelect(true);
    view.ColumnHeaders().Add("NAME", "Name");
    // A second column is needed here, as with one column a cell and a whole row would be the same.
    view.ColumnHeaders().Add("RANGE", "Range");
    ui::ListItem& a = view.ListItems().Add("a", "a");
    ui::ListItem& b = view.ListItems().Add("b", "b");
    clickItem(view.tree(), a.item());
    clickItem(view.tree(), b.item(), Qt::LeftButton, Qt::ControlModifier);
    // Both rows are selected at this point and b was clicked last. Choosing a must drop b and keep
    // a, not toggle it.
    view.SetSelectedItem(&a);
    EXPECT_TRUE(a.Selected());
    EXPECT_FALSE(b.Selected());
    EXPECT_EQ(view.tree()->selectedItems(), QList<QTreeWidgetItem*>({a.item()}));
}

// Every change of the selection the user makes reaches ItemClick once it is complete, with the item that
// has the focus: a drag over several items, keys that extend the selection, a press beside the items.
TEST_F(CommonControlsTest, ListViewItemClickSeesEverySelectionTheUserMakes) {
    struct Case {
        const char* label;
        bool multiSelect;
        // Takes the tree as an argument because the view is built only when the case runs.
        std::function<void(QTreeWidget*)> gesture;
        QStringList calls; // key of the item given : items selected when it ran
        QStringList selected;
    };
    const auto centre = [](QTreeWidget* t, int row) {
        return t->visualItemRect(t->topLevelItem(row)).center();
    };
    const auto drag = [=](int from, int to) {
        // Captures by value, since the returned gesture runs after this call's own arguments are
        // gone.
        return [=](QTreeWidget* t) {
            QTest::mousePress(t->viewport(), Qt::LeftButton, {}, centre(t, from));
            // Visits every row on the way, so the selection passes through stages that must not
            // reach ItemClick: from 0 to 2 it covers rows 1 and 2, yet one call is expected.
            for (int row = from + 1; row <= to; ++row)
                QTest::mouseMove(t->viewport(), centre(t, row));
            QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, centre(t, to));
        };
    };
    // c:3 means one call, given c, with three items selected. In the single-selection list the
    // same drag leaves only c, hence c:1. The press below the items clears the selection but
    // leaves the focus on a, hence a:0.
    const Case cases[] = {
        {"a drag over three items", true, drag(0, 2), {"c:3"}, {"a", "b", "c"}},
        {"a drag over two items", true, drag(1, 2), {"c:2"}, {"b", "c"}},
        {"a drag in a single-selection list", false, drag(0, 2), {"c:1"}, {"c"}},
        {"Shift+Down",
         true,
         [](QTreeWidget* t) { QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier); },
         {"b:2"},
         {"a", "b"}},
        {"a press below the items",
         true,
         [](QTreeWidget* t) {
             // Five pixels above the bottom edge, which lies below the three rows in a view of
             // this size.
             QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(5, t->viewport()->height() - 5));
         },
         {"a:0"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui::ListView view(&window);
        view.Move(0, 0, 6000, 4000);
        view.SetMultiSelect(c.multiSelect);
        view.ColumnHeaders().Add("NAME", "Name");
        for (const char* key : {"a", "b", "c"})
            view.ListItems().Add(key, key);
        // Every case starts with a chosen and focused, which is where Shift+Down extends from. It
        // is done before ItemClick is set, so it cannot add to the calls.
        view.SetSelectedItem(&view.ListItems()(1));
        view.widget()->show();
        focus(view.widget());
        const auto selected = [&] {
            QStringList keys;
            for (int k = 1; k <= view.ListItems().Count(); ++k)
                if (view.ListItems()(k).Selected())
                    keys << view.ListItems()(k).Key();
            return keys;
        };
        QStringList calls;
        // Counts the selection while the handler runs, so a call made before the selection is
        // complete would show a smaller number.
        view.ItemClick = [&](ui::ListItem& i) {
            calls << i.Key() + ":" + QString::number(selected().size());
        };
        c.gesture(view.tree());
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(selected(), c.selected);
    }
}
