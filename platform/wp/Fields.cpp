// Merge fields: {\field{\*\fldinst MERGEFIELD "Name"}{\fldrslt «Name»}} and the flattened «Name».
#include "platform/wp/Document.h"
#include <QHash>

namespace wp {
namespace {

constexpr char16_t Open = 0x00AB;  // «
constexpr char16_t Close = 0x00BB; // »

// Groups whose text is no part of what the reader sees; fields there are left alone.
bool Skipped(const Node& group) {
    static const WordList names{"fonttbl", "colortbl", "stylesheet", "info",      "pict",
                                "object",  "fldinst",  "listtable",  "themedata", "datastore"};
    return group.ignorable() || names.contains(group.destination());
}

void CollectText(const Node& n, QString& out) {
    if (n.isText())
        out = out.isEmpty() ? n.text : out + n.text; // one text is shared, not copied
    for (const Node& c : n.children)
        CollectText(c, out);
}

const Node* Child(const Node& group, const char* destination) {
    for (const Node& c : group.children)
        if (c.isGroup() && c.destination() == destination)
            return &c;
    return nullptr;
}

// The field's name from its instruction ("MERGEFIELD "Full Name" \* MERGEFORMAT"); "" for other fields.
QString MergeFieldName(const Node& field) {
    const Node* code = Child(field, "fldinst");
    if (!code)
        return {};
    QString s;
    CollectText(*code, s);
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
    qsizetype ofField(const Node& field) const {
        const QString code = Instruction(field);
        const auto known = byInstruction_.constFind(code);
        if (known != byInstruction_.constEnd())
            return *known;
        const qsizetype at = ofName(MergeFieldName(field).toLower());
        constexpr qsizetype MaxKept = 4096; // however many different fields a document holds
        if (byInstruction_.size() < MaxKept)
            byInstruction_.insert(code, at);
        return at;
    }

private:
    void build(const QStringList& names) {
        names_ = names;
        byName_.clear();
        byInstruction_.clear();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString name = names[i].toLower();
            if (!name.isEmpty() && !byName_.contains(name))
                byName_.insert(name, i); // the first of a name keeps its place
        }
    }

    static QString Instruction(const Node& field) {
        const Node* code = Child(field, "fldinst");
        if (!code)
            return {};
        QString s;
        CollectText(*code, s);
        return s;
    }

    QStringList names_;
    QHash<QString, qsizetype> byName_;
    mutable QHash<QString, qsizetype> byInstruction_;
};

// The values of one merge.
class Values {
public:
    Values(const NameIndex& index, const QStringList& values) : index_(index), values_(values) {}
    const QString* ofName(const QString& lowerName) const { return at(index_.ofName(lowerName)); }
    const QString* ofField(const Node& field) const { return at(index_.ofField(field)); }

private:
    const QString* at(qsizetype i) const { return i < 0 ? nullptr : &values_[i]; }

    const NameIndex& index_;
    const QStringList& values_;
};

// Puts the value in place of the first text and drops the rest, keeping the groups and formatting.
void PlaceValue(std::vector<Node>& parts, const std::vector<Node>& value, bool& placed) {
    std::vector<Node> kept;
    kept.reserve(parts.size());
    for (Node& n : parts) {
        if (n.isText() || n.isWord("line") || n.isWord("tab")) {
            if (!placed)
                kept.insert(kept.end(), value.begin(), value.end());
            placed = true;
            continue;
        }
        if (n.isGroup() && !Skipped(n))
            PlaceValue(n.children, value, placed);
        kept.push_back(std::move(n));
    }
    parts = std::move(kept);
}

// The field's result, with the value in place of its text, as a plain group.
Node MergedField(const Node& field, const std::vector<Node>& value) {
    Node merged = Node::Group();
    if (const Node* result = Child(field, "fldrslt")) {
        merged.children = result->children;
        const auto word = std::find_if(merged.children.begin(), merged.children.end(),
                                       [](const Node& n) { return n.isWord("fldrslt"); });
        merged.children.erase(merged.children.begin(), word + 1);
    }
    bool placed = false;
    PlaceValue(merged.children, value, placed);
    if (!placed)
        merged.children.insert(merged.children.end(), value.begin(), value.end());
    return merged;
}

// The text with every «Name» that has a value replaced; nothing when none has.
std::optional<std::vector<Node>> MergeFlattened(const QString& text, const Values& values) {
    std::vector<Node> parts;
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
            parts.push_back(Node::Text(pending));
        pending.clear();
        for (Node& p : TextParts(*value, "line"))
            parts.push_back(std::move(p));
        from = close + 1;
        any = true;
    }
    if (!any)
        return std::nullopt;
    pending += text.mid(from);
    if (!pending.isEmpty())
        parts.push_back(Node::Text(pending));
    return parts;
}

// Merges in place: a letter's tree is merged once per letter, and most of it does not change.
void MergeIn(std::vector<Node>& parts, const Values& values) {
    size_t i = 0;
    while (i < parts.size()) {
        Node& n = parts[i];
        if (n.isGroup()) {
            const QString* value = n.destination() == "field" ? values.ofField(n) : nullptr;
            if (value)
                n = MergedField(n, TextParts(*value, "line"));
            else if (!Skipped(n))
                MergeIn(n.children, values);
        } else if (n.isText() && n.text.contains(QChar(Open))) {
            if (std::optional<std::vector<Node>> flat = MergeFlattened(n.text, values)) {
                const auto at = parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
                parts.insert(at, std::make_move_iterator(flat->begin()),
                             std::make_move_iterator(flat->end()));
                i += flat->size(); // the merged text is not looked at again
                continue;
            }
        }
        ++i;
    }
}

} // namespace

bool Document::MergeFields(const QStringList& names, const QStringList& values) {
    if (names.size() != values.size())
        return false;
    if (root_)
        MergeIn(root_->children, Values(NameIndex::For(names), values));
    return true;
}

} // namespace wp
