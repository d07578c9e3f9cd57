// A sorted list places new entries by the texts its entries have now: after renaming, removing,
// clearing or re-sorting entries, and with item data set along the way. A renamed entry stays where
// it was, so the search for a place meets it under its new text.
#include "Host.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include <functional>

namespace {

class SortedEditsTest : public Host {};

template <class List> QStringList entries(const List& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << list.List(i) + QLatin1Char('=') + QString::number(list.ItemData(i));
    return out;
}

// Fills with "m", "c", "x" (data 1, 2, 3), runs `edit`, then adds "k" (data 9).
template <class List> QStringList afterEdit(List& list, const std::function<void(List&)>& edit) {
    for (const char* t : {"m", "c", "x"}) {
        list.AddItem(t);
        list.SetItemData(list.NewIndex(), list.ListCount());
    }
    edit(list);
    list.AddItem("k");
    list.SetItemData(list.NewIndex(), 9);
    return entries(list);
}

template <class List> struct Case {
    const char* name;
    std::function<void(List&)> edit;
    QStringList expected;
};

template <class List> std::vector<Case<List>> cases() {
    return {
        {"nothing", [](List&) {}, {"c=2", "k=9", "m=1", "x=3"}},
        {"renamed", [](List& l) { l.SetList(0, "z"); }, {"k=9", "z=2", "m=1", "x=3"}},
        {"removed", [](List& l) { l.RemoveItem(1); }, {"c=2", "k=9", "x=3"}},
        {"cleared", [](List& l) { l.Clear(); }, {"k=9"}},
        {"placed by hand", [](List& l) { l.AddItem("a", 3); }, {"c=2", "k=9", "m=1", "x=3", "a=0"}},
        {"re-sorted",
         [](List& l) {
             l.SetSorted(false);
             l.AddItem("b");
             l.SetSorted(true);
         },
         {"b=0", "c=2", "k=9", "m=1", "x=3"}},
    };
}

template <class List> void check(QWidget* window, std::function<List*(QWidget*)> make) {
    for (const Case<List>& c : cases<List>()) {
        std::unique_ptr<List> list(make(window));
        EXPECT_EQ(afterEdit(*list, c.edit), c.expected) << c.name;
    }
}

} // namespace

TEST_F(SortedEditsTest, ComboBoxPlacesByCurrentTexts) {
    check<ui::ComboBox>(&window, [](QWidget* w) { return new ui::ComboBox(w, ui::vbComboDropdown, true); });
}

TEST_F(SortedEditsTest, ListBoxPlacesByCurrentTexts) {
    check<ui::ListBox>(&window, [](QWidget* w) { return new ui::ListBox(w, ui::vbListBoxStandard, true); });
}
