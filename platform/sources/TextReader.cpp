// Delimited text: comma between values, double quotes around values that hold commas, quotes or line
// breaks (a quote inside written twice), the first line for the field names. UTF-16 or UTF-32 after
// the byte-order mark they begin with, UTF-8 when the whole file is valid UTF-8, else the Western
// Windows code page.
//
// A table is read through once when it is opened, for its field names and types and its row count,
// noting where every block of rows begins; after that the rows are read again from the file a block at
// a time as they are asked for, so that a file of any size costs the memory of a block. The file is
// open only while it is read: a file changed since (by its size and the time it was last written)
// is refused rather than read as another table.
#include "platform/runtime/Runtime.h"
#include "platform/sources/Readers.h"
#include "platform/sources/TextRecords.h"
#include <QStringConverter>
#include <QStringDecoder>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace sources::detail {

namespace text {

int UnitBytes(Form form) {
    switch (form) {
    case Form::Utf16LE:
    case Form::Utf16BE:
        return 2;
    case Form::Utf32LE:
    case Form::Utf32BE:
        return 4;
    default:
        return 1;
    }
}

const QString& CodePageCharacters() {
    static const QString table = [] {
        QString characters;
        for (int b = 0; b < 256; ++b) {
            const QString c = DecodeCodePage(QByteArray(1, char(b)), "windows-1252");
            characters += c.size() == 1 ? c[0] : QChar(QChar::ReplacementCharacter);
        }
        return characters;
    }();
    return table;
}

void RaiseChanged(const QString& path) {
    RaiseWrongFormat(path, QStringLiteral("has changed since it was opened; open it again"));
}

FileFrom::FileFrom(const QString& path, qint64 from, const Stamp* expected) : path_(path) {
    if (!OpenPlainFile(file_, path)) {
        if (expected)
            RaiseChanged(path);
        RaiseCannotOpen(path);
    }
    struct stat st {};
    if (fstat(file_.handle(), &st) == 0)
        stamp_ = {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    if (expected && !(stamp_ == *expected))
        RaiseChanged(path);
    if (from > 0 && !file_.seek(from))
        RaiseCannotOpen(path);
}

bool FileFrom::read(char* out, qint64 count, qint64& got) {
    got = file_.read(out, count);
    if (got < 0)
        RaiseCannotOpen(path_);
    return got > 0;
}

} // namespace text

namespace {

using namespace text;

// How many data rows decide a field's type, as the old text driver scanned.
constexpr size_t TypeScanRows = 25;
// The most fields a table of the database engine can have.
constexpr size_t MaxFields = 255;
// The rows of a block: read again together, and kept while they are being read.
constexpr size_t RowsPerBlock = 1024;
// How much of a file one step of its first look reads.
constexpr qint64 ChunkBytes = qint64(1) << 20;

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

// Whether a double keeps every digit of a decimal: fifteen significant digits at most. One with more (an
// amount to the ten-thousandth near the top of the range of money, a long reference) stays text, so that
// nothing of it is lost.
template <typename View> bool DoubleKeepsDigits(View v) {
    int digits = 0, zeros = 0; // significant so far; zeros since the last digit that is not one
    for (const auto c : v) {
        if (c == 'e' || c == 'E')
            break;
        if (c == '0' && digits > 0)
            ++zeros;
        else if (c > '0' && c <= '9') {
            digits += zeros + 1;
            zeros = 0;
        }
    }
    return digits <= 15;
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

    // Whether a text that is not empty converts to a type other than text.
    bool Fits(View v, FieldType type) {
        switch (type) {
        case FieldType::Long:
            return wholeOf(v).has_value();
        case FieldType::Double:
            return decimalOf(v).has_value();
        default:
            return dateOf(v).isValid();
        }
    }
    // The value of a text in a field of a type other than text, or nothing when it does not convert;
    // an empty text is Null in any type.
    std::optional<Value> operator()(View v, FieldType type) {
        assert(type == FieldType::Long || type == FieldType::Double || type == FieldType::Date);
        if (v.empty())
            return Value();
        switch (type) {
        case FieldType::Long: {
            const std::optional<int> n = wholeOf(v);
            return n ? std::optional<Value>(Value(*n)) : std::nullopt;
        }
        case FieldType::Double: {
            const std::optional<double> d = decimalOf(v);
            return d ? std::optional<Value>(Value(*d)) : std::nullopt;
        }
        default: {
            const auto& slot = known(v);
            return slot.date.isValid() ? std::optional<Value>(slot.value) : std::nullopt;
        }
        }
    }

private:
    static std::optional<int> wholeOf(View v) {
        const std::optional<double> d = LooksWhole(v) ? DecimalOf(v) : std::nullopt;
        return d && *d >= INT32_MIN && *d <= INT32_MAX ? std::optional<int>(int(*d)) : std::nullopt;
    }
    static std::optional<double> decimalOf(View v) {
        return LooksDecimal(v) && DoubleKeepsDigits(v) ? DecimalOf(v) : std::nullopt;
    }

    QDate dateOf(View v) { return known(v).date; }
    // The slot of a text that writes a date, filled when the text is new to it.
    const auto& known(View v) {
        // A slot per hash of the text; a text meeting another in its slot takes the slot over.
        if (dates_.empty())
            dates_.resize(4096);
        Known& slot = dates_[size_t(HashOf(v)) % dates_.size()];
        if (slot.text == v && !v.empty())
            return slot;
        const QString text = TextOf(v);
        QDate d = vb::ParseShortDate(text);
        if (!d.isValid())
            d = QDate::fromString(text, Qt::ISODate);
        // The value is kept made too: a column of dates repeats it row after row.
        slot = {std::basic_string<Char>(v), d, d.isValid() ? Value(d) : Value()};
        return slot;
    }

    static QString TextOf(View v) {
        if constexpr (sizeof(Char) == 1)
            return QString::fromLatin1(v.data(), qsizetype(v.size()));
        else
            return QStringView(v).toString();
    }
    // FNV-1a: short texts such as dates are hashed in a few steps.
    static uint64_t HashOf(View v) {
        uint64_t h = 14695981039346656037u;
        for (const Char c : v)
            h = (h ^ uint16_t(c)) * 1099511628211u;
        return h;
    }

    struct Known {
        std::basic_string<Char> text;
        QDate date;
        Value value; // the date's
    };
    std::vector<Known> dates_; // made at the first date
};
[[noreturn]] void RaiseBinary(const QString& path) {
    RaiseWrongFormat(path, QStringLiteral("holds binary data, not delimited text"));
}

// Where a file's text begins, after the byte-order marks that are not part of it, and how it is written.
struct Start {
    Form form = Form::Ascii;
    qint64 offset = 0;
};

// Reads a whole file a chunk at a time; `take` sees each chunk and whether it is the last.
void EachChunk(const QString& path, const std::function<void(const QByteArray&, bool last)>& take) {
    FileFrom file(path, 0, nullptr);
    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    qint64 got = 0, seen = 0;
    do {
        file.read(chunk.data(), ChunkBytes, got);
        seen += got;
        take(chunk.first(got), seen >= file.stamp().size || got == 0);
    } while (got > 0 && seen < file.stamp().size);
}

// UTF-16 and UTF-32 text, as Windows' editors save "Unicode", is known by the byte-order mark it begins
// with; the whole file must decode, and hold no NUL.
Start CheckWide(const QString& path, QStringConverter::Encoding encoding, qint64 size) {
    const bool utf16 = encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE;
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless); // drops the mark
    bool nul = false;
    // A chunk is a whole number of units, so that no character is cut between two.
    EachChunk(path, [&](const QByteArray& bytes, bool) {
        const QString text = decoder(bytes);
        nul = nul || text.contains(QChar(0));
    });
    // A character cut short at the end is left out by the decoder without an error.
    if (decoder.hasError() || size % (utf16 ? 2 : 4) != 0)
        RaiseWrongFormat(path, QStringLiteral("is damaged %1 text")
                                   .arg(QLatin1String(QStringConverter::nameForEncoding(encoding))));
    if (nul)
        RaiseBinary(path);
    const bool big = encoding == QStringConverter::Utf16BE || encoding == QStringConverter::Utf32BE;
    return {utf16 ? (big ? Form::Utf16BE : Form::Utf16LE) : (big ? Form::Utf32BE : Form::Utf32LE),
            utf16 ? 2 : 4};
}

// What a look at every byte of a file that has no mark of UTF-16 or UTF-32 finds.
struct Bytes {
    bool nul = false, nulEven = false, nulOdd = false, ascii = true, utf8 = true, bom = false, bom2 = false;
    QByteArray carry; // the bytes of a character that the last chunk may have cut
    QStringDecoder utf8Check{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};

    void take(const QByteArray& chunk, qint64 at, bool last) {
        unsigned char any = 0;
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            any |= static_cast<unsigned char>(chunk[i]);
            if (chunk[i] == 0)
                ((at + i) % 2 ? nulOdd : nulEven) = nul = true;
        }
        ascii = ascii && any < 0x80;
        if (at == 0) {
            bom = chunk.startsWith("\xEF\xBB\xBF");
            bom2 = chunk.startsWith("\xEF\xBB\xBF\xEF\xBB\xBF");
        }
        if (!ascii && utf8)
            checkUtf8(carry + chunk, last);
    }
    // Valid UTF-8 up to the last character that may be cut, which goes with the next chunk.
    void checkUtf8(const QByteArray& bytes, bool last) {
        const auto continuation = [&](qsizetype i) {
            return (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
        };
        qsizetype cut = bytes.size();
        for (qsizetype i = bytes.size() - 1; !last && i >= 0 && i >= bytes.size() - 4; --i)
            if (!continuation(i)) {
                cut = i;
                break;
            }
        // The decoder decodes only when its result is taken.
        const QString decoded = utf8Check(bytes.first(cut));
        utf8 = !utf8Check.hasError();
        carry = bytes.sliced(cut);
    }
};

// The form of a file, from its byte-order mark or from all its bytes; 3274 for binary data.
Start Classify(const QString& path) {
    QByteArray head(4, Qt::Uninitialized);
    qint64 got = 0, size = 0;
    {
        FileFrom file(path, 0, nullptr);
        file.read(head.data(), 4, got);
        size = file.stamp().size;
    }
    const auto encoding = QStringConverter::encodingForData(head.first(got));
    if (encoding && *encoding != QStringConverter::Utf8)
        return CheckWide(path, *encoding, size);
    Bytes b;
    qint64 at = 0;
    EachChunk(path, [&](const QByteArray& chunk, bool last) {
        b.take(chunk, at, last);
        at += chunk.size();
    });
    if (b.nul) {
        // UTF-16 saved without its mark: its NUL bytes are the high halves of its ASCII characters, so
        // all of them fall at odd places (little-endian) or all at even ones.
        if (size % 2 == 0 && b.nulEven != b.nulOdd)
            RaiseWrongFormat(path,
                             QStringLiteral("is UTF-16 text without a byte-order mark; save it as UTF-8, "
                                            "or as Unicode with its mark"));
        RaiseBinary(path);
    }
    if (b.ascii)
        return {Form::Ascii, 0};
    if (b.utf8)
        return {Form::Utf8, b.bom2 ? 6 : b.bom ? 3 : 0};
    return {Form::CodePage, 0};
}

// A value as the conversions read it: ASCII as its bytes, any other text as decoded.
template <typename Char, typename Unit>
std::basic_string_view<Char> ViewOf(const Texts<Unit>& t, const Raw& r, QString& storage) {
    if constexpr (sizeof(Char) == 1) {
        return t.raw(r);
    } else {
        storage = t.text(r);
        return {reinterpret_cast<const char16_t*>(storage.utf16()), size_t(storage.size())};
    }
}

// The type of each field as the rows are read: the narrowest of whole number, decimal and date that
// every value converts to, once the leading rows have a value; text otherwise. A later value that does
// not fit widens the type, so that no value is lost.
template <typename Char> class TypeScan {
public:
    template <typename Unit> void take(size_t row, const Texts<Unit>& t, const std::vector<Raw>& values) {
        if (columns_.size() < values.size())
            columns_.resize(values.size());
        for (size_t c = 0; c < values.size(); ++c) {
            Column& column = columns_[c];
            if (column.fits == 0 || (row >= TypeScanRows && !column.leading) || t.empty(values[c]))
                continue;
            column.leading = column.leading || row < TypeScanRows;
            const std::basic_string_view<Char> v = ViewOf<Char>(t, values[c], storage_);
            for (size_t k = 0; k < std::size(Kinds); ++k)
                if (column.fits & (1u << k) && !convert_.Fits(v, Kinds[k]))
                    column.fits &= ~(1u << k);
        }
    }
    FieldType typeOf(size_t column) const {
        const Column c = column < columns_.size() ? columns_[column] : Column{};
        for (size_t k = 0; c.leading && k < std::size(Kinds); ++k)
            if (c.fits & (1u << k))
                return Kinds[k];
        return FieldType::Text;
    }

private:
    static constexpr FieldType Kinds[] = {FieldType::Long, FieldType::Double, FieldType::Date};
    struct Column {
        bool leading = false; // a value in the leading rows
        unsigned fits = 7;    // the kinds every value so far converts to, by their place in Kinds
    };
    std::vector<Column> columns_;
    Converter<Char> convert_;
    QString storage_;
};

// What the first reading of a file learns: the fields, the rows, and where each block of them begins.
struct Layout {
    QString path;
    Start start;
    Stamp stamp;
    std::vector<FieldDef> fields;
    size_t rows = 0;
    std::vector<qint64> blocks;
};

// One reading of the whole file; nothing when it holds no record at all.
template <typename Unit, typename Char>
std::optional<Layout> Scan(const QString& path, Start start, bool asciiOnly) {
    RecordReader<Unit> in(path, start.form, start.offset, false, nullptr, asciiOnly);
    if (!in.next(false))
        return std::nullopt;
    Layout l{path, start, in.stamp(), {}, 0, {}};
    QStringList names;
    for (const Raw& r : in.values())
        names << in.texts().text(r);
    const bool blankHeader = names.size() == 1 && in.texts().empty(in.values().front());
    bool tooWide = size_t(names.size()) > MaxFields;
    size_t width = size_t(names.size());
    TypeScan<Char> types;
    while (in.next(true)) {
        if (l.rows % RowsPerBlock == 0)
            l.blocks.push_back(in.offset());
        tooWide = tooWide || in.values().size() > MaxFields;
        width = std::max(width, in.values().size());
        if (!tooWide)
            types.take(l.rows, in.texts(), in.values());
        ++l.rows;
    }
    if (tooWide)
        RaiseWrongFormat(path, QStringLiteral("has more than %1 fields").arg(MaxFields));
    if (width == 1 && blankHeader && l.rows == 0)
        width = 0;
    for (size_t c = 0; c < width; ++c) {
        const QString name = c < size_t(names.size()) ? names[qsizetype(c)] : QString();
        const FieldType type = types.typeOf(c);
        l.fields.push_back({name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name, int(c), type,
                            type == FieldType::Text ? 255 : 0});
    }
    return l;
}

// Rows read again together from where their block begins.
template <typename Unit> struct Block {
    size_t first = 0;           // the number of its first row
    std::vector<size_t> starts; // each row's first value among `values`
    std::vector<Raw> values;
    std::unique_ptr<Texts<Unit>> texts;

    std::span<const Raw> row(size_t r) const {
        const size_t end = r + 1 < starts.size() ? starts[r + 1] : values.size();
        return {values.data() + starts[r], end - starts[r]};
    }
};

// A file's values, read from the file a block of rows at a time as they are asked for. The last two
// blocks read are kept, so that reading on row by row, or going back and forth between two places,
// reads each block once. Used on one thread only.
template <typename Unit, typename Char> class StreamedCells : public CellSource {
public:
    explicit StreamedCells(Layout layout) : l_(std::move(layout)) {
        if (l_.rows > 0)
            blockOf(0); // what a window shows first
    }

    size_t RowCount() const override { return l_.rows; }
    Value At(size_t row, size_t column) const override {
        const Block<Unit>& b = blockOf(row);
        const std::span<const Raw> values = b.row(row - b.first);
        return column < values.size() ? valueOf(*b.texts, values[column], l_.fields[column].type) : Value();
    }
    size_t FieldsIn(size_t row) const override {
        const Block<Unit>& b = blockOf(row);
        return b.row(row - b.first).size();
    }

private:
    Value valueOf(const Texts<Unit>& t, const Raw& r, FieldType type) const {
        if (t.empty(r))
            return Value();
        if (type == FieldType::Text)
            return Value(t.text(r));
        std::optional<Value> v = convert_(ViewOf<Char>(t, r, storage_), type);
        if (!v) // every value converted when the file was read through
            RaiseChanged(l_.path);
        return std::move(*v);
    }
    const Block<Unit>& blockOf(size_t row) const {
        assert(row < l_.rows);
        const size_t b = row / RowsPerBlock;
        if (!kept_[0] || kept_[0]->first != b * RowsPerBlock) {
            std::swap(kept_[0], kept_[1]);
            if (!kept_[0] || kept_[0]->first != b * RowsPerBlock)
                kept_[0] = load(b, std::move(kept_[0]));
        }
        return *kept_[0];
    }
    // The block's rows, read into the storage of the block it replaces (when there is one), so that
    // reading a file through allocates nothing block after block.
    std::unique_ptr<Block<Unit>> load(size_t b, std::unique_ptr<Block<Unit>> reuse) const {
        RecordReader<Unit> in(l_.path, l_.start.form, l_.blocks[b], true, &l_.stamp);
        std::unique_ptr<Block<Unit>> block = reuse ? std::move(reuse) : std::make_unique<Block<Unit>>();
        block->starts.clear();
        block->values.clear();
        if (block->texts) {
            in.texts().units.swap(block->texts->units);
            in.texts().units.clear();
            in.texts().kept.swap(block->texts->kept);
            in.texts().kept.clear();
        } else {
            block->texts = std::make_unique<Texts<Unit>>(l_.start.form);
        }
        block->values.reserve(RowsPerBlock * l_.fields.size());
        block->first = b * RowsPerBlock;
        for (size_t r = block->first; r < std::min(l_.rows, block->first + RowsPerBlock); ++r) {
            if (!in.next(true))
                RaiseChanged(l_.path);
            block->starts.push_back(block->values.size());
            block->values.insert(block->values.end(), in.values().begin(), in.values().end());
        }
        block->texts->units.swap(in.texts().units);
        block->texts->kept.swap(in.texts().kept);
        return block;
    }

    Layout l_;
    mutable std::unique_ptr<Block<Unit>> kept_[2];
    mutable Converter<Char> convert_;
    mutable QString storage_;
};

template <typename Unit, typename Char> TableData Read(const QString& path, Start start, bool asciiOnly) {
    std::optional<Layout> layout = Scan<Unit, Char>(path, start, asciiOnly);
    if (!layout)
        return {};
    TableData t;
    t.fields = layout->fields;
    t.cells = std::make_shared<StreamedCells<Unit, Char>>(std::move(*layout));
    return t;
}

} // namespace

TableData ReadText(const QString& path) {
    CheckFile(path);
    // Most files are ASCII, which one reading finds while it reads them; any other is looked at first.
    try {
        return Read<char, char>(path, {Form::Ascii, 0}, true);
    } catch (const NotAscii&) {
    }
    const Start start = Classify(path);
    switch (start.form) {
    case Form::Ascii:
        return Read<char, char>(path, start, false);
    case Form::Utf8:
    case Form::CodePage:
        return Read<char, char16_t>(path, start, false);
    case Form::Utf16LE:
    case Form::Utf16BE:
        return Read<char16_t, char16_t>(path, start, false);
    default:
        return Read<char32_t, char16_t>(path, start, false);
    }
}

} // namespace sources::detail
