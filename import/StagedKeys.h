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

// A value's hash in a work-table column of the staged type, nothing when it has none; and whether two
// values that have one would compare equal there.
std::optional<uint64_t> StagedHash(const platform::Value& value, db::FieldType staged);
bool SameStaged(const platform::Value& a, const platform::Value& b, db::FieldType staged);

// The first of each set of equal entries, found again by its hash and an equality the caller gives. A
// slot keeps its entry's hash beside the entry's number, so that a probe reads one place in memory
// before it compares an entry.
class FirstOf {
public:
    // The number of the entry that `same` finds equal, or -1.
    template <class Same> int find(uint64_t hash, const Same& same) const {
        for (size_t i = slots_.empty() ? 0 : hash & (slots_.size() - 1); !slots_.empty();
             i = (i + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[i];
            if (slot.entry == 0)
                break;
            if (slot.hash == uint32_t(hash) && same(slot.entry - 1))
                return slot.entry - 1;
        }
        return -1;
    }

    // The number of the earlier entry that `same` finds equal, or `next` once the entry is kept as that.
    template <class Same> int findOrAdd(uint64_t hash, int next, const Same& same) {
        if (2 * (entries_ + 1) > slots_.size())
            grow();
        for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[i];
            if (slot.entry == 0) {
                slot = {uint32_t(hash), next + 1};
                ++entries_;
                return next;
            }
            if (slot.hash == uint32_t(hash) && same(slot.entry - 1))
                return slot.entry - 1;
        }
    }

private:
    struct Slot {
        uint32_t hash = 0; // the part of the entry's hash that the slots use
        int entry = 0;     // the entry's number + 1, 0 for an empty slot
    };

    void grow();

    std::vector<Slot> slots_;
    size_t entries_ = 0;
};

// Where a store of characters ends, as its index keeps it; a store past the index's reach raises
// std::length_error rather than losing its place.
uint32_t StoreEnd(size_t units);

// Values kept one after another in one store, each read back as it was given: a text's characters are
// kept without a string and an allocation of their own, so that a large file's client values cost
// little more than their characters.
class PackedValues {
public:
    void push_back(const platform::Value& value);
    size_t size() const { return kinds_.size(); }
    platform::Value at(size_t i) const;
    // As SameStaged, with value `i` as the first.
    bool same(size_t i, const platform::Value& value, db::FieldType staged) const;

private:
    QStringView text(size_t i) const;

    std::vector<uint8_t> kinds_;         // each value's Value::Type
    std::vector<uint32_t> ends_;         // where each value's units end
    std::vector<char16_t> units_;        // a text's characters, a number's bytes
    std::vector<platform::Value> whole_; // the values of the other kinds, kept as they are
};

// Texts kept once each, found again as NOCASE compares them, each by its number in the order added.
// Their characters lie one after another in one store: a file's hundreds of thousands of names cost
// little more than their characters, not a string and its allocation each.
class FoldedTexts {
public:
    // The number of the text, or -1.
    int find(QStringView text, uint64_t hash) const {
        return index_.find(hash, [&](int e) { return SameFolded(at(e), text); });
    }
    int find(QStringView text) const { return find(text, FoldedHash(text)); }
    // The number of the text, which is added when it is new.
    int add(QStringView text, uint64_t hash) {
        const int next = size();
        const int e = index_.findOrAdd(hash, next, [&](int e) { return SameFolded(at(e), text); });
        if (e == next) {
            chars_.insert(chars_.end(), text.utf16(), text.utf16() + text.size());
            ends_.push_back(StoreEnd(chars_.size()));
        }
        return e;
    }
    int size() const { return int(ends_.size()); }
    QStringView at(int e) const {
        const size_t begin = e == 0 ? 0 : ends_[size_t(e) - 1];
        return QStringView(chars_.data() + begin, qsizetype(ends_[size_t(e)] - begin));
    }

private:
    std::vector<char16_t> chars_; // every text's characters, in the order added
    std::vector<uint32_t> ends_;  // where each text's characters end
    FirstOf index_;
};

} // namespace importing
