#pragma once
// How the old list controls ordered and searched their entries: without regard to case, in the
// order of the regional settings, keeping equal entries in the order they came.
#include <QCollatorSortKey>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

// An entry of a list box or combo box: its text, its item data and, in a check-box list box, its tick
// (other lists leave it be).
struct ListEntry {
    QString text;
    int32_t data = 0;
    bool ticked = false;
};

// <0, 0 or >0 as a sorts before, with or after b, without regard to case.
int CompareText(const QString& a, const QString& b);

// The position at which a sorted list of `count` entries (entry i read by `at`) takes `text`: after
// every entry that sorts before it or equal to it.
int SortedPosition(int count, const std::function<QString(int)>& at, const QString& text);

// The first entry from the top whose text begins with `prefix`, without regard to case; -1 when none.
int FindPrefix(int count, const std::function<QString(int)>& at, const QString& prefix);

// A text with its collation key, made once.
struct CollatedText {
    QCollatorSortKey collated;
    QString text;
};

// Entries bound for one or more lists at once. A sorted list needs their collation keys and their
// sorted order: the first list that takes the batch makes them, the others share them.
class ListBatch {
public:
    ListBatch(std::vector<ListEntry> entries) // implicit on purpose: a plain vector is a batch
        : entries_(std::move(entries)) {}

    const std::vector<ListEntry>& Entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    friend class SortKeys;
    struct Sorted {
        std::vector<CollatedText> keys; // per entry
        std::vector<int> order;         // the entries in sorted order, equal texts as they came
        int generation;                 // the collator the keys were made with
    };
    const Sorted& sorted() const;

    std::vector<ListEntry> entries_;
    mutable std::optional<Sorted> sorted_;
};

// The collation keys of a sorted list's entries, kept beside the entries: placing a new entry then
// compares keys made once, instead of reading and collating every entry it passes. The keys are
// made again from the entries whenever their number no longer matches or the locale changed.
class SortKeys {
public:
    // Where `text` goes in the list of `count` entries (entry i read by `at`), as SortedPosition; its
    // key is recorded there, for the caller inserts the entry at that position.
    int Place(int count, const std::function<QString(int)>& at, const QString& text);
    // Where a new entry goes: at `index` when one is given (-1: none), else sorted into place when
    // `sorted`, else at the end; its key is recorded there.
    int PlaceNew(int count, bool sorted, const std::function<QString(int)>& at, const QString& text,
                 int index);
    // A batch entry and the position it has once the whole batch is in the list.
    struct Placed {
        int entry;    // index in the batch
        int position; // in the list
    };
    // Where a batch of new entries goes in the list of `count` entries: sorted into place when
    // `sorted` (equal texts after the entries already there, in the batch's order), else at the end.
    // Ascending by position. The keys are not kept: the next single entry makes them again.
    std::vector<Placed> PlaceAll(int count, bool sorted, const std::function<QString(int)>& at,
                                 const ListBatch& batch);
    // Keeps the keys in step with the list; `countBefore` is the list's size before the change.
    void Insert(int index, const QString& text, int countBefore);
    void Remove(int index, int countBefore);
    void Set(int index, const QString& text, int count);
    void Clear();

private:
    using Key = CollatedText;
    bool Fits(int count) const;
    void Rebuild(int count, const std::function<QString(int)>& at);

    std::vector<Key> keys_;
    int generation_ = -1; // the collator the keys were made with
};

// Where the entry at `index` before a batch went in stands once it is in (`placed` as PlaceAll gave
// it); -1 stays -1.
int IndexAfter(const std::vector<SortKeys::Placed>& placed, int index);
// The position of the batch's last entry, as NewIndex tells it after adding one by one.
int LastPlaced(const std::vector<SortKeys::Placed>& placed);

} // namespace ui
