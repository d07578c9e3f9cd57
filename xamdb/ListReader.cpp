#include "xamdb/ListReader.h"
#include "xamdb/TLException.h"
#include <QStringDecoder>
#include <array>
#include <optional>
#include <string_view>

namespace xamdb {

namespace {

// cp1252's characters for the bytes 0x80 to 0x9F; the five bytes it leaves undefined keep their value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromCp1252(std::string_view bytes) {
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

std::optional<QString> FromUtf8(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// UTF-8 where valid, else cp1252: decided per column, so one column written in the old code page
// does not change how the others read.
QString Decode(const std::string& bytes) {
    if (auto text = FromUtf8(bytes))
        return *text;
    QString text;
    size_t start = 0;
    for (;;) {
        const size_t tab = bytes.find('\t', start);
        const std::string_view piece(bytes.data() + start,
                                     (tab == std::string::npos ? bytes.size() : tab) - start);
        const auto utf8 = FromUtf8(piece);
        text += utf8 ? *utf8 : FromCp1252(piece);
        if (tab == std::string::npos)
            return text;
        text += QLatin1Char('\t');
        start = tab + 1;
    }
}

void StripAll(QString& text, QChar c) {
    // Same result as removing the first occurrence again and again, in one pass.
    text.remove(c);
}

// Where to cut `text` to at most `limit` characters (0: no limit) without splitting a surrogate pair.
qsizetype CutAt(QStringView text, qsizetype limit) {
    if (limit <= 0 || text.size() <= limit)
        return text.size();
    return text[limit - 1].isHighSurrogate() ? limit - 1 : limit;
}

QString ColumnValue(QStringView raw, const Column& column, const Layout& layout, qint64 number) {
    if (column.cleaning == Cleaning::Counter)
        return QString::number(number);
    QString value = raw.left(CutAt(raw, layout.rawLimit)).toString();
    if (column.cleaning != Cleaning::AsRead)
        StripQuotes(value);
    if (column.cleaning == Cleaning::QuotesCommas)
        StripCommas(value);
    value.truncate(CutAt(value, column.limit));
    return value;
}

// Cuts the line at its tabs and fills `record` from the layout's columns; the record goes to the sink
// at the tab that ends the last mapped column, and a line that ends before it adds nothing. The last
// character of a line without a line feed is not examined.
void ScanLine(const Line& line, const Layout& layout, qint64 number, Record record, const Sink& sink) {
    QStringView body(line.text);
    if (!line.ended)
        body.chop(1);
    int n = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != QLatin1Char('\t'))
            continue;
        if (n < int(layout.columns.size()) && !layout.columns[size_t(n)].field.isEmpty()) {
            const Column& column = layout.columns[size_t(n)];
            QString value = ColumnValue(body.mid(start, i - start), column, layout, number);
            if (!value.isEmpty())
                record.emplace_back(column.field, std::move(value));
        }
        if (n == layout.last) {
            sink(record);
            return;
        }
        ++n;
        start = i + 1;
    }
}

bool IsHeader(const Line& line) {
    return line.text.startsWith(QLatin1Char('!'));
}

} // namespace

bool LineSource::Next(Line& line) {
    raw_.clear();
    std::getline(in_, raw_);
    if (in_.bad())
        throw CTLException(failure_);
    if (in_.fail())
        return false; // nothing left
    if (raw_.find('\0') != std::string::npos)
        throw CTLException(failure_);
    line.ended = !in_.eof();
    if (line.ended && !raw_.empty() && raw_.back() == '\r')
        raw_.pop_back();
    line.text = Decode(raw_);
    return true;
}

void StripQuotes(QString& text) {
    StripAll(text, QLatin1Char('"'));
}
void StripCommas(QString& text) {
    StripAll(text, QLatin1Char(','));
}

QStringView Keyword(const QString& text) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return QStringView(text).left(tab < 0 ? text.size() : tab);
}

void ReadPlainList(LineSource& lines, const Layout& layout, const Sink& sink) {
    Line line;
    while (lines.Next(line)) {
        // Only one header line is passed over: the line after it is data whatever it begins with.
        if (IsHeader(line) && !lines.Next(line))
            return;
        ScanLine(line, layout, 0, {}, sink);
    }
}

void ReadTransactions(LineSource& lines, const Sink& sink) {
    qint64 number = 0;
    Line line;
    // A last line without a line feed is not processed.
    while (lines.Next(line) && line.ended) {
        const QStringView keyword = Keyword(line.text);
        if (keyword == u"TRNS")
            ScanLine(line, layouts::TransactionRow(), ++number, {}, sink);
        else if (keyword == u"SPL")
            ScanLine(line, layouts::SplitRow(), number, {}, sink);
        else if (keyword == u"ENDTRNS")
            sink({{QStringLiteral("TrnsID"), QString::number(number)},
                  {QStringLiteral("TrnsType"), QStringLiteral("ENDTRNS")}});
    }
}

void ReadGroupItems(LineSource& lines, const Sink& sink) {
    qint64 headers = 0;
    Line line;
    while (lines.Next(line)) {
        // The line after the third header line is taken as a candidate entry whatever it begins with.
        if (IsHeader(line) && ++headers == 3) {
            if (!lines.Next(line))
                return;
            headers = 4;
        }
        if (!line.ended)
            return;
        if (headers <= 3)
            continue;
        const QStringView keyword = Keyword(line.text);
        if (keyword == u"INVITEM")
            ScanLine(line, layouts::GroupEntry(), 0, {{QStringLiteral("Identifier"), QStringLiteral("GRP")}},
                     sink);
        else if (keyword == u"ENDGRP")
            sink({{QStringLiteral("Identifier"), QStringLiteral("ENDGRP")}});
    }
}

} // namespace xamdb
