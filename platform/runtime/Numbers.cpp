/*
 * Carries numbers between doubles, 64-bit integers, money units and localised text through
 * Decimal, whose value is its digits times ten to the exponent. Input is brought to one normal
 * form first, so later code can test for zero by comparing the digits with "0" and can round on
 * the digit string without going through a double. The date functions at the end work separately,
 * on day counts from a fixed base date.
 */
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Error.h"
#include <QByteArray>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace platform::detail {

namespace {

void stripLeadingZeros(std::string& digits) {
    const auto first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? std::string("0") : digits.substr(first);
}

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The normal form has no zeros at either end, and zero is "0" with exponent 0. Digits "1200" with
// exponent -2 become "12" with exponent 0. The sign of a zero is kept.
Decimal normalised(Decimal d) {
    stripLeadingZeros(d.digits);
    if (d.digits == "0") {
        d.exponent = 0;
        return d;
    }
    const auto last = d.digits.find_last_not_of('0');
    d.exponent += int(d.digits.size() - 1 - last);
    d.digits.resize(last + 1);
    return d;
}

// A cursor over a number text in the locale's form.
class NumberReader {
public:
    NumberReader(const QString& text, const QLocale& locale) : s_(text), locale_(locale) {}

    std::optional<Decimal> read() {
        skipBlanks();
        const bool paren = take(u"(");
        skipBlanks();
        int sign = readSign();
        skipBlanks();
        const bool symbolBefore = take(locale_.currencySymbol());
        skipBlanks();
        // A sign may stand on either side of the symbol but not on both: in "-£-5" the second one
        // stays unread and readDigits fails on it.
        if (sign == 0)
            sign = readSign();
        std::optional<Decimal> d = readDigits();
        if (!d)
            return std::nullopt;
        skipBlanks();
        if (!symbolBefore)
            take(locale_.currencySymbol());
        skipBlanks();
        if (paren) {
            if (sign != 0 || !take(u")"))
                return std::nullopt;
            sign = -1;
        }
        skipBlanks();
        if (pos_ != s_.size())
            return std::nullopt;
        d->negative = sign < 0;
        return normalised(*d);
    }

private:
    // An empty token counts as absent; if it matched, the group separator loop in readDigits would
    // not end for a locale without one.
    bool take(QStringView token) {
        if (token.isEmpty() || !QStringView(s_).mid(pos_).startsWith(token))
            return false;
        pos_ += token.size();
        return true;
    }
    bool atDigit() const { return pos_ < s_.size() && s_[pos_] >= u'0' && s_[pos_] <= u'9'; }
    // Blanks, including the no-break spaces the locale itself puts between amount and symbol.
    void skipBlanks() {
        static const QString blanks = QStringLiteral(" \t\u00A0\u202F");
        while (pos_ < s_.size() && blanks.contains(s_[pos_]))
            ++pos_;
    }
    int readSign() {
        if (take(u"-") || take(locale_.negativeSign()))
            return -1;
        if (take(u"+") || take(locale_.positiveSign()))
            return 1;
        return 0;
    }
    void readRun(std::string& out) {
        while (atDigit())
            out += char(s_[pos_++].unicode());
    }
    // Gathers the digits of both parts into one string and lets the exponent place the point:
    // "1,234.50" gives "123450" with exponent -2, in a locale with those separators. Group
    // separators may stand anywhere in the whole part after its first digit, whatever the size of
    // the groups.
    std::optional<Decimal> readDigits() {
        Decimal d;
        d.digits.clear();
        readRun(d.digits);
        while (!d.digits.empty() && take(locale_.groupSeparator()))
            readRun(d.digits);
        if (take(locale_.decimalPoint())) {
            const size_t whole = d.digits.size();
            readRun(d.digits);
            d.exponent = -int(d.digits.size() - whole);
        }
        if (d.digits.empty())
            return std::nullopt;
        if (!readExponent(d.exponent))
            return std::nullopt;
        return d;
    }
    // An exponent ("1.5e2", also the old "1.5D2"). A letter without digits after it is left unread.
    bool readExponent(int& exponent) {
        if (pos_ >= s_.size() || !QStringLiteral("eEdD").contains(s_[pos_]))
            return true;
        const qsizetype start = pos_++;
        const int sign = readSign() < 0 ? -1 : 1;
        std::string digits;
        readRun(digits);
        if (digits.empty()) {
            // Gives back the letter and any sign after it, so that a currency symbol starting with
            // E or D can still be read.
            pos_ = start;
            return true;
        }
        if (digits.size() > 5)
            return false;
        exponent += sign * std::stoi(digits);
        return true;
    }

    const QString s_;
    const QLocale& locale_;
    qsizetype pos_ = 0;
};

} // namespace

// Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 is written as
// 3.00000000000000e-01 and becomes "3" with exponent -1.
Decimal decimalOf(double d) {
    if (!std::isfinite(d))
        Raise(err::Overflow);
    const QByteArray text = QByteArray::number(std::fabs(d), 'e', 14); // "1.23450000000000e+02"
    const qsizetype e = text.indexOf('e');
    Decimal r;
    r.negative = d < 0;
    r.digits = text.left(e).replace(".", "").toStdString();
    r.exponent = text.mid(e + 1).toInt() - 14;
    return normalised(r);
}

// Unlike decimalOf, keeps as many digits as are needed to read the same double back. The caller
// must pass a finite number.
Decimal shortestDecimalOf(double d) {
    assert(std::isfinite(d));
    char text[32]; // "-1.2345678901234567e-308" at the most
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, d, std::chars_format::scientific);
    assert(end.ec == std::errc());
    const std::string_view written(text, size_t(end.ptr - text));
    const size_t e = written.find('e');
    Decimal r;
    r.negative = written.front() == '-';
    const std::string_view mantissa = written.substr(r.negative ? 1 : 0, e - (r.negative ? 1 : 0));
    r.digits.clear();
    for (const char c : mantissa)
        if (c != '.')
            r.digits += c;
    const std::string_view power = written.substr(e + 1);
    int exponent = 0;
    std::from_chars(power.data() + (power.front() == '+' ? 1 : 0), power.data() + power.size(), exponent);
    // The written power belongs to the first digit, the stored one to the last: 1.2345e+02 gives
    // "12345" with exponent 2 - 4 = -2.
    r.exponent = exponent - int(r.digits.size() - 1);
    return normalised(r);
}

Decimal decimalOf(int64_t n, int exponent) {
    // Negating as unsigned also works for the lowest int64_t, whose magnitude has no positive
    // int64_t.
    const uint64_t magnitude = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    return normalised(Decimal{n < 0, std::to_string(magnitude), exponent});
}

double toDouble(const Decimal& d) {
    // Whole digits and an exponent: no decimal point, so the C library's locale plays no part.
    const std::string text = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
    const double r = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(r))
        Raise(err::Overflow);
    return r;
}

// Returns the magnitude times ten to `decimals` as whole digits, rounded half away from zero; the
// caller handles the sign. With two decimals 2.345 is "2345" with shift -1, so three digits are
// kept and the 5 after them lifts "234" to "235".
std::string roundedDigits(const Decimal& d, int decimals) {
    const int shift = d.exponent + decimals;
    if (shift >= 0)
        return d.digits == "0" ? d.digits : d.digits + std::string(size_t(shift), '0');
    const long keep = long(d.digits.size()) + shift;
    if (keep < 0)
        return "0";
    // With keep at 0 the first digit alone decides: 0.005 to two decimals goes from "0" to "1".
    std::string r = keep == 0 ? std::string("0") : d.digits.substr(0, size_t(keep));
    if (d.digits[size_t(keep)] >= '5')
        increment(r);
    stripLeadingZeros(r);
    return r;
}

std::optional<int64_t> currencyUnitsInRange(const Decimal& d) {
    const std::string digits = roundedDigits(d, 4);
    const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (d.negative ? 1 : 0);
    // The length test comes first because stoull throws on numbers beyond 64 bits; nineteen digits
    // fit.
    if (digits.size() > 19 || std::stoull(digits) > limit)
        return std::nullopt;
    const uint64_t magnitude = std::stoull(digits);
    return d.negative ? int64_t(uint64_t(0) - magnitude) : int64_t(magnitude);
}

int64_t currencyUnits(const Decimal& d) {
    const std::optional<int64_t> units = currencyUnitsInRange(d);
    if (!units)
        Raise(err::Overflow);
    return *units;
}

namespace {

QString fixedText(const Decimal& d, const QLocale& locale) {
    std::string whole = d.digits;
    std::string fraction;
    if (d.exponent >= 0) {
        whole += std::string(size_t(d.exponent), '0');
    } else {
        const size_t places = size_t(-d.exponent);
        // Zeros in front leave at least one whole digit: "5" with exponent -2 becomes "005", split
        // into "0" and "05".
        if (whole.size() <= places)
            whole.insert(0, places - whole.size() + 1, '0');
        fraction = whole.substr(whole.size() - places);
        whole.resize(whole.size() - places);
    }
    QString r = QString::fromStdString(whole);
    if (!fraction.empty())
        r += locale.decimalPoint() + QString::fromStdString(fraction);
    return r;
}

QString scientificText(const Decimal& d, const QLocale& locale, int power) {
    QString mantissa = QString::fromStdString(d.digits.substr(0, 1));
    if (d.digits.size() > 1)
        mantissa += locale.decimalPoint() + QString::fromStdString(d.digits.substr(1));
    const QString exponent = QStringLiteral("%1").arg(std::abs(power), 2, 10, QLatin1Char('0'));
    return mantissa + (power < 0 ? "E-" : "E+") + exponent;
}

} // namespace

QString generalText(const Decimal& d, const QLocale& locale) {
    if (d.digits == "0")
        return QStringLiteral("0");
    // The power of ten of the first digit. From -4 to 14 the number is written out: 0.0001 stays
    // plain, while 0.00001 becomes "1E-05".
    const int power = d.exponent + int(d.digits.size()) - 1;
    const QString text = power >= 15 || power < -4 ? scientificText(d, locale, power) : fixedText(d, locale);
    return d.negative ? QStringLiteral("-") + text : text;
}

std::optional<Decimal> parseLocaleNumber(const QString& text, const QLocale& locale) {
    return NumberReader(text, locale).read();
}

namespace {
const QDate& serialBase() {
    static const QDate base(1899, 12, 30);
    return base;
}
} // namespace

double serialOf(const QDateTime& date) {
    const double days = double(serialBase().daysTo(date.date()));
    const double fraction = date.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the base date the time is subtracted, since the whole part carries the sign: 06:00 on
    // 29 December 1899 is -1.25, not -0.75.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime dateOfSerial(double serial) {
    // 1 January 100 and 31 December 9999, the old runtime's range of dates.
    if (!std::isfinite(serial) || serial <= -657435.0 || serial >= 2958466.0)
        Raise(err::Overflow);
    int64_t days = int64_t(std::trunc(serial));
    // Takes the time from the size of the fraction, undoing serialOf: -1.25 gives day -1 and 21600
    // seconds, which is 06:00.
    int64_t seconds = std::llround(std::fabs(serial - double(days)) * 86400.0);
    // A fraction such as 0.999999 rounds to 86400 seconds, which is no time of day, so it becomes
    // midnight of the next day.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    return QDateTime(serialBase().addDays(days), QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

} // namespace platform::detail
