// Format: the named formats and the patterns the program uses, for numbers and for dates.
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Runtime.h"
#include <functional>

namespace vb {

namespace detail = platform::detail;
using detail::Decimal;

namespace {

bool isZero(const Decimal& d) {
    return d.digits == "0";
}

// The value as a number, as Format reads it; nothing for text that is not a number.
std::optional<Decimal> numberOf(const Value& v) {
    switch (v.type()) {
    case Value::Type::Long:
        return detail::decimalOf(int64_t(std::get<int32_t>(v.variant())));
    case Value::Type::Currency:
        return detail::decimalOf(std::get<Currency>(v.variant()).units, -4);
    case Value::Type::String:
        return detail::parseLocaleNumber(std::get<QString>(v.variant()), Locale());
    default:
        return detail::decimalOf(v.toDouble());
    }
}

// The value as a date, as Format reads it: numbers are date serial numbers.
std::optional<QDateTime> dateOf(const Value& v) {
    if (v.type() == Value::Type::Date)
        return std::get<QDateTime>(v.variant());
    if (v.type() == Value::Type::String) {
        const QDateTime d = detail::parseDateText(std::get<QString>(v.variant()));
        if (d.isValid())
            return d;
    }
    const std::optional<Decimal> n = numberOf(v);
    if (!n)
        return std::nullopt;
    return detail::dateOfSerial(detail::toDouble(*n));
}

// A double shown as money (a total that SQL worked out) reads as the money it stands for, by the rule
// every stored amount is read with; one past the range of money shows as the number it is.
Value asMoney(const Value& v) {
    if (v.type() == Value::Type::Double)
        if (const auto money = Currency::fromDoubleInRange(std::get<double>(v.variant())))
            return Value(*money);
    return v;
}

// Text that is not a number (or not a date) comes back as it is.
QString formatNumber(const Value& v, const std::function<QString(const Decimal&)>& show) {
    const std::optional<Decimal> n = numberOf(v);
    return n ? show(*n) : v.toString();
}

QString formatDate(const Value& v, const std::function<QString(const QDateTime&)>& show) {
    const std::optional<QDateTime> d = dateOf(v);
    return d ? show(*d) : v.toString();
}

// "-" stays when a negative number rounds to zero, so every negative amount shows as negative.
QString withSign(const Decimal& n, const QString& text) {
    return n.negative && !isZero(n) ? "-" + text : text;
}

QString grouped(const QString& whole, const QString& separator) {
    QString r = whole;
    for (qsizetype i = r.size() - 3; i > 0; i -= 3)
        r.insert(i, separator);
    return r;
}

// The magnitude in whole units and cents, written from its own digits, so that no amount is rounded
// through a double on its way to the screen.
QString centsText(const Decimal& n, const QLocale& l) {
    const std::string cents = detail::roundedDigits(n, 2);
    const std::string padded = cents.size() < 3 ? std::string(3 - cents.size(), '0') + cents : cents;
    const QString whole = QString::fromStdString(padded.substr(0, padded.size() - 2));
    return grouped(whole, l.groupSeparator()) + l.decimalPoint() +
           QString::fromStdString(padded.substr(padded.size() - 2));
}

// The region's own currency form ("£1.00", "1,00 €"; for a negative amount "(£1.00)" in Britain,
// "-1,00 €" in Germany) with the amount's digits in place of the one's. A negative amount takes the
// negative form also when it rounds to zero, so that every negative amount shows as negative.
QString currencyText(const Decimal& n) {
    const QLocale& l = Locale();
    const bool negative = n.negative && !isZero(n);
    const QString form = l.toCurrencyString(negative ? -1.0 : 1.0, l.currencySymbol(), 2);
    const QString one = l.toString(1.0, 'f', 2);
    const qsizetype at = form.indexOf(one);
    if (at < 0) // a form without the plain number in it: the symbol leads
        return (negative ? l.negativeSign() : QString()) + l.currencySymbol() + centsText(n, l);
    return form.left(at) + centsText(n, l) + form.mid(at + one.size());
}

// ---- number patterns such as "0", "00", "0.00", "#,##0.00", "0.00%" ----

struct NumberPattern {
    QString prefix, suffix;
    int minWhole = 0;
    int decimals = 0;
    int minDecimals = 0;
    bool point = false;
    bool grouping = false;
    bool percent = false;
};

// Literal text around the placeholders, with quotes and backslash escapes resolved.
QString literal(const QString& s) {
    QString r;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size())
            r += s[++i];
        else if (s[i] != u'"')
            r += s[i];
    }
    return r;
}

NumberPattern numberPattern(const QString& p) {
    static const QString placeholders = QStringLiteral("0#.,");
    NumberPattern r;
    qsizetype first = 0;
    while (first < p.size() && !placeholders.contains(p[first]))
        ++first;
    qsizetype end = first;
    while (end < p.size() && placeholders.contains(p[end]))
        ++end;
    const QString body = p.mid(first, end - first);
    r.prefix = literal(p.left(first));
    r.suffix = literal(p.mid(end));
    r.percent = r.prefix.contains(u'%') || r.suffix.contains(u'%');
    const qsizetype dot = body.indexOf(u'.');
    const QString whole = dot < 0 ? body : body.left(dot);
    const QString fraction = dot < 0 ? QString() : body.mid(dot + 1);
    r.point = dot >= 0;
    r.grouping = whole.contains(u',');
    r.minWhole = int(whole.count(u'0'));
    r.minDecimals = int(fraction.count(u'0'));
    r.decimals = r.minDecimals + int(fraction.count(u'#'));
    return r;
}

QString patternText(Decimal n, const NumberPattern& p) {
    if (p.percent)
        n.exponent += 2;
    QString digits = QString::fromStdString(detail::roundedDigits(n, p.decimals));
    if (digits.size() <= p.decimals)
        digits = QString(p.decimals + 1 - digits.size(), u'0') + digits;
    QString whole = digits.left(digits.size() - p.decimals);
    QString fraction = digits.right(p.decimals);
    while (fraction.size() > p.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole == u"0" && p.minWhole == 0)
        whole.clear();
    if (whole.size() < p.minWhole)
        whole = QString(p.minWhole - whole.size(), u'0') + whole;
    const QLocale& l = Locale();
    QString body = p.grouping ? grouped(whole, l.groupSeparator()) : whole;
    if (p.point)
        body += l.decimalPoint() + fraction;
    return withSign(n, p.prefix + body + p.suffix);
}

// ---- date patterns such as "dd/mm/yyyy", "mmm", "hh:mm" ----

struct DateToken {
    QChar field; // 'd', 'm', 'y', 'h', 'n', 's', or null for literal text
    int count = 0;
    QString text;
};

bool isDateField(QChar c) {
    return QStringLiteral("dmyhns").contains(c.toLower());
}

QList<DateToken> dateTokens(const QString& p) {
    QList<DateToken> tokens;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        if (isDateField(c)) {
            qsizetype j = i;
            while (j < p.size() && p[j].toLower() == c.toLower())
                ++j;
            tokens.append({c.toLower(), int(j - i), {}});
            i = j;
        } else if (c == u'"') {
            const qsizetype close = p.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? p.size() : close;
            tokens.append({QChar(), 0, p.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else {
            const bool escaped = c == u'\\' && i + 1 < p.size();
            tokens.append({QChar(), 0, QString(p[escaped ? i + 1 : i])});
            i += escaped ? 2 : 1;
        }
    }
    return tokens;
}

// "m" right after an hour or right before seconds means minutes, as in "hh:mm" and "mm:ss".
void markMinutes(QList<DateToken>& tokens) {
    QChar previous;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].field.isNull())
            continue;
        if (tokens[i].field == u'm' && tokens[i].count <= 2) {
            qsizetype next = i + 1;
            while (next < tokens.size() && tokens[next].field.isNull())
                ++next;
            if (previous == u'h' || (next < tokens.size() && tokens[next].field == u's'))
                tokens[i].field = u'n';
        }
        previous = tokens[i].field;
    }
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
QString digitsOf(int n, int count) {
    return count >= 2 ? twoDigits(n) : QString::number(n);
}

QString monthText(int month, int count) {
    const QString name = Locale().monthName(month, QLocale::LongFormat);
    if (count >= 4)
        return name;
    if (count == 3)
        return name.left(3); // the three-letter month the program's lists show
    return digitsOf(month, count);
}

QString dayText(const QDate& d, int count) {
    switch (count) {
    case 1:
    case 2:
        return digitsOf(d.day(), count);
    case 3:
        return Locale().dayName(d.dayOfWeek(), QLocale::ShortFormat);
    case 4:
        return Locale().dayName(d.dayOfWeek(), QLocale::LongFormat);
    case 5:
        return Locale().toString(d, ShortDateFormat());
    default:
        return Locale().toString(d, QLocale::LongFormat);
    }
}

QString fieldText(const QDateTime& dt, const DateToken& t) {
    const QDate d = dt.date();
    const QTime time = dt.time();
    switch (t.field.unicode()) {
    case u'd':
        return dayText(d, t.count);
    case u'm':
        return monthText(d.month(), t.count);
    case u'y':
        return t.count == 1   ? QString::number(d.dayOfYear())
               : t.count == 2 ? twoDigits(d.year() % 100)
                              : QString::number(d.year());
    case u'h':
        return digitsOf(time.hour(), t.count);
    case u'n':
        return digitsOf(time.minute(), t.count);
    default:
        return digitsOf(time.second(), t.count);
    }
}

QString datePatternText(const QDateTime& dt, const QString& pattern) {
    QList<DateToken> tokens = dateTokens(pattern);
    markMinutes(tokens);
    QString r;
    for (const DateToken& t : tokens)
        r += t.field.isNull() ? t.text : fieldText(dt, t);
    return r;
}

bool isDatePattern(const QString& p) {
    const QList<DateToken> tokens = dateTokens(p);
    return std::any_of(tokens.begin(), tokens.end(), [](const DateToken& t) { return !t.field.isNull(); });
}

// Named formats that are spelled as patterns.
QString patternOfName(const QString& name) {
    static const QList<std::pair<QString, QString>> names = {
        {QStringLiteral("Fixed"), QStringLiteral("0.00")},
        {QStringLiteral("Standard"), QStringLiteral("#,##0.00")},
        {QStringLiteral("Percent"), QStringLiteral("0.00%")},
        {QStringLiteral("Short Time"), QStringLiteral("hh:mm")},
        {QStringLiteral("Long Time"), QStringLiteral("hh:mm:ss")},
    };
    for (const auto& [n, pattern] : names)
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return pattern;
    return name;
}

bool named(const QString& format, const char* name) {
    return format.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QString Format(const Value& v, const QString& format) {
    if (v.isNull())
        return QString();
    if (format.isEmpty())
        return v.toString();
    if (named(format, "Currency"))
        return formatNumber(asMoney(v), currencyText);
    if (named(format, "General Number"))
        return formatNumber(v, [](const Decimal& n) { return detail::generalText(n, Locale()); });
    if (named(format, "Short Date"))
        return formatDate(v,
                          [](const QDateTime& d) { return Locale().toString(d.date(), ShortDateFormat()); });
    if (named(format, "Long Date"))
        return formatDate(
            v, [](const QDateTime& d) { return Locale().toString(d.date(), QLocale::LongFormat); });
    const QString pattern = patternOfName(format);
    if (isDatePattern(pattern))
        return formatDate(v, [&](const QDateTime& d) { return datePatternText(d, pattern); });
    const NumberPattern p = numberPattern(pattern);
    return formatNumber(v, [&](const Decimal& n) { return patternText(n, p); });
}

} // namespace vb
