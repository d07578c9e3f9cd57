// dBASE and FoxPro tables. shapelib reads the header and the records; the values are decoded here,
// with the FoxPro types (Y currency, I integer, T date and time, B double), memo fields from the
// .dbt or .fpt file beside the table, and text in the code page the header's language byte names.
// The header is checked before the file goes to the library, which trusts its sizes.
#include "platform/runtime/Finite.h"
#include "platform/sources/Bytes.h"
#include "platform/sources/Readers.h"
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <shapefil.h>

namespace sources::detail {

namespace {

constexpr int HeaderSize = 32;
constexpr int DescriptorSize = 32;
constexpr char DescriptorsEnd = 0x0D;

struct Layout {
    int headerLength = 0;
    int recordLength = 0;
    int records = 0;
    unsigned char language = 0;
};

// What is wrong with the header, or an empty text; `layout` receives what it says.
QString HeaderFault(const QByteArray& b, Layout& layout) {
    if (b.size() < HeaderSize + 1)
        return QStringLiteral("is too short for a dBASE table");
    const unsigned char version = static_cast<unsigned char>(b[0]);
    // The low three bits carry the version for dBASE files. 0x30 has none of them set, so it needs
    // its own test to get through.
    if ((version & 0x07) == 0 && version != 0x30 && version != 0x31 && version != 0x32)
        return QStringLiteral("is not a dBASE or FoxPro table");
    const uint64_t records = LittleEndian(b, 4, 4);
    layout.headerLength = int(LittleEndian(b, 8, 2));
    layout.recordLength = int(LittleEndian(b, 10, 2));
    layout.language = static_cast<unsigned char>(b[29]);
    if (layout.headerLength < HeaderSize + 1 || layout.headerLength > b.size() || layout.recordLength < 1)
        return QStringLiteral("has a header of the wrong size");
    // Widths of 10 and 5 must give a record length of 16.
    int fieldsLength = 1; // the deletion mark
    qsizetype at = HeaderSize;
    for (; at < layout.headerLength && b[at] != DescriptorsEnd; at += DescriptorSize) {
        // The whole descriptor must lie inside the header before its width at byte 16 is read.
        if (at + DescriptorSize > layout.headerLength)
            return QStringLiteral("has a field list that is cut short");
        fieldsLength += static_cast<unsigned char>(b[at + 16]);
    }
    if (at >= layout.headerLength)
        return QStringLiteral("has a field list without its end mark");
    if (fieldsLength != layout.recordLength)
        return QStringLiteral("has records whose size does not match its fields");
    // Dividing the bytes left gives the number of whole records there is room for. The record
    // length was found to be at least 1 above, so this cannot divide by zero.
    if (records > uint64_t((b.size() - layout.headerLength) / layout.recordLength))
        return QStringLiteral("is cut short: it holds fewer records than its header counts");
    // The product fits in 64 bits, as the count is below 2^32 and the length below 2^16.
    if (records * uint64_t(layout.recordLength) > uint64_t(MaxTableBytes))
        return QStringLiteral("has more records than any table the program imports");
    layout.records = int(records);
    return {};
}

// The names returned are literals, so DbfTable can keep the bare pointer. A language byte not
// listed, 0 among them, gives windows-1252.
const char* CodePageOf(unsigned char language) {
    switch (language) {
    case 0x01:
        return "IBM437";
    case 0x02:
        return "IBM850";
    case 0x04:
        return "macintosh";
    case 0x64:
        return "IBM852";
    case 0x65:
        return "IBM866";
    case 0x66:
        return "IBM865";
    case 0x67:
        return "IBM861";
    case 0x6B:
        return "IBM857";
    case 0x7D:
        return "windows-1255";
    case 0x7E:
        return "windows-1256";
    case 0xC8:
        return "windows-1250";
    case 0xC9:
        return "windows-1251";
    case 0xCA:
        return "windows-1254";
    case 0xCB:
        return "windows-1253";
    default:
        return "windows-1252";
    }
}

// The memo file beside a table: its bytes (mapped, so that only the memos read are read) and how its
// blocks are laid out.
class MemoFile {
public:
    MemoFile(const QString& tablePath, bool foxPro)
        : foxPro_(foxPro), path_(PathOf(tablePath, foxPro)), file_(path_), bytes_(file_.bytes()) {
        if (bytes_.size() < 512)
            RaiseWrongFormat(path_, QStringLiteral("is too short for a memo file"));
        if (foxPro) {
            // FoxPro stores the numbers of its memo file with the high byte first, unlike those of
            // the table itself.
            blockSize_ = int(BigEndian(bytes_, 6, 2));
        } else {
            const int declared = int(LittleEndian(bytes_, 20, 2));
            // Decides how memo reads a block: with a head that gives its length, or as dBASE III
            // text in blocks of 512 bytes.
            dBase4_ = static_cast<unsigned char>(bytes_[16]) != 0x03 && declared > 0;
            blockSize_ = dBase4_ ? declared : 512;
        }
        // Only a FoxPro header that gives 0 gets here; with a size of 0 each block would start at
        // byte 0.
        if (blockSize_ <= 0)
            blockSize_ = 64;
    }

    // Blocks are counted from the start of the file, so block 10 of 64 bytes starts at byte 640.
    // Block 0 is the file's own header and never a memo; the caller takes it as an empty field
    // before it gets here.
    QByteArray memo(uint64_t block) const {
        const qint64 at = qint64(block) * blockSize_;
        if (block == 0 || block > uint64_t(bytes_.size()) || at >= bytes_.size())
            RaiseWrongFormat(path_, QStringLiteral("has a memo that lies outside the file"));
        if (foxPro_)
            return slice(at + 8, BigEndian(bytes_, at + 4, 4));
        // The length here counts the 8 bytes of the block's head, so 108 means 100 bytes of text.
        // A length under 8 wraps round to a huge unsigned number, which slice refuses.
        if (dBase4_ && LittleEndian(bytes_, at, 4) == 0x0008FFFF)
            return slice(at + 8, LittleEndian(bytes_, at + 4, 4) - 8);
        // dBASE III: the text runs to its end mark.
        const QByteArrayView rest = QByteArrayView(bytes_).sliced(at);
        // The search stops one byte past the limit, so a memo of exactly MaxValueBytes still finds
        // its mark. With no mark found, the rest of the file is taken, and slice refuses it if it
        // is over the limit.
        const qsizetype end = rest.first(std::min(rest.size(), MaxValueBytes + 1)).indexOf('\x1A');
        return slice(at, uint64_t(end < 0 ? rest.size() : end));
    }

private:
    // Compares the length with the bytes left after `at` instead of adding the two, and checks it
    // before anything is copied.
    QByteArray slice(qint64 at, uint64_t length) const {
        if (length > uint64_t(bytes_.size() - at))
            RaiseWrongFormat(path_, QStringLiteral("has a memo that runs past the end of the file"));
        if (length > uint64_t(MaxValueBytes))
            RaiseWrongFormat(path_, QStringLiteral("has a memo larger than any the program imports"));
        return bytes_.mid(at, qsizetype(length));
    }

    static QString PathOf(const QString& tablePath, bool foxPro) {
        const QFileInfo table(tablePath);
        // completeBaseName drops only the last suffix, so a table named a.b.dbf looks for a.b.fpt
        // or a.b.dbt.
        return TableFile(table.absolutePath(), table.completeBaseName() + (foxPro ? QStringLiteral(".fpt")
                                                                                  : QStringLiteral(".dbt")));
    }

    bool foxPro_;
    bool dBase4_ = false;
    // The order of these members matters: path_ opens file_, and bytes_ refers to the bytes that
    // file_ holds.
    QString path_;
    MappedFile file_;
    const QByteArray& bytes_;
    int blockSize_ = 512;
};

// Gives the type of the field, and number asks it again for the values, so that both agree.
FieldType TypeOf(char type, int width, int decimals) {
    switch (type) {
    case 'N':
    case 'F':
        // Nine digits stay below 2,147,483,647 and fit a Long; ten may not, so a whole number of
        // width 10 becomes a Double.
        return decimals == 0 && width < 10 ? FieldType::Long : FieldType::Double;
    case 'I':
        return FieldType::Long;
    case 'B':
        return FieldType::Double;
    case 'Y':
        return FieldType::Currency;
    case 'D':
    case 'T':
        return FieldType::Date;
    case 'L':
        return FieldType::Boolean;
    case 'M':
        return FieldType::Memo;
    case 'C':
        return FieldType::Text;
    default:
        // A type not known here still gets its field, but value gives null for it in each row.
        return FieldType::Binary;
    }
}

// A FoxPro date and time: Julian day number and milliseconds since midnight.
Value DateTimeOf(const QByteArray& raw) {
    const auto day = qint64(LittleEndian(raw, 0, 4));
    const auto ms = int(LittleEndian(raw, 4, 4));
    const QDate date = QDate::fromJulianDay(day);
    // Day 0 is an empty field. A day outside the years 100 to 9999 is also read as null and does
    // not refuse the table.
    if (day == 0 || !date.isValid() || date.year() < 100 || date.year() > 9999)
        return Value();
    // Day 2451545 with 43200000 milliseconds gives noon on 1 January 2000.
    return Value(QDateTime(date, QTime(0, 0).addMSecs(ms % 86400000)));
}

// One open table. The constructor checks the header and only then opens the file with the library;
// read builds the fields first and then the rows from columns_. As read adds to columns_, it is
// meant to run once for an object.
class DbfTable {
public:
    DbfTable(const QString& path, const QByteArray& bytes) : path_(path) {
        if (const QString fault = HeaderFault(bytes, layout_); !fault.isEmpty())
            RaiseWrongFormat(path, fault);
        // Decides whether memos are looked for in an .fpt or a .dbt file, and how they are read.
        foxPro_ = bytes[0] == 0x30 || bytes[0] == 0x31 || bytes[0] == 0x32 ||
                  static_cast<unsigned char>(bytes[0]) == 0xF5;
        codePage_ = CodePageOf(layout_.language);
        handle_ = DBFOpen(QFile::encodeName(path).constData(), "rb");
        if (!handle_)
            RaiseWrongFormat(path, QStringLiteral("cannot be read as a dBASE table"));
    }
    ~DbfTable() { DBFClose(handle_); }
    // A copy would close the same handle a second time.
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    TableData read() {
        TableData t;
        for (int i = 0; i < DBFGetFieldCount(handle_); ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            int width = 0, decimals = 0;
            DBFGetFieldInfo(handle_, i, name, &width, &decimals);
            const char type = DBFGetNativeFieldType(handle_, i);
            if (type == '0')
                continue; // FoxPro's hidden flags of Null fields
            // Keeps the library's own index, which differs from the position in the table once a
            // hidden field was passed over: after one at index 2, the field at index 3 takes
            // position 2.
            columns_.push_back({i, type, width, decimals});
            t.fields.push_back({DecodeCodePage(QByteArray(name), codePage_), int(t.fields.size()),
                                TypeOf(type, width, decimals), type == 'C' ? width : 0});
        }
        // Stops at the smaller of the two counts; the one in layout_ was checked against the size
        // of the file.
        for (int r = 0; r < DBFGetRecordCount(handle_) && r < layout_.records; ++r) {
            const char* tuple = DBFReadTuple(handle_, r);
            if (!tuple)
                RaiseWrongFormat(path_, QStringLiteral("has a record that cannot be read"));
            if (tuple[0] == '*')
                continue; // deleted
            // The length is given because binary fields may hold zero bytes, at which a plain C
            // string would end.
            t.rows.push_back(row(QByteArray(tuple, handle_->nRecordLength)));
        }
        return t;
    }

private:
    struct Column {
        int index;
        char type;
        int width;
        int decimals;
    };

    // Goes through columns_ in the order read filled it, so the values line up with the table's
    // fields. The library's offsets count the deletion mark, so the first field starts at byte 1.
    Row row(const QByteArray& record) {
        Row r;
        for (const Column& c : columns_) {
            const QByteArray raw = record.mid(handle_->panFieldOffset[c.index], c.width);
            r.push_back(value(c, raw));
        }
        return r;
    }

    // The text types use the trimmed bytes and the binary ones the raw bytes, since a byte of a
    // number may happen to equal a space.
    Value value(const Column& c, const QByteArray& raw) {
        const QByteArray text = raw.trimmed();
        switch (c.type) {
        case 'C':
            // The first trim works on bytes and knows only ASCII spaces; the second also drops
            // those that appear on decoding, such as a no-break space.
            return text.isEmpty() ? Value() : Value(DecodeCodePage(text, codePage_).trimmed());
        case 'N':
        case 'F':
            return number(c, text);
        case 'D': {
            const QDate d = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
            return d.isValid() ? Value(d) : Value();
        }
        case 'L':
            // A blank or a question mark is a value not set and reads as null; any letter other
            // than T or Y reads as false.
            return text.isEmpty() || text == "?" ? Value() : Value(QByteArray("TtYy").contains(text[0]));
        case 'I':
            // Going through int32_t keeps the sign: four bytes of FF give -1.
            return Value(int(int32_t(LittleEndian(raw, 0, 4))));
        case 'Y':
            return Value(platform::Currency::fromUnits(int64_t(LittleEndian(raw, 0, 8))));
        case 'B':
            // Without the test of the width, a shorter field would read as 0 instead of null.
            return c.width == 8 ? Value(LittleEndianDouble(raw, 0)) : Value();
        case 'T':
            return DateTimeOf(raw);
        case 'M':
            return memo(c, raw, text);
        default:
            return Value();
        }
    }

    static Value number(const Column& c, const QByteArray& text) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        // A blank field, or one filled with characters that are no number, reads as null and not
        // as 0.
        if (!ok || !platform::IsNumber(d))
            return Value();
        return TypeOf(c.type, c.width, c.decimals) == FieldType::Long ? Value(int(d)) : Value(d);
    }

    Value memo(const Column& c, const QByteArray& raw, const QByteArray& text) {
        // A field 4 bytes wide holds the block number in binary, and any other width holds it as
        // digits. A blank one converts to 0 and so reads as null.
        const uint64_t block = c.width == 4 ? LittleEndian(raw, 0, 4) : text.toULongLong();
        if (block == 0)
            return Value();
        // Opened at the first memo that has a block, then kept for the others, so a table whose
        // memos are all empty is read even when it has no memo file.
        if (!memoFile_)
            memoFile_ = std::make_unique<MemoFile>(path_, foxPro_);
        const QByteArray content = memoFile_->memo(block);
        return content.isEmpty() ? Value() : Value(DecodeCodePage(content, codePage_));
    }

    QString path_;
    Layout layout_;
    bool foxPro_ = false;
    const char* codePage_;
    DBFHandle handle_ = nullptr;
    std::vector<Column> columns_;
    std::unique_ptr<MemoFile> memoFile_;
};

} // namespace

// The header is checked in `bytes` while the library opens `path` itself, so both must be the same
// file.
TableData ReadDbf(const QString& path, const QByteArray& bytes) {
    return DbfTable(path, bytes).read();
}

} // namespace sources::detail
