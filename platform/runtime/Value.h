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

// Money: a 64-bit integer of ten-thousandths, as the old currency type. Its whole range is money:
// sums and differences past it raise 6 (Overflow) rather than wrap.
struct Currency {
    int64_t units = 0;
    // The money a double stands for, one rule wherever a number becomes money: the shortest decimal
    // that reads back as the same double, rounded half away from zero to ten-thousandths. The doubles
    // nearest to the two edges of the range (which lie just past them) read as those edges. Every amount
    // of fifteen significant digits or fewer thus comes back as it was written, and most of sixteen and
    // seventeen. Raises 6 for any other double past the range, an infinity or a NaN.
    static Currency fromDouble(double d);
    // The same; nothing where fromDouble raises.
    static std::optional<Currency> fromDoubleInRange(double d);
    static Currency fromUnits(int64_t u) { return Currency{u}; }
    // The double nearest to the amount: what a money column stores.
    double toDouble() const {
        return units > -ExactUnits && units < ExactUnits ? double(units) / 10000.0 : largeToDouble();
    }
    // The amount as it reads back once stored: itself for every amount of fifteen significant digits
    // or fewer. Within the range, and a fixed point: stored().stored() == stored().
    Currency stored() const;
    auto operator<=>(const Currency&) const = default;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const { return Currency{} - *this; }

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
