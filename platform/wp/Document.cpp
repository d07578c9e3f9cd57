#include "platform/wp/Document.h"
#include "platform/wp/CodePage.h"
#include "platform/wp/Rtf.h"
#include <QStringDecoder>
#include <algorithm>

namespace wp {
namespace {

// Top-level control words that already belong to the text: the body starts at the first of them.
const WordList& BodyWords() {
    static const WordList words{"pard",  "plain", "par",       "sectd", "sect", "page", "line",   "tab",
                                "trowd", "f",     "fs",        "b",     "i",    "ul",   "ulnone", "strike",
                                "cf",    "cb",    "highlight", "s",     "cs",   "ql",   "qr",     "qc",
                                "qj",    "li",    "ri",        "fi",    "sb",   "sa",   "sl",     "cell",
                                "row",   "intbl", "super",     "sub"};
    return words;
}

// Groups that are no text: tables, document information, pictures, headers and footers, field codes.
const WordList& HiddenGroups() {
    static const WordList names{"fonttbl",   "colortbl",   "stylesheet",        "info",      "pict",
                                "object",    "header",     "headerl",           "headerr",   "headerf",
                                "footer",    "footerl",    "footerr",           "footerf",   "footnote",
                                "fldinst",   "listtable",  "listoverridetable", "revtbl",    "rsidtbl",
                                "generator", "xmlnstbl",   "themedata",         "datastore", "latentstyles",
                                "shp",       "nonshppict", "bkmkstart",         "bkmkend",   "xe",
                                "tc",        "annotation"};
    return names;
}

} // namespace

bool IsHeaderGroup(const Node& n) {
    static const WordList tables{"fonttbl",           "colortbl",  "stylesheet",   "info",      "listtable",
                                 "listoverridetable", "revtbl",    "rsidtbl",      "generator", "xmlnstbl",
                                 "themedata",         "datastore", "latentstyles", "filetbl"};
    return n.ignorable() || tables.contains(n.destination());
}

namespace {
bool IsControl(QChar c) {
    return c.unicode() < 0x20 && c != '\t';
}
} // namespace

void DropControls(QString& text) {
    // Checked first: removing would copy shared text even when there is nothing to remove.
    if (std::any_of(text.cbegin(), text.cend(), IsControl))
        text.removeIf(IsControl);
}

std::vector<Node> TextParts(QString text, QByteArrayView breakWord) {
    if (std::none_of(text.cbegin(), text.cend(), IsControl)) // one line, as most values are
        return text.isEmpty() ? std::vector<Node>{} : std::vector<Node>{Node::Text(text)};
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    std::vector<Node> parts;
    QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            parts.push_back(Node::Word(breakWord));
        DropControls(lines[i]);
        if (!lines[i].isEmpty())
            parts.push_back(Node::Text(lines[i]));
    }
    return parts;
}

QString WordText(const Node& n) {
    // Looked up for every control word of a document: a short list beats hashing the name.
    struct Entry {
        QByteArrayView word;
        char16_t text;
    };
    static constexpr Entry texts[] = {
        {"par", '\n'},         {"line", '\n'},        {"sect", '\n'},     {"row", '\n'},
        {"page", '\f'},        {"tab", '\t'},         {"cell", '\t'},     {"emdash", 0x2014},
        {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018}, {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", ' '},   {"enspace", ' '}};
    if (n.kind != Node::Kind::Word)
        return {};
    for (const Entry& e : texts)
        if (n.name == e.word)
            return QString(QChar(e.text));
    return {};
}

bool HiddenFromReader(const Node& group) {
    return group.ignorable() || HiddenGroups().contains(group.destination());
}

namespace {

void AppendText(const Node& n, QString& out) {
    switch (n.kind) {
    case Node::Kind::Group:
        if (HiddenFromReader(n))
            return;
        for (const Node& c : n.children)
            AppendText(c, out);
        return;
    case Node::Kind::Text:
        out += n.text;
        return;
    case Node::Kind::Word:
        out += WordText(n);
        return;
    case Node::Kind::Symbol:
        if (n.name == "~")
            out += QChar(0x00A0);
        else if (n.name == "_")
            out += QChar(0x2011);
        return;
    case Node::Kind::Binary:
        return;
    }
}

QString DecodeText(QByteArrayView text) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString out = utf8.decode(text);
    return utf8.hasError() ? DecodeCodePage(text, 1252) : out;
}

Node EmptyRoot() {
    Node root = Node::Group();
    root.children = {Node::Word("rtf", 1), Node::Word("ansi"), Node::Word("deff", 0)};
    return root;
}

} // namespace

Document::Document(Node root) : root_(std::move(root)) {
    caret_ = bodyStart();
}

std::optional<Document> Document::FromRtf(QByteArrayView source) {
    std::optional<Node> root = ParseRtf(source);
    if (!root)
        return std::nullopt;
    return Document(std::move(*root));
}

Document Document::FromPlainText(QByteArrayView text) {
    QString s = DecodeText(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    if (s.endsWith('\n'))
        s.chop(1);
    Node root = EmptyRoot();
    Node font = Node::Group();
    font.children = {Node::Word("f", 0), Node::Word("fmodern"), Node::Text("Courier New;")};
    Node table = Node::Group();
    table.children = {Node::Word("fonttbl"), std::move(font)};
    root.children.push_back(std::move(table));
    for (const char* w : {"pard", "plain"})
        root.children.push_back(Node::Word(w));
    root.children.push_back(Node::Word("f", 0));
    root.children.push_back(Node::Word("fs", 20));
    for (Node& part : TextParts(s, "par"))
        root.children.push_back(std::move(part));
    root.children.push_back(Node::Word("par"));
    return Document(std::move(root));
}

bool Document::IsBinary(QByteArrayView content) {
    static const char ole[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (content.startsWith(QByteArrayView(ole, 8)) || content.startsWith("PK\x03\x04"))
        return true;
    return content.first(std::min<qsizetype>(content.size(), 8192)).contains('\0');
}

std::optional<Document> Document::FromContent(QByteArrayView content) {
    if (content.trimmed().isEmpty())
        return Document();
    if (LooksLikeRtf(content))
        return FromRtf(content);
    if (IsBinary(content))
        return std::nullopt;
    return FromPlainText(content);
}

QByteArray Document::ToRtf() const {
    return root_ ? WriteRtf(*root_) : QByteArray();
}

QString Document::PlainText() const {
    QString out;
    if (root_)
        AppendText(*root_, out);
    return out;
}

size_t Document::bodyStart() const {
    if (!root_)
        return 0;
    const auto& parts = root_->children;
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        const Node& n = parts[i];
        if (n.kind == Node::Kind::Word ? BodyWords().contains(n.name) : !(n.isGroup() && IsHeaderGroup(n)))
            break;
    }
    return i;
}

void Document::ensureRoot() {
    if (root_)
        return;
    root_ = EmptyRoot();
    caret_ = root_->children.size();
}

void Document::MoveCaretToEnd() {
    caret_ = root_ ? root_->children.size() : 0;
}

size_t Document::placeOf(Caret at) {
    auto& parts = root_->children;
    const size_t part = std::clamp<size_t>(at.part < 0 ? parts.size() : static_cast<size_t>(at.part),
                                           bodyStart(), parts.size());
    if (part < parts.size() && parts[part].isText() && at.offset > 0 && at.offset < parts[part].text.size()) {
        Node tail = Node::Text(parts[part].text.mid(at.offset));
        parts[part].text.truncate(at.offset);
        parts.insert(parts.begin() + part + 1, std::move(tail));
        return part + 1;
    }
    return part;
}

void Document::InsertPageBreak() {
    ensureRoot();
    caret_ = std::min(caret_, root_->children.size());
    root_->children.insert(root_->children.begin() + caret_, Node::Word("page"));
    ++caret_;
}

void Document::InsertText(const QString& text) {
    ensureRoot();
    caret_ = std::min(caret_, root_->children.size());
    std::vector<Node> parts = TextParts(text, "par");
    root_->children.insert(root_->children.begin() + caret_, std::make_move_iterator(parts.begin()),
                           std::make_move_iterator(parts.end()));
    caret_ += parts.size();
}

} // namespace wp
