#pragma once
// The combo box: Style 0 (drop-down with an edit field) or 2 (drop-down list without typing). Sorted
// lists keep their entries in order without regard to case; each entry has 32-bit item data.
// ListIndex is the chosen entry (-1 none): typing in the edit field leaves no entry chosen. Click runs
// when the user picks an entry and when code sets ListIndex to another entry (-1 included); Change runs
// when the edit field's text changes by typing or by code setting Text, never by picking an entry.
#include "platform/ui/Control.h"
#include "platform/ui/ListText.h"

class QComboBox;

namespace ui {

constexpr int vbComboDropdown = 0;
constexpr int vbComboSimple = 1;
constexpr int vbComboDropdownList = 2;

class ComboBox : public Control {
public:
    explicit ComboBox(QWidget* parent, int style = vbComboDropdown, bool sorted = false);

    int Style() const { return style_; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

    // Adds an entry at `index`, or (index -1) at the end or at its sorted place; NewIndex tells where.
    void AddItem(const QString& item, int index = -1);
    // Adds the entries as AddItem one by one would (at the end, or at their sorted places) with their
    // item data, in one go; NewIndex tells where the last one went.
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

    int ListIndex() const { return index_; }
    void SetListIndex(int index);

    // The edit field's text (Style 2: the chosen entry's text; setting it chooses the entry with that
    // text, or raises 383 when there is none).
    QString Text() const;
    void SetText(const QString& text);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);

    // The first entry from the top that begins with `prefix`, without regard to case; -1 when none.
    int FindString(const QString& prefix) const;

    std::function<void()> Click;
    std::function<void()> Change;
    std::function<void()> DropDown;

    QComboBox* combo() const;

protected:
    bool keyAfterEvents(QObject* part, QKeyEvent* e) override;

private:
    // Where a new entry goes (`index`, or -1 for the end or its sorted place), its key recorded.
    int placeFor(const QString& text, int index);
    void insertRuns(const std::vector<SortKeys::Placed>& placed, const std::vector<ListEntry>& entries);
    bool editable() const { return style_ != vbComboDropdownList; }
    void checkIndex(int index) const;
    void showChoice(const QString& text);
    void userPicked(int index);
    void userTyped();

    int style_;
    bool sorted_;
    int index_ = -1;
    int newIndex_ = -1;
    SortKeys keys_; // beside the entries while the list is sorted
};

} // namespace ui
