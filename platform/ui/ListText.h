#pragma once
// How the old list controls ordered and searched their entries: without regard to case, in the
// order of the regional settings, keeping equal entries in the order they came.
#include <QCollatorSortKey>
#include <QString>
#include <functional>
#include <vector>

namespace ui {

// <0, 0 or >0 as a sorts before, with or after b, without regard to case.
int CompareText(const QString& a, const QString& b);

// The position at which a sorted list of `count` entries (entry i read by `at`) takes `text`: after
// every entry that sorts before it or equal to it.
int SortedPosition(int count, const std::function<QString(int)>& at, const QString& text);

// The first entry from the top whose text begins with `prefix`, without regard to case; -1 when none.
int FindPrefix(int count, const std::function<QString(int)>& at, const QString& prefix);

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
    // Keeps the keys in step with the list; `countBefore` is the list's size before the change.
    void Insert(int index, const QString& text, int countBefore);
    void Remove(int index, int countBefore);
    void Set(int index, const QString& text, int count);
    void Clear();

private:
    struct Key {
        QCollatorSortKey collated;
        QString text;
    };
    static Key MakeKey(const QString& text);
    static bool Before(const Key& a, const Key& b); // a sorts before b
    bool Fits(int count) const;

    std::vector<Key> keys_;
    int generation_ = -1; // the collator the keys were made with
};

} // namespace ui
