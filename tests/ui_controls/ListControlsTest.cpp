/*
 * Drives list boxes and combo boxes by code and by simulated mouse and key input, and checks which
 * entry is chosen, where entries stand and which events run. Each test builds its own controls on
 * the fixture's window and, where events matter, hangs counters or recorders on the handlers
 * before acting. Rules that both controls share are played on both with the same steps. Refused
 * calls are checked by their error number.
 */
#include "Host.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/ListBox.h"
#include "tests/support/Errors.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using ui::ComboBox;
using ui::ListBox;

namespace {

class ListControlsTest : public Host {};

// Works for either control, since it needs only ListCount and List.
template <class List> QStringList entries(const List& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << list.List(i);
    return out;
}

// Clicks entry `row` of a list box as the user does.
void clickRow(ListBox& list, int row) {
    // visualItemRect answers in viewport coordinates, so the click must go to the viewport and not
    // to the list widget. The row has to be in view for its centre to be hit.
    QListWidget* w = list.list();
    const QRect r = w->visualItemRect(w->item(row));
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// Sorted lists order without regard to case and keep equal entries in the order they came;
// NewIndex is where the last entry went.
TEST_F(ListControlsTest, SortedListsIgnoreCaseAndKeepEqualEntriesInOrder) {
    struct Add {
        QString text;
        int newIndex;
    };
    // newIndex is the place at the moment of adding, not at the end. carter goes in at 2, behind
    // Adams and baker; BAKER then takes 2, behind its equal baker, and pushes carter to 3; adams
    // goes in at 1, behind Adams.
    const Add adds[] = {{"baker", 0}, {"Adams", 0}, {"carter", 2}, {"BAKER", 2}, {"adams", 1}, {"Zed", 5}};
    const QStringList expected = {"Adams", "adams", "baker", "BAKER", "carter", "Zed"};

    ComboBox combo(&window, ui::vbComboDropdown, true);
    ListBox list(&window, ui::vbListBoxStandard, true);
    for (const Add& a : adds) {
        combo.AddItem(a.text);
        list.AddItem(a.text);
        EXPECT_EQ(combo.NewIndex(), a.newIndex) << a.text.toStdString();
        EXPECT_EQ(list.NewIndex(), a.newIndex) << a.text.toStdString();
    }
    EXPECT_EQ(entries(combo), expected);
    EXPECT_EQ(entries(list), expected);
}

TEST_F(ListControlsTest, AnExplicitIndexWinsOverSorting) {
    ComboBox combo(&window, ui::vbComboDropdownList, true);
    for (const char* t : {"b", "c", "a"})
        combo.AddItem(t);
    // The sorted adds have left a, b, c. An add with index 0 goes to the top whatever its text, so
    // General, added last, stands before All.
    combo.AddItem("All", 0);
    combo.AddItem("General", 0);
    EXPECT_EQ(entries(combo), QStringList({"General", "All", "a", "b", "c"}));
    EXPECT_EQ(combo.NewIndex(), 0);
}

TEST_F(ListControlsTest, SortingLaterReordersAndKeepsTheChoice) {
    ListBox list(&window);
    for (const char* t : {"pear", "Apple", "fig"})
        list.AddItem(t);
    // fig, the third entry, carries the 7 and is the choice. Sorting makes it second, so ListIndex
    // goes from 2 to 1 while the chosen entry and its data stay the same.
    list.SetItemData(2, 7);
    list.SetListIndex(2);
    list.SetSorted(true);
    EXPECT_EQ(entries(list), QStringList({"Apple", "fig", "pear"}));
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.ItemData(1), 7);
}

// Code setting ListIndex runs Click only when the choice changes; -1 is a change too.
TEST_F(ListControlsTest, SettingListIndexClicksOnlyOnAChange) {
    ComboBox combo(&window);
    ListBox list(&window);
    for (const char* t : {"a", "b", "c"}) {
        combo.AddItem(t);
        list.AddItem(t);
    }
    int comboClicks = 0, listClicks = 0;
    combo.Click = [&] { ++comboClicks; };
    list.Click = [&] { ++listClicks; };
    // Nothing is chosen at first, so the step to 1 is a change and its repeat is not. Going to -1
    // is the second change, its repeat adds none, and 2 is the third.
    const int steps[] = {1, 1, -1, -1, 2};
    const int expectClicks[] = {1, 1, 2, 2, 3};
    for (size_t i = 0; i < std::size(steps); ++i) {
        combo.SetListIndex(steps[i]);
        list.SetListIndex(steps[i]);
        EXPECT_EQ(comboClicks, expectClicks[i]) << i;
        EXPECT_EQ(listClicks, expectClicks[i]) << i;
        EXPECT_EQ(combo.ListIndex(), steps[i]);
        EXPECT_EQ(list.ListIndex(), steps[i]);
    }
    EXPECT_EQ(combo.Text(), "c");
    EXPECT_EQ(list.Text(), "c");
    // With three entries the indexes run from 0 to 2, and -1 means no choice; 3 and -2 are the
    // nearest values outside that range.
    EXPECT_EQ(testsupport::ErrorNumber([&] { combo.SetListIndex(3); }), ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(testsupport::ErrorNumber([&] { list.SetListIndex(-2); }), ui::ctlerr::InvalidPropertyValue);
}

TEST_F(ListControlsTest, ClickSeesTheNewChoice) {
    ComboBox combo(&window);
    combo.AddItem("a");
    combo.AddItem("b");
    // -2 is neither an index nor the -1 of no choice, so a handler that never ran cannot pass for
    // one that saw a real value.
    int seen = -2;
    QString text;
    // The handler reads the control from inside the event, so index and text must both be up to
    // date before Click runs.
    combo.Click = [&] { seen = combo.ListIndex(), text = combo.Text(); };
    combo.SetListIndex(1);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(text, "b");
}

// Typing leaves no entry chosen and raises Change; picking an entry raises Click, not Change.
TEST_F(ListControlsTest, ComboTypingAndPickingRaiseTheirOwnEvents) {
    ComboBox combo(&window);
    for (const char* t : {"Adams", "Baker"})
        combo.AddItem(t);
    int clicks = 0, changes = 0;
    combo.Click = [&] { ++clicks; };
    combo.Change = [&] { ++changes; };
    // This choice by code is the first of the two clicks counted below. It raises no Change, which
    // is why the count is 1 after a single key.
    combo.SetListIndex(1);
    focus(combo.widget());
    // Puts the caret behind the five letters of Baker. The arriving focus selects the text, and a
    // key typed over that selection would leave only the r.
    combo.SetSelStart(5);
    QTest::keyClicks(combo.widget(), "r");
    EXPECT_EQ(combo.Text(), "Bakerr");
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(changes, 1);

    // Emitting the signal does not move the QComboBox by itself, so the index and text checked
    // next come from the control's own answer to it.
    emit combo.combo()->activated(0); // the user picks Adams from the list
    EXPECT_EQ(combo.ListIndex(), 0);
    EXPECT_EQ(combo.Text(), "Adams");
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(changes, 1);

    // Text set by code raises Change as typing does. Ad only begins Adams and is no whole entry,
    // so the choice is dropped.
    combo.SetText("Ad");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(combo.ListIndex(), -1);
}

TEST_F(ListControlsTest, EnterInTheComboDoesNotPickAnEntry) {
    ComboBox combo(&window);
    combo.AddItem("Adams");
    int clicks = 0, enters = 0;
    combo.Click = [&] { ++clicks; };
    // KeyPress also runs for the letters typed, so only code 13, the carriage return, is counted.
    combo.KeyPress = [&](int& a) { enters += a == 13; };
    focus(combo.widget());
    // Typing an entry in full is the critical case: an editable QComboBox left to itself takes
    // Return on such a text as picking the entry.
    QTest::keyClicks(combo.widget(), "Adams");
    QTest::keyClick(combo.widget(), Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(combo.ListIndex(), -1);
}

TEST_F(ListControlsTest, DropDownListTextChoosesAnEntryOrRaises383) {
    ComboBox combo(&window, ui::vbComboDropdownList);
    for (const char* t : {"Jan", "Feb"})
        combo.AddItem(t);
    int clicks = 0;
    combo.Click = [&] { ++clicks; };
    EXPECT_EQ(combo.Text(), "");
    // In a drop-down list, setting the text means choosing the entry that equals it, whatever its
    // case: feb chooses Feb at 1 and runs Click. A text without an entry is refused.
    combo.SetText("feb");
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(testsupport::ErrorNumber([&] { combo.SetText("Mar"); }), ui::ctlerr::TextReadOnly);
}

TEST_F(ListControlsTest, AddingAndRemovingKeepsTheChosenEntry) {
    ListBox list(&window, ui::vbListBoxStandard, true);
    ComboBox combo(&window, ui::vbComboDropdownList, true);
    for (const char* t : {"b", "d"}) {
        list.AddItem(t);
        combo.AddItem(t);
    }
    list.SetListIndex(1);
    combo.SetListIndex(1);
    int clicks = 0;
    // Counting starts after d was chosen at 1. Adding a in front moves d to 2, removing a brings
    // it back to 1, and removing d itself leaves -1; none of these steps may run Click.
    list.Click = combo.Click = [&] { ++clicks; };
    list.AddItem("a");
    combo.AddItem("a");
    EXPECT_EQ(list.Text(), "d");
    EXPECT_EQ(combo.Text(), "d");
    list.RemoveItem(0);
    combo.RemoveItem(0);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(combo.ListIndex(), 1);
    // After a removal there is no last added entry to point to, so NewIndex falls back to -1.
    EXPECT_EQ(list.NewIndex(), -1);
    list.RemoveItem(1);
    combo.RemoveItem(1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(clicks, 0);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(ListControlsTest, ItemDataAndListOutOfRange) {
    ListBox list(&window);
    list.AddItem("a");
    list.SetItemData(0, -1);
    EXPECT_EQ(list.ItemData(0), -1);
    // Reading a text out of range gives an empty one without an error. Reading item data or
    // writing a text there raises InvalidArrayIndex, while removing or inserting raises
    // InvalidProcedureCall.
    EXPECT_EQ(list.List(5), "");
    EXPECT_EQ(list.List(-1), "");
    EXPECT_EQ(testsupport::ErrorNumber([&] { list.ItemData(1); }), ui::ctlerr::InvalidArrayIndex);
    EXPECT_EQ(testsupport::ErrorNumber([&] { list.SetList(1, "x"); }), ui::ctlerr::InvalidArrayIndex);
    EXPECT_EQ(testsupport::ErrorNumber([&] { list.RemoveItem(1); }), platform::err::InvalidProcedureCall);
    EXPECT_EQ(testsupport::ErrorNumber([&] { list.AddItem("x", 3); }), platform::err::InvalidProcedureCall);
    list.SetList(0, "b");
    EXPECT_EQ(list.List(0), "b");
}

TEST_F(ListControlsTest, FindStringSearchesPrefixesFromTheTopIgnoringCase) {
    ComboBox combo(&window);
    for (const char* t : {"Adams", "Baker", "bakery"})
        combo.AddItem(t);
    struct Case {
        QString prefix;
        int index;
    };
    // ba gives 1 because Baker is the first of two entries beginning with it. BAKERY passes over
    // Baker, which is shorter than the prefix, and gives 2. The empty prefix begins any text and
    // gives 0; Adamsx is longer than Adams and finds nothing.
    const Case cases[] = {{"ba", 1}, {"BAKERY", 2}, {"a", 0}, {"x", -1}, {"", 0}, {"Adamsx", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(combo.FindString(c.prefix), c.index) << c.prefix.toStdString();
    }
}

// In a check-box list Selected is the tick; ItemCheck runs after the tick changed, by the user or by
// code, and its handler can set it back.
TEST_F(ListControlsTest, ItemCheckCanUndoTheTick) {
    ListBox list(&window, ui::vbListBoxCheckbox);
    for (const char* t : {"a", "b"})
        list.AddItem(t);
    // Setting the tick back runs ItemCheck again from inside the handler. Without this flag the
    // inner call would toggle the tick once more, and so on without end.
    bool ignore = false;
    QList<int> checked;
    list.ItemCheck = [&](int item) {
        // Recorded before the flag is looked at, so one click by the user leaves two records: the
        // tick and its undoing.
        checked << item;
        if (ignore)
            return;
        ignore = true;
        list.SetSelected(item, !list.Selected(item)); // undoes the click
        ignore = false;
    };
    QListWidgetItem* b = list.list()->item(1);
    b->setCheckState(Qt::Checked); // the user ticks b
    EXPECT_EQ(checked, QList<int>({1, 1}));
    EXPECT_FALSE(list.Selected(1));
    EXPECT_EQ(b->checkState(), Qt::Unchecked);

    checked.clear();
    // With the flag set, the handler only records, so a tick set by code stays.
    ignore = true;
    list.SetSelected(0, true); // code ticks a
    EXPECT_EQ(checked, QList<int>({0}));
    EXPECT_TRUE(list.Selected(0));
    list.SetSelected(0, true); // no change, no event
    EXPECT_EQ(checked.size(), 1);
    EXPECT_EQ(list.SelCount(), 1);
}

TEST_F(ListControlsTest, UserClicksChooseAndRightClicksDoNot) {
    ListBox list(&window);
    list.Move(0, 0, 3000, 3000);
    for (const char* t : {"a", "b", "c"})
        list.AddItem(t);
    int clicks = 0, downs = 0;
    list.Click = [&] { ++clicks; };
    // Adds up the button numbers, 1 for left and 2 for right. The sum of 3 shows that the right
    // press reached MouseDown although it chose nothing.
    list.MouseDown = [&](int button, int, float, float) { downs += button; };
    clickRow(list, 1);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    QListWidget* w = list.list();
    QTest::mouseClick(w->viewport(), Qt::RightButton, {}, w->visualItemRect(w->item(2)).center());
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1 + 2);
}

TEST_F(ListControlsTest, MultiSelectCountsSelectedEntries) {
    ListBox list(&window, ui::vbListBoxStandard, false, ui::vbMultiSelectExtended);
    for (const char* t : {"a", "b", "c"})
        list.AddItem(t);
    int clicks = 0;
    list.Click = [&] { ++clicks; };
    // Selections add up in a multi-select list: choosing 2 leaves 0 selected, and each of these
    // two calls runs Click.
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_EQ(clicks, 2);
    list.SetSelected(2, false);
    EXPECT_EQ(list.SelCount(), 1);
    EXPECT_FALSE(list.Selected(2));
}

namespace {

// Coming to a combo box's edit field other than by a click selects its text, so typing replaces it.
TEST_F(ListControlsTest, ComboTextIsSelectedWhenTheFocusArrives) {
    ui::ComboBox combo(&window, ui::vbComboDropdown);
    combo.AddItem("Ann Lee");
    combo.SetText("Ann Lee");
    window.show();
    combo.SetFocus(); // as the program sets it, not by Tab (where Qt selects the text itself)
    QApplication::processEvents();
    // If the text were not selected, Bo would be put in at the caret and Ann Lee would still be
    // there.
    QTest::keyClicks(combo.widget(), "Bo");
    EXPECT_EQ(combo.Text(), "Bo");
}

} // namespace
