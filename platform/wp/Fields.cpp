// Merge fields: {\field{\*\fldinst MERGEFIELD "Name"}{\fldrslt «Name»}} and the flattened «Name».
#include "platform/wp/Document.h"
#include <QHash>

namespace wp {
namespace {

constexpr char16_t Open = 0x00AB;  // «
constexpr char16_t Close = 0x00BB; // »

using Values = QHash<QString, QString>; // lower-case name -> value

// Groups whose text is no part of what the reader sees; fields there are left alone.
bool Skipped(const Node& group) {
    static const WordList names{"fonttbl", "colortbl", "stylesheet", "info",      "pict",
                                "object",  "fldinst",  "listtable",  "themedata", "datastore"};
    return group.ignorable() || names.contains(group.destination());
}

void CollectText(const Node& n, QString& out) {
    if (n.isText())
        out += n.text;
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
        const auto it = values.constFind(text.mid(open + 1, close - open - 1).toLower());
        if (it == values.constEnd()) {
            pending += text.mid(from, open + 1 - from);
            from = open + 1;
            continue;
        }
        pending += text.mid(from, open - from);
        if (!pending.isEmpty())
            parts.push_back(Node::Text(pending));
        pending.clear();
        for (Node& p : TextParts(*it, "line"))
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

void MergeIn(std::vector<Node>& parts, const Values& values) {
    std::vector<Node> merged;
    merged.reserve(parts.size());
    for (Node& n : parts) {
        if (n.isGroup()) {
            const auto it = n.destination() == "field" ? values.constFind(MergeFieldName(n).toLower())
                                                       : values.constEnd();
            if (it != values.constEnd())
                n = MergedField(n, TextParts(*it, "line"));
            else if (!Skipped(n))
                MergeIn(n.children, values);
        } else if (n.isText() && n.text.contains(QChar(Open))) {
            if (std::optional<std::vector<Node>> flat = MergeFlattened(n.text, values)) {
                merged.insert(merged.end(), std::make_move_iterator(flat->begin()),
                              std::make_move_iterator(flat->end()));
                continue;
            }
        }
        merged.push_back(std::move(n));
    }
    parts = std::move(merged);
}

} // namespace

bool Document::MergeFields(const QStringList& names, const QStringList& values) {
    if (names.size() != values.size())
        return false;
    Values byName;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!names[i].isEmpty() && !byName.contains(names[i].toLower()))
            byName.insert(names[i].toLower(), values[i]);
    if (root_)
        MergeIn(root_->children, byName);
    return true;
}

} // namespace wp
