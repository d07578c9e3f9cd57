#pragma once
// A value as the program's data moves it: Null, or one of the old language's scalar types.
#include "platform/runtime/Error.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace platform {

// Money: a 64-bit integer of ten-thousandths, as the old currency type.
struct Currency {
    int64_t units = 0;
    static Currency fromDouble(double d); // rounds half away from zero to four decimals
    static Currency fromUnits(int64_t u) { return Currency{u}; }
    // The amount that was stored as the double `d` (the double nearest to it), as near as the double
    // keeps it: its exact value rounded to four decimals, without the fifteen digits of fromDouble. The
    // edges of the range are stored as doubles just past them, which read as those edges; nothing for
    // any other double past them.
    static std::optional<Currency> fromStoredDouble(double d);
    // The double nearest to the amount.
    double toDouble() const {
        return units > -ExactUnits && units < ExactUnits ? double(units) / 10000.0 : largeToDouble();
    }
    auto operator<=>(const Currency&) const = default;
    Currency operator+(Currency o) const { return {units + o.units}; }
    Currency operator-(Currency o) const { return {units - o.units}; }
    Currency operator-() const { return {-units}; }

private:
    // Below this many units a double holds the units exactly, and one division rounds them.
    static constexpr int64_t ExactUnits = int64_t(1) << 53;
    double largeToDouble() const;
};

// Dates are local date-times without a time zone; kept as QDateTime with Qt::UTC so that no
// daylight-saving shift can ever move them. Midnight means "a date only".
QDateTime makeDate(const QDate& d, const QTime& t = QTime(0, 0));

class Value {
public:
    enum class Type { Null, Boolean, Long, Double, Currency, Date, String };

    Value() = default; // Null
    Value(bool b) : v_(b) {}
    Value(int i) : v_(int32_t(i)) {}
    Value(double d) : v_(d) {}
    Value(Currency c) : v_(c) {}
    Value(const QDate& d) : v_(makeDate(d)) {}
    Value(const QDateTime& d) : v_(makeDate(d.date(), d.time())) {}
    Value(const QString& s) : v_(s) {}
    Value(const char* s) : v_(QString::fromUtf8(s)) {}
    static Value null() { return Value(); }

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions as the old language's CBool, CLng, CDbl, CCur, CDate and CStr: Null raises 94
    // (invalid use of Null), text that does not convert raises 13 (type mismatch).
    bool toBool() const;
    int32_t toLong() const;
    double toDouble() const;
    Currency toCurrency() const;
    QDateTime toDate() const;
    QString toString() const; // dates in the short date format, money and numbers plainly

    // Comparison of stored values (same type and content); Null equals Null here.
    bool operator==(const Value& o) const { return v_ == o.v_; }

    const auto& variant() const { return v_; }

private:
    std::variant<std::monostate, bool, int32_t, double, Currency, QDateTime, QString> v_;
};

} // namespace platform
