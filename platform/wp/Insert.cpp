// Inserting one document into another: the inserted body's font, colour and style numbers are mapped
// onto the target's tables, which gain the entries they lack.
#include "platform/wp/Document.h"
#include "platform/wp/Rtf.h"
#include <QHash>
#include <algorithm>

namespace wp {
namespace {

struct Maps {
    QHash<int, int> font, color, style;
};

int WordParam(const Node& group, const char* word, int fallback) {
    for (const Node& c : group.children)
        if (c.isWord(word) && c.hasParam)
            return c.param;
    return fallback;
}

// The tables stand among the document's leading groups, before any text.
template <class N> N* FindTable(N& root, const char* name) {
    for (N& c : root.children) {
        if (c.isGroup() && c.destination() == name)
            return &c;
        if (c.isText() || (c.isGroup() && !IsHeaderGroup(c)))
            return nullptr;
    }
    return nullptr;
}

size_t IndexOf(const Node& root, const Node* child) {
    return static_cast<size_t>(child - root.children.data());
}

// Where a missing table goes: after the table it follows, else after the leading control words.
Node& EnsureTable(Node& root, const char* name, std::initializer_list<const char*> after) {
    if (Node* t = FindTable(root, name))
        return *t;
    size_t at = 0;
    while (at < root.children.size() && root.children[at].kind == Node::Kind::Word)
        ++at;
    for (const char* previous : after)
        if (const Node* p = FindTable(root, previous)) {
            at = IndexOf(root, p) + 1;
            break;
        }
    Node table = Node::Group();
    table.children.push_back(Node::Word(name));
    return *root.children.insert(root.children.begin() + at, std::move(table));
}

// The entry's name: its own text without the closing ";".
QString EntryName(const Node& entry) {
    QString name;
    for (const Node& c : entry.children)
        if (c.isText())
            name += c.text;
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

void SetNumber(Node& entry, const char* word, int number) {
    for (Node& c : entry.children)
        if (c.isWord(word)) {
            c.param = number;
            c.hasParam = true;
            return;
        }
    entry.children.insert(entry.children.begin() + (entry.ignorable() ? 1 : 0), Node::Word(word, number));
}

void RemapWord(Node& n, const Maps& m) {
    static const WordList fonts{"f", "af"};
    static const WordList colors{"cf",    "cb",      "highlight", "chcbpat",    "chcfpat",
                                 "cbpat", "cfpat",   "clcbpat",   "clcfpat",    "brdrcf",
                                 "ulc",   "trcbpat", "trcfpat",   "clcbpatraw", "clcfpatraw"};
    static const WordList styles{"s", "cs", "ds", "ts", "sbasedon", "snext", "slink"};
    if (!n.hasParam)
        return;
    if (fonts.contains(n.name))
        n.param = m.font.value(n.param, n.param);
    else if (colors.contains(n.name))
        n.param = m.color.value(n.param, n.param);
    else if (styles.contains(n.name))
        n.param = m.style.value(n.param, n.param);
}

// Maps every number of the parts from `first` on; after each \plain, which falls back to the target's
// default font, the inserted document's own default font is set again. Parts are mapped in place, and
// moved only when fonts are to be added.
void Remap(std::vector<Node>& parts, std::ptrdiff_t first, const Maps& m, int defaultFont) {
    size_t plains = 0;
    for (auto n = parts.begin() + first; n != parts.end(); ++n) {
        if (n->kind == Node::Kind::Word) {
            RemapWord(*n, m);
            plains += n->isWord("plain") ? 1 : 0;
        } else if (n->isGroup()) {
            Remap(n->children, 0, m, defaultFont);
        }
    }
    if (defaultFont < 0 || plains == 0)
        return;
    std::vector<Node> mapped;
    mapped.reserve(parts.size() + plains);
    for (auto n = parts.begin(); n != parts.end(); ++n) {
        const bool plain = n - parts.begin() >= first && n->isWord("plain");
        mapped.push_back(std::move(*n));
        if (plain)
            mapped.push_back(Node::Word("f", defaultFont));
    }
    parts = std::move(mapped);
}

void MapFonts(Node& target, const Node& source, Maps& m) {
    const Node* from = FindTable(source, "fonttbl");
    if (!from)
        return;
    Node& to = EnsureTable(target, "fonttbl", {});
    int next = 0;
    QHash<QString, int> existing;
    for (const Node& e : to.children)
        if (e.isGroup() && WordParam(e, "f", -1) >= 0) {
            next = std::max(next, AfterNumber(WordParam(e, "f", 0)));
            existing.insert(EntryName(e) + '/' + QString::number(WordParam(e, "fcharset", 0)),
                            WordParam(e, "f", 0));
        }
    for (const Node& e : from->children) {
        const int number = e.isGroup() ? WordParam(e, "f", -1) : -1;
        if (number < 0)
            continue;
        const QString key = EntryName(e) + '/' + QString::number(WordParam(e, "fcharset", 0));
        if (!existing.contains(key)) {
            Node copy = e;
            SetNumber(copy, "f", next);
            to.children.push_back(std::move(copy));
            existing.insert(key, next++);
        }
        m.font.insert(number, existing.value(key));
    }
}

std::vector<std::vector<Node>> ColorEntries(const Node& table) {
    std::vector<std::vector<Node>> entries(1);
    for (const Node& c : table.children) {
        if (c.kind == Node::Kind::Word && !c.isWord("colortbl"))
            entries.back().push_back(c);
        else if (c.isText())
            for (qsizetype k = 0; k < c.text.count(';'); ++k)
                entries.emplace_back();
    }
    entries.pop_back(); // the part after the last ";" is no entry
    return entries;
}

QByteArray ColorKey(const std::vector<Node>& entry) {
    Node g = Node::Group();
    g.children = entry;
    return WriteRtf(g);
}

void MapColors(Node& target, const Node& source, Maps& m) {
    const Node* from = FindTable(source, "colortbl");
    if (!from)
        return;
    Node& to = EnsureTable(target, "colortbl", {"fonttbl"});
    QHash<QByteArray, int> keys; // the first entry of each colour
    const auto targetEntries = ColorEntries(to);
    int count = static_cast<int>(targetEntries.size());
    for (int i = count - 1; i >= 0; --i)
        keys[ColorKey(targetEntries[i])] = i;
    const auto sourceEntries = ColorEntries(*from);
    for (size_t i = 0; i < sourceEntries.size(); ++i) {
        const QByteArray key = ColorKey(sourceEntries[i]);
        if (!keys.contains(key)) {
            to.children.insert(to.children.end(), sourceEntries[i].begin(), sourceEntries[i].end());
            to.children.push_back(Node::Text(QStringLiteral(";")));
            keys.insert(key, count++);
        }
        m.color.insert(static_cast<int>(i), keys.value(key));
    }
}

int StyleNumber(const Node& entry) {
    for (const char* w : {"s", "cs", "ds", "ts"})
        if (const int n = WordParam(entry, w, -1); n >= 0)
            return n;
    return 0;
}

const char* StyleWord(const Node& entry) {
    for (const char* w : {"cs", "ds", "ts"})
        if (WordParam(entry, w, -1) >= 0)
            return w;
    return "s";
}

void MapStyles(Node& target, const Node& source, Maps& m) {
    const Node* from = FindTable(source, "stylesheet");
    if (!from)
        return;
    Node& to = EnsureTable(target, "stylesheet", {"colortbl", "fonttbl"});
    int next = 0;
    QHash<QString, int> existing;
    for (const Node& e : to.children)
        if (e.isGroup()) {
            next = std::max(next, AfterNumber(StyleNumber(e)));
            existing.insert(EntryName(e), StyleNumber(e));
        }
    std::vector<Node> added;
    for (const Node& e : from->children) {
        if (!e.isGroup())
            continue;
        const QString name = EntryName(e);
        if (!existing.contains(name)) {
            added.push_back(e);
            SetNumber(added.back(), StyleWord(e), next);
            existing.insert(name, next++);
        }
        m.style.insert(StyleNumber(e), existing.value(name));
    }
    for (Node& e : added) {
        const int own = StyleNumber(e); // already the target's number: keep it while mapping the rest
        Remap(e.children, 0, m, -1);
        SetNumber(e, StyleWord(e), own);
        to.children.push_back(std::move(e));
    }
}

// How deep the groups nest, the node itself counting as one.
int Depth(const Node& n) {
    int deepest = 0;
    for (const Node& c : n.children)
        if (c.isGroup())
            deepest = std::max(deepest, Depth(c));
    return deepest + 1;
}

} // namespace

bool Document::InsertDocument(Document other, Caret at) {
    if (!other.root_)
        return true;
    if (!root_) {
        *this = std::move(other);
        MoveCaretToEnd();
        return true;
    }
    // The inserted body goes into a group of its own, one level deeper than it was.
    if (Depth(*other.root_) >= MaxDepth)
        return false;
    Maps maps;
    MapFonts(*root_, *other.root_, maps);
    MapColors(*root_, *other.root_, maps);
    MapStyles(*root_, *other.root_, maps);
    const int deff = WordParam(*other.root_, "deff", 0);
    const int defaultFont = maps.font.value(deff, deff);

    auto& parts = other.root_->children;
    const auto start = static_cast<std::ptrdiff_t>(other.bodyStart());
    Remap(parts, start, maps, defaultFont);
    const auto from = parts.begin() + start; // the body's own start: mapping adds only after it
    Node body = Node::Group();
    body.children.reserve(static_cast<size_t>(parts.end() - from) + 1);
    body.children.push_back(Node::Word("f", defaultFont));
    body.children.insert(body.children.end(), std::make_move_iterator(from),
                         std::make_move_iterator(parts.end()));
    const size_t place = placeOf(at);
    root_->children.insert(root_->children.begin() + place, std::move(body));
    caret_ = place + 1;
    return true;
}

} // namespace wp
