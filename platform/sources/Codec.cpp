/*
 * Turns a file's bytes into text, as UTF-8 when they are valid UTF-8 and otherwise through a code
 * page.
 */
#include "platform/sources/Readers.h"
#include <QStringDecoder>

namespace sources::detail {

QString DecodeText(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error, so "caf" followed by byte E9 falls
    // through to windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return DecodeCodePage(bytes, "windows-1252");
}

QString DecodeCodePage(const QByteArray& bytes, const char* codePage) {
    QStringDecoder decoder(codePage);
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    return decoder(bytes);
}

} // namespace sources::detail
