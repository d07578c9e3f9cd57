/*
 * Builds a Jet 4 database in memory as a run of 4096-byte pages that refer to each other by page
 * number. Tables are collected first; writing then gives each one two pages, encodes its rows and
 * adds its row to the catalog. Row bytes and column definitions are made apart but must agree on
 * column order, on which types are variable and on the width of the fixed ones, so both take these
 * from the same two helpers.
 */
#include "tests/sources/JetWriter.h"
#include "platform/runtime/Numbers.h"
#include <QDateTime>
#include <cstring>

namespace sourcestest {

namespace {

constexpr int PageSize = 4096;
// The offset of the row count on a data page; the 2-byte row offsets follow it directly, from
// 0x0E.
constexpr int RowCountAt = 0x0C;
constexpr int ColumnEntrySize = 25;
// Column entries begin right after the last header field, the 4-byte free pages pointer at 59.
constexpr int ColumnsStart = 63;

using Column = JetWriter::Column;
using Type = JetWriter::Type;

// Writes the low bytes of a number, lowest first, over bytes that must already exist: 0x409 in 2
// bytes becomes 09 04.
void Put(QByteArray& b, int at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray Le(uint64_t v, int bytes) {
    QByteArray out(bytes, '\0');
    Put(out, 0, v, bytes);
    return out;
}

// Copies the UTF-16 units as the machine holds them, which gives the file's byte order on a
// little-endian machine. No terminator is copied; lengths are stored apart.
QByteArray Ucs2(const QString& s) {
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// A data pointer: the page, and the row on it in the low byte.
uint32_t Pointer(int page, int row) {
    return uint32_t(page) << 8 | uint32_t(row);
}

// Zero for the variable types, whose bytes lie outside the fixed part of a row; Currency, Double
// and Date take 8.
int FixedSize(Type t) {
    switch (t) {
    case Type::Integer:
        return 2;
    case Type::Long:
        return 4;
    case Type::Text:
    case Type::LongBinary:
    case Type::Memo:
        return 0;
    default:
        return 8;
    }
}

// Must name the same types for which FixedSize gives 0, or the fixed offsets in the definition
// stop matching the rows.
bool IsVariable(Type t) {
    return t == Type::Text || t == Type::LongBinary || t == Type::Memo;
}

// The header page, whose bytes from 0x18 are scrambled with RC4 under a fixed key; all of them zero
// before scrambling, so the database has no key and no password.
QByteArray HeaderPage() {
    QByteArray page(PageSize, '\0');
    page[1] = 1;
    page.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    Put(page, 0x14, 1, 4); // Jet 4
    // RC4 key setup: a table of all byte values is shuffled by the key.
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    // Scrambles 128 bytes, 0x18 to 0x97. As they were zero, the page ends up holding the key
    // stream itself.
    for (int n = 0, i = 0, j = 0; n < 128; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        page[0x18 + n] = char(page[0x18 + n] ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return page;
}

// A data page of `tdefPage` holding rows stored from the end of the page backwards.
QByteArray DataPage(int tdefPage, const std::vector<QByteArray>& rows) {
    QByteArray page(PageSize, '\0');
    page[0] = 0x01;
    page[1] = 0x01;
    Put(page, 4, uint32_t(tdefPage), 4);
    Put(page, RowCountAt, rows.size(), 2);
    // Rows of 10 and 20 bytes start at 4086 and 4066. Only starts are stored: a row ends where the
    // one before it starts, the first at the page's end.
    int end = PageSize;
    for (size_t i = 0; i < rows.size(); ++i) {
        end -= int(rows[i].size());
        page.replace(end, rows[i].size(), rows[i]);
        Put(page, RowCountAt + 2 + 2 * int(i), uint32_t(end), 2);
    }
    // The free space between the offset table and the lowest row; for those two rows 4066 - 18 =
    // 4048.
    Put(page, 2, uint32_t(end - (RowCountAt + 2 + 2 * int(rows.size()))), 2);
    return page;
}

// A usage map that marks one page.
QByteArray UsageMap(int page) {
    QByteArray map(64, '\0');
    Put(map, 1, 0, 4);
    // The bits start at byte 5, after the map's type and its first page, both 0. Page 6 sets bit 6
    // of byte 5, page 13 bit 5 of byte 6.
    map[5 + page / 8] = char(1 << (page % 8));
    return map;
}

QByteArray Fixed(Type t, const platform::Value& v) {
    switch (t) {
    case Type::Integer:
        return Le(uint16_t(int16_t(v.toLong())), 2);
    case Type::Long:
        return Le(uint32_t(v.toLong()), 4);
    case Type::Currency:
        return Le(uint64_t(v.toCurrency().units), 8);
    default: {
        // A date is stored as a double too, its serial day number.
        const double d = t == Type::Date ? platform::detail::serialOf(v.toDate()) : v.toDouble();
        uint64_t bits = 0;
        // The bits are copied unchanged, so NaN and infinities reach the file as they are.
        std::memcpy(&bits, &d, 8);
        return Le(bits, 8);
    }
    }
}

// One row: column count, fixed values, variable values, their offsets backwards, the null mask.
QByteArray RowBytes(const std::vector<Column>& columns, const JetWriter::Row& values) {
    QByteArray fixed, variable;
    std::vector<int> varOffsets;
    // One bit per column, rounded up to whole bytes: 7 columns take 1 byte, 9 take 2. A set bit
    // means the column has a value.
    QByteArray mask((int(columns.size()) + 7) / 8, '\0');
    for (size_t c = 0; c < columns.size(); ++c) {
        // A row may be shorter than the column list; the columns left over are Null.
        const bool present = c < values.size() && !values[c].isNull();
        if (present)
            mask[int(c / 8)] = char(mask[int(c / 8)] | (1 << (c % 8)));
        if (!IsVariable(columns[c].type)) {
            // A Null still takes its full width in zero bytes, so that later fixed columns stay at
            // the offsets the definition gives.
            fixed +=
                present ? Fixed(columns[c].type, values[c]) : QByteArray(FixedSize(columns[c].type), '\0');
            continue;
        }
        // Recorded for a Null as well, since a column finds its offset by its index among the
        // variable ones.
        varOffsets.push_back(int(variable.size()));
        if (present && columns[c].type == Type::Text)
            variable += Ucs2(values[c].toString());
        if (present && columns[c].type == Type::Memo) {
            // A memo kept in the row: its length, the in-row mark, two unused pointers, the text.
            const QByteArray text = Ucs2(values[c].toString());
            variable += Le(uint32_t(text.size()), 3) + char(0x80) + QByteArray(8, '\0') + text;
        }
    }
    // Offsets count from the start of the row, past the 2-byte column count. The catalog row of
    // Clients has 14 fixed and 14 variable bytes: data starts at 16 and ends at 30, and the
    // offsets are written as 30 for LvProp, then 16 for Name.
    const int varStart = 2 + int(fixed.size());
    QByteArray row = Le(columns.size(), 2) + fixed + variable;
    row += Le(uint32_t(varStart + variable.size()), 2); // end of the data
    for (auto it = varOffsets.rbegin(); it != varOffsets.rend(); ++it)
        row += Le(uint32_t(varStart + *it), 2);
    row += Le(varOffsets.size(), 2) + mask;
    return row;
}

// A table definition page: header, columns, their names; no indexes.
QByteArray DefinitionPage(const std::vector<Column>& columns, int rows, bool system, uint32_t usedPages,
                          uint32_t freePages) {
    QByteArray page(PageSize, '\0');
    page[0] = 0x02;
    page[1] = 0x01;
    int varCount = 0;
    QByteArray entries, names;
    int fixedOffset = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        QByteArray e(ColumnEntrySize, '\0');
        const bool text = IsVariable(columns[c].type);
        e[0] = char(columns[c].type);
        Put(e, 5, c, 2);
        // The index among the variable columns, matching the order in which RowBytes records their
        // offsets.
        Put(e, 7, text ? varCount : 0, 2);
        Put(e, 9, c, 2);
        if (columns[c].type == Type::Text)
            Put(e, 11, 0x409, 2); // general sort order
        e[15] = char(text ? 0x02 : 0x03);
        // Counted from the first fixed value, without the row's column count: in the catalog Id is
        // at 0, ParentId at 4, Type at 8 and Flags at 10.
        Put(e, 21, text ? 0 : fixedOffset, 2);
        Put(e, 23, columns[c].type == Type::Text ? 510 : FixedSize(columns[c].type), 2);
        entries += e;
        names += Le(columns[c].name.size() * 2, 2) + Ucs2(columns[c].name);
        if (text)
            ++varCount;
        else
            fixedOffset += FixedSize(columns[c].type);
    }
    Put(page, 16, uint32_t(rows), 4);
    page[40] = char(system ? 0x53 : 0x4E);
    Put(page, 41, columns.size(), 2);
    Put(page, 43, uint32_t(varCount), 2);
    Put(page, 45, columns.size(), 2);
    Put(page, 55, usedPages, 4);
    Put(page, 59, freePages, 4);
    const QByteArray body = entries + names;
    page.replace(ColumnsStart, body.size(), body);
    const int end = ColumnsStart + int(body.size());
    // The definition's length leaves out the page's first 8 bytes.
    Put(page, 8, uint32_t(end - 8), 4);
    Put(page, 2, uint32_t(PageSize - end - 8), 2);
    return page;
}

} // namespace

// The order of the calls sets both the catalog order and the page numbers.
void JetWriter::addTable(const QString& name, std::vector<Column> columns, std::vector<Row> rows) {
    tables_.push_back({name, std::move(columns), std::move(rows)});
}

// Pages: 0 header, 1 spare, 2 MSysObjects' definition, 3 its rows, 4 the usage maps; then for each
// table its definition and its data page.
QByteArray JetWriter::write() const {
    const std::vector<Column> catalog = {{"Id", Type::Long},    {"ParentId", Type::Long},
                                         {"Name", Type::Text},  {"Type", Type::Integer},
                                         {"Flags", Type::Long}, {"LvProp", Type::LongBinary}};
    constexpr int MapsPage = 4;
    // A catalog row's first value is the page of the table's definition, here 2. The rows stop
    // before LvProp, which is therefore Null.
    std::vector<Row> catalogRows = {{2, 0, "MSysObjects", 1, int(0x80000002u)}};
    std::vector<QByteArray> maps = {UsageMap(3), UsageMap(3)};
    QByteArray tablePages;
    int page = 5;
    for (const Table& t : tables_) {
        catalogRows.push_back({page, 0, t.name, 1, 0});
        // Each table takes two map rows, used and free pages, both marking its data page. The
        // catalog has rows 0 and 1, the first table 2 and 3, the second 4 and 5.
        const int mapRow = int(maps.size());
        maps.push_back(UsageMap(page + 1));
        maps.push_back(UsageMap(page + 1));
        std::vector<QByteArray> rows;
        for (const Row& r : t.rows)
            rows.push_back(RowBytes(t.columns, r));
        tablePages += DefinitionPage(t.columns, int(t.rows.size()), false, Pointer(MapsPage, mapRow),
                                     Pointer(MapsPage, mapRow + 1));
        tablePages += DataPage(page, rows);
        page += 2;
    }
    std::vector<QByteArray> catalogBytes;
    // Encoded only now, when the loop above has added every table.
    for (const Row& r : catalogRows)
        catalogBytes.push_back(RowBytes(catalog, r));
    // The order here must be that of the page numbers given out above, as no page states its own
    // number.
    return HeaderPage() + QByteArray(PageSize, '\0') +
           DefinitionPage(catalog, int(catalogRows.size()), true, Pointer(MapsPage, 0),
                          Pointer(MapsPage, 1)) +
           DataPage(2, catalogBytes) + DataPage(0, maps) + tablePages;
}

} // namespace sourcestest
