/*
 * Moves values between SQLite and the program, with Cell as the stored form in between: nothing, a
 * 64-bit integer, a double or text. Coming in, ReadCell takes what SQLite holds and ToValue shapes
 * it by the column's Kind, which ParseDeclaredType works out from the declared type. Going out,
 * ToCell converts a value to what its column stores, NaturalCell goes by the value's own type, and
 * BindCell or BindNatural hands the result to a statement. Reading keeps text that does not suit
 * its column, while writing raises an error. Dates are stored as ISO text.
 */
#include "platform/db/Storage.h"
#include "platform/db/DbErrors.h"
#include "platform/runtime/Finite.h"
#include "platform/runtime/Runtime.h"
#include <QStringEncoder>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace db::detail {

namespace err = platform::err;
using platform::Currency;

namespace {

struct TypeName {
    // Compared by strcmp with an upper-cased word of at most 15 characters, so a longer or
    // lower-case name here would never match.
    const char* name;
    Kind kind;
};

// Old names first, then the SQL names the same types go by.
constexpr TypeName kTypeNames[] = {
    {"COUNTER", Kind::Counter},   {"AUTOINCREMENT", Kind::Counter},
    {"LONG", Kind::Long},         {"INTEGER", Kind::Integer},
    {"INT", Kind::Integer},       {"SHORT", Kind::Integer},
    {"SMALLINT", Kind::Integer},  {"BYTE", Kind::Integer},
    {"DOUBLE", Kind::Double},     {"REAL", Kind::Double},
    {"FLOAT", Kind::Double},      {"SINGLE", Kind::Double},
    {"NUMERIC", Kind::Double},    {"DECIMAL", Kind::Double},
    {"CURRENCY", Kind::Currency}, {"MONEY", Kind::Currency},
    {"DATETIME", Kind::DateTime}, {"DATE", Kind::DateTime},
    {"TIME", Kind::DateTime},     {"YESNO", Kind::YesNo},
    {"BIT", Kind::YesNo},         {"BOOLEAN", Kind::YesNo},
    {"LOGICAL", Kind::YesNo},     {"TEXT", Kind::Text},
    {"VARCHAR", Kind::Text},      {"CHAR", Kind::Text},
    {"MEMO", Kind::Memo},         {"LONGTEXT", Kind::Memo},
};

// For a text column declared without a size, or with one that does not read as a positive number.
constexpr int kDefaultTextSize = 255;

[[noreturn]] void RaiseConversion() {
    Raise(err::ConversionFailed, QStringLiteral("Data type conversion error."));
}

[[noreturn]] void RaiseMismatch() {
    Raise(err::TypeMismatch, QStringLiteral("Type mismatch"));
}

bool IsText(const Value& v) {
    return v.type() == Value::Type::String;
}
// A Boolean counts as a number and a Date does not, so a date written to a number column is a type
// mismatch.
bool IsNumber(const Value& v) {
    const auto t = v.type();
    return t == Value::Type::Boolean || t == Value::Type::Long || t == Value::Type::Double ||
           t == Value::Type::Currency;
}

// Numbers accept numbers and numeric text; anything else fails with the error its kind calls for.
void RequireNumeric(const Value& v) {
    if (IsNumber(v))
        return;
    if (IsText(v)) {
        if (!vb::IsNumeric(v))
            RaiseConversion();
        return;
    }
    RaiseMismatch();
}

// Text is parsed and written out again, so the column holds one form whatever was typed:
// "2024-03-05T00:00:00" is stored as "2024-03-05".
Cell ToDateCell(const Value& v) {
    if (v.type() == Value::Type::Date)
        return IsoText(v.toDate());
    if (!IsText(v))
        RaiseMismatch();
    if (const auto date = ParseDateText(v.toString()))
        return IsoText(*date);
    RaiseConversion();
}

// Stores 1 or 0 whatever the number was, so -1 and "-1" both become 1. The words are tried before
// the numeric check, which decides whether other text is an error.
Cell ToYesNoCell(const Value& v) {
    if (IsNumber(v))
        return int64_t(v.toDouble() != 0 ? 1 : 0);
    if (!IsText(v))
        RaiseMismatch();
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)
        return int64_t(1);
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0)
        return int64_t(0);
    if (!vb::IsNumeric(v))
        RaiseConversion();
    return int64_t(vb::CDbl(v) != 0 ? 1 : 0);
}

Cell ToTextCell(const Value& v, const ColumnType& type) {
    QString s = IsText(v) ? v.toString() : vb::CStr(v);
    // The size counts UTF-16 units, so a character outside the basic plane takes two. Memo has no
    // limit here.
    if (type.kind == Kind::Text && s.size() > type.size)
        Raise(err::FieldTooSmall, QStringLiteral("The field is too small to accept the amount of data you "
                                                 "attempted to add. Try inserting or pasting less data."));
    return s;
}

// A whole number too big for 32 bits becomes a Double: 2147483648 no longer fits. Doubles hold
// whole numbers exactly up to 2^53, so larger ones may lose their last digits.
Value IntegerValue(int64_t i) {
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
        return Value(int(i));
    return Value(double(i));
}

// A money column's number past the range of money: 6 (Overflow), or the number as it is.
Value PastRange(Value number, OutOfRange outOfRange) {
    if (outOfRange == OutOfRange::Raise)
        platform::Raise(err::Overflow);
    return number;
}

// The cell must hold a number: callers deal with Null and text first, as std::get would throw on
// them.
Value NumberValue(const Cell& cell, Kind kind, OutOfRange outOfRange) {
    if (const auto* i = std::get_if<int64_t>(&cell)) {
        // Keeps a Double column's type steady: a stored 5 reads as a Double, not as a Long.
        if (kind == Kind::Double)
            return Value(double(*i));
        if (kind == Kind::Currency) {
            int64_t units = 0;
            // Money counts ten-thousandths, so 12 becomes 120000 units. The largest whole amount
            // that fits is 922337203685477; one more overflows the multiplication.
            if (__builtin_mul_overflow(*i, int64_t(10000), &units))
                return PastRange(IntegerValue(*i), outOfRange);
            return Value(Currency::fromUnits(units));
        }
        return IntegerValue(*i);
    }
    const double d = std::get<double>(cell);
    // A fraction found in an integer column is not rounded; it comes back as a Double.
    if (kind != Kind::Currency)
        return Value(d);
    const std::optional<Currency> money = Currency::fromDoubleInRange(d);
    return money ? Value(*money) : PastRange(Value(d), outOfRange);
}

Value UntypedValue(const Cell& cell) {
    if (const auto* s = std::get_if<QString>(&cell)) {
        // Expressions such as Max(DebtDate) or Today() hand back ISO text: that is a date.
        if (const auto date = ParseIso(*s))
            return Value(*date);
        return Value(*s);
    }
    // Raise has no effect here, since NumberValue consults it for Kind::Currency alone.
    return NumberValue(cell, Kind::Untyped, OutOfRange::Raise);
}

// The caller makes sure that the range lies within s. The flag is cleared on a bad character but
// never set, so several calls can share one and be checked once at the end.
int Digits(QStringView s, int from, int count, bool* ok) {
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = s[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            *ok = false;
            return 0;
        }
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// SQLite keeps an infinity (a file written elsewhere may hold one, or an expression make one) but no
// NaN; neither is a value any field holds, and every source reads such a number as Null.
Cell NumberCell(double d) {
    if (!platform::IsNumber(d))
        return {};
    return d;
}

QString NumberText(const Cell& cell) {
    if (const auto* i = std::get_if<int64_t>(&cell))
        return QString::number(*i);
    // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 reads "0.3".
    return QString::number(std::get<double>(cell), 'g', 15);
}

} // namespace

// Gives the default type for a null, unknown or overlong name. Words after the first are ignored,
// so "DOUBLE PRECISION" is a Double, and "varchar(40)" is Text of size 40.
ColumnType ParseDeclaredType(const char* declared) {
    if (!declared)
        return {};
    // The first word names the type; "(n)" after it gives a text size. No allocation: this runs for
    // every column of every recordset.
    while (*declared == ' ')
        ++declared;
    char word[16] = {};
    size_t length = 0;
    // Counting goes on after the buffer is full, so that an overlong word is refused below instead
    // of matching by its first 15 letters. The last byte stays zero to end the string.
    for (; std::isalnum(uchar(declared[length])); ++length)
        if (length < sizeof word - 1)
            word[length] = char(std::toupper(uchar(declared[length])));
    if (length >= sizeof word)
        return {};
    for (const TypeName& t : kTypeNames) {
        if (std::strcmp(word, t.name) != 0)
            continue;
        if (t.kind != Kind::Text)
            return {t.kind, 0};
        const char* open = std::strchr(declared + length, '(');
        const int size = open ? std::atoi(open + 1) : 0;
        return {Kind::Text, size > 0 ? size : kDefaultTextSize};
    }
    return {};
}

Cell ReadCell(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return int64_t(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return NumberCell(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return {};
    default: {
        // The text is asked for before its length: the call may convert the value to UTF-8, and
        // the byte count must be that of the converted text. A blob also comes this way and is
        // read as UTF-8.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
    }
    }
}

// The same rules for an argument of an SQL function; keep the two in step, so that a value reads
// alike in both places.
Cell ReadCell(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return int64_t(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return NumberCell(sqlite3_value_double(value));
    case SQLITE_NULL:
        return {};
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return QString::fromUtf8(text, sqlite3_value_bytes(value));
    }
    }
}

// Text is bound as UTF-16 with its length in bytes, and SQLite copies it, so the cell may be gone
// before the statement runs.
void BindCell(sqlite3_stmt* stmt, int index, const Cell& cell) {
    if (const auto* i = std::get_if<int64_t>(&cell))
        sqlite3_bind_int64(stmt, index, *i);
    else if (const auto* d = std::get_if<double>(&cell))
        sqlite3_bind_double(stmt, index, *d);
    else if (const auto* s = std::get_if<QString>(&cell))
        sqlite3_bind_text16(stmt, index, s->utf16(), int(s->size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt, index);
}

Value ToValue(const Cell& cell, Kind kind, OutOfRange outOfRange) {
    if (std::holds_alternative<std::monostate>(cell))
        return Value();
    const auto* text = std::get_if<QString>(&cell);
    switch (kind) {
    case Kind::Untyped:
        return UntypedValue(cell);
    case Kind::Text:
    case Kind::Memo:
        return text ? Value(*text) : Value(NumberText(cell));
    case Kind::DateTime:
        if (text) {
            if (const auto iso = ParseIso(*text))
                return Value(*iso);
            // Catches dates in other forms, and ISO text with spaces around it; text that is no
            // date is returned unchanged.
            if (const auto date = ParseDateText(*text))
                return Value(*date);
            return Value(*text);
        }
        return NumberValue(cell, Kind::Double, outOfRange);
    case Kind::YesNo:
        return text ? Value(*text) : Value(NumberValue(cell, Kind::Double, outOfRange).toDouble() != 0);
    default:
        return text ? Value(*text) : NumberValue(cell, kind, outOfRange);
    }
}

// Null is stored as Null in every kind of column, so the converters below never meet it.
Cell ToCell(const Value& value, const ColumnType& type) {
    if (value.isNull())
        return {};
    switch (type.kind) {
    case Kind::Untyped:
        return NaturalCell(value);
    case Kind::Text:
    case Kind::Memo:
        return ToTextCell(value, type);
    case Kind::DateTime:
        return ToDateCell(value);
    case Kind::YesNo:
        return ToYesNoCell(value);
    case Kind::Currency:
        RequireNumeric(value);
        return vb::CCur(value).toDouble();
    case Kind::Double:
        RequireNumeric(value);
        return vb::CDbl(value);
    case Kind::Integer:
    case Kind::Counter:
    case Kind::Long:
        RequireNumeric(value);
        // All three integer kinds share one conversion, so a column declared BYTE or SMALLINT gets
        // no narrower limit here.
        return int64_t(vb::CLng(value));
    }
    return {};
}

Cell NaturalCell(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        return {};
    case Value::Type::Boolean:
        return int64_t(value.toBool() ? 1 : 0);
    case Value::Type::Long:
        return int64_t(value.toLong());
    case Value::Type::Double:
        return value.toDouble();
    case Value::Type::Currency:
        // The same double that ToCell stores in a money column, so a bound amount matches a stored
        // one.
        return value.toCurrency().toDouble();
    case Value::Type::Date:
        return IsoText(value.toDate());
    case Value::Type::String:
        return value.toString();
    }
    return {};
}

namespace {

// Fills from the right and pads with zeros: 7 in width 2 gives "07". The value must not be
// negative, and digits beyond the width are dropped. Returns the place after the last digit.
char* PutDigits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char('0' + value % 10);
    return out + width;
}

} // namespace

// The buffer needs IsoCharsSize characters. No terminating zero is written, so callers must use
// the returned length.
int IsoChars(const QDateTime& when, char* out) {
    const QTime t = when.time();
    int year = 0, month = 0, day = 0;
    when.date().getDate(&year, &month, &day); // the calendar worked out once, not per part
    char* p = out;
    if (year < 0 || year > 9999) { // outside the four digits: as the number formats it
        const QByteArray text = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')).toLatin1();
        p = std::copy(text.begin(), text.end(), p);
    } else {
        p = PutDigits(p, year, 4);
    }
    *p++ = '-';
    p = PutDigits(p, month, 2);
    *p++ = '-';
    p = PutDigits(p, day, 2);
    // Midnight is left out, so a plain date and the same date at 00:00:00 are stored as equal
    // text. Fractions of a second are dropped.
    if (t.isValid() && t != QTime(0, 0)) {
        *p++ = ' ';
        p = PutDigits(p, t.hour(), 2);
        *p++ = ':';
        p = PutDigits(p, t.minute(), 2);
        *p++ = ':';
        p = PutDigits(p, t.second(), 2);
    }
    return int(p - out);
}

QString IsoText(const QDateTime& when) {
    char text[IsoCharsSize];
    return QString::fromLatin1(text, IsoChars(when, text));
}

// SQLite keeps a pointer into the buffer instead of a copy, so each text or date parameter needs
// its own buffer, left untouched until the statement has run. Other types leave the buffer alone.
void BindNatural(sqlite3_stmt* stmt, int index, const Value& value, QByteArray& buffer) {
    switch (value.type()) {
    case Value::Type::Date:
        buffer.resize(IsoCharsSize);
        sqlite3_bind_text(stmt, index, buffer.constData(), IsoChars(value.toDate(), buffer.data()),
                          SQLITE_STATIC);
        return;
    case Value::Type::String: {
        const QString& text = std::get<QString>(value.variant());
        QStringEncoder utf8(QStringEncoder::Utf8);
        // The required space is an upper bound; the true length comes from where the encoder
        // stopped.
        buffer.resize(utf8.requiredSpace(text.size()));
        const char* end = utf8.appendToBuffer(buffer.data(), text);
        sqlite3_bind_text(stmt, index, buffer.constData(), int(end - buffer.constData()), SQLITE_STATIC);
        return;
    }
    default:
        BindCell(stmt, index, NaturalCell(value));
    }
}

std::optional<QDateTime> ParseIso(QStringView s) {
    // The length is checked first, which makes every fixed position read below valid.
    if ((s.size() != 10 && s.size() != 19) || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return std::nullopt;
    bool ok = true;
    const QDate date(Digits(s, 0, 4, &ok), Digits(s, 5, 2, &ok), Digits(s, 8, 2, &ok));
    QTime time(0, 0);
    if (s.size() == 19) {
        if ((s[10] != QLatin1Char(' ') && s[10] != QLatin1Char('T')) || s[13] != QLatin1Char(':') ||
            s[16] != QLatin1Char(':'))
            return std::nullopt;
        time = QTime(Digits(s, 11, 2, &ok), Digits(s, 14, 2, &ok), Digits(s, 17, 2, &ok));
    }
    // The flag is needed beside the validity checks: Digits returns 0 for a bad part, so
    // "2024-03-05 1x:30:00" would otherwise pass as half past midnight. "2024-02-30" is all digits
    // but fails as a date.
    if (!ok || !date.isValid() || !time.isValid())
        return std::nullopt;
    return platform::makeDate(date, time);
}

// Tries the strict forms before the general parser, and the first match wins. IsDate is asked
// before CDate, so text it rejects gives nothing and the caller decides whether that is an error.
std::optional<QDateTime> ParseDateText(const QString& text) {
    const QString s = text.trimmed();
    if (const auto iso = ParseIso(s))
        return iso;
    QDate date = vb::ParseFixedDate(s);
    if (!date.isValid())
        date = vb::ParseShortDate(s);
    if (date.isValid())
        return platform::makeDate(date);
    if (!s.isEmpty() && vb::IsDate(Value(s)))
        return vb::CDate(Value(s));
    return std::nullopt;
}

} // namespace db::detail
