#pragma once
// A word-processing document as the letters use it: read from RTF (or plain text), merged, joined with
// others and written back as RTF. Groups and control words that the program does not interpret
// (pictures, headers and footers, lists) are kept as they were, so a letter keeps its letterhead.
//
// The caret is a place between the top-level parts of the document's body; text typed, page breaks
// and inserted documents go there.
#include "platform/wp/Node.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace wp {

class Document {
public:
    Document() = default; // empty

    // RTF source; nothing when it is no RTF or is refused (see ParseRtf).
    static std::optional<Document> FromRtf(QByteArrayView source);
    // Text, one paragraph a line; UTF-8 when it reads as such, else Windows-1252.
    static Document FromPlainText(QByteArrayView text);
    // A file's content as the program reads templates: RTF when it begins "{\rtf" (whatever the file is
    // called), an empty document for no content, nothing for binary content (never read as raw bytes) or
    // refused RTF, plain text otherwise.
    static std::optional<Document> FromContent(QByteArrayView content);
    // Whether the content is a binary file (a word processor's own format, say) rather than text.
    static bool IsBinary(QByteArrayView content);

    bool IsEmpty() const { return tokens_.list.empty(); }
    // The RTF source; "" for an empty document.
    QByteArray ToRtf() const;
    // The text a reader sees: paragraphs and line breaks end in "\n", a page break is "\f", tabs and
    // table cells are "\t"; field results count, field codes and tables of the header do not.
    QString PlainText() const;
    // The document as a tree (made on first call after each change); nothing for an empty document.
    const Node* Root() const;

    // Puts each value in place of the merge fields of the same name (without regard to case): fields
    // {\field{\*\fldinst MERGEFIELD "Name"}{\fldrslt ...}} take the format of their result, and
    // «Name» in the text (a field a word processor flattened) takes the format around it. Line breaks
    // in a value become line breaks of the document. Fields with no value stay as they are. False when
    // the two lists differ in length.
    bool MergeFields(const QStringList& names, const QStringList& values);

    // The caret: the index of the top-level part it stands before, and a character offset into that
    // part when it is text.
    struct Caret {
        long part = 0;
        long offset = 0;
    };
    Caret CaretPos() const { return {static_cast<long>(caret_), 0}; }
    void MoveCaretToEnd();

    // Inserts at the caret and leaves the caret after what was inserted.
    void InsertPageBreak();
    void InsertText(const QString& text); // "\n" starts a new paragraph
    // Inserts the body of another document at the given place (clamped into the body), its fonts,
    // colours and styles mapped onto this document's tables (entries this one lacks are added). False,
    // with nothing inserted, when the result would nest deeper than a document may or outgrow the
    // 32-bit numbering of its tokens and text.
    bool InsertDocument(Document other, Caret at);
    // The same, taking in the other document: once inserted, it is left empty with its storage kept
    // for the next content it is given (a merge fills one letter after another); refused, unchanged.
    bool InsertDocumentFrom(Document& other, Caret at);
    // Empties the document, keeping its storage.
    void Clear();

    // The tokens (the root group's parts are Parts()); for reading and writing RTF.
    explicit Document(Tokens tokens, std::vector<uint32_t> parts);
    const Tokens& tokens() const { return tokens_; }
    const std::vector<uint32_t>& Parts() const { return parts_; }

    struct Maps;      // font, colour and style numbers of an inserted document, onto this one's
    struct KnownMaps; // the last maps, with the tables they were worked out from

private:
    Maps mapsFor(Document& other);
    // The index of the first top-level part that belongs to the body (after the header and tables).
    size_t bodyStart() const;
    void ensureRoot();
    size_t placeOf(Caret at);
    void changing() { tree_.reset(); }

    Tokens tokens_;
    std::vector<uint32_t> parts_; // the root group's parts, in order
    size_t caret_ = 0;
    mutable std::shared_ptr<const Node> tree_;   // Root(), until the document changes
    std::shared_ptr<const KnownMaps> knownMaps_; // of the last insert, when it added no table entries
};

} // namespace wp
