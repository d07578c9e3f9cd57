/*
 * Wraps Qt's combo box so that code sees the old control's list, choice and events. The chosen
 * entry is index_, not Qt's current row: Qt moves its row by itself when entries come or go, so
 * methods that add or remove entries correct index_ and then have showChoice bring Qt's row and
 * the edit text back in line. keys_ hears of an insertion or removal before the model changes.
 * What the user does runs its handler through userEvent; changes made by code call the handler
 * directly.
 */
#include "platform/ui/ComboBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ComboEntries.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/ListText.h"
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace ui {

namespace {

// A combo box that tells when its list drops down.
class DropDownCombo : public QComboBox {
public:
    std::function<void()> droppingDown;

    void showPopup() override {
        // The handler runs before the list opens, so entries it adds already show in it.
        if (droppingDown)
            droppingDown();
        QComboBox::showPopup();
    }
};

struct Entry {
    QString text;
    QVariant data;
};

} // namespace

ComboBox::ComboBox(QWidget* parent, int style, bool sorted)
    : Control(new DropDownCombo, parent, vbWindowText, vbWindowBackground), style_(style), sorted_(sorted) {
    if (style < vbComboDropdown || style > vbComboDropdownList)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    auto* c = static_cast<DropDownCombo*>(combo());
    c->droppingDown = [this] {
        if (DropDown)
            userEvent(DropDown);
    };
    // insertRuns and SetItemData cast the combo's model to ComboEntries, so no other model may
    // take its place.
    c->setModel(new ComboEntries(c));
    c->setMaxVisibleItems(8);
    if (editable()) {
        c->setEditable(true);
        // An entry Qt added from typed text would bypass index_ and keys_.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr); // completion is the program's own business (type-ahead)
        watch(c->lineEdit());
        // textEdited, unlike textChanged, stays silent when code calls setText, so SetText and
        // showChoice do not count as typing.
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { userTyped(); });
    }
    connect(c, &QComboBox::activated, this, [this](int i) { userPicked(i); });
}

QComboBox* ComboBox::combo() const {
    return static_cast<QComboBox*>(widget());
}

int ComboBox::ListCount() const {
    return combo()->count();
}

void ComboBox::checkIndex(int index) const {
    if (index < 0 || index >= ListCount())
        RaiseControlError(ctlerr::InvalidArrayIndex);
}

// Shows the chosen entry in Qt's combo; an edit field keeps the text it had before the list changed.
// Qt moves its current entry along with insertions itself, so most changes need no new choice.
void ComboBox::showChoice(const QString& text) {
    QComboBox* c = combo();
    const QSignalBlocker block(c);
    // Qt's row differs after typing, or when the first entry goes into an empty list and Qt
    // chooses it by itself.
    if (c->currentIndex() != index_)
        c->setCurrentIndex(index_);
    // Must follow setCurrentIndex, which overwrites the edit text: with "ab" typed and index_ -1,
    // the row change empties the field and this puts "ab" back.
    if (editable() && c->lineEdit()->text() != text)
        c->lineEdit()->setText(text);
}

int ComboBox::placeFor(const QString& text, int index) {
    return keys_.PlaceNew(
        ListCount(), sorted_, [this](int i) { return List(i); }, text, index);
}

void ComboBox::AddItem(const QString& item, int index) {
    if (index < -1 || index > ListCount())
        platform::Raise(platform::err::InvalidProcedureCall);
    // Asked before the insertion, because PlaceNew gets the count without the new entry.
    const int pos = placeFor(item, index);
    const QString text = Text();
    combo()->insertItem(pos, item, QVariant(int32_t(0)));
    // An entry put at or above the chosen one pushes it down: chosen 2, new entry at 2, chosen
    // becomes 3. With none chosen, -1 stays below any position.
    if (index_ >= pos)
        ++index_;
    newIndex_ = pos;
    showChoice(text);
}

void ComboBox::AddItems(const ListBatch& batch) {
    if (batch.empty())
        return;
    const std::vector<ListEntry>& entries = batch.Entries();
    const auto placed = keys_.PlaceAll(
        ListCount(), sorted_, [this](int i) { return List(i); }, batch);
    const QString text = Text();
    insertRuns(placed, entries);
    index_ = IndexAfter(placed, index_);
    newIndex_ = LastPlaced(placed);
    showChoice(text);
}

// The model hears of each run of neighbouring new entries once: telling it of every entry on its own
// costs more than the entries themselves when a long list is filled.
void ComboBox::insertRuns(const std::vector<SortKeys::Placed>& placed,
                          const std::vector<ListEntry>& entries) {
    auto* model = static_cast<ComboEntries*>(combo()->model());
    for (size_t start = 0; start < placed.size();) {
        size_t end = start + 1;
        // Positions 2, 3 and 7 make two calls, one for rows 2 and 3 and one for row 7. Runs go in
        // one after another, so a position must already count the runs before it.
        while (end < placed.size() && placed[end].position == placed[end - 1].position + 1)
            ++end;
        model->InsertEntries(placed[start].position, int(end - start), [&](int i) -> const ListEntry& {
            return entries[size_t(placed[start + size_t(i)].entry)];
        });
        start = end;
    }
}

void ComboBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount())
        platform::Raise(platform::err::InvalidProcedureCall);
    // Removing the chosen entry leaves none chosen and runs no Click; removing one above it moves
    // it up, so chosen 3 becomes 2 when entry 1 goes.
    if (index == index_)
        index_ = -1;
    else if (index < index_)
        --index_;
    // When Qt's current row is removed, Qt turns to a neighbour and shows its text; showChoice
    // undoes that with this copy.
    const QString text = Text();
    keys_.Remove(index, ListCount());
    combo()->removeItem(index);
    newIndex_ = -1;
    showChoice(text);
}

void ComboBox::Clear() {
    index_ = -1;
    newIndex_ = -1;
    keys_.Clear();
    const QSignalBlocker block(combo());
    combo()->clear();
    if (editable())
        combo()->lineEdit()->clear();
}

void ComboBox::SetSorted(bool sorted) {
    sorted_ = sorted;
    keys_.Clear();
    if (!sorted || ListCount() < 2)
        return;
    std::vector<Entry> entries;
    for (int i = 0; i < ListCount(); ++i)
        entries.push_back({List(i), combo()->itemData(i)});
    std::vector<int> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // order[i] is the old row of the entry that goes to row i; entries that compare equal keep
    // their former order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return CompareText(entries[a].text, entries[b].text) < 0; });
    const QString text = Text();
    const QSignalBlocker block(combo());
    // The loop must compare with the old choice. For "b", "c", "a" the order is 2, 0, 1: chosen 0
    // ("b") becomes 1, and comparing with index_ itself would match again at row 2 and choose "c".
    const int oldIndex = index_;
    for (size_t i = 0; i < order.size(); ++i) {
        combo()->setItemText(int(i), entries[order[i]].text);
        combo()->setItemData(int(i), entries[order[i]].data);
        if (order[i] == oldIndex)
            index_ = int(i);
    }
    showChoice(text);
}

QString ComboBox::List(int index) const {
    // Text relies on this for a drop-down list with nothing chosen, where index_ is -1.
    if (index < 0 || index >= ListCount())
        return QString();
    return combo()->itemText(index);
}

void ComboBox::SetList(int index, const QString& text) {
    checkIndex(index);
    // A new text for the chosen entry leaves the edit field as it was.
    const QString shown = Text();
    keys_.Set(index, text, ListCount());
    combo()->setItemText(index, text);
    showChoice(shown);
}

int32_t ComboBox::ItemData(int index) const {
    checkIndex(index);
    return combo()->itemData(index).toInt();
}

void ComboBox::SetItemData(int index, int32_t data) {
    checkIndex(index);
    static_cast<ComboEntries*>(combo()->model())->SetDataQuietly(index, data);
}

void ComboBox::SetListIndex(int index) {
    if (index < -1 || index >= ListCount())
        RaiseControlError(ctlerr::InvalidPropertyValue);
    // After typing, index_ is -1, so going back to the entry chosen before counts as a change and
    // runs Click.
    if (index == index_)
        return;
    index_ = index;
    const QSignalBlocker block(combo());
    combo()->setCurrentIndex(index);
    if (editable())
        combo()->lineEdit()->setText(List(index));
    if (Click)
        Click();
}

void ComboBox::userPicked(int index) {
    // There is no test for the same entry as in SetListIndex: picking the chosen one again runs
    // Click.
    index_ = index;
    if (editable() && combo()->lineEdit()->text() != List(index))
        combo()->lineEdit()->setText(List(index));
    if (Click)
        userEvent(Click);
}

void ComboBox::userTyped() {
    // Typed text chooses nothing, even when it equals an entry; the Change handler already sees
    // -1.
    index_ = -1;
    if (Change)
        userEvent(Change);
}

QString ComboBox::Text() const {
    if (editable())
        return combo()->lineEdit()->text();
    return List(index_);
}

void ComboBox::SetText(const QString& text) {
    if (!editable()) {
        // MatchFixedString ignores case, so "red" chooses an entry "Red".
        const int match = combo()->findText(text, Qt::MatchFixedString);
        if (match < 0)
            RaiseControlError(ctlerr::TextReadOnly);
        SetListIndex(match);
        return;
    }
    QLineEdit* edit = combo()->lineEdit();
    if (text == edit->text())
        return;
    index_ = -1;
    edit->setText(text);
    edit->setCursorPosition(0);
    if (Change)
        Change();
}

int ComboBox::SelStart() const {
    if (!editable())
        return 0;
    const QLineEdit* edit = combo()->lineEdit();
    // The cursor may stand at either end of a selection, so it gives the start only when nothing
    // is selected.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int ComboBox::SelLength() const {
    return editable() ? int(combo()->lineEdit()->selectedText().size()) : 0;
}

QString ComboBox::SelText() const {
    return editable() ? combo()->lineEdit()->selectedText() : QString();
}

void ComboBox::SetSelStart(int start) {
    if (start < 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    // Moving the cursor drops the selection, so SelStart has to be set before SelLength.
    if (editable())
        combo()->lineEdit()->setCursorPosition(std::min(start, int(Text().size())));
}

void ComboBox::SetSelLength(int length) {
    if (length < 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    if (!editable())
        return;
    const int start = SelStart();
    // Cut to what follows the start: 5 characters, start 3 and length 10 select 2.
    combo()->lineEdit()->setSelection(start, std::min(length, int(Text().size()) - start));
}

void ComboBox::SetSelText(const QString& text) {
    if (!editable())
        return;
    QLineEdit* edit = combo()->lineEdit();
    const QString before = edit->text();
    edit->insert(text);
    if (edit->text() != before) {
        index_ = -1;
        if (Change)
            Change();
    }
}

int ComboBox::FindString(const QString& prefix) const {
    return FindPrefix(
        ListCount(), [this](int i) { return List(i); }, prefix);
}

// Enter in the edit field does nothing of its own: Qt would pick the entry with the typed text.
bool ComboBox::keyAfterEvents(QObject*, QKeyEvent* e) {
    // True keeps the key from Qt's combo once KeyDown and KeyPress have run; in a drop-down list
    // Enter goes on to Qt.
    return editable() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter);
}

} // namespace ui
