/*
 * Builds documents from RTF or plain text, inserts at a caret, and gives the content back as RTF,
 * plain text or a tree. The content is a list of tokens plus parts_, the indices of the top-level
 * tokens in reading order; a new token shows up only once its index is put into parts_ or it is
 * linked into a group. The inserting methods first drop the cached tree and make sure the root's
 * words exist. bodyStart() tells the leading tables from the text, and the first caret and the
 * places for inserted documents rest on it.
 */
#include "platform/wp/Document.h"
#include "platform/wp/CodePage.h"
#include "platform/wp/Rtf.h"
#include <QStringDecoder>
#include <algorithm>
#include <cassert>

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

bool IsHeaderGroup(const Tokens& t, uint32_t group) {
    // Page headers and footers are not listed, unlike in HiddenGroups(): such a group starts the
    // body and so travels with it when the document is inserted elsewhere.
    static const WordList tables{"fonttbl",           "colortbl",  "stylesheet",   "info",      "listtable",
                                 "listoverridetable", "revtbl",    "rsidtbl",      "generator", "xmlnstbl",
                                 "themedata",         "datastore", "latentstyles", "filetbl"};
    return t.ignorable(group) || tables.contains(t.destination(group));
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

// Makes the tokens but links them nowhere; the caller places them in the order returned. "a\n\nb"
// gives text, break, break, text: an empty line adds no text token, only its break.
std::vector<uint32_t> TextParts(Tokens& tokens, QString text, QByteArrayView breakWord) {
    if (std::none_of(text.cbegin(), text.cend(), IsControl)) // one line, as most values are
        return text.isEmpty() ? std::vector<uint32_t>{} : std::vector<uint32_t>{tokens.text(text)};
    // The pair goes first; otherwise "\r\n" would turn into two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    std::vector<uint32_t> parts;
    QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            parts.push_back(tokens.word(breakWord));
        // Only after the split, since "\n" is itself a control character and would be dropped with
        // the rest.
        DropControls(lines[i]);
        if (!lines[i].isEmpty())
            parts.push_back(tokens.text(lines[i]));
    }
    return parts;
}

char16_t WordChar(QByteArrayView word) {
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
    for (const Entry& e : texts)
        if (word == e.word)
            return e.text;
    // Zero stands for "no text", which callers test for, so no entry may map to it.
    return 0;
}

QString WordText(const Node& n) {
    const char16_t c = n.kind == Node::Kind::Word ? WordChar(n.name) : 0;
    return c ? QString(QChar(c)) : QString();
}

bool HiddenFromReader(const Node& group) {
    return group.ignorable() || HiddenGroups().contains(group.destination());
}

bool HiddenFromReader(const Tokens& t, uint32_t group) {
    return t.ignorable(group) || HiddenGroups().contains(t.destination(group));
}

namespace {

void AppendText(const Tokens& t, uint32_t n, QString& out) {
    switch (t[n].kind) {
    case Node::Kind::Group:
        // A hidden group takes everything nested in it along. "fldinst" is hidden but "fldrslt" is
        // not, which is how a field shows its result and not its code.
        if (HiddenFromReader(t, n))
            return;
        for (uint32_t c = t[n].first; c != Tokens::Nil; c = t[c].next)
            AppendText(t, c, out);
        return;
    case Node::Kind::Text:
        out += t.text(n);
        return;
    case Node::Kind::Word:
        if (const char16_t c = WordChar(t.name(n)))
            out += QChar(c);
        return;
    case Node::Kind::Symbol:
        if (t.name(n) == "~")
            out += QChar(0x00A0);
        else if (t.name(n) == "_")
            out += QChar(0x2011);
        return;
    case Node::Kind::Binary:
        return;
    }
}

// The document as separate nodes.
Node ToNode(const Tokens& t, uint32_t n) {
    const Token& k = t[n];
    switch (k.kind) {
    case Node::Kind::Group: {
        Node group = Node::Group();
        for (uint32_t c = k.first; c != Tokens::Nil; c = t[c].next)
            group.children.push_back(ToNode(t, c));
        return group;
    }
    case Node::Kind::Text:
        return Node::Text(t.text(n).toString());
    default:
        return Node{k.kind, k.hasParam, k.param, t.name(n).toByteArray(), {}, {}};
    }
}

QString DecodeText(QByteArrayView text) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString out = utf8.decode(text);
    // A single invalid sequence sends the whole text to Windows-1252: a lone byte 0xE9 followed by
    // a space is no UTF-8 and reads as "é ".
    return utf8.hasError() ? DecodeCodePage(text, 1252) : out;
}

// The parts of a new document: version, character set and default font.
void EmptyRoot(Tokens& t, std::vector<uint32_t>& parts) {
    // The root group's token comes first in the list; its children are held in `parts` and not
    // linked to it.
    t.group();
    parts = {t.word("rtf", 1), t.word("ansi"), t.word("deff", 0)};
}

} // namespace

Document::Document(Tokens tokens, std::vector<uint32_t> parts)
    : tokens_(std::move(tokens)), parts_(std::move(parts)) {
    assert(!tokens_.list.empty());
    // Needs both members filled, as bodyStart() walks parts_ and looks each one up in tokens_.
    caret_ = bodyStart();
}

std::optional<Document> Document::FromRtf(QByteArrayView source) {
    Tokens tokens;
    std::vector<uint32_t> parts;
    if (!ParseRtf(source, tokens, parts))
        return std::nullopt;
    return Document(std::move(tokens), std::move(parts));
}

Document Document::FromPlainText(QByteArrayView text) {
    QString s = DecodeText(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    // Every paragraph gets a closing \par below, so "a\nb\n" must lose its last "\n" or it would
    // end in an extra empty paragraph. Only one is taken: further blank lines at the end are kept.
    if (s.endsWith('\n'))
        s.chop(1);
    Tokens t;
    std::vector<uint32_t> parts;
    EmptyRoot(t, parts);
    const uint32_t font = t.group();
    for (const uint32_t part : {t.word("f", 0), t.word("fmodern"), t.text(u"Courier New;")})
        t.append(font, part);
    const uint32_t table = t.group();
    t.append(table, t.word("fonttbl"));
    t.append(table, font);
    parts.push_back(table);
    for (const char* w : {"pard", "plain"})
        parts.push_back(t.word(w));
    parts.push_back(t.word("f", 0));
    // RTF counts font sizes in half points, so this is 10 point.
    parts.push_back(t.word("fs", 20));
    for (const uint32_t part : TextParts(t, s, "par"))
        parts.push_back(part);
    parts.push_back(t.word("par"));
    return Document(std::move(t), std::move(parts));
}

bool Document::IsBinary(QByteArrayView content) {
    static const char ole[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (content.startsWith(QByteArrayView(ole, 8)) || content.startsWith("PK\x03\x04"))
        return true;
    // Only the first 8192 bytes are searched for a zero byte; the minimum is needed because
    // first() must not be asked for more than there is.
    return content.first(std::min<qsizetype>(content.size(), 8192)).contains('\0');
}

std::optional<Document> Document::FromContent(QByteArrayView content) {
    if (content.trimmed().isEmpty())
        return Document();
    // Comes before the binary test because RTF may carry raw \bin data, whose zero bytes would get
    // the file refused.
    if (LooksLikeRtf(content))
        return FromRtf(content);
    if (IsBinary(content))
        return std::nullopt;
    return FromPlainText(content);
}

QByteArray Document::ToRtf() const {
    return IsEmpty() ? QByteArray() : WriteRtf(tokens_, parts_);
}

QString Document::PlainText() const {
    QString out;
    for (const uint32_t part : parts_)
        AppendText(tokens_, part, out);
    return out;
}

const Node* Document::Root() const {
    if (IsEmpty())
        return nullptr;
    // Built on demand even though the method is const. The pointer returned is good only until the
    // next change, when changing() lets go of the tree.
    if (!tree_) {
        auto root = std::make_shared<Node>(Node::Group());
        root->children.reserve(parts_.size());
        for (const uint32_t part : parts_)
            root->children.push_back(ToNode(tokens_, part));
        tree_ = std::move(root);
    }
    return tree_.get();
}

// Skips header groups and words outside BodyWords(), and stops at the first other part, be it
// text, a symbol or an ordinary group. FromPlainText() starts with \rtf, \ansi, \deff and the font
// table, so its body begins at 4, the \pard. Without a body the result is parts_.size().
size_t Document::bodyStart() const {
    size_t i = 0;
    for (; i < parts_.size(); ++i) {
        const uint32_t n = parts_[i];
        if (tokens_[n].kind == Node::Kind::Word ? BodyWords().contains(tokens_.name(n))
                                                : !(tokens_.isGroup(n) && IsHeaderGroup(tokens_, n)))
            break;
    }
    return i;
}

void Document::ensureRoot() {
    if (!IsEmpty())
        return;
    EmptyRoot(tokens_, parts_);
    // Past \rtf, \ansi and \deff, so that what is inserted next follows them.
    caret_ = parts_.size();
}

void Document::Clear() {
    changing();
    knownMaps_.reset();
    tokens_.list.clear();
    tokens_.bytes.clear();
    tokens_.chars.clear();
    // Must go together with the token list, as the parts are indices into it.
    parts_.clear();
    caret_ = 0;
}

void Document::MoveCaretToEnd() {
    caret_ = parts_.size();
}

// Turns a caret into an index in parts_ to insert at. A negative part means the end, and a place
// among the leading tables moves to the start of the body. An offset inside a text splits it,
// which adds a part and shifts the later ones by one.
size_t Document::placeOf(Caret at) {
    const size_t part = std::clamp<size_t>(at.part < 0 ? parts_.size() : static_cast<size_t>(at.part),
                                           bodyStart(), parts_.size());
    if (part < parts_.size() && tokens_.isText(parts_[part]) && at.offset > 0 &&
        at.offset < tokens_[parts_[part]].size) {
        Token& head = tokens_[parts_[part]];
        const auto cut = static_cast<uint32_t>(at.offset);
        // Both halves share the stored characters: cutting "abcdef" at 2 leaves the head with size
        // 2 and gives the tail a start 2 further on and size 4.
        Token tail = head;
        tail.at += cut;
        tail.size -= cut;
        head.size = cut;
        // `head` refers into this list and may dangle once it grows, so its size is set before.
        tokens_.list.push_back(tail);
        parts_.insert(parts_.begin() + static_cast<std::ptrdiff_t>(part) + 1,
                      static_cast<uint32_t>(tokens_.list.size() - 1));
        return part + 1;
    }
    return part;
}

void Document::InsertPageBreak() {
    changing();
    ensureRoot();
    // Merging an empty value can remove a part without moving the caret, which may then lie past
    // the end.
    caret_ = std::min(caret_, parts_.size());
    parts_.insert(parts_.begin() + static_cast<std::ptrdiff_t>(caret_), tokens_.word("page"));
    ++caret_;
}

void Document::InsertText(const QString& text) {
    changing();
    // Happens even for an empty text, so the document stops being empty although no part of the
    // text is added.
    ensureRoot();
    caret_ = std::min(caret_, parts_.size());
    const std::vector<uint32_t> parts = TextParts(tokens_, text, "par");
    parts_.insert(parts_.begin() + static_cast<std::ptrdiff_t>(caret_), parts.begin(), parts.end());
    // Counts parts, not characters: "a\nb" moves the caret by 3.
    caret_ += parts.size();
}

} // namespace wp
