/*
 * Checks two helpers: one completes the text typed into a combo box from its entries, the other
 * counts the selected entries of a control. The fixture gives a focused, sorted combo box with two
 * entries and counts its Click and Change events. The completion tests type first and then call
 * the helper themselves, because no handler here does so.
 */
#include "core/ListHelpers.h"
#include "Host.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TextBox.h"

namespace {

class ListHelpersTest : public Host {
protected:
    void SetUp() override {
        Host::SetUp();
        combo.AddItem("Adams");
        combo.AddItem("Baker");
        combo.Click = [this] { ++clicks; };
        combo.Change = [this] { ++changes; };
        focus(combo.widget());
    }

    // Types into the combo's edit field as the user does.
    void type(const QString& text) { QTest::keyClicks(combo.widget(), text); }

    ui::ComboBox combo{&window, ui::vbComboDropdown, true};
    int clicks = 0;
    int changes = 0;
};

} // namespace

TEST_F(ListHelpersTest, CompletionFillsTheEntryAndSelectsWhatWasNotTyped) {
    type("ba");
    ASSERT_EQ(combo.SelStart(), 2);
    // Two typed letters leave the caret at 2. The text is taken from the entry, so the typed b
    // becomes B, and the remaining 5 - 2 = 3 letters are selected.
    WINDOWS::ComboAutoComplete(combo, false);
    EXPECT_EQ(combo.Text(), "Baker");
    EXPECT_EQ(combo.SelStart(), 2);
    EXPECT_EQ(combo.SelLength(), 3);
    EXPECT_EQ(combo.SelText(), "ker");
    EXPECT_EQ(combo.ListIndex(), -1); // completing chooses nothing
    EXPECT_EQ(changes, 3);            // two keys and the completion
    EXPECT_EQ(clicks, 0);
    type("x"); // the next key overwrites the completed part; the entry's capitals stay
    EXPECT_EQ(combo.Text(), "Bax");
}

TEST_F(ListHelpersTest, CompletionWithSelectEntryChoosesTheEntry) {
    type("ba");
    WINDOWS::ComboAutoComplete(combo, true);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.Text(), "Baker");
    EXPECT_EQ(clicks, 1);
}

TEST_F(ListHelpersTest, CompletionOfATextNoEntryBeginsWithChangesNothing) {
    for (bool select : {false, true}) {
        // Both passes share the fixture's combo box, so the x of the first pass has to go before
        // the second types its own.
        combo.SetText("");
        type("x");
        // Taken after the typing, so that only a Change raised by the helper would show.
        const int before = changes;
        WINDOWS::ComboAutoComplete(combo, select);
        EXPECT_EQ(combo.Text(), "x");
        EXPECT_EQ(combo.SelStart(), 1);
        EXPECT_EQ(combo.ListIndex(), -1);
        EXPECT_EQ(changes, before);
        EXPECT_EQ(clicks, 0);
    }
}

TEST_F(ListHelpersTest, CompletionSkipsAFailingHandlerSilently) {
    // Replaces the fixture's counter with a handler that raises. The helper must keep the error to
    // itself, and the choice of Adams at 0 stands although Click failed.
    combo.Click = [] { throw platform::Error(3021, "No current record."); };
    type("ad");
    EXPECT_NO_THROW(WINDOWS::ComboAutoComplete(combo, true));
    EXPECT_EQ(combo.ListIndex(), 0);
}

TEST_F(ListHelpersTest, CountSelectedCountsListViewsAndListBoxes) {
    ui::ListBox plain(&window);
    ui::ListBox ticks(&window, ui::vbListBoxCheckbox);
    ui::ListBox multi(&window, ui::vbListBoxStandard, false, ui::vbMultiSelectSimple);
    ui::ListView view(&window);
    view.SetMultiSelect(true);
    for (int i = 0; i < 4; ++i) {
        for (ui::ListBox* l : {&plain, &ticks, &multi})
            l->AddItem(QString::number(i));
        view.ListItems().Add("", QString::number(i));
    }
    EXPECT_EQ(WINDOWS::CountSelected(plain), 0);
    EXPECT_EQ(WINDOWS::CountSelected(view), 0);
    plain.SetListIndex(2);
    ticks.SetSelected(0, true);
    ticks.SetSelected(3, true);
    ticks.SetListIndex(1); // the highlighted entry is no tick
    for (int i : {0, 1, 2})
        multi.SetSelected(i, true);
    // List view items are counted from 1, unlike list box entries, so 4 is the last of the four.
    view.ListItems()(2).SetSelected(true);
    view.ListItems()(4).SetSelected(true);
    // What counts depends on the list: the one choice in a plain list, the ticks in a check-box
    // list, the selected entries in the other two.
    EXPECT_EQ(WINDOWS::CountSelected(plain), 1);
    EXPECT_EQ(WINDOWS::CountSelected(ticks), 2);
    EXPECT_EQ(WINDOWS::CountSelected(multi), 3);
    EXPECT_EQ(WINDOWS::CountSelected(view), 2);
    // Other controls are accepted and give 0; this combo box has entries but none chosen.
    EXPECT_EQ(WINDOWS::CountSelected(combo), 0);
    ui::TextBox text(&window);
    EXPECT_EQ(WINDOWS::CountSelected(text), 0);
}
