// Merge fields: {\field{\*\fldinst MERGEFIELD "Name"}{\fldrslt «Name»}} and the flattened «Name».
#include "platform/wp/Document.h"
#include <QHash>
#include <cassert>

namespace wp {
namespace {

constexpr char16_t Open = 0x00AB;  // «
constexpr char16_t Close = 0x00BB; // »

// Groups whose text is no part of what the reader sees; fields there are left alone.
bool Skipped(const Tokens& t, uint32_t group) {
    static const WordList names{"fonttbl", "colortbl", "stylesheet", "info",      "pict",
                                "object",  "fldinst",  "listtable",  "themedata", "datastore"};
    return t.ignorable(group) || names.contains(t.destination(group));
}

void CollectText(const Tokens& t, uint32_t n, QString& out) {
    if (t.isText(n))
        out += t.text(n);
    for (uint32_t c = t[n].first; c != Tokens::Nil; c = t[c].next)
        CollectText(t, c, out);
}

uint32_t Child(const Tokens& t, uint32_t group, const char* destination) {
    for (uint32_t c = t[group].first; c != Tokens::Nil; c = t[c].next)
        if (t.isGroup(c) && t.destination(c) == destination)
            return c;
    return Tokens::Nil;
}

// The text of the field's instruction ("MERGEFIELD "Full Name" \* MERGEFORMAT"); "" for none.
// The text of the field's instruction ("MERGEFIELD "Full Name" \* MERGEFORMAT") into `s`; "" for none.
void Instruction(const Tokens& t, uint32_t field, QString& s) {
    s.resize(0); // keeps its room
    const uint32_t code = Child(t, field, "fldinst");
    if (code != Tokens::Nil)
        CollectText(t, code, s);
}

// The field's name from its instruction; "" for other fields.
QString MergeFieldName(QString s) {
    s = s.trimmed();
    static const QLatin1String keyword("MERGEFIELD");
    if (!s.startsWith(keyword, Qt::CaseInsensitive) ||
        (s.size() > keyword.size() && !s[keyword.size()].isSpace()))
        return {};
    s = s.mid(keyword.size()).trimmed();
    if (s.startsWith('"')) {
        const qsizetype end = s.indexOf('"', 1);
        return end < 0 ? s.mid(1) : s.mid(1, end - 1);
    }
    const auto blank = std::find_if(s.begin(), s.end(), [](QChar c) { return c.isSpace(); });
    return s.left(blank - s.begin());
}

// Where the values of a list of names are found. A merge passes the same names for every letter and
// its letters hold the same fields, so what was worked out for the last list is kept.
class NameIndex {
public:
    static const NameIndex& For(const QStringList& names) {
        thread_local NameIndex index;
        const bool same = names.size() == index.names_.size() &&
                          (names.constData() == index.names_.constData() || names == index.names_);
        if (!same || index.byName_.isEmpty())
            index.build(names);
        return index;
    }

    // The position of the value of a lower-case name; -1 for none.
    qsizetype ofName(const QString& lowerName) const { return byName_.value(lowerName, -1); }

    // The position of the value of a field, looked up by its instruction; -1 for none.
    qsizetype ofField(const Tokens& t, uint32_t field) const {
        Instruction(t, field, code_);
        // Letter after letter the same fields come in the same order: the field that came after the
        // last one is tried before the table.
        if (next_ < order_.size() && order_[next_].first == code_)
            return order_[next_++].second;
        if (!order_.empty() && order_[0].first == code_) { // the next letter
            next_ = 1;
            return order_[0].second;
        }
        const qsizetype at = ofInstruction(code_);
        constexpr size_t MaxOrder = 256;
        if (next_ == order_.size() && order_.size() < MaxOrder) {
            order_.emplace_back(code_, at);
            next_ = order_.size();
        }
        return at;
    }

private:
    qsizetype ofInstruction(const QString& code) const {
        const auto known = byInstruction_.constFind(code);
        if (known != byInstruction_.constEnd())
            return *known;
        const qsizetype at = ofName(MergeFieldName(code).toLower());
        constexpr qsizetype MaxKept = 4096; // however many different fields a document holds
        if (byInstruction_.size() < MaxKept)
            byInstruction_.insert(code, at);
        return at;
    }

    void build(const QStringList& names) {
        names_ = names;
        byName_.clear();
        byInstruction_.clear();
        order_.clear();
        next_ = 0;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString name = names[i].toLower();
            if (!name.isEmpty() && !byName_.contains(name))
                byName_.insert(name, i); // the first of a name keeps its place
        }
    }

    QStringList names_;
    QHash<QString, qsizetype> byName_;
    mutable QHash<QString, qsizetype> byInstruction_;
    mutable std::vector<std::pair<QString, qsizetype>> order_; // the fields in the order last met
    mutable size_t next_ = 0;
    mutable QString code_;
};

// The values of one merge.
class Values {
public:
    Values(const NameIndex& index, const QStringList& values) : index_(index), values_(values) {}
    const QString* ofName(const QString& lowerName) const { return at(index_.ofName(lowerName)); }
    const QString* ofField(const Tokens& t, uint32_t field) const { return at(index_.ofField(t, field)); }

private:
    const QString* at(qsizetype i) const { return i < 0 ? nullptr : &values_[i]; }

    const NameIndex& index_;
    const QStringList& values_;
};

// Puts the value in place of the first text of a group and drops the rest, keeping the groups and
// formatting.
void PlaceValue(Tokens& t, uint32_t group, const std::vector<uint32_t>& value, bool& placed) {
    uint32_t n = t[group].first;
    t[group].first = t[group].last = Tokens::Nil;
    while (n != Tokens::Nil) {
        const uint32_t next = t[n].next;
        if (t.isText(n) || t.isWord(n, "line") || t.isWord(n, "tab")) {
            if (!placed)
                for (const uint32_t v : value)
                    t.append(group, v);
            placed = true;
            n = next;
            continue;
        }
        if (t.isGroup(n) && !Skipped(t, n))
            PlaceValue(t, n, value, placed);
        t.append(group, n);
        n = next;
    }
}

// The field's result, with the value in place of its text, as a plain group in the field's place.
void MergeField(Tokens& t, uint32_t field, const std::vector<uint32_t>& value) {
    const uint32_t result = Child(t, field, "fldrslt");
    uint32_t first = Tokens::Nil, last = Tokens::Nil;
    if (result != Tokens::Nil) { // its parts after the word that names it
        uint32_t word = t[result].first;
        while (!t.isWord(word, "fldrslt")) // the word that names it is its first or second part
            word = t[word].next;
        assert(word != Tokens::Nil);
        first = t[word].next;
        last = first == Tokens::Nil ? Tokens::Nil : t[result].last;
    }
    Token& merged = t[field]; // keeps its place among its group's parts
    merged.first = first;
    merged.last = last;
    bool placed = false;
    PlaceValue(t, field, value, placed);
    if (!placed)
        for (const uint32_t v : value)
            t.append(field, v);
}

// The text with every «Name» that has a value replaced; nothing when none has.
std::optional<std::vector<uint32_t>> MergeFlattened(Tokens& t, const QString& text, const Values& values) {
    std::vector<uint32_t> parts;
    QString pending;
    qsizetype from = 0;
    bool any = false;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QChar(Open), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QChar(Close), open + 1);
        if (close < 0)
            break;
        const QString* value = values.ofName(text.mid(open + 1, close - open - 1).toLower());
        if (!value) {
            pending += text.mid(from, open + 1 - from);
            from = open + 1;
            continue;
        }
        pending += text.mid(from, open - from);
        if (!pending.isEmpty())
            parts.push_back(t.text(pending));
        pending.clear();
        for (const uint32_t p : TextParts(t, *value, "line"))
            parts.push_back(p);
        from = close + 1;
        any = true;
    }
    if (!any)
        return std::nullopt;
    pending += text.mid(from);
    if (!pending.isEmpty())
        parts.push_back(t.text(pending));
    return parts;
}

// What a part becomes: nothing when it stays (merged within, if a field or group), else the parts
// that replace it.
std::optional<std::vector<uint32_t>> Merged(Tokens& t, uint32_t n, const Values& values);

// Merges the parts of a group in place: a letter is merged once per letter, and most of it does not
// change.
void MergeIn(Tokens& t, uint32_t group, const Values& values) {
    uint32_t previous = Tokens::Nil;
    uint32_t n = t[group].first;
    while (n != Tokens::Nil) {
        const uint32_t next = t[n].next;
        std::optional<std::vector<uint32_t>> flat = Merged(t, n, values);
        if (!flat) {
            previous = n;
            n = next;
            continue;
        }
        // The text gives way to its parts, which are not looked at again.
        if (previous == Tokens::Nil)
            t[group].first = next;
        else
            t[previous].next = next;
        if (t[group].last == n)
            t[group].last = previous;
        for (const uint32_t p : *flat) {
            t.insertAfter(group, previous, p);
            previous = p;
        }
        n = next;
    }
}

std::optional<std::vector<uint32_t>> Merged(Tokens& t, uint32_t n, const Values& values) {
    if (t.isGroup(n)) {
        const QString* value = t.destination(n) == "field" ? values.ofField(t, n) : nullptr;
        if (value)
            MergeField(t, n, TextParts(t, *value, "line"));
        else if (!Skipped(t, n))
            MergeIn(t, n, values);
    } else if (t.isText(n) && t.text(n).contains(QChar(Open))) {
        return MergeFlattened(t, t.text(n).toString(), values);
    }
    return std::nullopt;
}

} // namespace

bool Document::MergeFields(const QStringList& names, const QStringList& values) {
    if (names.size() != values.size())
        return false;
    changing();
    const Values merge(NameIndex::For(names), values);
    for (size_t i = 0; i < parts_.size();) {
        std::optional<std::vector<uint32_t>> flat = Merged(tokens_, parts_[i], merge);
        if (!flat) {
            ++i;
            continue;
        }
        const auto at = parts_.erase(parts_.begin() + static_cast<std::ptrdiff_t>(i));
        parts_.insert(at, flat->begin(), flat->end());
        i += flat->size(); // the merged text is not looked at again
    }
    return true;
}

} // namespace wp
