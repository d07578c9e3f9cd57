/*
 * Turns bytes of a numbered code page into Unicode and still gives a string when the number or the
 * bytes make no sense. The number picks a converter by name; the built-in Windows-1252 decoder
 * does the work for 1252, zero and negative numbers, and steps in when the converter is missing or
 * fails.
 */
#include "platform/wp/CodePage.h"
#include <QStringDecoder>

namespace wp {
namespace {

// 0x80 to 0x9F of Windows-1252; the rest of the page is Latin-1. Unassigned bytes map to themselves.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString Decode1252(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        out += (c >= 0x80 && c < 0xA0) ? QChar(Cp1252High[c - 0x80]) : QChar(c);
    }
    return out;
}

QByteArray ConverterName(int codePage) {
    switch (codePage) {
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "EUC-KR";
    case 950:
        return "Big5";
    default:
        // 1250 gives "windows-1250" and 437 gives "IBM437"; a made-up number gets a name too,
        // which is left for isValid() to turn down.
        return (codePage >= 1250 && codePage <= 1258) || codePage == 874
                   ? "windows-" + QByteArray::number(codePage)
                   : "IBM" + QByteArray::number(codePage);
    }
}

} // namespace

QString DecodeCodePage(QByteArrayView bytes, int codePage) {
    if (codePage == 1252 || codePage <= 0)
        return Decode1252(bytes);
    QStringDecoder decoder(ConverterName(codePage).constData());
    if (!decoder.isValid())
        return Decode1252(bytes);
    QString out = decoder.decode(bytes);
    // One bad sequence discards the whole conversion, so a text is not left half converted.
    return decoder.hasError() ? Decode1252(bytes) : out;
}

} // namespace wp
