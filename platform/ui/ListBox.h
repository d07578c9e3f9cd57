#pragma once
// The list box: sorted without regard to case when Sorted, 32-bit item data per entry, ListIndex whose
// setting by code runs Click when it changes (-1 included), multiple selection (MultiSelect 1 simple, 2
// extended) and check-box lists (Style 1), where Selected(i) is the tick of entry i and ItemCheck(Item)
// runs after a tick changed, by the user or by code, so that its handler can set the tick back.
// Columns 0 shows one column that scrolls up and down; Columns n of 1 or more shows the entries in
// newspaper columns, n to the list's width, flowing down each column and on into the next, scrolling
// sideways.
#include "platform/ui/Control.h"
#include "platform/ui/ListText.h"

class QListWidget;
class QListWidgetItem;

namespace ui {

constexpr int vbListBoxStandard = 0;
constexpr int vbListBoxCheckbox = 1;
constexpr int vbMultiSelectNone = 0;
constexpr int vbMultiSelectSimple = 1;
constexpr int vbMultiSelectExtended = 2;

class ListBox : public Control {
public:
    explicit ListBox(QWidget* parent, int style = vbListBoxStandard, bool sorted = false,
                     int multiSelect = vbMultiSelectNone);

    int Style() const { return style_; }
    int MultiSelect() const { return multiSelect_; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

    // Adds an entry at `index`, or (index -1) at the end or at its sorted place; NewIndex tells where.
    void AddItem(const QString& item, int index = -1);
    // Adds the entries as AddItem one by one would (at the end, or at their sorted places) with their
    // item data, and in a check-box list their ticks (set as they go in, so ItemCheck does not run);
    // NewIndex tells where the last one went.
    void AddItems(const ListBatch& batch);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const;
    int NewIndex() const { return newIndex_; }
    // An index outside the list reads as the empty text; writing one raises 381.
    QString List(int index) const;
    void SetList(int index, const QString& text);
    int32_t ItemData(int index) const;
    void SetItemData(int index, int32_t data);

    // The chosen entry (in a multiple-selection list, the entry with the focus); -1 none.
    int ListIndex() const;
    void SetListIndex(int index);
    // Selection (or, in a check-box list, the tick) of entry i.
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    QString Text() const;
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    int TopIndex() const;
    void SetTopIndex(int index);

    // The first entry from the top that begins with `prefix`, without regard to case; -1 when none.
    int FindString(const QString& prefix) const;

    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(int Item)> ItemCheck;

    QListWidget* list() const;

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;

private:
    // Where a new entry goes (`index`, or -1 for the end or its sorted place), its key recorded.
    int placeFor(const QString& text, int index);
    bool checkBoxes() const { return style_ == vbListBoxCheckbox; }
    bool multiple() const { return multiSelect_ != vbMultiSelectNone; }
    QListWidgetItem* item(int index) const;
    QListWidgetItem* makeItem(const QString& text, int32_t data = 0, bool ticked = false) const;
    void showChoice();
    void userSelected();
    void userTicked(QListWidgetItem* changed);
    void layOutColumns();

    int style_;
    bool sorted_;
    int multiSelect_;
    int index_ = -1;
    int newIndex_ = -1;
    int columns_ = 0;
    SortKeys keys_; // beside the entries while the list is sorted
};

} // namespace ui
