// Date arithmetic and the string helpers of the old language.
#include "platform/runtime/Runtime.h"
#include <algorithm>

namespace vb {

using platform::Raise;
namespace err = platform::err;

namespace {

// Weekday and Week are separate because DateDiff counts them differently, though DateAdd treats
// Weekday as Day.
enum class Interval { Year, Quarter, Month, Day, Weekday, Week, Hour, Minute, Second };

// Codes match whole and in either case. "y" and "d" both mean days, and minutes are "n" because
// "m" is months. An unknown code raises.
Interval intervalOf(const QString& s) {
    static const QList<std::pair<QString, Interval>> names = {
        {QStringLiteral("yyyy"), Interval::Year}, {QStringLiteral("q"), Interval::Quarter},
        {QStringLiteral("m"), Interval::Month},   {QStringLiteral("y"), Interval::Day},
        {QStringLiteral("d"), Interval::Day},     {QStringLiteral("w"), Interval::Weekday},
        {QStringLiteral("ww"), Interval::Week},   {QStringLiteral("h"), Interval::Hour},
        {QStringLiteral("n"), Interval::Minute},  {QStringLiteral("s"), Interval::Second},
    };
    for (const auto& [name, interval] : names)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return interval;
    Raise(err::InvalidProcedureCall);
}

// Rounds down where C++ division rounds towards zero: floorDiv(-1, 3600) is -1, not 0. This keeps
// counts right across the epoch.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The Sunday that begins the week holding d.
QDate weekStart(const QDate& d) {
    // Qt numbers Monday 1 to Sunday 7, so the remainder is 0 for a Sunday and 3 for a Wednesday,
    // which goes back three days.
    return d.addDays(-(d.dayOfWeek() % 7));
}

// Numbers months without a break at the year's end: March 2024 is 2024 * 12 + 2 = 24290.
int64_t monthIndex(const QDate& d) {
    return int64_t(d.year()) * 12 + d.month() - 1;
}

// Counts marks passed, not time elapsed: with 3600, 10:59 to 11:01 gives 1, and 11:01 to 11:59
// gives 0.
int64_t boundariesCrossed(const QDateTime& from, const QDateTime& to, int64_t seconds) {
    return floorDiv(to.toSecsSinceEpoch(), seconds) - floorDiv(from.toSecsSinceEpoch(), seconds);
}

void requireDates(const QDateTime& a, const QDateTime& b) {
    if (!a.isValid() || !b.isValid())
        Raise(err::TypeMismatch);
}

} // namespace

// Negative when `to` is earlier. A bad interval is reported before a bad date.
int64_t DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to) {
    const Interval i = intervalOf(interval);
    requireDates(from, to);
    const QDate a = from.date(), b = to.date();
    switch (i) {
    case Interval::Year:
        // 31 December to 1 January is therefore one year.
        return b.year() - a.year();
    case Interval::Quarter:
        // March to April 2024 is 24290 / 3 = 8096 to 24291 / 3 = 8097, one quarter.
        return floorDiv(monthIndex(b), 3) - floorDiv(monthIndex(a), 3);
    case Interval::Month:
        return monthIndex(b) - monthIndex(a);
    case Interval::Day:
        return a.daysTo(b);
    case Interval::Weekday:
        // Full spans of seven days, whereas Week counts the Sundays passed: Saturday to the next
        // day is 0 here and 1 there.
        return a.daysTo(b) / 7;
    case Interval::Week:
        return weekStart(a).daysTo(weekStart(b)) / 7;
    case Interval::Hour:
        return boundariesCrossed(from, to, 3600);
    case Interval::Minute:
        return boundariesCrossed(from, to, 60);
    case Interval::Second:
        return from.secsTo(to);
    }
    return 0;
}

namespace {

// The limit also keeps the products below within 64 bits: 4000000000 * 3600 is far from
// overflowing.
QDateTime added(Interval i, int64_t n, const QDateTime& date) {
    // Beyond these, no date of the years 100 to 9999 can result anyway.
    if (n > 4000000000LL || n < -4000000000LL)
        Raise(err::InvalidProcedureCall);
    switch (i) {
    case Interval::Year:
        // Clamped so that the cast to int cannot wrap. A shift of 20000 years still leaves the
        // range DateAdd accepts, so a clamped result is rejected there. The month limits are the
        // same span, 240000 / 12.
        return date.addYears(int(std::clamp<int64_t>(n, -20000, 20000)));
    case Interval::Quarter:
        return date.addMonths(int(std::clamp<int64_t>(n * 3, -240000, 240000)));
    case Interval::Month:
        // Qt shortens the day where the month lacks it: 31 January plus one month is the last day
        // of February.
        return date.addMonths(int(std::clamp<int64_t>(n, -240000, 240000)));
    case Interval::Day:
    case Interval::Weekday:
        return date.addDays(n);
    case Interval::Week:
        return date.addDays(n * 7);
    case Interval::Hour:
        return date.addSecs(n * 3600);
    case Interval::Minute:
        return date.addSecs(n * 60);
    case Interval::Second:
        return date.addSecs(n);
    }
    return date;
}

} // namespace

QDateTime DateAdd(const QString& interval, int64_t number, const QDateTime& date) {
    const Interval i = intervalOf(interval);
    // The check takes a pair, so the one date is passed twice.
    requireDates(date, date);
    const QDateTime r = added(i, number, date);
    if (!r.isValid() || r.date().year() < 100 || r.date().year() > 9999)
        Raise(err::InvalidProcedureCall);
    return platform::makeDate(r.date(), r.time());
}

// ---- strings ----

QString Trim(const QString& s) {
    // Strips spaces only; tabs and line breaks stay, unlike with QString::trimmed. In a string of
    // spaces `first` meets `last` and the result is empty.
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == u' ')
        ++first;
    while (last > first && s[last - 1] == u' ')
        --last;
    return s.mid(first, last - first);
}

QString Left(const QString& s, int n) {
    // Qt would return the whole string for a negative count, so it is refused first. A count past
    // the length does give the whole string.
    if (n < 0)
        Raise(err::InvalidProcedureCall);
    return s.left(n);
}

QString Right(const QString& s, int n) {
    if (n < 0)
        Raise(err::InvalidProcedureCall);
    return s.right(n);
}

// Positions count from 1, and a length of -1 means up to the end: Mid("abcd", 2, 2) is "bc".
QString Mid(const QString& s, int start1, int length) {
    if (start1 < 1 || length < -1)
        Raise(err::InvalidProcedureCall);
    if (start1 > s.size())
        return QString();
    return s.mid(start1 - 1, length);
}

// Returns a position counted from 1, or 0 when nothing is found, since indexOf then gives -1. The
// search is case-sensitive.
int InStr(const QString& haystack, const QString& needle, int start1) {
    if (start1 < 1)
        Raise(err::InvalidProcedureCall);
    // An empty needle is still found just past the end: in "abc", start 4 gives 4 and start 5
    // gives 0.
    if (start1 > haystack.size())
        return needle.isEmpty() && start1 == haystack.size() + 1 ? start1 : 0;
    return int(haystack.indexOf(needle, start1 - 1)) + 1;
}

} // namespace vb
