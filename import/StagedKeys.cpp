/*
 * Gives source values a hash and an equality that agree, so that equal keys can meet in a hash
 * table. StagedHash and SameStaged read a value through the same two helpers, one for text columns
 * and one for number columns; what neither can read has no hash, except Null, which has its own.
 * PackedValues lays values end to end in 16-bit units and compares a stored text in place.
 */
#include "import/StagedKeys.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace importing {

using platform::Value;

namespace {

constexpr uint64_t Basis = 14695981039346656037u, Prime = 1099511628211u;

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// FNV-1a over the folded characters.
uint64_t Fnv(QStringView folded) {
    uint64_t h = Basis;
    for (const QChar c : folded)
        h = (h ^ FoldAscii(c.unicode())) * Prime;
    return h;
}

} // namespace

// As NOCASE compares: plain letters folded one by one, and a text holding any other character by its
// Unicode case folding, which folds plain letters the same way.
uint64_t FoldedHash(QStringView text) {
    uint64_t h = Basis;
    for (const QChar c : text) {
        // One such character drops the hash so far and starts again over the whole folded text,
        // since folding can yield a plain letter: the Kelvin sign folds to k and must hash as k
        // does.
        if (c.unicode() >= 0x80)
            return Fnv(text.toString().toCaseFolded());
        h = (h ^ FoldAscii(c.unicode())) * Prime;
    }
    return h;
}

bool SameFolded(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        // The OR reaches 0x80 as soon as either character does; the whole texts are then folded,
        // as folding may change their lengths.
        if ((x | y) >= 0x80)
            return a.toString().toCaseFolded() == b.toString().toCaseFolded();
        if (FoldAscii(x) != FoldAscii(y))
            return false;
    }
    return a.size() == b.size();
}

std::optional<QStringView> StagedText(const Value& value, db::FieldType staged, QString& digits) {
    if (staged != db::FieldType::Memo)
        return std::nullopt;
    if (value.type() == Value::Type::String)
        return QStringView(std::get<QString>(value.variant()));
    if (value.type() != Value::Type::Long)
        return std::nullopt;
    // The integer 12 becomes the text 12 and so equals a source text 12. The view holds only while
    // `digits` is unchanged.
    digits.setNum(value.toLong());
    return QStringView(digits);
}

namespace {

// The number of a value in a number column; nothing for a value of another kind or NaN, which SQLite
// keeps as Null.
std::optional<double> StagedNumber(const Value& value, db::FieldType staged) {
    if (staged != db::FieldType::Double ||
        (value.type() != Value::Type::Long && value.type() != Value::Type::Double))
        return std::nullopt;
    const double d = value.toDouble();
    if (std::isnan(d))
        return std::nullopt;
    return d == 0 ? 0.0 : d; // 0 and -0 are one number
}

} // namespace

std::optional<uint64_t> StagedHash(const Value& value, db::FieldType staged) {
    if (value.isNull())
        return 0x9e3779b97f4a7c15u;
    QString digits;
    if (const std::optional<QStringView> text = StagedText(value, staged, digits))
        return FoldedHash(*text);
    if (const std::optional<double> number = StagedNumber(value, staged)) {
        uint64_t bits = 0;
        // Equal numbers have equal bits here, because StagedNumber has already turned -0 into 0
        // and refused NaN.
        std::memcpy(&bits, &*number, sizeof bits);
        return (bits ^ 0x5bd1e9955bd1e995u) * Prime;
    }
    return std::nullopt;
}

// Only for values that have a hash: in a number column two texts both give an empty optional, and
// those compare equal.
bool SameStaged(const Value& a, const Value& b, db::FieldType staged) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (staged == db::FieldType::Double)
        return StagedNumber(a, staged) == StagedNumber(b, staged);
    // Each side needs its own buffer, because both views may point at digits at once.
    QString digitsA, digitsB;
    const std::optional<QStringView> x = StagedText(a, staged, digitsA), y = StagedText(b, staged, digitsB);
    return x && y && SameFolded(*x, *y);
}

namespace {

using Kind = Value::Type;

template <class T> void Append(std::vector<char16_t>& units, const T& n) {
    static_assert(sizeof(T) % sizeof(char16_t) == 0);
    char16_t at[sizeof(T) / sizeof(char16_t)];
    std::memcpy(at, &n, sizeof n);
    units.insert(units.end(), std::begin(at), std::end(at));
}

template <class T> T Read(QStringView units) {
    T n;
    // Copied out because the units need not be aligned for T, which must be the type that was
    // appended.
    std::memcpy(&n, units.utf16(), sizeof n);
    return n;
}

} // namespace

uint32_t StoreEnd(size_t units) {
    if (units > std::numeric_limits<uint32_t>::max())
        throw std::length_error("the import's store of texts is full");
    return uint32_t(units);
}

// Adds one kind and one end per value, whatever its length: the text Ann, Null and the integer 7
// take 3, 0 and 2 units, so their ends are 3, 3 and 5.
void PackedValues::push_back(const Value& value) {
    Kind kind = value.type();
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::String: {
        const QString& s = std::get<QString>(value.variant());
        units_.insert(units_.end(), s.utf16(), s.utf16() + s.size());
        break;
    }
    case Kind::Long:
        Append(units_, int32_t(value.toLong()));
        break;
    case Kind::Double:
        Append(units_, value.toDouble());
        break;
    default: // kept whole, by its number among them
        Append(units_, uint32_t(whole_.size()));
        whole_.push_back(value);
    }
    kinds_.push_back(uint8_t(kind));
    ends_.push_back(StoreEnd(units_.size()));
}

// The view points into the store, so it must not be kept across a push_back, which may move the
// units.
QStringView PackedValues::text(size_t i) const {
    const size_t begin = i == 0 ? 0 : ends_[i - 1];
    return QStringView(units_.data() + begin, qsizetype(ends_[i] - begin));
}

Value PackedValues::at(size_t i) const {
    switch (Kind(kinds_[i])) {
    case Kind::Null:
        return Value();
    case Kind::String:
        return Value(text(i).toString());
    case Kind::Long:
        return Value(Read<int32_t>(text(i)));
    case Kind::Double:
        return Value(Read<double>(text(i)));
    default:
        return whole_[Read<uint32_t>(text(i))];
    }
}

bool PackedValues::same(size_t i, const Value& value, db::FieldType staged) const {
    if (Kind(kinds_[i]) != Kind::String || staged != db::FieldType::Memo)
        return SameStaged(at(i), value, staged); // no text to make: a number or Null
    if (value.isNull())
        return false;
    QString digits;
    const std::optional<QStringView> other = StagedText(value, staged, digits);
    return other && SameFolded(text(i), *other);
}

// Sizes run 64, 128 and so on: a power of two lets the mask stand for a remainder, as 70 & 63 is
// 6. findOrAdd grows before the table is over half full (the 33rd entry makes it 128), so a probe
// always ends at an empty slot. Entries are placed again by their kept hash alone, without
// comparing, since they are already distinct.
void FirstOf::grow() {
    std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& slot : old)
        for (size_t i = slot.entry == 0 ? 0 : slot.hash & (slots_.size() - 1); slot.entry != 0;
             i = (i + 1) & (slots_.size() - 1))
            if (slots_[i].entry == 0) {
                slots_[i] = slot;
                break;
            }
}

} // namespace importing
