/*
 * Checks date arithmetic by interval code and the string functions that count positions from 1.
 * DateDiff measures between two dates and DateAdd moves one date, and the two do not treat every
 * code alike. Bad arguments are checked by error number. The dates are built with D and carry no
 * region, so these tests choose no locale.
 */
#include "Regional.h"

using namespace runtimetest;
namespace err = platform::err;

// Most codes count boundaries passed, not time elapsed: 10:59 to 11:00 is one hour, and 31
// December to 1 January one year. "ww" compares the Sundays on which the two weeks begin: 27 June
// back to 12 June goes from the week of the 27th to that of the 6th, so -3. "w" counts full spans
// of seven days and drops the rest, so 13 days give 1 and -13 give -1. "m" is months and "n"
// minutes.
TEST(DateDiff, CountsTheIntervalsCrossed) {
    const QDateTime sat = D(2004, 6, 12), sun = D(2004, 6, 13), mon = D(2004, 6, 14);
    const struct {
        const char* interval;
        QDateTime from, to;
        int64_t expected;
    } cases[] = {
        {"ww", sat, sun, 1},
        {"ww", sun, D(2004, 6, 19), 0},
        {"ww", mon, D(2004, 6, 21), 1},
        {"ww", sun, sat, -1},
        {"ww", D(2004, 6, 19, 23, 59), D(2004, 6, 20), 1},
        {"ww", D(2004, 6, 27), D(2004, 6, 12), -3},
        {"WW", sat, D(2004, 12, 31), 29},
        {"w", mon, D(2004, 6, 27), 1},
        {"w", mon, D(2004, 6, 1), -1},
        {"d", D(2004, 6, 14, 23), D(2004, 6, 15, 1), 1},
        {"d", D(2004, 6, 15), mon, -1},
        {"d", D(2004, 2, 1), D(2004, 3, 1), 29},
        {"y", D(2004, 1, 1), D(2005, 1, 1), 366},
        {"m", D(2004, 1, 31), D(2004, 2, 1), 1},
        {"m", D(2004, 6, 14), D(2003, 7, 1), -11},
        {"q", D(2004, 3, 31), D(2004, 4, 1), 1},
        {"yyyy", D(2003, 12, 31), D(2004, 1, 1), 1},
        {"h", D(2004, 6, 14, 10, 59), D(2004, 6, 14, 11, 0), 1},
        {"n", D(2004, 6, 14, 10, 0, 59), D(2004, 6, 14, 10, 1), 1},
        {"s", D(2004, 6, 14), D(2004, 6, 13, 23, 59), -60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(vb::DateDiff(c.interval, c.from, c.to), c.expected)
            << c.interval << " " << c.from.toString().toStdString() << " " << c.to.toString().toStdString();
    }
}

// Steps of months, quarters and years keep the day where they can and otherwise take the month's
// last: 30 November plus a quarter is 28 February 2005. The time of day is kept. "w" adds single
// days here, although in DateDiff it counts weeks; only "ww" adds seven.
TEST(DateAdd, AddsAndClampsToTheMonthsEnd) {
    const struct {
        const char* interval;
        int64_t number;
        QDateTime date, expected;
    } cases[] = {
        {"m", 1, D(2004, 1, 31), D(2004, 2, 29)},
        {"m", -1, D(2004, 3, 31), D(2004, 2, 29)},
        {"q", 1, D(2004, 11, 30), D(2005, 2, 28)},
        {"d", -1, D(2004, 3, 1), D(2004, 2, 29)},
        {"y", 1, D(2004, 12, 31), D(2005, 1, 1)},
        {"yyyy", 1, D(2004, 2, 29), D(2005, 2, 28)},
        {"ww", 2, D(2004, 6, 14, 10, 30), D(2004, 6, 28, 10, 30)},
        {"w", 1, D(2004, 6, 14), D(2004, 6, 15)},
        {"h", 15, D(2004, 6, 14, 10, 30), D(2004, 6, 15, 1, 30)},
        {"n", -31, D(2004, 6, 14, 0, 30), D(2004, 6, 13, 23, 59)},
        {"s", 61, D(2004, 6, 14), D(2004, 6, 14, 0, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        const QDateTime r = vb::DateAdd(c.interval, c.number, c.date);
        EXPECT_EQ(r, c.expected) << c.interval << " " << c.number;
        EXPECT_EQ(r.timeSpec(), Qt::UTC);
    }
}

// An unknown or empty interval and a result outside the supported years share one error, while an
// invalid date is a type mismatch. 31 December 9999 is a valid argument, but one day more is
// refused.
TEST(DateMath, BadIntervalsAndDatesRaise) {
    EXPECT_EQ(ErrorNumber([] { vb::DateDiff("x", D(2004, 1, 1), D(2004, 1, 2)); }),
              err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumber([] { vb::DateAdd("", 1, D(2004, 1, 1)); }), err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumber([] { vb::DateAdd("d", 1, D(9999, 12, 31)); }), err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumber([] { vb::DateAdd("yyyy", -2000000000, D(2004, 1, 1)); }),
              err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumber([] { vb::DateDiff("d", QDateTime(), D(2004, 1, 2)); }), err::TypeMismatch);
}

TEST(Strings, OldStringFunctions) {
    EXPECT_EQ(vb::Trim("  a b  "), "a b");
    // Only spaces are trimmed; the leading tab stays.
    EXPECT_EQ(vb::Trim("\ta "), "\ta");
    EXPECT_EQ(vb::Left("abc", 2), "ab");
    EXPECT_EQ(vb::Left("abc", 9), "abc");
    EXPECT_EQ(vb::Right("abc", 2), "bc");
    EXPECT_EQ(vb::Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(vb::Mid("abcdef", 5), "ef");
    // A start past the end gives empty text, whereas a start of 0 is an error.
    EXPECT_EQ(vb::Mid("abc", 9), "");
    const struct {
        const char* haystack;
        const char* needle;
        // The result counts from the beginning of the text, not from start: "c" in "abcabc"
        // searched from 4 is found at 6. An empty needle is found at start itself, even just
        // behind the last character, and 0 means not found.
        int start, expected;
    } finds[] = {{"abcabc", "c", 1, 3}, {"abcabc", "c", 4, 6}, {"abc", "x", 1, 0}, {"abc", "A", 1, 0},
                 {"abc", "", 2, 2},     {"abc", "a", 5, 0},    {"", "", 1, 1},     {"abc", "", 4, 4}};
    for (const auto& f : finds)
        EXPECT_EQ(vb::InStr(f.haystack, f.needle, f.start), f.expected) << f.haystack << "/" << f.needle;
    EXPECT_EQ(ErrorNumber([] { vb::Left("abc", -1); }), err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumber([] { vb::Mid("abc", 0); }), err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumber([] { vb::InStr("abc", "a", 0); }), err::InvalidProcedureCall);
}
