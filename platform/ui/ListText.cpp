#include "platform/ui/ListText.h"
#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace ui {

namespace {

struct Collation {
    QCollator collator;
    QLocale madeFor;
    int generation = -1; // counts the times the locale changed
};

// The collator of the locale in force (the program's, or the one a test pinned), ignoring case.
const Collation& collation() {
    static Collation c;
    if (c.generation < 0 || c.madeFor != QLocale()) {
        c.madeFor = QLocale();
        c.collator = QCollator(c.madeFor);
        c.collator.setCaseSensitivity(Qt::CaseInsensitive);
        ++c.generation;
    }
    return c;
}

// The collator may call texts equal that differ in more than case; keep those apart.
int SameCollation(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

int CompareText(const QString& a, const QString& b) {
    const int byLocale = collation().collator.compare(a, b);
    return byLocale != 0 ? byLocale : SameCollation(a, b);
}

int SortedPosition(int count, const std::function<QString(int)>& at, const QString& text) {
    const QCollator& collator = collation().collator;
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const QString entry = at(mid);
        const int byLocale = collator.compare(entry, text);
        if ((byLocale != 0 ? byLocale : SameCollation(entry, text)) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int FindPrefix(int count, const std::function<QString(int)>& at, const QString& prefix) {
    for (int i = 0; i < count; ++i) {
        if (at(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// ---- SortKeys ----

namespace {

CollatedText MakeKey(const QString& text) {
    return {collation().collator.sortKey(text), text};
}

// Whether a sorts before b.
bool Before(const CollatedText& a, const CollatedText& b) {
    const int byLocale = a.collated.compare(b.collated);
    return (byLocale != 0 ? byLocale : SameCollation(a.text, b.text)) < 0;
}

} // namespace

const ListBatch::Sorted& ListBatch::sorted() const {
    const int generation = collation().generation;
    if (sorted_ && sorted_->generation == generation)
        return *sorted_;
    Sorted made{{}, std::vector<int>(entries_.size()), generation};
    made.keys.reserve(entries_.size());
    for (const ListEntry& e : entries_)
        made.keys.push_back(MakeKey(e.text));
    for (size_t i = 0; i < made.order.size(); ++i)
        made.order[i] = int(i);
    std::stable_sort(made.order.begin(), made.order.end(),
                     [&](int a, int b) { return Before(made.keys[size_t(a)], made.keys[size_t(b)]); });
    sorted_ = std::move(made);
    return *sorted_;
}

bool SortKeys::Fits(int count) const {
    return int(keys_.size()) == count && generation_ == collation().generation;
}

void SortKeys::Rebuild(int count, const std::function<QString(int)>& at) {
    if (Fits(count))
        return;
    keys_.clear();
    keys_.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        keys_.push_back(MakeKey(at(i)));
    generation_ = collation().generation;
}

int SortKeys::Place(int count, const std::function<QString(int)>& at, const QString& text) {
    Rebuild(count, at);
    Key key = MakeKey(text);
    const auto position = std::upper_bound(keys_.begin(), keys_.end(), key, Before) - keys_.begin();
    keys_.insert(keys_.begin() + position, std::move(key));
    return int(position);
}

void SortKeys::Insert(int index, const QString& text, int countBefore) {
    if (Fits(countBefore))
        keys_.insert(keys_.begin() + index, MakeKey(text));
    else
        keys_.clear();
}

void SortKeys::Remove(int index, int countBefore) {
    if (Fits(countBefore))
        keys_.erase(keys_.begin() + index);
    else
        keys_.clear();
}

void SortKeys::Set(int index, const QString& text, int count) {
    if (Fits(count))
        keys_[size_t(index)] = MakeKey(text);
    else
        keys_.clear();
}

void SortKeys::Clear() {
    keys_.clear();
    generation_ = -1;
}

int SortKeys::PlaceNew(int count, bool sorted, const std::function<QString(int)>& at, const QString& text,
                       int index) {
    if (index < 0 && sorted)
        return Place(count, at, text);
    const int pos = index < 0 ? count : index;
    Insert(pos, text, count);
    return pos;
}

std::vector<SortKeys::Placed>
SortKeys::PlaceAll(int count, bool sorted, const std::function<QString(int)>& at, const ListBatch& batch) {
    const int n = int(batch.Entries().size());
    std::vector<Placed> placed;
    placed.reserve(size_t(n));
    if (!sorted) {
        Clear();
        for (int i = 0; i < n; ++i)
            placed.push_back({i, count + i});
        return placed;
    }
    Rebuild(count, at);
    const ListBatch::Sorted& added = batch.sorted();
    // One pass over the old keys: each new entry goes after every old one that sorts before or with it.
    auto from = keys_.begin();
    for (int i : added.order) {
        from = std::upper_bound(from, keys_.end(), added.keys[size_t(i)], Before);
        placed.push_back({i, int(from - keys_.begin()) + int(placed.size())});
    }
    // A batch fills a long list at once, and long lists are seldom added to one entry at a time: the
    // keys are let go rather than kept beside every entry, and made again should a single entry come.
    Clear();
    return placed;
}

int IndexAfter(const std::vector<SortKeys::Placed>& placed, int index) {
    if (index < 0)
        return index;
    int moved = 0; // the new entries that went in before it
    for (const SortKeys::Placed& p : placed)
        if (p.position - moved <= index)
            ++moved;
    return index + moved;
}

int LastPlaced(const std::vector<SortKeys::Placed>& placed) {
    int last = -1;
    for (const SortKeys::Placed& p : placed)
        if (p.entry == int(placed.size()) - 1)
            last = p.position;
    return last;
}

} // namespace ui
