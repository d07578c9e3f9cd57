#pragma once
// Exact decimal numbers, the locale's number texts and date serial numbers, shared by the value type,
// the conversions and the formats. Internal to the runtime.
#include "platform/runtime/Error.h"
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace platform::detail {

// A decimal number: ±digits × 10^exponent. Formats round on decimal digits, as the old runtime did, so
// that 0.125 shown with two decimals is 0.13 and not whatever the binary fraction happens to hold.
struct Decimal {
    bool negative = false;
    std::string digits = "0";
    int exponent = 0;
};

Decimal decimalOf(double d); // the double's fifteen significant digits
// The shortest decimal that reads back as the same double (at most seventeen significant digits); the
// double must be finite.
Decimal shortestDecimalOf(double d);
Decimal decimalOf(int64_t n, int exponent = 0);
double toDouble(const Decimal& d);
// |d| × 10^decimals rounded half away from zero: the digits of a whole number, without leading zeros.
std::string roundedDigits(const Decimal& d, int decimals);
// d in ten-thousandths, rounded half away from zero; nothing outside the currency range.
std::optional<int64_t> currencyUnitsInRange(const Decimal& d);
// The same; raises 6 outside the currency range.
int64_t currencyUnits(const Decimal& d);

// A number shown plainly, as the old runtime's CStr: no thousands separators, the locale's decimal
// point, and the exponent form ("1.5E-05", "1E+15") for the very small and the very large.
QString generalText(const Decimal& d, const QLocale& locale);

// Rounds half to even (the processor's default rounding) and raises 6 outside the target type's range.
template <typename Int> Int roundedWhole(double d) {
    const double r = std::nearbyint(d);
    if (!(r >= double(std::numeric_limits<Int>::min()) && r <= double(std::numeric_limits<Int>::max())))
        Raise(err::Overflow);
    return Int(r);
}

// Reads a whole text as a number in the locale's form: blanks around it, one sign in front, the currency
// symbol before or after the number, thousands separators in the whole part, the decimal separator, an
// exponent, and the accounting negative "(£1.00)". A minus after the number ("5-") is not a number.
std::optional<Decimal> parseLocaleNumber(const QString& text, const QLocale& locale);

// Date serial numbers: whole days since 30 December 1899, the time as the fraction of a day.
double serialOf(const QDateTime& date);
QDateTime dateOfSerial(double serial); // raises 6 outside the years 100 to 9999

// The old runtime's conversions of text: numbers in the locale's form, dates in the forms IsDate accepts.
QDateTime parseDateText(const QString& text); // invalid when not a date

} // namespace platform::detail
