#pragma once
// The parsed form of an RTF document: a tree of groups, control words, control symbols, text and
// binary data. Every token is kept, interpreted or not, so that writing the tree back gives the same
// document; text is held decoded (Unicode), whatever code page or escapes the source used.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace wp {

// The shared copy of a control word's name: a document repeats a few dozen words thousands of times, and
// sharing their bytes spares an allocation for each.
QByteArray InternWord(QByteArrayView word);

struct Node {
    enum class Kind : uint8_t { Group, Word, Symbol, Text, Binary };

    Kind kind = Kind::Text;
    bool hasParam = false;
    int32_t param = 0;
    QByteArray name; // control word or symbol character; the bytes of binary data
    QString text;
    std::vector<Node> children;

    static Node Group() { return Node{Kind::Group, false, 0, {}, {}, {}}; }
    static Node Word(QByteArrayView word) { return Node{Kind::Word, false, 0, InternWord(word), {}, {}}; }
    static Node Word(QByteArrayView word, int32_t value) {
        return Node{Kind::Word, true, value, InternWord(word), {}, {}};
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

// Removes the control characters other than the tab: they carry nothing in RTF text.
void DropControls(QString& text);

// Text as parts of a document (control characters dropped): each line break (CR LF, LF or CR) becomes the
// control word `breakWord`.
std::vector<Node> TextParts(QString text, QByteArrayView breakWord);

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
bool IsHeaderGroup(const Node& group);

// Whether a group holds no text for the reader: tables, information, field codes, pictures, headers
// and footers.
bool HiddenFromReader(const Node& group);
// The text a control word stands for ("\n" for \par, "\t" for \tab, a dash for \emdash); "" for most.
QString WordText(const Node& word);

} // namespace wp
