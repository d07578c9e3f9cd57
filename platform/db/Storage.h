#pragma once
// How values are kept in the file: column types by their old names, dates as ISO text, money as REAL
// rounded to four decimals, Yes/No as 0 and 1. Conversions both ways live here.
#include "platform/runtime/Value.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

struct sqlite3_stmt;
struct sqlite3_value;

namespace db::detail {

using platform::Value;

enum class Kind { Untyped, Counter, Long, Integer, Double, Currency, DateTime, YesNo, Text, Memo };

struct ColumnType {
    Kind kind = Kind::Untyped;
    int size = 0; // characters, for Text
};

// "TEXT(50)" is Text of 50, "CURRENCY" Currency; unknown or missing names are Untyped.
ColumnType ParseDeclaredType(const char* declared);

// One stored value as SQLite hands it over.
using Cell = std::variant<std::monostate, int64_t, double, QString>;

Cell ReadCell(sqlite3_stmt* stmt, int column);
Cell ReadCell(sqlite3_value* value);
void BindCell(sqlite3_stmt* stmt, int index, const Cell& cell);

// What a money column's number past the range of money reads as: 6 (Overflow) in the program's own
// databases; in a file to import from, the number it is, which the import judges with the rest of
// its row.
enum class OutOfRange { Raise, AsNumber };

// A stored value as the program sees it, by the type of its column.
Value ToValue(const Cell& cell, Kind kind, OutOfRange outOfRange = OutOfRange::Raise);
// A value assigned to a field, converted by the field's type: 3421 for text that does not convert,
// 13 for other values that do not, 3163 for text longer than the column.
Cell ToCell(const Value& value, const ColumnType& type);
// A value as it is stored when no column type says otherwise (parameters, untyped columns).
Cell NaturalCell(const Value& value);

QString IsoText(const QDateTime& when);
// The same text as characters: at most IsoCharsSize of them are written to `out`; their count.
inline constexpr int IsoCharsSize = 32;
int IsoChars(const QDateTime& when, char* out);
// Binds a value as NaturalCell stores it, its text put in `buffer`, which must stay untouched until
// the statement has been stepped.
void BindNatural(sqlite3_stmt* stmt, int index, const Value& value, QByteArray& buffer);
// Reads "YYYY-MM-DD" with an optional " HH:MM:SS"; nothing for other text.
std::optional<QDateTime> ParseIso(QStringView text);
// Reads a date written as ISO, "dd/mm/yyyy", the short date or another form the runtime knows.
std::optional<QDateTime> ParseDateText(const QString& text);

} // namespace db::detail
