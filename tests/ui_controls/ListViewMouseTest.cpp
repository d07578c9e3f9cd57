#include "Host.h"
#include "platform/ui/ListView.h"
#include <QTreeWidget>
#include <vector>

namespace {

// A list of four items, several of which can be selected, as the mouse meets it.
class ListViewMouseTest : public Host {
protected:
    void SetUp() override {
        Host::SetUp();
        view.Move(0, 0, 6000, 3000);
        view.SetMultiSelect(true);
        view.ColumnHeaders().Add("NAME", "Name", 3000);
        for (int i = 1; i <= 4; ++i)
            view.ListItems().Add("k" + QString::number(i), "Item " + QString::number(i));
    }
    void TearDown() override { ui::SetDragStarter({}); }

    QPoint at(int position) { return tree()->visualItemRect(view.ListItems()(position).item()).center(); }
    QTreeWidget* tree() { return view.tree(); }
    // "x" for a selected item, "-" for one that is not, in list order.
    std::string selection() {
        std::string out;
        for (int i = 1; i <= view.ListItems().Count(); ++i)
            out += view.ListItems()(i).Selected() ? "x" : "-";
        return out;
    }
    void click(int position, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, keys, at(position));
    }
    // Presses the left button on the item at `from`, moves over the items up to `to` and lets go there.
    void drag(int from, int to, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(tree()->viewport(), Qt::LeftButton, keys, at(from));
        for (int p = from; p != to;) {
            p += to > from ? 1 : -1;
            QTest::mouseMove(tree()->viewport(), at(p));
        }
        QTest::mouseRelease(tree()->viewport(), Qt::LeftButton, keys, at(to));
    }
    bool editing(int position) { return tree()->itemWidget(view.ListItems()(position).item(), 0) != nullptr; }

    ui::ListView view{&window};
};

struct Click {
    int position;
    Qt::KeyboardModifiers keys = {};
};

// A click selects one item, Ctrl toggles one, Shift extends; only a plain click on the item that was the
// only one selected edits its text, and only once the time for a double-click has passed.
TEST_F(ListViewMouseTest, OnlyAClickOnTheOnlySelectedItemEditsItsText) {
    struct Case {
        const char* what;
        std::vector<Click> clicks;
        std::string selected;
        bool edits;
    };
    const Case cases[] = {
        {"the only selected item clicked again", {{1}, {1}}, "x---", true},
        {"one of a Shift-selection clicked", {{1}, {3, Qt::ShiftModifier}, {2}}, "-x--", false},
        {"one of a Ctrl-selection clicked", {{1}, {3, Qt::ControlModifier}, {3}}, "--x-", false},
        {"another item clicked", {{1}, {2}}, "-x--", false},
        {"the only selected item Ctrl-clicked", {{1}, {1, Qt::ControlModifier}}, "----", false},
        {"the only selected item Shift-clicked", {{2}, {2, Qt::ShiftModifier}}, "-x--", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.SetSelectedItem(nullptr);
        for (const Click& k : c.clicks)
            click(k.position, k.keys);
        EXPECT_EQ(selection(), c.selected);
        EXPECT_EQ(view.labelEditDelay().Running(), c.edits);
        const int clicked = c.clicks.back().position;
        EXPECT_FALSE(editing(clicked)) << "before the delay";
        if (c.edits) {
            view.labelEditDelay().OnTimer();
            EXPECT_TRUE(editing(clicked));
            EXPECT_FALSE(view.labelEditDelay().Running());
            QTest::keyClick(tree()->itemWidget(view.ListItems()(clicked).item(), 0), Qt::Key_Escape);
        }
    }
}

// A double-click, or a change of the choice, before the delay is over edits nothing.
TEST_F(ListViewMouseTest, ADoubleClickOrAnotherChoiceStopsThePendingEdit) {
    int doubleClicks = 0;
    view.DblClick = [&] { ++doubleClicks; };
    click(2);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at(2));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_FALSE(view.labelEditDelay().Running());

    click(2);
    ASSERT_TRUE(view.labelEditDelay().Running());
    QTest::keyClick(tree(), Qt::Key_Down);
    EXPECT_FALSE(view.labelEditDelay().Running());
    EXPECT_EQ(selection(), "--x-");

    view.SetLabelEdit(ui::lvwManual);
    click(4);
    EXPECT_FALSE(view.labelEditDelay().Running());
    QTest::keyClick(tree(), Qt::Key_F2);
    EXPECT_FALSE(editing(4)) << "manual: only code edits";
    view.SetLabelEdit(ui::lvwAutomatic);
    QTest::keyClick(tree(), Qt::Key_F2);
    EXPECT_TRUE(editing(4)) << "F2 edits at once";
}

// In a list whose items are dragged, the press makes the choice and the window drags it from MouseMove;
// nothing the drag passes over, nor where it ends, is selected. A list whose items are not dragged
// selects what the drag passes over.
TEST_F(ListViewMouseTest, ADragOfTheItemsSelectsNothingOnItsWay) {
    struct Case {
        const char* what;
        bool dragsItems;
        std::vector<Click> before;
        int from, to;
        Qt::KeyboardModifiers keys;
        std::string selected; // at the drag's start and after it
        std::string swept;    // after a list that does not drag its items
    };
    const Case cases[] = {
        {"from an unselected item", true, {{1}}, 3, 1, {}, "--x-", "--x-"},
        {"from a selected item of several", true, {{1}, {3, Qt::ControlModifier}}, 1, 4, {}, "x-x-", "x-x-"},
        {"Ctrl from an unselected item", true, {{1}}, 2, 4, Qt::ControlModifier, "xx--", "xx--"},
        {"swept by a list without drags", false, {{1}}, 1, 3, {}, "x---", "xxx-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.SetDragsItems(c.dragsItems);
        view.SetSelectedItem(nullptr);
        for (const Click& k : c.before)
            click(k.position, k.keys);
        std::vector<std::string> dragged;
        QString told;
        view.ItemClick = [&](ui::ListItem& item) { told = item.Text(); };
        view.MouseMove = [&](int button, int, float, float) {
            if (button == 1 && c.dragsItems)
                view.Drag();
        };
        ui::SetDragStarter([&](ui::Control&) {
            dragged.push_back(selection());
            EXPECT_EQ(told, view.ListItems()(c.from).Text()) << "the window knows the choice it drags";
        });
        drag(c.from, c.to, c.keys);
        EXPECT_EQ(selection(), c.dragsItems ? c.selected : c.swept);
        if (c.dragsItems) {
            EXPECT_EQ(dragged, std::vector<std::string>(std::abs(c.to - c.from), c.selected));
            EXPECT_FALSE(view.labelEditDelay().Running());
        }
        view.ItemClick = nullptr;
    }
    view.SetDragsItems(true);
    click(3); // of the two selected, a click without a drag chooses the one
    EXPECT_EQ(selection(), "--x-");
}

} // namespace
