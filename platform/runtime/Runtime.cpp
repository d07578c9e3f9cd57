#include "platform/runtime/Runtime.h"
#include "platform/runtime/Numbers.h"
#include <QRegularExpression>
#include <ctime>

namespace vb {

using platform::Raise;
namespace err = platform::err;
namespace detail = platform::detail;

// ---- regional settings ----

namespace {
// The locale and what is derived from it, worked out once when it is set.
struct Regional {
    QLocale locale;
    QString shortDateFormat;
};

// The format with each run of 'y' written as "yyyy": dates show and read the year in full. The start
// works this out before its first window, where compiling a pattern for it would cost more than the rest.
QString withFullYears(const QString& format) {
    QString full;
    full.reserve(format.size() + 3);
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'y') {
            full += format[i];
            continue;
        }
        while (i + 1 < format.size() && format[i + 1] == u'y')
            ++i;
        full += QLatin1String("yyyy");
    }
    return full;
}

Regional regionalOf(const QLocale& locale) {
    return {locale, withFullYears(locale.dateFormat(QLocale::ShortFormat))};
}

Regional& regional() {
    static Regional r = regionalOf(QLocale::system());
    return r;
}
} // namespace

void SetLocale(const QLocale& locale) {
    regional() = regionalOf(locale);
}
const QLocale& Locale() {
    return regional().locale;
}
QString ShortDateFormat() {
    return regional().shortDateFormat;
}

// ---- the clock ----

namespace {
QDateTime& pinnedNow() {
    static QDateTime now;
    return now;
}
} // namespace

void SetClock(const QDateTime& fixedNow) {
    pinnedNow() = fixedNow.isValid() ? platform::makeDate(fixedNow.date(), fixedNow.time()) : QDateTime();
}

// The local time to the second. Finding the local time asks the system for its time zone each time, a
// file look-up; queries call Date() for every row, so the answer is kept for the rest of its second.
QDateTime Now() {
    if (pinnedNow().isValid())
        return pinnedNow();
    static std::time_t second = -1;
    static QDateTime local;
    if (const std::time_t current = std::time(nullptr); current != second || !local.isValid()) {
        const QDateTime now = QDateTime::currentDateTime();
        const QTime t = now.time();
        local = platform::makeDate(now.date(), QTime(t.hour(), t.minute(), t.second()));
        second = current;
    }
    return local;
}

QDate Today() {
    return Now().date();
}

// ---- reading dates ----

namespace {

bool allDigits(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Two-digit years fall in 1930 to 2029, as the old runtime read them.
int fullYear(const QString& digits) {
    const int y = digits.toInt();
    if (digits.size() == 4)
        return y;
    if (digits.size() > 2)
        return -1;
    return y < 30 ? 2000 + y : 1900 + y;
}

// Three numbers separated by `separator`, in the order given by `order` ("dmy", "mdy", "ymd").
QDate readDate(const QString& s, QChar separator, const char* order) {
    const QStringList parts = s.split(separator);
    if (parts.size() != 3 || !std::all_of(parts.begin(), parts.end(), allDigits))
        return QDate();
    int day = 0, month = 0, year = -1;
    for (int i = 0; i < 3; ++i) {
        if (order[i] == 'y')
            year = fullYear(parts[i]);
        else if (parts[i].size() > 2)
            return QDate();
        else
            (order[i] == 'd' ? day : month) = parts[i].toInt();
    }
    return year < 100 ? QDate() : QDate(year, month, day);
}

// The order of day, month and year in the locale's short date, and the character between them.
struct ShortDateShape {
    char order[4] = "";
    QChar separator;
};

std::optional<ShortDateShape> shortDateShape() {
    const QString format = ShortDateFormat();
    ShortDateShape shape;
    int fields = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        const char field = c == u'd' ? 'd' : c == u'M' ? 'm' : c == u'y' ? 'y' : 0;
        if (field && (i == 0 || format[i - 1] != c) && fields < 3)
            shape.order[fields++] = field;
        else if (!field && !c.isLetter() && shape.separator.isNull())
            shape.separator = c;
    }
    if (fields != 3 || shape.separator.isNull() || format.contains(QLatin1String("MMM")))
        return std::nullopt;
    return shape;
}

// Two numbers, as "12/6" (a day and a month of this year) or "06/04" (a month and a year) are read.
QDate readPartialDate(const QString& s) {
    const QStringList parts = s.split(u'/');
    if (parts.size() != 2 || !allDigits(parts[0]) || !allDigits(parts[1]) || parts[0].size() > 2)
        return QDate();
    const std::optional<ShortDateShape> shape = shortDateShape();
    const bool monthFirst =
        shape && QByteArray(shape->order).indexOf('m') < QByteArray(shape->order).indexOf('d');
    const int a = parts[0].toInt(), b = parts[1].toInt();
    const QDate dayMonth = monthFirst ? QDate(Today().year(), a, b) : QDate(Today().year(), b, a);
    if (dayMonth.isValid() || parts[1].size() > 2)
        return dayMonth;
    return QDate(fullYear(parts[1]), a, 1);
}

QDate readDatePart(const QString& s) {
    for (const QDate& d : {ParseShortDate(s), ParseFixedDate(s), readDate(s, u'-', "ymd")})
        if (d.isValid())
            return d;
    const QDate spelled = Locale().toDate(s, QLocale::LongFormat);
    return spelled.isValid() ? spelled : readPartialDate(s);
}

} // namespace

QDate ParseFixedDate(const QString& s) {
    return readDate(s.trimmed(), u'/', "dmy");
}

QDate ParseShortDate(const QString& s) {
    const std::optional<ShortDateShape> shape = shortDateShape();
    if (!shape)
        return Locale().toDate(s.trimmed(), ShortDateFormat());
    return readDate(s.trimmed(), shape->separator, shape->order);
}

} // namespace vb

namespace platform::detail {

QDateTime parseDateText(const QString& text) {
    static const QRegularExpression withTime(
        QStringLiteral("^(.*?)\\s*\\b(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    QString datePart = text.trimmed();
    QTime time(0, 0);
    const QRegularExpressionMatch m = withTime.match(datePart);
    if (m.hasMatch()) {
        time = QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        datePart = m.captured(1).trimmed();
        if (!time.isValid())
            return QDateTime();
        if (datePart.isEmpty())
            return makeDate(QDate(1899, 12, 30), time); // a time alone is a time on day zero
    }
    const QDate date = vb::readDatePart(datePart);
    return date.isValid() ? makeDate(date, time) : QDateTime();
}

} // namespace platform::detail

namespace vb {

// ---- conversions ----

namespace {
// An exponent's digits; absurdly long ones are clamped, which still overflows or vanishes as it should.
int exponentOf(const QString& e) {
    const bool negative = e.startsWith(u'-');
    const QString digits = e.mid(e.startsWith(u'-') || e.startsWith(u'+') ? 1 : 0);
    const int magnitude = digits.size() > 5 ? 99999 : digits.toInt();
    return negative ? -magnitude : magnitude;
}
} // namespace

double Val(const QString& s) {
    static const QRegularExpression number(
        QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eEdD]([+-]?\\d+))?"));
    QString compact = s;
    compact.removeIf([](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
    const QRegularExpressionMatch m = number.match(compact);
    const QString whole = m.captured(2), fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return 0.0;
    detail::Decimal d{m.captured(1) == u"-", (whole + fraction).toStdString(),
                      exponentOf(m.captured(4)) - int(fraction.size())};
    return detail::toDouble(d);
}

bool IsNumeric(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Date:
        return false;
    case Value::Type::String:
        return detail::parseLocaleNumber(std::get<QString>(v.variant()), Locale()).has_value();
    default:
        return true;
    }
}

bool IsDate(const Value& v) {
    if (v.type() == Value::Type::Date)
        return true;
    return v.type() == Value::Type::String && detail::parseDateText(std::get<QString>(v.variant())).isValid();
}

QDateTime CDate(const Value& v) {
    return v.toDate();
}
Currency CCur(const Value& v) {
    return v.toCurrency();
}
int16_t CInt(const Value& v) {
    return detail::roundedWhole<int16_t>(v.toDouble());
}
int32_t CLng(const Value& v) {
    return v.toLong();
}
double CDbl(const Value& v) {
    return v.toDouble();
}
QString CStr(const Value& v) {
    return v.toString();
}

} // namespace vb
