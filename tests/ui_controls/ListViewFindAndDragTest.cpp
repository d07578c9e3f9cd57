/*
 * Checks how a list view finds items by text, gives an item another key, and supplies the picture
 * for a drag. Items are held by the reference that Add returns, so the tests can compare addresses
 * and prove that the very same item is found. The drag test replaces the global drag starter with
 * a recorder.
 */
#include "Host.h"
#include "platform/ui/ListView.h"
#include <QTreeWidget>

namespace {

class ListViewFindAndDragTest : public Host {
protected:
    // The starter is set for the whole program and outlives the test. One that captures a test's
    // locals by reference must not stay behind, so an empty one takes its place.
    void TearDown() override { ui::SetDragStarter({}); }
};

TEST_F(ListViewFindAndDragTest, FindsTheFirstItemWithTheWholeTextWhateverItsCase) {
    ui::ListView view(&window);
    view.ColumnHeaders().Add("NAME", "Name");
    view.ListItems().Add("a1", "Reminder Two");
    ui::ListItem& first = view.ListItems().Add("a2", "Reminder");
    view.ListItems().Add("a3", "reminder");
    // Reminder Two begins with the text but is not equal to it, so it is passed over; of the two
    // equal items a2 wins, as it comes first.
    EXPECT_EQ(view.FindItem("REMINDER"), &first);
    EXPECT_EQ(view.FindItem("Remind"), nullptr);
    EXPECT_EQ(view.FindItem(""), nullptr);
    view.ListItems().Clear();
    EXPECT_EQ(view.FindItem("Reminder"), nullptr);
}

TEST_F(ListViewFindAndDragTest, AnItemTakesAnotherKey) {
    ui::ListView view(&window);
    view.ColumnHeaders().Add("NAME", "Name");
    ui::ListItem& first = view.ListItems().Add("a1", "First");
    view.ListItems().Add("a2", "Second");
    first.SetKey("a7");
    EXPECT_EQ(view.ListItems().Find("a7"), &first);
    EXPECT_EQ(view.ListItems().Find("a1"), nullptr);
    EXPECT_EQ(first.Index(), 1);
    try {
        // Keys are compared without regard to case, so A2 counts as taken by a2. The refused
        // change must leave the item with a7.
        first.SetKey("A2");
        ADD_FAILURE() << "a taken key was given";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, 35602);
    }
    EXPECT_EQ(first.Key(), "a7");
}

// A Ctrl-click that unselects the only selected item leaves it the current one; a drag from the list
// carries that item's picture.
TEST_F(ListViewFindAndDragTest, CurrentItemApartFromTheSelectionGivesTheDragImage) {
    ui::ListView view(&window);
    view.Move(0, 0, 6000, 3000);
    view.SetMultiSelect(true);
    view.ColumnHeaders().Add("NAME", "Name", 3000);
    view.ListItems().Add("t1", "Friendly Reminder");
    ui::ListItem& second = view.ListItems().Add("t2", "Final Notice");
    QTreeWidget* tree = view.tree();
    const QPoint at = tree->visualItemRect(second.item()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_FALSE(second.Selected());
    // Must hold before going on, because the next step calls through this pointer.
    ASSERT_EQ(view.SelectedItem(), &second);

    const QPixmap image = view.SelectedItem()->CreateDragImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), image.height());

    ui::Control* dragged = nullptr;
    QPixmap shown;
    // Records the source and the picture it offers at the moment Drag runs, in place of a real
    // drag.
    ui::SetDragStarter([&](ui::Control& source) {
        dragged = &source;
        shown = source.DragIcon();
    });
    view.SetDragIcon(image);
    view.Drag();
    EXPECT_EQ(dragged, &view);
    EXPECT_EQ(shown.size(), image.size());
}

} // namespace
