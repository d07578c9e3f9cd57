// Delimited text: comma between values, double quotes around values that hold commas, quotes or line
// breaks (a quote inside written twice), the first line for the field names. UTF-16 or UTF-32 after
// the byte-order mark they begin with, UTF-8 when the whole file is valid UTF-8, else the Western
// Windows code page.
#include "platform/runtime/Runtime.h"
#include "platform/sources/Readers.h"
#include <QHash>
#include <QStringConverter>
#include <QStringDecoder>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sources::detail {

namespace {

// How many data rows decide a field's type, as the old text driver scanned.
constexpr size_t TypeScanRows = 25;
// The most fields a table of the database engine can have.
constexpr size_t MaxFields = 255;

// A file is read in its own bytes when they are all ASCII (each byte is then its character, whichever
// encoding applies), and decoded to UTF-16 otherwise; the reading is the same for both.
template <typename Char> struct Chars;

template <> struct Chars<char> {
    using Text = QByteArray;
    static std::string_view ViewOf(const QByteArray& text) { return {text.constData(), size_t(text.size())}; }
    static QString ToString(std::string_view v) { return QString::fromLatin1(v.data(), qsizetype(v.size())); }
    // Without the blanks around it (an ASCII text's: space, tab, line feed, vertical tab, form feed and
    // carriage return).
    static std::string_view Trimmed(std::string_view v) {
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!v.empty() && blank(v.front()))
            v.remove_prefix(1);
        while (!v.empty() && blank(v.back()))
            v.remove_suffix(1);
        return v;
    }
};

template <> struct Chars<char16_t> {
    using Text = QString;
    static std::u16string_view ViewOf(const QString& text) {
        return {reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size())};
    }
    static QString ToString(std::u16string_view v) { return QStringView(v).toString(); }
    static std::u16string_view Trimmed(std::u16string_view v) {
        const QStringView t = QStringView(v).trimmed();
        return {reinterpret_cast<const char16_t*>(t.data()), size_t(t.size())};
    }
};

bool IsAscii(const QByteArray& bytes) {
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The records of a file: every value a view of the file's text, or of a quoted value kept beside it;
// all values in one array, so that a large file costs no allocation per value.
template <typename Char> class Records {
public:
    using View = std::basic_string_view<Char>;

    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    std::span<const View> operator[](size_t r) const {
        const size_t end = r + 1 < starts_.size() ? starts_[r + 1] : values_.size();
        return {values_.data() + starts_[r], end - starts_[r]};
    }
    // Room for about as many values and records as the text has separators and line breaks, so that
    // a large file's arrays are not moved as they grow.
    void reserveFor(View text) {
        size_t commas = 0, lines = 0;
        for (const Char c : text) {
            commas += c == ',';
            lines += c == '\n';
        }
        values_.reserve(commas + lines + 1);
        starts_.reserve(lines + 1);
    }
    void startRecord() { starts_.push_back(values_.size()); }
    void add(View value) { values_.push_back(value); }
    View keep(std::basic_string<Char> value) { return kept_.emplace_back(std::move(value)); }
    // Drops the last record (a blank one).
    void dropLast() {
        values_.resize(starts_.back());
        starts_.pop_back();
    }

private:
    std::vector<View> values_;
    std::vector<size_t> starts_;
    std::deque<std::basic_string<Char>> kept_; // a deque: its elements stay where they are as it grows
};

template <typename View> bool IsBlank(std::span<const View> r) {
    return std::all_of(r.begin(), r.end(), [](View v) { return v.empty(); });
}

// Splits the text into records of raw values; an empty value (quoted or not) stays an empty text.
// The first record is the header; blank records after it are left out.
template <typename Char> class Splitter {
public:
    using View = std::basic_string_view<Char>;

    Splitter(View text, const QString& path) : text_(text), path_(path) {}

    Records<Char> records() {
        Records<Char> out;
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
    void record(Records<Char>& out) {
        for (;;) {
            out.add(value(out));
            if (i_ >= text_.size())
                break;
            const Char c = text_[i_++];
            if (c == ',')
                continue;
            if (c == '\r' && i_ < text_.size() && text_[i_] == '\n')
                ++i_;
            break; // a line break ends the record
        }
    }

    View value(Records<Char>& out) {
        const size_t start = i_;
        while (i_ < text_.size() && text_[i_] == ' ')
            ++i_;
        if (i_ < text_.size() && text_[i_] == '"') {
            ++i_;
            std::basic_string<Char> value = readQuoted();
            // Whatever follows the closing quote up to the separator belongs to the value too.
            const size_t after = i_;
            value += text_.substr(after, endOfValue() - after);
            return out.keep(std::move(value));
        }
        i_ = start;
        const size_t end = endOfValue();
        return Chars<Char>::Trimmed(text_.substr(start, end - start));
    }
    // Moves to the separator or line break that ends the value; returns its position.
    size_t endOfValue() {
        while (i_ < text_.size() && text_[i_] != ',' && text_[i_] != '\r' && text_[i_] != '\n')
            ++i_;
        return i_;
    }

    std::basic_string<Char> readQuoted() {
        std::basic_string<Char> v;
        for (size_t from = i_; i_ < text_.size(); from = i_) {
            const size_t quote = text_.find(Char('"'), i_);
            if (quote == View::npos)
                break;
            v += text_.substr(from, quote - from);
            i_ = quote + 1;
            if (i_ < text_.size() && text_[i_] == '"') {
                v += Char('"');
                ++i_;
                continue;
            }
            return v;
        }
        RaiseWrongFormat(path_, QStringLiteral("has a quoted value that is never closed"));
    }

    View text_;
    const QString& path_;
    size_t i_ = 0;
};

template <typename View> bool AllDigits(View v) {
    return !v.empty() && std::all_of(v.begin(), v.end(), [](auto c) { return c >= '0' && c <= '9'; });
}

// Digits of a quantity: no leading zero but in "0" itself. A number with a leading zero ("007") is a
// code, not a quantity, and stays text so that nothing of it is lost.
template <typename View> bool QuantityDigits(View v) {
    return AllDigits(v) && (v.size() == 1 || v[0] != '0');
}

template <typename View> View Unsigned(View v) {
    return !v.empty() && (v[0] == '-' || v[0] == '+') ? v.substr(1) : v;
}

template <typename View> bool LooksWhole(View v) {
    return QuantityDigits(Unsigned(v));
}

// [sign] digits [. digits] [e [sign] digits], or [sign] . digits
template <typename View> bool LooksDecimal(View v) {
    View m = Unsigned(v);
    if (const auto at = std::find_if(m.begin(), m.end(), [](auto c) { return c == 'e' || c == 'E'; });
        at != m.end()) {
        const size_t e = size_t(at - m.begin());
        const View exponent = Unsigned(m.substr(e + 1));
        if (!AllDigits(exponent) || exponent.size() > 3)
            return false;
        m = m.substr(0, e);
    }
    const size_t dot = m.find(typename View::value_type('.'));
    const View whole = dot == View::npos ? m : m.substr(0, dot);
    const View fraction = dot == View::npos ? View() : m.substr(dot + 1);
    if (dot != View::npos && !AllDigits(fraction))
        return false;
    return whole.empty() ? dot != View::npos : QuantityDigits(whole);
}

// The number a text that looks decimal writes; nullopt when it does not fit a double.
template <typename View> std::optional<double> DecimalOf(View v) {
    char buffer[64];
    if (v.size() >= sizeof buffer)
        return std::nullopt;
    size_t n = 0;
    for (const auto c : v)
        if (c != '+')
            buffer[n++] = char(c);
    double d = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + n, d);
    if (error != std::errc() || end != buffer + n || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Converts the texts of one file to a type, remembering the dates it has read: a column of dates
// repeats a few hundred of them.
template <typename Char> class Converter {
public:
    using View = std::basic_string_view<Char>;

    explicit Converter(size_t rows) : rows_(rows) {}

    // The value of a text in a field of a type other than text, or nothing when it does not convert;
    // an empty text is Null in any type.
    std::optional<Value> operator()(View v, FieldType type) {
        assert(type == FieldType::Long || type == FieldType::Double || type == FieldType::Date);
        if (v.empty())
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
        default: {
            const QDate d = dateOf(v);
            return d.isValid() ? std::optional<Value>(Value(d)) : std::nullopt;
        }
        }
    }

private:
    QDate dateOf(View v) {
        // A slot per hash of the text; a text meeting another in its slot takes the slot over.
        // As many slots as rows, up to 4096: a small file's reading costs no large table.
        if (dates_.empty())
            dates_.resize(std::clamp<size_t>(std::bit_ceil(rows_), 16, 4096));
        Known& slot = dates_[size_t(HashOf(v)) % dates_.size()];
        if (slot.text == v && !v.empty())
            return slot.date;
        const QString text = Chars<Char>::ToString(v);
        QDate d = vb::ParseShortDate(text);
        if (!d.isValid())
            d = QDate::fromString(text, Qt::ISODate);
        slot = {v, d};
        return d;
    }

    // FNV-1a: short texts such as dates are hashed in a few steps.
    static uint64_t HashOf(View v) {
        uint64_t h = 14695981039346656037u;
        for (const Char c : v)
            h = (h ^ uint16_t(c)) * 1099511628211u;
        return h;
    }

    struct Known {
        View text; // stays valid while the file's records live
        QDate date;
    };
    size_t rows_;              // the file's
    std::vector<Known> dates_; // made at the first date
};

// The data records: all but the first, which holds the names.
template <typename Char> struct DataRecords {
    const Records<Char>& all;
    size_t size() const { return all.size() - 1; }
    auto operator[](size_t r) const { return all[r + 1]; }
};

template <typename Char> bool AnyValue(const DataRecords<Char>& records, size_t column, size_t rows) {
    for (size_t r = 0; r < std::min(rows, records.size()); ++r)
        if (column < records[r].size() && !records[r][column].empty())
            return true;
    return false;
}

// Whether every value of a column converts to the type (a record too short for the column is Null); the
// values are kept in `values`, row by row, when they do. A column that does not fit mostly fails at its
// first value, so the values' storage is taken only once one has converted, and kept for the next type.
template <typename Char>
bool AllFit(const DataRecords<Char>& records, size_t column, FieldType type, Converter<Char>& convert,
            std::vector<Value>& values) {
    values.clear();
    for (size_t r = 0; r < records.size(); ++r) {
        const auto record = records[r];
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
template <typename Char>
FieldType ColumnType(const DataRecords<Char>& records, size_t column, Converter<Char>& convert,
                     std::vector<Value>& values) {
    if (AnyValue(records, column, TypeScanRows))
        for (FieldType type : {FieldType::Long, FieldType::Double, FieldType::Date})
            if (AllFit(records, column, type, convert, values))
                return type;
    return FieldType::Text;
}

// A file's values, made when asked for: its typed columns as converted while their type was chosen,
// its text as views of the file's text, each made a text value only when read. A large file then costs
// neither a value nor an allocation per cell before the import reads it.
template <typename Char> class TextCells : public CellSource {
public:
    TextCells(typename Chars<Char>::Text text, Records<Char> records, size_t width)
        : text_(std::move(text)), records_(std::move(records)), typed_(width) {}

    size_t RowCount() const override { return records_.size() - 1; }
    Value At(size_t row, size_t column) const override {
        const auto record = records_[row + 1];
        if (column >= record.size())
            return Value();
        if (!typed_[column].empty())
            return typed_[column][row];
        return record[column].empty() ? Value() : Value(Chars<Char>::ToString(record[column]));
    }
    size_t FieldsIn(size_t row) const override { return records_[row + 1].size(); }

    const Records<Char>& records() const { return records_; }
    std::vector<Value>& typed(size_t column) { return typed_[column]; }

private:
    typename Chars<Char>::Text text_; // what the records' views show, besides their kept values
    Records<Char> records_;
    std::vector<std::vector<Value>> typed_; // the values of each column that is not text
};

template <typename Char> TableData Build(typename Chars<Char>::Text text, Records<Char> all) {
    const size_t header = all[0].size();
    size_t width = header;
    for (size_t r = 1; r < all.size(); ++r)
        width = std::max(width, all[r].size());
    if (width == 1 && header <= 1 && all[0][0].empty() && all.size() == 1)
        width = 0;
    auto cells = std::make_shared<TextCells<Char>>(std::move(text), std::move(all), width);
    const DataRecords<Char> records{cells->records()};
    TableData t;
    Converter<Char> convert(records.size());
    for (size_t c = 0; c < width; ++c) {
        const QString name = c < header ? Chars<Char>::ToString(records.all[0][c]) : QString();
        const FieldType type = ColumnType(records, c, convert, cells->typed(c));
        t.fields.push_back({name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name, int(c), type,
                            type == FieldType::Text ? 255 : 0});
    }
    t.cells = std::move(cells);
    return t;
}

template <typename Char> TableData Read(const QString& path, typename Chars<Char>::Text text) {
    Records<Char> records = Splitter<Char>(Chars<Char>::ViewOf(text), path).records();
    if (records.empty())
        return {};
    for (size_t r = 0; r < records.size(); ++r)
        if (records[r].size() > MaxFields)
            RaiseWrongFormat(path, QStringLiteral("has more than %1 fields").arg(MaxFields));
    return Build<Char>(std::move(text), std::move(records));
}

// UTF-16 and UTF-32 text, as Windows' editors save "Unicode", is known by the byte-order mark it begins with.
std::optional<QStringConverter::Encoding> WideEncodingOf(const QByteArray& bytes) {
    const auto encoding = QStringConverter::encodingForData(bytes);
    return encoding == QStringConverter::Utf8 ? std::nullopt : encoding;
}

[[noreturn]] void RaiseBinary(const QString& path) {
    RaiseWrongFormat(path, QStringLiteral("holds binary data, not delimited text"));
}

QString DecodeWide(const QString& path, const QByteArray& bytes, QStringConverter::Encoding encoding) {
    const bool utf16 = encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE;
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes); // without the mark
    // A character cut short at the end is left out by the decoder without an error.
    if (decoder.hasError() || bytes.size() % (utf16 ? 2 : 4) != 0)
        RaiseWrongFormat(path, QStringLiteral("is damaged %1 text")
                                   .arg(QLatin1String(QStringConverter::nameForEncoding(encoding))));
    if (text.contains(QChar(0)))
        RaiseBinary(path);
    return text;
}

// Whether bytes holding NUL are UTF-16 text saved without its mark: its NUL bytes are the high halves of
// its ASCII characters, so all of them fall at odd places (little-endian) or all at even ones.
bool LooksLikeBareUtf16(const QByteArray& bytes) {
    bool even = false, odd = false;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0)
            (i % 2 ? odd : even) = true;
    return bytes.size() % 2 == 0 && even != odd;
}

} // namespace

TableData ReadText(const QString& path, const QByteArray& bytes) {
    if (const auto wide = WideEncodingOf(bytes))
        return Read<char16_t>(path, DecodeWide(path, bytes, *wide));
    if (bytes.contains('\0')) {
        if (LooksLikeBareUtf16(bytes))
            RaiseWrongFormat(path,
                             QStringLiteral("is UTF-16 text without a byte-order mark; save it as UTF-8, "
                                            "or as Unicode with its mark"));
        RaiseBinary(path);
    }
    if (IsAscii(bytes))
        return Read<char>(path, bytes);
    return Read<char16_t>(path, DecodeText(bytes));
}

} // namespace sources::detail
