// Delimited text: comma between values, double quotes around values that hold commas, quotes or line
// breaks (a quote inside written twice), the first line for the field names. UTF-8 when the whole file
// is valid UTF-8, else the Western Windows code page.
#include "platform/runtime/Runtime.h"
#include "platform/sources/Readers.h"
#include <QHash>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <span>

namespace sources::detail {

namespace {

// How many data rows decide a field's type, as the old text driver scanned.
constexpr size_t TypeScanRows = 25;
// The most fields a table of the database engine can have.
constexpr size_t MaxFields = 255;

// The records of a file: every value a view of the decoded text, or of an unquoted value kept beside
// it; all values in one array, so that a large file costs no allocation per value.
class Records {
public:
    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    std::span<const QStringView> operator[](size_t r) const {
        const size_t end = r + 1 < starts_.size() ? starts_[r + 1] : values_.size();
        return {values_.data() + starts_[r], end - starts_[r]};
    }
    // Room for about as many values and records as the text has separators and line breaks, so that
    // a large file's arrays are not moved as they grow.
    void reserveFor(const QString& text) {
        size_t commas = 0, lines = 0;
        for (const QChar c : text) {
            commas += c == u',';
            lines += c == u'\n';
        }
        values_.reserve(commas + lines + 1);
        starts_.reserve(lines + 1);
    }
    void startRecord() { starts_.push_back(values_.size()); }
    void add(QStringView value) { values_.push_back(value); }
    QStringView keep(QString value) { return kept_.emplace_back(std::move(value)); }
    // Drops the last record (a blank one).
    void dropLast() {
        values_.resize(starts_.back());
        starts_.pop_back();
    }

private:
    std::vector<QStringView> values_;
    std::vector<size_t> starts_;
    std::deque<QString> kept_; // a deque: its elements stay where they are as it grows
};

bool IsBlank(std::span<const QStringView> r) {
    return std::all_of(r.begin(), r.end(), [](QStringView v) { return v.isEmpty(); });
}

// Splits the text into records of raw values; an empty value (quoted or not) stays an empty text.
// The first record is the header; blank records after it are left out.
class Splitter {
public:
    Splitter(const QString& text, const QString& path) : text_(text), path_(path) {}

    Records records() {
        Records out;
        out.reserveFor(text_);
        while (i_ < text_.size()) {
            out.startRecord();
            record(out);
            if (out.size() > 1 && IsBlank(out[out.size() - 1]))
                out.dropLast();
        }
        return out;
    }

private:
    void record(Records& out) {
        for (;;) {
            out.add(value(out));
            if (i_ >= text_.size())
                break;
            const QChar c = text_[i_++];
            if (c == u',')
                continue;
            if (c == u'\r' && i_ < text_.size() && text_[i_] == u'\n')
                ++i_;
            break; // a line break ends the record
        }
    }

    QStringView value(Records& out) {
        const qsizetype start = i_;
        while (i_ < text_.size() && text_[i_] == u' ')
            ++i_;
        if (i_ < text_.size() && text_[i_] == u'"') {
            ++i_;
            const QString quoted = readQuoted();
            // Whatever follows the closing quote up to the separator belongs to the value too.
            const qsizetype after = i_;
            QString value = quoted;
            value += QStringView(text_).mid(after, endOfValue() - after);
            return out.keep(std::move(value));
        }
        i_ = start;
        const qsizetype end = endOfValue();
        return QStringView(text_).mid(start, end - start).trimmed();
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

// Converts the texts of one file, remembering the dates it has read: a column of dates repeats a few
// hundred of them.
class Converter {
public:
    // The value of a text in a field of the type, or nothing when it does not convert; an empty text
    // is Null in any type.
    std::optional<Value> operator()(QStringView v, FieldType type) {
        if (v.isEmpty())
            return Value();
        switch (type) {
        case FieldType::Long: {
            const std::optional<double> d = LooksWhole(v) ? DecimalOf(v) : std::nullopt;
            return d && *d >= INT32_MIN && *d <= INT32_MAX ? std::optional<Value>(Value(int(*d)))
                                                           : std::nullopt;
        }
        case FieldType::Double: {
            const std::optional<double> d = LooksDecimal(v) ? DecimalOf(v) : std::nullopt;
            return d ? std::optional<Value>(Value(*d)) : std::nullopt;
        }
        case FieldType::Date: {
            const QDate d = dateOf(v);
            return d.isValid() ? std::optional<Value>(Value(d)) : std::nullopt;
        }
        default:
            return Value(v.toString());
        }
    }

private:
    QDate dateOf(QStringView v) {
        // A slot per hash of the text; a text meeting another in its slot takes the slot over.
        if (dates_.empty())
            dates_.resize(4096);
        Known& slot = dates_[size_t(HashOf(v)) % dates_.size()];
        if (slot.text.size() == v.size() && std::equal(v.begin(), v.end(), slot.text.begin()))
            return slot.date; // never an empty text, which is Null before it gets here
        const QString text = v.toString();
        QDate d = vb::ParseShortDate(text);
        if (!d.isValid())
            d = QDate::fromString(text, Qt::ISODate);
        slot = {v, d};
        return d;
    }

    // FNV-1a: short texts such as dates are hashed in a few steps.
    static uint64_t HashOf(QStringView v) {
        uint64_t h = 14695981039346656037u;
        for (QChar c : v)
            h = (h ^ c.unicode()) * 1099511628211u;
        return h;
    }

    struct Known {
        QStringView text; // stays valid while the file's records live
        QDate date;
    };
    std::vector<Known> dates_; // made at the first date
};

// The data records: all but the first, which holds the names.
struct DataRecords {
    const Records& all;
    size_t size() const { return all.size() - 1; }
    std::span<const QStringView> operator[](size_t r) const { return all[r + 1]; }
};

bool AnyValue(const DataRecords& records, size_t column, size_t rows) {
    for (size_t r = 0; r < std::min(rows, records.size()); ++r)
        if (column < records[r].size() && !records[r][column].isEmpty())
            return true;
    return false;
}

// Whether every value of a column converts to the type (a record too short for the column is Null); the
// values are kept in `values`, row by row, when they do. A column that does not fit mostly fails at its
// first value, so the values' storage is taken only once one has converted, and kept for the next type.
bool AllFit(const DataRecords& records, size_t column, FieldType type, Converter& convert,
            std::vector<Value>& values) {
    values.clear();
    for (size_t r = 0; r < records.size(); ++r) {
        const std::span<const QStringView> record = records[r];
        if (column >= record.size()) {
            values.emplace_back();
            continue;
        }
        std::optional<Value> value = convert(record[column], type);
        if (!value) {
            values.clear();
            return false;
        }
        if (values.capacity() < records.size())
            values.reserve(records.size());
        values.push_back(std::move(*value));
    }
    return true;
}

// The type the leading rows suggest; a later value that does not fit widens the type (whole numbers
// to decimals, anything to text), so that no value is lost. A field empty in the leading rows is text.
// The values of a column that is not text are kept in `values`, so that they are converted once.
FieldType ColumnType(const DataRecords& records, size_t column, Converter& convert,
                     std::vector<Value>& values) {
    if (AnyValue(records, column, TypeScanRows))
        for (FieldType type : {FieldType::Long, FieldType::Double, FieldType::Date})
            if (AllFit(records, column, type, convert, values))
                return type;
    return FieldType::Text;
}

// A file's values, made when asked for: its typed columns as converted while their type was chosen,
// its text as views of the decoded file, each made a text value only when read. A large file then costs
// neither a value nor an allocation per cell before the import reads it.
class TextCells : public CellSource {
public:
    TextCells(QString text, Records records, size_t width)
        : text_(std::move(text)), records_(std::move(records)), typed_(width) {}

    size_t RowCount() const override { return records_.size() - 1; }
    Value At(size_t row, size_t column) const override {
        const std::span<const QStringView> record = records_[row + 1];
        if (column >= record.size())
            return Value();
        if (!typed_[column].empty())
            return typed_[column][row];
        return record[column].isEmpty() ? Value() : Value(record[column].toString());
    }

    const Records& records() const { return records_; }
    std::vector<Value>& typed(size_t column) { return typed_[column]; }

private:
    QString text_; // what the records' views show, besides their kept values
    Records records_;
    std::vector<std::vector<Value>> typed_; // the values of each column that is not text
};

TableData Build(QString text, Records all) {
    const size_t header = all[0].size();
    size_t width = header;
    for (size_t r = 1; r < all.size(); ++r)
        width = std::max(width, all[r].size());
    if (width == 1 && header <= 1 && all[0][0].isEmpty() && all.size() == 1)
        width = 0;
    auto cells = std::make_shared<TextCells>(std::move(text), std::move(all), width);
    const DataRecords records{cells->records()};
    TableData t;
    Converter convert;
    for (size_t c = 0; c < width; ++c) {
        const QString name = c < header ? records.all[0][c].toString() : QString();
        const FieldType type = ColumnType(records, c, convert, cells->typed(c));
        t.fields.push_back({name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name, int(c), type,
                            type == FieldType::Text ? 255 : 0});
    }
    t.cells = std::move(cells);
    return t;
}

} // namespace

TableData ReadText(const QString& path, const QByteArray& bytes) {
    if (bytes.contains('\0'))
        RaiseWrongFormat(path, QStringLiteral("holds binary data, not delimited text"));
    QString text = DecodeText(bytes);
    Records records = Splitter(text, path).records();
    if (records.empty())
        return {};
    for (size_t r = 0; r < records.size(); ++r)
        if (records[r].size() > MaxFields)
            RaiseWrongFormat(path, QStringLiteral("has more than %1 fields").arg(MaxFields));
    return Build(std::move(text), std::move(records));
}

} // namespace sources::detail
