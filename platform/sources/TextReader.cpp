// Delimited text: comma between values, double quotes around values that hold commas, quotes or line
// breaks (a quote inside written twice), the first line for the field names. UTF-8 when the whole file
// is valid UTF-8, else the Western Windows code page.
#include "platform/runtime/Runtime.h"
#include "platform/sources/Readers.h"
#include <charconv>
#include <cmath>
#include <cstdint>

namespace sources::detail {

namespace {

// How many data rows decide a field's type, as the old text driver scanned.
constexpr size_t TypeScanRows = 25;
// The most fields a table of the database engine can have.
constexpr size_t MaxFields = 255;

using Record = std::vector<QString>;

// Splits the text into records of raw values; an empty value (quoted or not) stays an empty text.
class Splitter {
public:
    Splitter(const QString& text, const QString& path) : text_(text), path_(path) {}

    std::vector<Record> records() {
        std::vector<Record> out;
        while (i_ < text_.size())
            out.push_back(record());
        return out;
    }

private:
    Record record() {
        Record values;
        for (;;) {
            values.push_back(value());
            if (i_ >= text_.size())
                break;
            const QChar c = text_[i_++];
            if (c == u',')
                continue;
            if (c == u'\r' && i_ < text_.size() && text_[i_] == u'\n')
                ++i_;
            break; // a line break ends the record
        }
        return values;
    }

    QString value() {
        const qsizetype start = i_;
        while (i_ < text_.size() && text_[i_] == u' ')
            ++i_;
        if (i_ < text_.size() && text_[i_] == u'"') {
            ++i_;
            const QString quoted = readQuoted();
            // Whatever follows the closing quote up to the separator belongs to the value too.
            const qsizetype after = i_;
            return quoted + text_.mid(after, endOfValue() - after);
        }
        i_ = start;
        const qsizetype end = endOfValue();
        return QStringView(text_).mid(start, end - start).trimmed().toString();
    }

    // Moves to the separator or line break that ends the value; returns its position.
    qsizetype endOfValue() {
        while (i_ < text_.size() && text_[i_] != u',' && text_[i_] != u'\r' && text_[i_] != u'\n')
            ++i_;
        return i_;
    }

    QString readQuoted() {
        QString v;
        for (qsizetype from = i_; i_ < text_.size(); from = i_) {
            const qsizetype quote = text_.indexOf(u'"', i_);
            if (quote < 0)
                break;
            v += QStringView(text_).mid(from, quote - from);
            i_ = quote + 1;
            if (i_ < text_.size() && text_[i_] == u'"') {
                v += u'"';
                ++i_;
                continue;
            }
            return v;
        }
        RaiseWrongFormat(path_, QStringLiteral("has a quoted value that is never closed"));
    }

    const QString& text_;
    const QString& path_;
    qsizetype i_ = 0;
};

bool IsBlank(const Record& r) {
    return std::all_of(r.begin(), r.end(), [](const QString& v) { return v.isEmpty(); });
}

bool AllDigits(QStringView v) {
    return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Digits of a quantity: no leading zero but in "0" itself. A number with a leading zero ("007") is a
// code, not a quantity, and stays text so that nothing of it is lost.
bool QuantityDigits(QStringView v) {
    return AllDigits(v) && (v.size() == 1 || v[0] != u'0');
}

QStringView Unsigned(QStringView v) {
    return !v.isEmpty() && (v[0] == u'-' || v[0] == u'+') ? v.mid(1) : v;
}

bool LooksWhole(QStringView v) {
    return QuantityDigits(Unsigned(v));
}

// [sign] digits [. digits] [e [sign] digits], or [sign] . digits
bool LooksDecimal(QStringView v) {
    QStringView m = Unsigned(v);
    if (const qsizetype e = m.indexOf(u'e', 0, Qt::CaseInsensitive); e >= 0) {
        const QStringView exponent = Unsigned(m.mid(e + 1));
        if (!AllDigits(exponent) || exponent.size() > 3)
            return false;
        m = m.left(e);
    }
    const qsizetype dot = m.indexOf(u'.');
    const QStringView whole = dot < 0 ? m : m.left(dot);
    const QStringView fraction = dot < 0 ? QStringView() : m.mid(dot + 1);
    if (dot >= 0 && !AllDigits(fraction))
        return false;
    return whole.isEmpty() ? dot >= 0 : QuantityDigits(whole);
}

// The number a text that looks decimal writes; nullopt when it does not fit a double.
std::optional<double> DecimalOf(QStringView v) {
    char buffer[64];
    if (v.size() >= qsizetype(sizeof buffer))
        return std::nullopt;
    qsizetype n = 0;
    for (QChar c : v)
        if (c != u'+')
            buffer[n++] = char(c.unicode());
    double d = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + n, d);
    if (error != std::errc() || end != buffer + n || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QDate DateOf(const QString& v) {
    const QDate d = vb::ParseShortDate(v);
    return d.isValid() ? d : QDate::fromString(v, Qt::ISODate);
}

// The value of a text in a field of the type, or Null when it does not convert.
std::optional<Value> Converted(const QString& v, FieldType type) {
    if (v.isEmpty())
        return Value();
    switch (type) {
    case FieldType::Long: {
        const std::optional<double> d = LooksWhole(v) ? DecimalOf(v) : std::nullopt;
        return d && *d >= INT32_MIN && *d <= INT32_MAX ? std::optional<Value>(Value(int(*d))) : std::nullopt;
    }
    case FieldType::Double: {
        const std::optional<double> d = LooksDecimal(v) ? DecimalOf(v) : std::nullopt;
        return d ? std::optional<Value>(Value(*d)) : std::nullopt;
    }
    case FieldType::Date: {
        const QDate d = DateOf(v);
        return d.isValid() ? std::optional<Value>(Value(d)) : std::nullopt;
    }
    default:
        return Value(v);
    }
}

bool AnyValue(const std::vector<Record>& records, size_t column, size_t rows) {
    for (size_t r = 0; r < std::min(rows, records.size()); ++r)
        if (column < records[r].size() && !records[r][column].isEmpty())
            return true;
    return false;
}

bool AllFit(const std::vector<Record>& records, size_t column, FieldType type) {
    for (const Record& r : records)
        if (column < r.size() && !Converted(r[column], type))
            return false;
    return true;
}

// The type the leading rows suggest; a later value that does not fit widens the type (whole numbers
// to decimals, anything to text), so that no value is lost. A field empty in the leading rows is text.
FieldType ColumnType(const std::vector<Record>& records, size_t column) {
    if (!AnyValue(records, column, TypeScanRows))
        return FieldType::Text;
    for (FieldType type : {FieldType::Long, FieldType::Double, FieldType::Date})
        if (AllFit(records, column, type))
            return type;
    return FieldType::Text;
}

TableData Build(const Record& header, const std::vector<Record>& records) {
    size_t width = header.size();
    for (const Record& r : records)
        width = std::max(width, r.size());
    if (width == 1 && header.size() <= 1 && header[0].isEmpty() && records.empty())
        width = 0;
    TableData t;
    for (size_t c = 0; c < width; ++c) {
        const QString name = c < header.size() ? header[c] : QString();
        const FieldType type = ColumnType(records, c);
        t.fields.push_back({name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name, int(c), type,
                            type == FieldType::Text ? 255 : 0});
    }
    t.rows.reserve(records.size());
    for (const Record& r : records) {
        Row row(width);
        for (size_t c = 0; c < r.size(); ++c)
            row[c] = *Converted(r[c], t.fields[c].type);
        t.rows.push_back(std::move(row));
    }
    return t;
}

} // namespace

TableData ReadText(const QString& path, const QByteArray& bytes) {
    if (bytes.contains('\0'))
        RaiseWrongFormat(path, QStringLiteral("holds binary data, not delimited text"));
    const QString text = DecodeText(bytes);
    std::vector<Record> records = Splitter(text, path).records();
    if (records.empty())
        return {};
    const Record header = records.front();
    records.erase(records.begin());
    std::erase_if(records, IsBlank);
    const auto widest = std::max_element(
        records.begin(), records.end(), [](const Record& a, const Record& b) { return a.size() < b.size(); });
    if (header.size() > MaxFields || (widest != records.end() && widest->size() > MaxFields))
        RaiseWrongFormat(path, QStringLiteral("has more than %1 fields").arg(MaxFields));
    return Build(header, records);
}

} // namespace sources::detail
