// Paradox tables (.db) through pxlib, in the reader program. The header is checked before the file goes
// to the library: its sizes, kind and field count must agree with the file. Text is decoded in the table's
// DOS code page; memo and binary fields, kept in a separate file, are not read.
#include "platform/runtime/Finite.h"
#include "platform/sources/Bytes.h"
#include "platform/sources/Readers.h"
#include <QDateTime>
#include <QFile>
#include <bit>
#include <cmath>
#include <mutex>
#include <set>
extern "C" {
#include <paradox.h>
}

namespace sources::detail {

namespace {

constexpr int MinHeader = 0x58;
constexpr qsizetype NumFieldsAt = 0x21;
constexpr qsizetype FileVersionAt = 0x39;
constexpr qsizetype FirstBlockAt = 0x0E;
constexpr uint64_t NoKeyMark = 0xFF00FF00;
// Days from the Julian day count's start to the day before 1 January of the year 1.
constexpr qint64 JulianDayOfDayZero = 1721425;
constexpr double MsPerDay = 86400000.0;

// Whether a field of the type can have the size; the library reads fixed-size values into buffers
// of their size.
bool SizeFits(unsigned char type, int size) {
    switch (type) {
    case pxfShort:
        return size == 2;
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime:
        return size == 4;
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp:
        return size == 8;
    case pxfLogical:
        return size == 1;
    case pxfBCD:
        return size == 17;
    default:
        return size >= 1;
    }
}

// The data blocks, numbered from 1, follow the header; each begins with the numbers of the next and the
// previous block. The chain from the first block must stay inside the file and end.
bool BlocksChained(const QByteArray& b, qsizetype headerSize, qsizetype blockSize) {
    std::set<uint64_t> seen;
    for (uint64_t block = LittleEndian(b, FirstBlockAt, 2); block != 0;
         block = LittleEndian(b, headerSize + qsizetype(block - 1) * blockSize, 2)) {
        if (!seen.insert(block).second || headerSize + qsizetype(block) * blockSize > b.size())
            return false;
    }
    return true;
}

// A password's checksum is kept in the first key, or from version 4 on in the second, the first then
// holding a mark (or nothing). A key that fits neither is damage, and so is a checksum of a single bit:
// a password practically never gives one, and one flipped bit of an empty key does.
QString KeysFault(const QByteArray& b, bool version4) {
    const auto key1 = uint32_t(LittleEndian(b, 0x25, 4));
    const auto checksum = version4 ? uint32_t(LittleEndian(b, 0x5C, 4)) : key1;
    const bool keysFit = version4 ? key1 == 0 || key1 == NoKeyMark : key1 != NoKeyMark;
    if (!keysFit || std::popcount(checksum) == 1)
        return QStringLiteral("has a damaged header");
    if (checksum != 0)
        return QStringLiteral("is protected by a password");
    return {};
}

QString HeaderFault(const QByteArray& b) {
    if (b.size() < MinHeader)
        return QStringLiteral("is too short for a Paradox table");
    const auto recordSize = qsizetype(LittleEndian(b, 0, 2));
    const auto headerSize = qsizetype(LittleEndian(b, 2, 2));
    const int fileType = static_cast<unsigned char>(b[4]);
    const int maxTableSize = static_cast<unsigned char>(b[5]);
    const auto records = qsizetype(LittleEndian(b, 6, 4));
    const int fields = int(LittleEndian(b, NumFieldsAt, 2));
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        return QStringLiteral("is not a Paradox table");
    if (headerSize < MinHeader || headerSize > b.size() || recordSize < 1 || maxTableSize < 1 ||
        maxTableSize > 32)
        return QStringLiteral("has a header of the wrong size");
    if (fields < 1 || fields > 255 || MinHeader + 2 * fields > headerSize)
        return QStringLiteral("has a field list that does not fit its header");
    if (records < 0 || records > (b.size() - headerSize) / recordSize)
        return QStringLiteral("is cut short: it holds fewer records than its header counts");
    if (records * recordSize > MaxTableBytes)
        return QStringLiteral("has more records than any table the program imports");
    // Each field's type and length, after the fixed header (a longer one from version 4 on).
    const bool version4 = static_cast<unsigned char>(b[FileVersionAt]) >= 5;
    const qsizetype fieldInfo = version4 ? 0x78 : MinHeader;
    if (const QString fault = KeysFault(b, version4); !fault.isEmpty())
        return fault;
    if (fieldInfo + 2 * fields > headerSize)
        return QStringLiteral("has a field list that does not fit its header");
    qsizetype length = 0;
    for (int i = 0; i < fields; ++i) {
        const auto type = static_cast<unsigned char>(b[fieldInfo + 2 * i]);
        const int size = static_cast<unsigned char>(b[fieldInfo + 2 * i + 1]);
        if (!SizeFits(type, size))
            return QStringLiteral("has a field whose size does not suit its type");
        length += size;
    }
    if (length != recordSize)
        return QStringLiteral("has records whose size does not match its fields");
    // The names follow, each ended by a zero byte, all inside the header.
    if (b.left(headerSize).mid(fieldInfo + 2 * fields).count('\0') < fields)
        return QStringLiteral("has field names that run past its header");
    if (!BlocksChained(b, headerSize, qsizetype(maxTableSize) * 1024))
        return QStringLiteral("has a damaged chain of data blocks");
    return {};
}

FieldType TypeOf(char type) {
    switch (type) {
    case pxfAlpha:
        return FieldType::Text;
    case pxfDate:
    case pxfTimestamp:
    case pxfTime:
        return FieldType::Date;
    case pxfShort:
        return FieldType::Integer;
    case pxfLong:
    case pxfAutoInc:
        return FieldType::Long;
    case pxfCurrency:
        return FieldType::Currency;
    case pxfNumber:
    case pxfBCD:
        return FieldType::Double;
    case pxfLogical:
        return FieldType::Boolean;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return FieldType::Memo;
    default:
        return FieldType::Binary;
    }
}

// Collects the library's complaints instead of printing them.
void OnError(pxdoc_t*, int, const char*, void* data) {
    *static_cast<bool*>(data) = true;
}

class ParadoxTable {
public:
    explicit ParadoxTable(const QString& path) : path_(path) {
        static std::once_flag booted;
        std::call_once(booted, [] { PX_boot(); });
        doc_ = PX_new3(OnError, nullptr, nullptr, nullptr, &failed_);
        if (!doc_)
            RaiseWrongFormat(path, QStringLiteral("cannot be read as a Paradox table"));
        opened_ = PX_open_file(doc_, QFile::encodeName(path).constData()) >= 0;
        if (!opened_ || failed_) {
            release();
            RaiseWrongFormat(path, QStringLiteral("cannot be read as a Paradox table"));
        }
        const int cp = doc_->px_head->px_doscodepage;
        codePage_ = cp == 1252 || cp == 0 ? QByteArray("windows-1252") : "IBM" + QByteArray::number(cp);
    }
    ~ParadoxTable() { release(); }
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    TableData read() {
        TableData t;
        const pxhead_t& head = *doc_->px_head;
        for (int i = 0; i < head.px_numfields; ++i) {
            const pxfield_t& f = head.px_fields[i];
            t.fields.push_back({DecodeCodePage(QByteArray(f.px_fname), codePage_), i, TypeOf(f.px_ftype),
                                f.px_ftype == pxfAlpha ? f.px_flen : 0});
        }
        std::vector<char> record(size_t(head.px_recordsize) + 1);
        for (int r = 0; r < head.px_numrecords; ++r) {
            if (!PX_get_record(doc_, r, record.data()) || failed_)
                RaiseWrongFormat(path_, QStringLiteral("has a record that cannot be read"));
            t.rows.push_back(row(record.data()));
        }
        return t;
    }

private:
    void release() {
        if (doc_ && (opened_ || doc_->px_stream))
            PX_close(doc_);
        if (doc_)
            PX_delete(doc_);
        doc_ = nullptr;
    }

    Row row(char* record) {
        Row r;
        const pxhead_t& head = *doc_->px_head;
        int offset = 0;
        for (int i = 0; i < head.px_numfields; ++i) {
            const pxfield_t& f = head.px_fields[i];
            r.push_back(value(f, record + offset));
            offset += f.px_flen;
        }
        return r;
    }

    Value value(const pxfield_t& f, char* data) {
        // An empty field of any type is all zero bytes.
        if (std::all_of(data, data + f.px_flen, [](char c) { return c == 0; }))
            return Value();
        switch (f.px_ftype) {
        case pxfAlpha:
            return alpha(data, f.px_flen);
        case pxfShort: {
            short int v = 0;
            return PX_get_data_short(doc_, data, f.px_flen, &v) > 0 ? Value(int(v)) : Value();
        }
        case pxfLong:
        case pxfAutoInc:
        case pxfDate:
        case pxfTime: {
            long v = 0;
            return PX_get_data_long(doc_, data, f.px_flen, &v) > 0 ? whole(f.px_ftype, v) : Value();
        }
        case pxfCurrency:
        case pxfNumber:
        case pxfTimestamp: {
            double v = 0;
            return PX_get_data_double(doc_, data, f.px_flen, &v) > 0 ? real(f.px_ftype, v) : Value();
        }
        case pxfLogical: {
            char v = 0;
            return PX_get_data_byte(doc_, data, f.px_flen, &v) > 0 ? Value(v != 0) : Value();
        }
        default:
            return Value();
        }
    }

    Value alpha(char* data, int length) {
        char* text = nullptr;
        if (PX_get_data_alpha(doc_, data, length, &text) <= 0 || !text)
            return Value();
        const QString s = DecodeCodePage(QByteArray(text), codePage_.constData());
        doc_->free(doc_, text);
        return s.isEmpty() ? Value() : Value(s);
    }

    static Value whole(char type, long v) {
        switch (type) {
        case pxfDate: {
            const QDate d = QDate::fromJulianDay(v + JulianDayOfDayZero);
            return d.isValid() && d.year() >= 100 && d.year() <= 9999 ? Value(d) : Value();
        }
        case pxfTime:
            return Value(QDateTime(QDate(1899, 12, 30), QTime(0, 0).addMSecs(int(v % 86400000))));
        default:
            return Value(int(v));
        }
    }

    static Value real(char type, double v) {
        if (!platform::IsNumber(v))
            return Value();
        if (type == pxfCurrency) {
            const auto money = platform::Currency::fromDoubleInRange(v);
            return money ? Value(*money) : Value(v); // past the range: for the import to judge
        }
        if (type != pxfTimestamp)
            return Value(v);
        const double days = std::floor(v / MsPerDay);
        const QDate d =
            std::fabs(days) < 4e6 ? QDate::fromJulianDay(qint64(days) + JulianDayOfDayZero) : QDate();
        if (!d.isValid() || d.year() < 100 || d.year() > 9999)
            return Value();
        return Value(QDateTime(d, QTime(0, 0).addMSecs(int(v - days * MsPerDay))));
    }

    QString path_;
    pxdoc_t* doc_ = nullptr;
    bool opened_ = false;
    bool failed_ = false;
    QByteArray codePage_;
};

} // namespace

// In the reader program only: a damaged block chain the header check lets pass can send the library
// reading past the end of the file without end.
TableData ReadParadox(const QString& path, const QByteArray& bytes) {
    if (const QString fault = HeaderFault(bytes); !fault.isEmpty())
        RaiseWrongFormat(path, fault);
    return ParadoxTable(path).read();
}

} // namespace sources::detail
