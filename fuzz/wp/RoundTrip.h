#pragma once
// What the document reader must do with any input: read it or refuse it, and once read, survive
// writing, reading again, merging and joining with the same text for the reader.
#include "platform/wp/Document.h"
#include <QStringList>

namespace fuzzwp {

inline bool SurvivesWriting(const wp::Document& document) {
    if (document.IsEmpty())
        return true;
    const std::optional<wp::Document> again = wp::Document::FromRtf(document.ToRtf());
    return again && again->PlainText() == document.PlainText();
}

// False when the input reads but is then changed by writing it back.
inline bool CheckOne(QByteArrayView input) {
    std::optional<wp::Document> document = wp::Document::FromContent(input);
    if (!document)
        return true;
    if (!SurvivesWriting(*document))
        return false;
    static const QStringList names{"Full Name", "Amount Due", "DebtDate", "Your Name", "Title"};
    static const QStringList values{"O'Neil {Ltd} \\ Co", "A|B", QString::fromUtf8("€ ü"), "one\r\ntwo", ""};
    document->MergeFields(names, values);
    if (!SurvivesWriting(*document))
        return false;
    wp::Document joined = *document;
    joined.MoveCaretToEnd();
    joined.InsertPageBreak();
    joined.InsertDocument(*document, joined.CaretPos());
    return SurvivesWriting(joined);
}

} // namespace fuzzwp
