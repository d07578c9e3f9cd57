#pragma once
// The parsed form of an RTF document: groups, control words, control symbols, text and binary data.
// Every token is kept, interpreted or not, so that writing the document back gives the same source;
// text is held decoded (Unicode), whatever code page or escapes the source used.
//
// A document keeps its tokens in one array (Tokens) with the names and text in two shared buffers, so
// that copying, merging, writing and joining letters touch a few blocks of memory rather than a heap
// object per token. The tree of Nodes is the same document as separate objects, made for showing it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace wp {

struct Node {
    enum class Kind : uint8_t { Group, Word, Symbol, Text, Binary };

    Kind kind = Kind::Text;
    bool hasParam = false;
    int32_t param = 0;
    QByteArray name; // control word or symbol character; the bytes of binary data
    QString text;
    std::vector<Node> children;

    static Node Group() { return Node{Kind::Group, false, 0, {}, {}, {}}; }
    static Node Word(QByteArrayView word) { return Node{Kind::Word, false, 0, word.toByteArray(), {}, {}}; }
    static Node Word(QByteArrayView word, int32_t value) {
        return Node{Kind::Word, true, value, word.toByteArray(), {}, {}};
    }
    static Node Symbol(char c) { return Node{Kind::Symbol, false, 0, QByteArray(1, c), {}, {}}; }
    static Node Text(const QString& text) { return Node{Kind::Text, false, 0, {}, text, {}}; }

    bool isGroup() const { return kind == Kind::Group; }
    bool isText() const { return kind == Kind::Text; }
    bool isWord(const char* word) const { return kind == Kind::Word && name == word; }

    // The control word that names a group ({\fonttbl ...}, {\*\fldinst ...}); "" for none.
    QByteArrayView destination() const;
    // Whether the group begins with \* (a destination readers may skip when they do not know it).
    bool ignorable() const;
};

// One token of a document. A group links its parts (first, last, and each part's next); a word's,
// symbol's or binary token's bytes and a text's characters are a range of the document's buffers.
struct Token {
    static constexpr uint32_t Nil = UINT32_MAX;
    Node::Kind kind = Node::Kind::Text;
    bool hasParam = false;
    int32_t param = 0;
    uint32_t first = Nil, last = Nil, next = Nil;
    uint32_t at = 0, size = 0;
};

// The tokens of a document and the buffers they point into. Token 0 is the root group, whose parts
// the document keeps in order apart (see Document); tokens no longer linked stay until the document
// is replaced.
struct Tokens {
    static constexpr uint32_t Nil = Token::Nil;
    std::vector<Token> list;
    std::string bytes;    // names of words and symbols, binary data
    std::u16string chars; // text

    const Token& operator[](uint32_t i) const { return list[i]; }
    Token& operator[](uint32_t i) { return list[i]; }
    QByteArrayView name(uint32_t i) const {
        return QByteArrayView(bytes.data() + list[i].at, static_cast<qsizetype>(list[i].size));
    }
    QStringView text(uint32_t i) const {
        return QStringView(chars.data() + list[i].at, static_cast<qsizetype>(list[i].size));
    }
    bool isGroup(uint32_t i) const { return list[i].kind == Node::Kind::Group; }
    bool isText(uint32_t i) const { return list[i].kind == Node::Kind::Text; }
    bool isWord(uint32_t i, QByteArrayView word) const {
        return list[i].kind == Node::Kind::Word && name(i) == word;
    }
    // As for Node.
    QByteArrayView destination(uint32_t group) const;
    bool ignorable(uint32_t group) const;

    uint32_t group() { return add({Node::Kind::Group, false, 0, Nil, Nil, Nil, 0, 0}); }
    uint32_t word(QByteArrayView word) { return named(Node::Kind::Word, word, false, 0); }
    uint32_t word(QByteArrayView word, int32_t value) { return named(Node::Kind::Word, word, true, value); }
    uint32_t symbol(char c) { return named(Node::Kind::Symbol, QByteArrayView(&c, 1), false, 0); }
    uint32_t binary(QByteArrayView data) {
        return named(Node::Kind::Binary, data, true, static_cast<int32_t>(data.size()));
    }
    uint32_t text(QStringView text) {
        const auto at = static_cast<uint32_t>(chars.size());
        chars.append(reinterpret_cast<const char16_t*>(text.data()), static_cast<size_t>(text.size()));
        return add({Node::Kind::Text, false, 0, Nil, Nil, Nil, at, static_cast<uint32_t>(text.size())});
    }
    // Links a part as the last of a group.
    void append(uint32_t group, uint32_t part) {
        Token& g = list[group];
        list[part].next = Nil;
        if (g.last == Nil)
            g.first = part;
        else
            list[g.last].next = part;
        g.last = part;
    }
    // Links a part after another of the same group (as the first when `after` is Nil).
    void insertAfter(uint32_t group, uint32_t after, uint32_t part) {
        Token& g = list[group];
        uint32_t& link = after == Nil ? g.first : list[after].next;
        list[part].next = link;
        link = part;
        if (g.last == after)
            g.last = part;
    }
    // A copy of a part of another document (with all it holds), not yet linked.
    uint32_t copy(const Tokens& from, uint32_t part);

private:
    uint32_t add(const Token& t) {
        list.push_back(t);
        return static_cast<uint32_t>(list.size() - 1);
    }
    uint32_t named(Node::Kind kind, QByteArrayView name, bool hasParam, int32_t param) {
        const auto at = static_cast<uint32_t>(bytes.size());
        bytes.append(name.data(), static_cast<size_t>(name.size()));
        return add({kind, hasParam, param, Nil, Nil, Nil, at, static_cast<uint32_t>(name.size())});
    }
};

// Removes the control characters other than the tab: they carry nothing in RTF text.
void DropControls(QString& text);

// Text as parts of a document (control characters dropped), not yet linked: each line break (CR LF, LF
// or CR) becomes the control word `breakWord`.
std::vector<uint32_t> TextParts(Tokens& tokens, QString text, QByteArrayView breakWord);

// A fixed list of control words. Looked up for every token of a document, where comparing a few short
// names costs less than hashing one.
class WordList {
public:
    WordList(std::initializer_list<QByteArrayView> words) : words_(words) {}
    bool contains(QByteArrayView word) const {
        for (QByteArrayView w : words_)
            if (word == w)
                return true;
        return false;
    }

private:
    std::vector<QByteArrayView> words_;
};

// Whether a group belongs to the document's header: its tables and information.
bool IsHeaderGroup(const Tokens& tokens, uint32_t group);

// Whether a group holds no text for the reader: tables, information, field codes, pictures, headers
// and footers.
bool HiddenFromReader(const Node& group);
bool HiddenFromReader(const Tokens& tokens, uint32_t group);
// The text a control word stands for ("\n" for \par, "\t" for \tab, a dash for \emdash); "" for most.
QString WordText(const Node& word);
char16_t WordChar(QByteArrayView word); // the same as one character; 0 for none

} // namespace wp
