#include "platform/runtime/Value.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Runtime.h"
#include <cassert>
#include <cmath>
#include <limits>

namespace platform {

using detail::Decimal;

namespace {

// Below this magnitude a double is less than a ten-thousandth from the next one, so the nearest double
// to a whole number of ten-thousandths has that number as its shortest decimal: when the units read off
// the double lead back to it, they are the rule's, without the decimal text.
const double ExactUnitsBelow = std::ldexp(1.0, 39);

std::optional<int64_t> exactUnits(double d) {
    // Negated so that a NaN, which fails every comparison, leaves here too.
    if (!(std::fabs(d) < ExactUnitsBelow))
        return std::nullopt;
    const double units = std::nearbyint(d * 10000.0);
    // 0.125 gives 1250, which divides back to 0.125 and is accepted. 0.00005 gives 0, which does
    // not lead back, so the decimal path rounds it to one unit.
    if (units / 10000.0 != d)
        return std::nullopt;
    return int64_t(units);
}

} // namespace

std::optional<Currency> Currency::fromDoubleInRange(double d) {
    if (const std::optional<int64_t> units = exactUnits(d))
        return fromUnits(*units);
    // Must come before shortestDecimalOf, which needs a finite double.
    if (!std::isfinite(d))
        return std::nullopt;
    if (const std::optional<int64_t> units = detail::currencyUnitsInRange(detail::shortestDecimalOf(d)))
        return fromUnits(*units);
    // The largest amount, 922337203685477.5807, has 922337203685477.625 as its nearest double;
    // that rounds past the range, so only this comparison brings it back.
    for (const Currency edge :
         {fromUnits(std::numeric_limits<int64_t>::max()), fromUnits(std::numeric_limits<int64_t>::min())})
        if (d == edge.toDouble())
            return edge;
    return std::nullopt;
}

Currency Currency::fromDouble(double d) {
    const std::optional<Currency> money = fromDoubleInRange(d);
    if (!money)
        Raise(err::Overflow);
    return *money;
}

Currency Currency::stored() const {
    const std::optional<Currency> back = fromDoubleInRange(toDouble());
    assert(back); // the nearest double to an amount in range never lies past the edge's own
    return *back;
}

Currency Currency::operator+(Currency o) const {
    int64_t sum = 0;
    if (__builtin_add_overflow(units, o.units, &sum))
        Raise(err::Overflow);
    return fromUnits(sum);
}

// Unary minus subtracts from zero through here, so negating the smallest amount raises 6 as well.
Currency Currency::operator-(Currency o) const {
    int64_t difference = 0;
    if (__builtin_sub_overflow(units, o.units, &difference))
        Raise(err::Overflow);
    return fromUnits(difference);
}

// From 2^53 units on, converting the units to a double could round before the division rounds
// again.
double Currency::largeToDouble() const {
    return detail::toDouble(detail::decimalOf(units, -4)); // rounded once, to the nearest double
}

QDateTime makeDate(const QDate& d, const QTime& t) {
    // Takes the clock reading as it stands, with no zone conversion; an invalid time becomes
    // midnight.
    return QDateTime(d, t.isValid() ? t : QTime(0, 0), Qt::UTC);
}

namespace {

// Text as a number in the locale's form; anything else is a type mismatch.
Decimal numberOfText(const QString& s) {
    const std::optional<Decimal> d = detail::parseLocaleNumber(s, vb::Locale());
    if (!d)
        Raise(err::TypeMismatch);
    return *d;
}

QString dateText(const QDateTime& d) {
    QString r = vb::Locale().toString(d.date(), vb::ShortDateFormat());
    // Midnight shows as a date alone.
    if (d.time() != QTime(0, 0))
        r += d.time().toString(QStringLiteral(" HH:mm:ss"));
    return r;
}

} // namespace

bool Value::toBool() const {
    if (type() == Type::Boolean)
        return std::get<bool>(v_);
    if (type() == Type::String) {
        const QString s = std::get<QString>(v_).trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return toDouble() != 0.0;
}

int32_t Value::toLong() const {
    // 2.5 gives 2 and 3.5 gives 4.
    return detail::roundedWhole<int32_t>(toDouble());
}

double Value::toDouble() const {
    switch (type()) {
    case Type::Null:
        // Relies on Raise not returning: the next case would ask for a bool the variant does not
        // hold.
        Raise(err::InvalidUseOfNull);
    case Type::Boolean:
        return std::get<bool>(v_) ? -1.0 : 0.0;
    case Type::Long:
        return std::get<int32_t>(v_);
    case Type::Double:
        return std::get<double>(v_);
    case Type::Currency:
        return std::get<Currency>(v_).toDouble();
    case Type::Date:
        return detail::serialOf(std::get<QDateTime>(v_));
    case Type::String:
        return detail::toDouble(numberOfText(std::get<QString>(v_)));
    }
    return 0.0;
}

Currency Value::toCurrency() const {
    switch (type()) {
    case Type::Currency:
        return std::get<Currency>(v_);
    case Type::Long:
        // Widened before multiplying, since the product can exceed 32 bits.
        return Currency::fromUnits(int64_t(std::get<int32_t>(v_)) * 10000);
    case Type::String:
        // Skips the double to keep every digit: 900000000000000.1234 would come back from one as
        // 900000000000000.1.
        return Currency::fromUnits(detail::currencyUnits(numberOfText(std::get<QString>(v_))));
    default:
        return Currency::fromDouble(toDouble());
    }
}

QDateTime Value::toDate() const {
    switch (type()) {
    case Type::Null:
        Raise(err::InvalidUseOfNull);
    case Type::Date:
        return std::get<QDateTime>(v_);
    case Type::String: {
        const QDateTime d = detail::parseDateText(std::get<QString>(v_));
        if (!d.isValid())
            Raise(err::TypeMismatch);
        return d;
    }
    default:
        // Numbers are serials: 1.5 is noon on 31 December 1899. Text never gets here, being read
        // only as a date.
        return detail::dateOfSerial(toDouble());
    }
}

QString Value::toString() const {
    switch (type()) {
    case Type::Null:
        Raise(err::InvalidUseOfNull);
    case Type::Boolean:
        return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Long:
        return QString::number(std::get<int32_t>(v_));
    case Type::Double:
        // Fifteen digits hide binary noise, so 0.1 + 0.2 shows as 0.3.
        return detail::generalText(detail::decimalOf(std::get<double>(v_)), vb::Locale());
    case Type::Currency:
        return detail::generalText(detail::decimalOf(std::get<Currency>(v_).units, -4), vb::Locale());
    case Type::Date:
        return dateText(std::get<QDateTime>(v_));
    case Type::String:
        return std::get<QString>(v_);
    }
    return QString();
}

} // namespace platform
