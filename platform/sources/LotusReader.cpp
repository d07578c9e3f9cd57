// Lotus 1-2-3 worksheets of the WKS and WK1 generation (and Symphony's WRK and WR1): a stream of
// records, each an opcode, a length and its bytes. The cells become a table as a workbook's do. The
// later Lotus formats (WK3, WK4, 123) keep several sheets in another layout and are refused.
#include "platform/runtime/Finite.h"
#include "platform/runtime/Numbers.h"
#include "platform/sources/Bytes.h"
#include "platform/sources/Readers.h"
#include <cmath>

namespace sources::detail {

namespace {

enum Opcode : uint16_t {
    Bof = 0x0000,
    Eof = 0x0001,
    Integer = 0x000D,
    Number = 0x000E,
    Label = 0x000F,
    Formula = 0x0010,
};

// The largest worksheet of these versions.
constexpr int MaxRows = 8192;
constexpr int MaxColumns = 256;
constexpr int CellHeader = 5; // format byte, column, row
// A record for each cell, and room for the settings and names that come before the cells.
constexpr qsizetype MaxRecords = qsizetype(MaxRows) * MaxColumns + 65536;

bool IsKnownVersion(uint16_t version) {
    return version >= 0x0404 && version <= 0x0406;
}

// Number formats whose values are dates: the special formats D1 to D5.
bool IsDateFormat(unsigned char format) {
    const int kind = (format >> 4) & 0x07;
    const int detail = format & 0x0F;
    return kind == 7 && (detail == 2 || detail == 3 || detail == 4 || detail == 9 || detail == 10);
}

Value NumberIn(double d, unsigned char format) {
    if (!platform::IsNumber(d))
        return Value();
    if (IsDateFormat(format) && d >= 1 && d < 2958466)
        return Value(platform::detail::dateOfSerial(std::floor(d)).date());
    return Value(d);
}

class Worksheet {
public:
    Worksheet(const QString& path, const QByteArray& bytes) : path_(path), b_(bytes) {}

    TableData read() {
        checkStart();
        bool ended = false;
        qsizetype records = 0;
        for (qsizetype at = 0; at + 4 <= b_.size() && !ended; ++records) {
            if (records > MaxRecords)
                RaiseWrongFormat(path_, QStringLiteral("has more records than a Lotus worksheet holds"));
            const auto opcode = uint16_t(LittleEndian(b_, at, 2));
            const auto length = qsizetype(LittleEndian(b_, at + 2, 2));
            if (at + 4 + length > b_.size())
                RaiseWrongFormat(path_, QStringLiteral("is cut short inside a record"));
            cell(opcode, b_.mid(at + 4, length));
            ended = opcode == Eof;
            at += 4 + length;
        }
        if (!ended)
            RaiseWrongFormat(path_, QStringLiteral("is cut short: its end record is missing"));
        return TableOfCells(std::move(cells_));
    }

private:
    void checkStart() const {
        if (b_.size() < 6 || LittleEndian(b_, 0, 2) != Bof || LittleEndian(b_, 2, 2) != 2)
            RaiseWrongFormat(path_, QStringLiteral("is not a Lotus worksheet"));
        if (!IsKnownVersion(uint16_t(LittleEndian(b_, 4, 2))))
            RaiseWrongFormat(path_, QStringLiteral("is a Lotus worksheet of a later version (WK3 or newer), "
                                                   "which the program does not read; save it as WK1"));
    }

    void cell(uint16_t opcode, const QByteArray& data) {
        if (opcode != Integer && opcode != Number && opcode != Label && opcode != Formula)
            return;
        if (data.size() < CellHeader)
            RaiseWrongFormat(path_, QStringLiteral("has a cell record that is cut short"));
        const auto format = static_cast<unsigned char>(data[0]);
        const int column = int(LittleEndian(data, 1, 2));
        const int row = int(LittleEndian(data, 3, 2));
        if (column >= MaxColumns || row >= MaxRows)
            RaiseWrongFormat(path_, QStringLiteral("has a cell outside the worksheet"));
        put(row, column, value(opcode, format, data.mid(CellHeader)));
    }

    Value value(uint16_t opcode, unsigned char format, const QByteArray& content) const {
        switch (opcode) {
        case Integer:
            return IsDateFormat(format) ? NumberIn(double(int16_t(LittleEndian(content, 0, 2))), format)
                                        : Value(int(int16_t(LittleEndian(content, 0, 2))));
        case Number:
        case Formula: // its last computed value
            return NumberIn(LittleEndianDouble(content, 0), format);
        default:
            return label(content);
        }
    }

    // A label: an alignment character, then the text up to its terminating zero, in the DOS code page.
    static Value label(const QByteArray& content) {
        QByteArray text = content.left(content.indexOf('\0') < 0 ? content.size() : content.indexOf('\0'));
        if (!text.isEmpty() && QByteArray("'\"^\\|").contains(text[0]))
            text.remove(0, 1);
        return text.trimmed().isEmpty() ? Value() : Value(DecodeCodePage(text, "IBM437"));
    }

    void put(int row, int column, Value v) {
        if (size_t(row) >= cells_.size())
            cells_.resize(size_t(row) + 1);
        Row& r = cells_[size_t(row)];
        if (size_t(column) >= r.size())
            r.resize(size_t(column) + 1);
        r[size_t(column)] = std::move(v);
    }

    const QString& path_;
    const QByteArray& b_;
    std::vector<Row> cells_;
};

} // namespace

TableData ReadLotus(const QString& path, const QByteArray& bytes) {
    return Worksheet(path, bytes).read();
}

} // namespace sources::detail
