// Inserting one document into another: the inserted body's font, colour and style numbers are mapped
// onto the target's tables, which gain the entries they lack.
#include "platform/wp/Document.h"
#include "platform/wp/Rtf.h"
#include <QHash>
#include <algorithm>

namespace wp {

struct Document::Maps {
    QHash<int, int> font, color, style;
};

// The maps of an insert that added nothing to the target's tables, with the tables of both sides they
// were worked out from: a merge joins the same letter's tables to the same document again and again.
struct Document::KnownMaps {
    QByteArray source, target;
    Maps maps;
};

namespace {

using Maps = Document::Maps;

constexpr uint32_t Nil = Tokens::Nil;

int WordParam(const Tokens& t, uint32_t group, const char* word, int fallback) {
    for (uint32_t c = t[group].first; c != Nil; c = t[c].next)
        if (t.isWord(c, word) && t[c].hasParam)
            return t[c].param;
    return fallback;
}

int RootParam(const Tokens& t, const std::vector<uint32_t>& parts, const char* word, int fallback) {
    for (const uint32_t c : parts)
        if (t.isWord(c, word) && t[c].hasParam)
            return t[c].param;
    return fallback;
}

constexpr size_t None = SIZE_MAX;

// The tables stand among the document's leading groups, before any text: the place of one among the
// root's parts, None for none.
size_t FindTable(const Tokens& t, const std::vector<uint32_t>& parts, const char* name) {
    for (size_t i = 0; i < parts.size(); ++i) {
        const uint32_t c = parts[i];
        if (t.isGroup(c) && t.destination(c) == name)
            return i;
        if (t.isText(c) || (t.isGroup(c) && !IsHeaderGroup(t, c)))
            return None;
    }
    return None;
}

// The tables as they read, for telling whether two inserts map alike.
QByteArray TablesOf(const Tokens& t, const std::vector<uint32_t>& parts) {
    QByteArray out;
    for (const char* name : {"fonttbl", "colortbl", "stylesheet"})
        if (const size_t i = FindTable(t, parts, name); i != None)
            out += WriteRtf(t, {parts[i]});
    return out;
}

// Where a missing table goes: after the table it follows, else after the leading control words.
uint32_t EnsureTable(Tokens& t, std::vector<uint32_t>& parts, const char* name,
                     std::initializer_list<const char*> after) {
    if (const size_t i = FindTable(t, parts, name); i != None)
        return parts[i];
    size_t at = 0;
    while (at < parts.size() && t[parts[at]].kind == Node::Kind::Word)
        ++at;
    for (const char* previous : after)
        if (const size_t p = FindTable(t, parts, previous); p != None) {
            at = p + 1;
            break;
        }
    const uint32_t table = t.group();
    t.append(table, t.word(name));
    parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(at), table);
    return table;
}

// The entry's name: its own text without the closing ";".
QString EntryName(const Tokens& t, uint32_t entry) {
    QString name;
    for (uint32_t c = t[entry].first; c != Nil; c = t[c].next)
        if (t.isText(c))
            name += t.text(c);
    name = name.trimmed();
    if (name.endsWith(';'))
        name.chop(1);
    return name.trimmed().toLower();
}

// The number after a table entry's; numbers past any real table's size stay where adding cannot overflow.
int AfterNumber(int number) {
    constexpr int Highest = 1 << 20;
    return std::min(number, Highest) + 1;
}

void SetNumber(Tokens& t, uint32_t entry, const char* word, int number) {
    for (uint32_t c = t[entry].first; c != Nil; c = t[c].next)
        if (t.isWord(c, word)) {
            t[c].param = number;
            t[c].hasParam = true;
            return;
        }
    const bool ignorable = t.ignorable(entry);
    t.insertAfter(entry, ignorable ? t[entry].first : Nil, t.word(word, number));
}

void RemapWord(Tokens& t, uint32_t n, const Maps& m) {
    static const WordList fonts{"f", "af"};
    static const WordList colors{"cf",    "cb",      "highlight", "chcbpat",    "chcfpat",
                                 "cbpat", "cfpat",   "clcbpat",   "clcfpat",    "brdrcf",
                                 "ulc",   "trcbpat", "trcfpat",   "clcbpatraw", "clcfpatraw"};
    static const WordList styles{"s", "cs", "ds", "ts", "sbasedon", "snext", "slink"};
    Token& w = t[n];
    if (!w.hasParam)
        return;
    // A map with nothing in it changes nothing: most letters have no colours or styles to map.
    const QByteArrayView name = t.name(n);
    if (fonts.contains(name))
        w.param = m.font.value(w.param, w.param);
    else if (!m.color.isEmpty() && colors.contains(name))
        w.param = m.color.value(w.param, w.param);
    else if (!m.style.isEmpty() && styles.contains(name))
        w.param = m.style.value(w.param, w.param);
}

// Maps every number of a group's parts; after each \plain, which falls back to the target's default
// font, the inserted document's own default font is set again.
void Remap(Tokens& t, uint32_t group, const Maps& m, int defaultFont) {
    for (uint32_t n = t[group].first; n != Nil; n = t[n].next) {
        if (t[n].kind == Node::Kind::Word) {
            RemapWord(t, n, m);
            if (defaultFont >= 0 && t.isWord(n, "plain")) {
                const uint32_t font = t.word("f", defaultFont);
                t.insertAfter(group, n, font);
                n = font;
            }
        } else if (t.isGroup(n)) {
            Remap(t, n, m, defaultFont);
        }
    }
}

// The same for the root's parts from `first` on.
void RemapParts(Tokens& t, std::vector<uint32_t>& parts, size_t first, const Maps& m, int defaultFont) {
    size_t plains = 0;
    for (size_t i = first; i < parts.size(); ++i) {
        const uint32_t n = parts[i];
        if (t[n].kind == Node::Kind::Word) {
            RemapWord(t, n, m);
            plains += t.isWord(n, "plain") ? 1 : 0;
        } else if (t.isGroup(n)) {
            Remap(t, n, m, defaultFont);
        }
    }
    if (defaultFont < 0 || plains == 0)
        return;
    std::vector<uint32_t> mapped;
    mapped.reserve(parts.size() + plains);
    for (size_t i = 0; i < parts.size(); ++i) {
        mapped.push_back(parts[i]);
        if (i >= first && t.isWord(parts[i], "plain"))
            mapped.push_back(t.word("f", defaultFont));
    }
    parts = std::move(mapped);
}

// A document's tables and parts, as the maps read and change them.
struct Side {
    Tokens& t;
    std::vector<uint32_t>& parts;
};

void MapFonts(Side target, const Side source, Maps& m) {
    const size_t table = FindTable(source.t, source.parts, "fonttbl");
    if (table == None)
        return;
    const uint32_t from = source.parts[table];
    Tokens& t = target.t;
    const uint32_t to = EnsureTable(t, target.parts, "fonttbl", {});
    int next = 0;
    QHash<QString, int> existing;
    for (uint32_t e = t[to].first; e != Nil; e = t[e].next)
        if (t.isGroup(e) && WordParam(t, e, "f", -1) >= 0) {
            next = std::max(next, AfterNumber(WordParam(t, e, "f", 0)));
            existing.insert(EntryName(t, e) + '/' + QString::number(WordParam(t, e, "fcharset", 0)),
                            WordParam(t, e, "f", 0));
        }
    const Tokens& s = source.t;
    for (uint32_t e = s[from].first; e != Nil; e = s[e].next) {
        const int number = s.isGroup(e) ? WordParam(s, e, "f", -1) : -1;
        if (number < 0)
            continue;
        const QString key = EntryName(s, e) + '/' + QString::number(WordParam(s, e, "fcharset", 0));
        if (!existing.contains(key)) {
            const uint32_t copy = t.copy(s, e);
            SetNumber(t, copy, "f", next);
            t.append(to, copy);
            existing.insert(key, next++);
        }
        m.font.insert(number, existing.value(key));
    }
}

std::vector<std::vector<uint32_t>> ColorEntries(const Tokens& t, uint32_t table) {
    std::vector<std::vector<uint32_t>> entries(1);
    for (uint32_t c = t[table].first; c != Nil; c = t[c].next) {
        if (t[c].kind == Node::Kind::Word && !t.isWord(c, "colortbl"))
            entries.back().push_back(c);
        else if (t.isText(c))
            for (qsizetype k = 0; k < t.text(c).count(u';'); ++k)
                entries.emplace_back();
    }
    entries.pop_back(); // the part after the last ";" is no entry
    return entries;
}

void MapColors(Side target, const Side source, Maps& m) {
    const size_t table = FindTable(source.t, source.parts, "colortbl");
    if (table == None)
        return;
    const uint32_t from = source.parts[table];
    Tokens& t = target.t;
    const uint32_t to = EnsureTable(t, target.parts, "colortbl", {"fonttbl"});
    QHash<QByteArray, int> keys; // the first entry of each colour
    const auto targetEntries = ColorEntries(t, to);
    int count = static_cast<int>(targetEntries.size());
    for (int i = count - 1; i >= 0; --i)
        keys[WriteRtf(t, targetEntries[i])] = i;
    const Tokens& s = source.t;
    const auto sourceEntries = ColorEntries(s, from);
    for (size_t i = 0; i < sourceEntries.size(); ++i) {
        const QByteArray key = WriteRtf(s, sourceEntries[i]);
        if (!keys.contains(key)) {
            for (const uint32_t w : sourceEntries[i])
                t.append(to, t.copy(s, w));
            t.append(to, t.text(u";"));
            keys.insert(key, count++);
        }
        m.color.insert(static_cast<int>(i), keys.value(key));
    }
}

int StyleNumber(const Tokens& t, uint32_t entry) {
    for (const char* w : {"s", "cs", "ds", "ts"})
        if (const int n = WordParam(t, entry, w, -1); n >= 0)
            return n;
    return 0;
}

const char* StyleWord(const Tokens& t, uint32_t entry) {
    for (const char* w : {"cs", "ds", "ts"})
        if (WordParam(t, entry, w, -1) >= 0)
            return w;
    return "s";
}

void MapStyles(Side target, const Side source, Maps& m) {
    const size_t table = FindTable(source.t, source.parts, "stylesheet");
    if (table == None)
        return;
    const uint32_t from = source.parts[table];
    Tokens& t = target.t;
    const uint32_t to = EnsureTable(t, target.parts, "stylesheet", {"colortbl", "fonttbl"});
    int next = 0;
    QHash<QString, int> existing;
    for (uint32_t e = t[to].first; e != Nil; e = t[e].next)
        if (t.isGroup(e)) {
            next = std::max(next, AfterNumber(StyleNumber(t, e)));
            existing.insert(EntryName(t, e), StyleNumber(t, e));
        }
    const Tokens& s = source.t;
    std::vector<uint32_t> added;
    for (uint32_t e = s[from].first; e != Nil; e = s[e].next) {
        if (!s.isGroup(e))
            continue;
        const QString name = EntryName(s, e);
        if (!existing.contains(name)) {
            added.push_back(t.copy(s, e));
            SetNumber(t, added.back(), StyleWord(s, e), next);
            existing.insert(name, next++);
        }
        m.style.insert(StyleNumber(s, e), existing.value(name));
    }
    for (const uint32_t e : added) {
        const int own = StyleNumber(t, e); // already the target's number: keep it while mapping the rest
        Remap(t, e, m, -1);
        SetNumber(t, e, StyleWord(t, e), own);
        t.append(to, e);
    }
}

// How deep the groups nest, the group itself counting as one.
int Depth(const Tokens& t, uint32_t group) {
    int deepest = 0;
    for (uint32_t c = t[group].first; c != Nil; c = t[c].next)
        if (t.isGroup(c))
            deepest = std::max(deepest, Depth(t, c));
    return deepest + 1;
}

// Whether the tokens can take in another document's (with its table entries copied once more and a
// few tokens besides) while their numbers and offsets stay 32 bits.
bool RoomFor(const Tokens& t, const Tokens& other) {
    const auto fits = [](size_t ours, size_t theirs) { return ours + 2 * theirs + 64 < Nil; };
    return fits(t.list.size(), other.list.size()) && fits(t.bytes.size(), other.bytes.size()) &&
           fits(t.chars.size(), other.chars.size());
}

// Copies another document's tokens behind these; its token i becomes token base + i.
uint32_t Append(Tokens& t, const Tokens& other) {
    const auto base = static_cast<uint32_t>(t.list.size());
    const auto bytes = static_cast<uint32_t>(t.bytes.size());
    const auto chars = static_cast<uint32_t>(t.chars.size());
    t.bytes += other.bytes;
    t.chars += other.chars;
    t.list.insert(t.list.end(), other.list.begin(), other.list.end());
    const auto moved = [base](uint32_t i) { return i == Nil ? Nil : i + base; };
    for (auto k = t.list.begin() + base; k != t.list.end(); ++k) {
        k->first = moved(k->first);
        k->last = moved(k->last);
        k->next = moved(k->next);
        k->at += k->kind == Node::Kind::Text ? chars : bytes;
    }
    return base;
}

} // namespace

Document::Maps Document::mapsFor(Document& other) {
    QByteArray sourceTables = TablesOf(other.tokens_, other.parts_);
    QByteArray targetTables = TablesOf(tokens_, parts_);
    if (knownMaps_ && knownMaps_->source == sourceTables && knownMaps_->target == targetTables)
        return knownMaps_->maps;
    auto known = std::make_shared<KnownMaps>();
    const Side target{tokens_, parts_}, source{other.tokens_, other.parts_};
    MapFonts(target, source, known->maps);
    MapColors(target, source, known->maps);
    MapStyles(target, source, known->maps);
    // Maps that added entries to the tables are not known for the tables they now lead to.
    const bool settled = TablesOf(tokens_, parts_) == targetTables;
    known->source = std::move(sourceTables);
    known->target = std::move(targetTables);
    const Maps maps = known->maps;
    if (settled)
        knownMaps_ = std::move(known);
    else
        knownMaps_.reset();
    return maps;
}

bool Document::InsertDocument(Document other, Caret at) {
    return InsertDocumentFrom(other, at);
}

bool Document::InsertDocumentFrom(Document& other, Caret at) {
    if (other.IsEmpty())
        return true;
    if (IsEmpty()) {
        *this = other; // keeps this document's storage: an emptied merge output grows into it again
        MoveCaretToEnd();
        other.Clear();
        return true;
    }
    // The inserted body goes into a group of its own, one level deeper than it was.
    int depth = 0;
    for (const uint32_t c : other.parts_)
        if (other.tokens_.isGroup(c))
            depth = std::max(depth, Depth(other.tokens_, c));
    if (depth + 1 >= MaxDepth || !RoomFor(tokens_, other.tokens_))
        return false;
    changing();
    const Maps maps = mapsFor(other);
    const int deff = RootParam(other.tokens_, other.parts_, "deff", 0);
    const int defaultFont = maps.font.value(deff, deff);

    const size_t start = other.bodyStart();
    RemapParts(other.tokens_, other.parts_, start, maps, defaultFont);
    const uint32_t base = Append(tokens_, other.tokens_);
    const uint32_t body = tokens_.group();
    tokens_.append(body, tokens_.word("f", defaultFont));
    for (size_t i = start; i < other.parts_.size(); ++i) // the body's own start: mapping adds only after it
        tokens_.append(body, other.parts_[i] + base);
    const size_t place = placeOf(at);
    parts_.insert(parts_.begin() + static_cast<std::ptrdiff_t>(place), body);
    caret_ = place + 1;
    other.Clear();
    return true;
}

} // namespace wp
