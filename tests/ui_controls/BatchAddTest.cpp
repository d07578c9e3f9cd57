// Adding many entries in one go leaves a list as adding them one by one does: the same entries, item
// data and order (equal texts in the order they came), the same chosen entry and edit text, NewIndex
// at the last one, and later single entries placed as before.
#include "Host.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include <functional>

namespace {

class BatchAddTest : public Host {};

struct Case {
    const char* name;
    bool sorted;
    QStringList before; // item data 100, 101, ...
    int chosen;         // -1: none
    QStringList batch;  // item data 1, 2, ...
};

const Case kCases[] = {
    {"empty sorted list", true, {}, -1, {"b", "A", "a", "B", "c", "a", "é", "e", "f"}},
    {"between and after equal entries", true, {"apple", "m", "zed"}, 1, {"M", "a", "zz", "m", "Apple", "0"}},
    {"all before the chosen entry", true, {"x", "y"}, 1, {"c", "b", "a"}},
    {"unsorted list keeps the batch's order", false, {"x"}, 0, {"b", "a", "B"}},
    {"empty batch", true, {"k"}, 0, {}},
};

template <class List> QStringList entries(const List& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << list.List(i) + QLatin1Char('=') + QString::number(list.ItemData(i));
    return out;
}

template <class List> void fillBefore(List& list, const Case& c) {
    for (int i = 0; i < c.before.size(); ++i) {
        list.AddItem(c.before[i]);
        list.SetItemData(list.NewIndex(), 100 + i);
    }
    if (c.chosen >= 0)
        list.SetListIndex(c.chosen);
}

template <class List> void check(QWidget* window, const std::function<List*(QWidget*, bool)>& make) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<List> single(make(window, c.sorted)), batched(make(window, c.sorted));
        fillBefore(*single, c);
        fillBefore(*batched, c);
        std::vector<ui::ListEntry> batch;
        for (int i = 0; i < c.batch.size(); ++i) {
            single->AddItem(c.batch[i]);
            single->SetItemData(single->NewIndex(), i + 1);
            batch.push_back({c.batch[i], i + 1});
        }
        batched->AddItems(batch);
        EXPECT_EQ(entries(*batched), entries(*single));
        EXPECT_EQ(batched->ListIndex(), single->ListIndex());
        EXPECT_EQ(batched->Text(), single->Text());
        EXPECT_EQ(batched->NewIndex(), single->NewIndex());
        for (List* list : {single.get(), batched.get()}) {
            list->AddItem("b");
            list->SetItemData(list->NewIndex(), 99);
        }
        EXPECT_EQ(entries(*batched), entries(*single)) << "a single entry after the batch";
    }
}

} // namespace

TEST_F(BatchAddTest, ComboBox) {
    check<ui::ComboBox>(
        &window, [](QWidget* w, bool sorted) { return new ui::ComboBox(w, ui::vbComboDropdown, sorted); });
}

TEST_F(BatchAddTest, DropDownListComboBox) {
    check<ui::ComboBox>(&window, [](QWidget* w, bool sorted) {
        return new ui::ComboBox(w, ui::vbComboDropdownList, sorted);
    });
}

TEST_F(BatchAddTest, ListBox) {
    check<ui::ListBox>(
        &window, [](QWidget* w, bool sorted) { return new ui::ListBox(w, ui::vbListBoxStandard, sorted); });
}

// One batch serves several lists, each by its own order and entries.
TEST_F(BatchAddTest, OneBatchForSeveralLists) {
    const ui::ListBatch batch(std::vector<ui::ListEntry>{{"b", 1}, {"A", 2}, {"a", 3}});
    ui::ComboBox sorted(&window, ui::vbComboDropdown, true), unsorted(&window),
        fuller(&window, ui::vbComboDropdown, true);
    fuller.AddItem("a");
    for (ui::ComboBox* list : {&sorted, &unsorted, &fuller})
        list->AddItems(batch);
    EXPECT_EQ(entries(sorted), QStringList({"A=2", "a=3", "b=1"}));
    EXPECT_EQ(entries(unsorted), QStringList({"b=1", "A=2", "a=3"}));
    EXPECT_EQ(entries(fuller), QStringList({"a=0", "A=2", "a=3", "b=1"}));
}

// A check-box list takes each entry's tick with it to its sorted place, beside the ticks of the entries
// already there, and ticks set as entries go in run no ItemCheck.
TEST_F(BatchAddTest, TicksGoWithTheirEntriesIntoACheckBoxList) {
    ui::ListBox list(&window, ui::vbListBoxCheckbox, true);
    list.AddItem("m");
    list.SetSelected(0, true);
    int checks = 0;
    list.ItemCheck = [&](int) { ++checks; };
    list.AddItems(std::vector<ui::ListEntry>{{"z", 1, true}, {"a", 2, false}, {"n", 3, true}, {"b", 4}});
    EXPECT_EQ(entries(list), QStringList({"a=2", "b=4", "m=0", "n=3", "z=1"}));
    QList<bool> ticks;
    for (int i = 0; i < list.ListCount(); ++i)
        ticks << list.Selected(i);
    EXPECT_EQ(ticks, QList<bool>({false, false, true, true, true}));
    EXPECT_EQ(list.SelCount(), 3);
    EXPECT_EQ(checks, 0);
}
