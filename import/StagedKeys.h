#pragma once
// How the custom import compares source values as they would stand in its work table, without asking
// SQLite: text without regard to case, as the program's NOCASE compares it; numbers by their value; Null
// as Null. A value whose comparison would depend on a conversion of SQLite's own (a decimal in a text
// column, a date, a text in a number column) has no hash: the import then leaves the comparing to SQLite.
#include "platform/db/Db.h"
#include "platform/runtime/Value.h"
#include <cstdint>
#include <optional>
#include <vector>

namespace importing {

// A hash that texts NOCASE finds equal share, and whether it finds two texts equal.
uint64_t FoldedHash(QStringView text);
bool SameFolded(QStringView a, QStringView b);

// The text a value makes in a text column: a view of its own text, or for an integer of its digits
// written into `digits`; nothing for Null and for a value of any other kind or column.
std::optional<QStringView> StagedText(const platform::Value& value, db::FieldType staged, QString& digits);

// A text value's own text, for keeping without a copy; a null text for other values.
const QString& WholeText(const platform::Value& value);
// A value's hash in a work-table column of the staged type, nothing when it has none; and whether two
// values that have one would compare equal there.
std::optional<uint64_t> StagedHash(const platform::Value& value, db::FieldType staged);
bool SameStaged(const platform::Value& a, const platform::Value& b, db::FieldType staged);

// The first of each set of equal entries, found again by its hash and an equality the caller gives.
class FirstOf {
public:
    // The number of the entry that `same` finds equal, or -1.
    template <class Same> int find(uint64_t hash, const Same& same) const {
        for (size_t i = slots_.empty() ? 0 : hash & (slots_.size() - 1); !slots_.empty();
             i = (i + 1) & (slots_.size() - 1)) {
            const int entry = slots_[i] - 1;
            if (entry < 0)
                break;
            if (hashes_[size_t(entry)] == hash && same(entry))
                return entry;
        }
        return -1;
    }

    // The number of the earlier entry that `same` finds equal, or `next` once the entry is kept as that.
    template <class Same> int findOrAdd(uint64_t hash, int next, const Same& same) {
        if (2 * (hashes_.size() + 1) > slots_.size())
            grow();
        for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const int entry = slots_[i] - 1;
            if (entry < 0) {
                slots_[i] = next + 1;
                if (hashes_.size() <= size_t(next))
                    hashes_.resize(size_t(next) + 1);
                hashes_[size_t(next)] = hash;
                return next;
            }
            if (hashes_[size_t(entry)] == hash && same(entry))
                return entry;
        }
    }

private:
    void grow();

    std::vector<int> slots_;       // an entry's number + 1, 0 for an empty slot
    std::vector<uint64_t> hashes_; // by entry number
};

// Texts kept once each, found again as NOCASE compares them, each by its number in the order added.
class FoldedTexts {
public:
    // The number of the text, or -1.
    int find(QStringView text, uint64_t hash) const {
        return index_.find(hash, [&](int e) { return SameFolded(texts_[size_t(e)], text); });
    }
    int find(QStringView text) const { return find(text, FoldedHash(text)); }
    // The number of the text, which is added when it is new (`whole` is the text itself, when it is at
    // hand, so that a view need not be copied).
    int add(QStringView text, uint64_t hash, const QString& whole = QString()) {
        const int next = int(texts_.size());
        const int e =
            index_.findOrAdd(hash, next, [&](int e) { return SameFolded(texts_[size_t(e)], text); });
        if (e == next)
            texts_.push_back(whole.isNull() ? text.toString() : whole);
        return e;
    }
    int size() const { return int(texts_.size()); }

private:
    std::vector<QString> texts_;
    FirstOf index_;
};

} // namespace importing
