/*
 * Checks how text, numbers, dates, Booleans and money turn into one another through the vb
 * functions, Value and Currency. Nearly all tests walk a table of inputs and expected results, and
 * failing conversions are compared by the error number that ErrorNumber returns. Text is read and
 * written by a locale that vb::SetLocale changes for later calls too, so the British_ and German_
 * tests expect their own region's signs, separators and date order. Currency counts whole
 * ten-thousandths in a 64-bit integer, and its tests concentrate on rounding and on the two ends
 * of that range.
 */
#include "Regional.h"
#include "platform/runtime/Numbers.h"
#include <cmath>
#include <iomanip>

using namespace runtimetest;
using platform::Currency;
using platform::Value;
namespace err = platform::err;

using InBritain = British_;
using InGermany = German_;

// Val reads as far as the text makes a number and gives 0 if it never starts, as with "abc" or
// "£5". Blanks are skipped even between digits, so "1 2 3" is 123, while a second point ends the
// number, so "1.2.3" is 1.2. An exponent without digits is dropped ("1e" is 1), and D works like E
// ("1.5D1" is 15).
TEST(Val, ReadsTheLeadingNumberWhateverTheLocale) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0012", 12},   {"  12abc", 12}, {"abc", 0},    {"", 0},        {"1.5e2", 150}, {"-3.25", -3.25},
        {"1 2 3", 123}, {"1.2.3", 1.2},  {".5", 0.5},   {"12,345", 12}, {"+7", 7},      {"1e", 1},
        {"£5", 0},      {"-", 0},        {"1.5D1", 15}, {"7-", 7},
    };
    // The same table must hold in both locales: "12,345" stays 12 in German too, where a comma is
    // the decimal sign and CDbl would accept it.
    for (const QLocale& l : {British(), German()}) {
        vb::SetLocale(l);
        for (const auto& c : cases) {
            // The index is the distance from the start of the array, which works only while c is a
            // reference to the element and not a copy.
            SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
            EXPECT_DOUBLE_EQ(vb::Val(c.text), c.value) << c.text << " in " << l.name().toStdString();
        }
    }
    // The locale outlives the test, so British is put back for later tests that read text without
    // choosing a locale.
    vb::SetLocale(British());
    // A number beyond the range of a double raises Overflow instead of coming back as infinity.
    EXPECT_EQ(ErrorNumber([] { vb::Val("1e999"); }), err::Overflow);
}

// Group commas need not stand at the thousands, so "1,,234" passes, but one may not come first, as
// in ",5". The minus may stand before or after the pound sign but not behind the digits, and
// "(£1.00)" passes where "(-1)" does not. Another region's currency sign makes the text
// non-numeric.
TEST_F(InBritain, IsNumericFollowsTheCurrencyFormat) {
    const struct {
        const char* text;
        bool numeric;
    } cases[] = {
        {"12", true},          {"-5", true},     {"£5", true},   {"£1,234.50", true}, {"(£1.00)", true},
        {"-£1.00", true},      {"£-1.00", true}, {" 12 ", true}, {"1,,234", true},    {"1.5e2", true},
        {"1.", true},          {".5", true},     {"+3", true},   {"1.2.3", false},    {"", false},
        {"   ", false},        {"5-", false},    {"abc", false}, {"12abc", false},    {"(-1)", false},
        {"(1", false},         {"€5", false},    {".", false},   {"£", false},        {",5", false},
        {"1.234,50 €", false}, {"--5", false},   {"£5£", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(vb::IsNumeric(c.text), c.numeric) << c.text;
    }
    // The type decides for values that are not text: Null and dates are not numeric, although a
    // date converts to a serial number, while a Boolean is.
    EXPECT_FALSE(vb::IsNumeric(Value()));
    EXPECT_FALSE(vb::IsNumeric(Value(QDate(2004, 6, 14))));
    EXPECT_TRUE(vb::IsNumeric(Value(2.5)));
    EXPECT_TRUE(vb::IsNumeric(Value(true)));
}

// With the comma as decimal sign, "1,2,3" holds two of them and fails, though British reading
// would take commas as group signs. The euro sign is accepted in front as well as behind.
TEST_F(InGermany, IsNumericFollowsTheGermanFormat) {
    for (const char* text : {"1.234,50 €", "-1.234,50 €", "1,5", "€5", "12"})
        EXPECT_TRUE(vb::IsNumeric(text)) << text;
    for (const char* text : {"£5", "1,2,3", "5 £"})
        EXPECT_FALSE(vb::IsNumeric(text)) << text;
}

// Amounts are compared in units of a ten-thousandth: "£1,234.50" is 1234.5 times 10000, so
// 12345000. Further decimals are rounded with halves away from zero: "0.00005" is half a unit and
// becomes 1, its negative -1. True counts as -1, hence -10000 units.
TEST_F(InBritain, CCurReadsMoneyTextAndRounds) {
    const struct {
        Value value;
        int64_t units;
    } cases[] = {
        {"£1,234.50", 12345000}, {"(£1.00)", -10000},   {"-£1.00", -10000},   {"1.23456", 12346},
        {"0.00005", 1},          {"-0.00005", -1},      {"1,,234", 12340000}, {" 12 ", 120000},
        {Value(2.5), 25000},     {Value(true), -10000}, {Value(7), 70000},    {"1.5e2", 1500000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(vb::CCur(c.value).units, c.units) << vb::CStr(c.value).toStdString();
    }
}

// The point groups and the comma starts the decimals, so "1.234,50 €" is 1234.5, the same units as
// the British "£1,234.50". The pound sign is foreign here and raises a type mismatch.
TEST_F(InGermany, CCurReadsGermanMoneyText) {
    EXPECT_EQ(vb::CCur("1.234,50 €").units, 12345000);
    EXPECT_EQ(vb::CCur("1,5").units, 15000);
    EXPECT_EQ(ErrorNumber([] { vb::CCur("£5"); }), err::TypeMismatch);
}

// Text that cannot be read is a type mismatch, Null has its own error, and a readable value
// outside the target's range is an overflow. The text "31/02/2004" counts as unreadable, not as
// out of range.
TEST_F(InBritain, ConversionsRaiseTheOldErrors) {
    const struct {
        const char* what;
        // Each call is stored rather than made here, so that it raises inside ErrorNumber and not
        // while the table is being built.
        std::function<void()> call;
        int number;
    } cases[] = {
        {"CCur text", [] { vb::CCur("abc"); }, err::TypeMismatch},
        {"CCur empty", [] { vb::CCur(""); }, err::TypeMismatch},
        {"CCur Null", [] { vb::CCur(Value()); }, err::InvalidUseOfNull},
        {"CCur huge", [] { vb::CCur("1e20"); }, err::Overflow},
        {"CDbl text", [] { vb::CDbl("12abc"); }, err::TypeMismatch},
        {"CDbl Null", [] { vb::CDbl(Value()); }, err::InvalidUseOfNull},
        {"CLng date text", [] { vb::CLng("14/06/2004"); }, err::TypeMismatch},
        {"CStr Null", [] { vb::CStr(Value()); }, err::InvalidUseOfNull},
        {"CDate text", [] { vb::CDate("abc"); }, err::TypeMismatch},
        {"CDate Null", [] { vb::CDate(Value()); }, err::InvalidUseOfNull},
        {"CDate 31/02", [] { vb::CDate("31/02/2004"); }, err::TypeMismatch},
        {"CDate huge", [] { vb::CDate(Value(1e9)); }, err::Overflow},
        {"CBool word", [] { Value("yes").toBool(); }, err::TypeMismatch},
        {"CBool Null", [] { Value().toBool(); }, err::InvalidUseOfNull},
        {"fromDouble huge", [] { Currency::fromDouble(1e15); }, err::Overflow},
        {"fromDouble past the top", [] { Currency::fromDouble(922337203685477.75); }, err::Overflow},
        {"fromDouble past the bottom", [] { Currency::fromDouble(-922337203685477.75); }, err::Overflow},
        {"fromDouble infinity", [] { Currency::fromDouble(HUGE_VAL); }, err::Overflow},
        {"fromDouble NaN", [] { Currency::fromDouble(std::nan("")); }, err::Overflow},
        {"sum past the top", [] { Currency::fromUnits(INT64_MAX) + Currency::fromUnits(1); }, err::Overflow},
        {"difference past the bottom", [] { Currency::fromUnits(INT64_MIN) - Currency::fromUnits(1); },
         err::Overflow},
        {"the lowest negated", [] { -Currency::fromUnits(INT64_MIN); }, err::Overflow},
    };
    // At the top, 922337203685477.75 would need 9223372036854777500 units, more than INT64_MAX,
    // which ends in 5807. The sums must raise before the integer wraps, and the lowest amount has
    // no positive counterpart, so negating it overflows too.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(ErrorNumber(c.call), c.number) << c.what;
    }
    try {
        vb::CDbl("x");
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description, "Type mismatch");
    }
    try {
        vb::CDbl(Value());
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description, "Invalid use of Null");
    }
}

// Halves go to the even neighbour, unlike the rounding in Currency: 2.5 gives 2 and 3.5 gives 4.
// The 16-bit range applies to the rounded result, so -32768.5 becomes -32768 and fits, while
// 32767.5 becomes 32768 and overflows. Money text and Currency values follow the same rule.
TEST_F(InBritain, CIntAndCLngRoundHalfToEvenAndOverflow) {
    const struct {
        Value value;
        int expected; // 0 with overflow = true
        bool overflow;
    } cases[] = {
        {Value(2.5), 2, false},
        {Value(3.5), 4, false},
        {Value(-2.5), -2, false},
        {Value(1.5), 2, false},
        {Value(2.6), 3, false},
        {"2.5", 2, false},
        {"£3.50", 4, false},
        {Value(Currency::fromUnits(25000)), 2, false},
        {Value(true), -1, false},
        {Value(32767.4), 32767, false},
        {Value(-32768.5), -32768, false},
        {Value(32767.5), 0, true},
        {Value(-32768.6), 0, true},
        {"40000", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        const std::string label = vb::CStr(c.value).toStdString();
        if (c.overflow)
            EXPECT_EQ(ErrorNumber([&] { vb::CInt(c.value); }), err::Overflow) << label;
        else
            EXPECT_EQ(vb::CInt(c.value), c.expected) << label;
    }
    // CLng has the same edge at 32 bits: 2147483647.4 rounds down to the largest value, and
    // 2147483647.5 goes to the even 2147483648, which no longer fits.
    EXPECT_EQ(vb::CLng(Value(2147483647.4)), 2147483647);
    EXPECT_EQ(vb::CLng("40000"), 40000);
    EXPECT_EQ(ErrorNumber([] { vb::CLng(Value(2147483647.5)); }), err::Overflow);
}

// A tie at the fifth decimal moves away from zero on both sides: 1.23455 is 12345.5 units and
// gives 12346, -1.23455 gives -12346. Below half a unit the amount becomes 0, as with 0.00004.
TEST(CurrencyType, FromDoubleRoundsHalfAwayFromZeroOnFourDecimals) {
    const struct {
        double d;
        int64_t units;
    } cases[] = {{1.23455, 12346},
                 {-1.23455, -12346},
                 {0.00004, 0},
                 {0.00005, 1},
                 {2.5, 25000},
                 {1234.5, 12345000},
                 {-0.00005, -1},
                 {922337203685477.0, 9223372036854770000},
                 // Fifteen digits would round these past the edges of the range; they are within them.
                 {922337203685477.5, 9223372036854775000},
                 {-922337203685477.5, -9223372036854775000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(Currency::fromDouble(c.d).units, c.units) << c.d;
    }
}

// A double becomes money by its shortest decimal; most amounts take a shorter way, which must give the
// same units, up to where a double no longer tells ten-thousandths apart.
TEST(CurrencyType, FromDoubleGivesTheUnitsOfTheShortestDecimal) {
    // The edge in question is 549755813888, which is 2 to the 39th power. Just below it
    // neighbouring doubles are about 0.00006 apart, from it upwards about 0.00012, which is more
    // than one unit. The hand-picked values stand on both sides of it and add ties, a negative
    // zero and an amount far too small for one unit.
    std::vector<double> values = {0.1 + 0.2,
                                  1.0 / 3,
                                  -2.675,
                                  1e11 - 0.0001,
                                  99999999999.9999,
                                  0.00015,
                                  -0.0,
                                  5e-5,
                                  123456.78905,
                                  1e-300,
                                  549755813887.9999,
                                  549755813888.0001,
                                  -549755813888.0,
                                  1234567890123.4399};
    // Whole cents from -2000 up to nearly 2000. Seven shares no factor with 100, so the steps pass
    // through every ending of the cents.
    for (int cents = -200000; cents <= 200000; cents += 7)
        values.push_back(cents / 100.0);
    // Small amounts with five decimals, on both sides of zero. Every tenth one is a tie before the
    // arithmetic's own error: k = 5 gives 0.00065 - 0.17 = -0.16935, or -1693.5 units.
    for (int k = 1; k < 3000; ++k)
        values.push_back(k * 0.00013 - 0.17);
    // About ten thousand large amounts that run across 2 to the 39th power.
    for (double d = 5e11; d < 6e11; d += 9999999.0001)
        values.push_back(d);
    for (const double d : values) {
        // Seventeen significant digits identify a double exactly, so a failing value can be typed
        // in again from the trace.
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << d);
        EXPECT_EQ(Currency::fromDouble(d).units,
                  platform::detail::currencyUnits(platform::detail::shortestDecimalOf(d)));
    }
}

// What a stored amount reads back as: as it was written up to fifteen significant digits, and the
// doubles nearest to the two edges as the edges; an amount once stored reads back alike ever after.
TEST(CurrencyType, AnAmountReadsBackAsWritten) {
    const struct {
        const char* written;
        int64_t back; // units
    } cases[] = {
        {"5000000000000.70", 50000000000007000},
        {"-5000000000000.70", -50000000000007000},
        {"99999999999998.9", 999999999999989000},
        {"99999999999998.89", 999999999999988900},
        {"900000000000.07", 9000000000000700},
        {"2000000000000.003", 20000000000000030},
        {"1234567890123.45", 12345678901234500},
        {"1234567890123.44", 12345678901234400},
        {"922337203685477.5807", INT64_MAX},
        {"-922337203685477.5808", INT64_MIN},
        {"922337203685477.58", INT64_MAX}, // a double holds no more of it
        {"922337203685477.5", 9223372036854775000},
        {"123456789012345.6789", 1234567890123456700}, // the double kept is ...345.671875
    };
    // Near the top, doubles are 0.125 apart. So 922337203685477.5807 is kept as ...477.625, which
    // lies past the range but still reads back as INT64_MAX, while the next double, ...477.75,
    // raises Overflow in the errors test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const Currency typed = vb::CCur(c.written);
        EXPECT_EQ(Currency::fromDouble(typed.toDouble()).units, c.back);
        // stored() must agree with the way through a double and back, as it stands for the amount
        // after storage.
        EXPECT_EQ(typed.stored().units, c.back);
        // A second storing may change nothing, or an amount would drift each time it is saved and
        // read.
        EXPECT_EQ(typed.stored().stored(), typed.stored());
    }
}

// The words are read in any case and with blanks around them. Other text is read as a number,
// money included, and only zero is false, so "£0.00" is false and "-1" is true.
TEST_F(InBritain, BooleansFromTextAndNumbers) {
    const struct {
        Value value;
        bool expected;
    } cases[] = {{"True", true},      {"false", false}, {" TRUE ", true},    {"-1", true},    {"0", false},
                 {Value(0.0), false}, {Value(2), true}, {Value(true), true}, {"£0.00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(c.value.toBool(), c.expected) << vb::CStr(c.value).toStdString();
    }
}

// Noise in the last digits of a double is not shown: 0.1 + 0.2 is 0.30000000000000004 and prints
// as 0.3. Exponents begin at 1E+15 and below 0.0001. A date at midnight is written without a time,
// and text is returned untouched, with its trailing blank.
TEST_F(InBritain, TextOfValues) {
    const struct {
        Value value;
        const char* text;
    } cases[] = {
        {Value(12.5), "12.5"},
        {Value(Currency::fromUnits(125000)), "12.5"},
        {Value(Currency::fromUnits(-1)), "-0.0001"},
        {Value(1234567.0), "1234567"},
        {Value(0.1 + 0.2), "0.3"},
        {Value(1e15), "1E+15"},
        {Value(0.00001), "1E-05"},
        {Value(-2.5e-7), "-2.5E-07"},
        {Value(0.0001), "0.0001"},
        {Value(true), "True"},
        {Value(-7), "-7"},
        {Value(QDate(2004, 6, 4)), "04/06/2004"},
        {Value(D(2004, 6, 14, 10, 30)), "14/06/2004 10:30:00"},
        {Value("as is "), "as is "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(vb::CStr(c.value), c.text);
    }
}

// Only the decimal sign follows the locale; no group separator is written, so 1234.5 becomes
// "1234,5" and not "1.234,5".
TEST_F(InGermany, TextOfValuesUsesTheLocale) {
    EXPECT_EQ(vb::CStr(Value(12.5)), "12,5");
    EXPECT_EQ(vb::CStr(Value(Currency::fromUnits(12345000))), "1234,5");
    EXPECT_EQ(vb::CStr(Value(QDate(2004, 6, 14))), "14.06.2004");
    EXPECT_DOUBLE_EQ(vb::CDbl("12,5"), 12.5);
}

// Two-digit years fall in two centuries: 04 is 2004 but 30 is 1930. Of two parts, "3/5" is day and
// month, whereas in "01/00" the 00 cannot be a month and is taken as the year 2000. Dashes are
// accepted only with the year first, and day and month are not swapped to rescue "14/13/2004".
TEST_F(InBritain, DatesFromText) {
    // A default QDateTime is invalid and marks the texts that are not dates, so one table serves
    // both IsDate and CDate.
    const QDateTime none;
    const struct {
        const char* text;
        QDateTime date;
    } cases[] = {
        {"14/06/2004", D(2004, 6, 14)},
        {"14/6/2004", D(2004, 6, 14)},
        {" 4/6/2004 ", D(2004, 6, 4)},
        {"2004-06-14", D(2004, 6, 14)},
        {"2004-6-4", D(2004, 6, 4)},
        {"14/06/04", D(2004, 6, 14)},
        {"14/06/30", D(1930, 6, 14)},
        {"14/06/2004 10:30:00", D(2004, 6, 14, 10, 30)},
        {"14/06/2004 9:05", D(2004, 6, 14, 9, 5)},
        {"2004-06-14 23:59:59", D(2004, 6, 14, 23, 59, 59)},
        {"29/02/2004", D(2004, 2, 29)},
        {"01/00", D(2000, 1, 1)},
        {"12/00", D(2000, 12, 1)},
        {"3/5", D(2004, 5, 3)},
        {"31/02/2004", none},
        {"29/02/2003", none},
        {"14/13/2004", none},
        {"14-06-2004", none},
        {"14/06/2004 25:00", none},
        {"2004", none},
        {"", none},
        {"abc", none},
        {"14/06/2004x", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(vb::IsDate(c.text), c.date.isValid()) << c.text;
        if (c.date.isValid()) {
            EXPECT_EQ(vb::CDate(c.text), c.date) << c.text;
        }
    }
    EXPECT_FALSE(vb::IsDate(Value()));
    // IsDate refuses a plain number even though CDate converts one.
    EXPECT_FALSE(vb::IsDate(Value(12)));
    EXPECT_TRUE(vb::IsDate(Value(QDate(2004, 6, 14))));
}

// The whole part of a serial number counts days from 30 December 1899 and the fraction is the time
// of day. Before that day the fraction still runs forward: -1.25 is one day back, then a quarter
// of a day on, so 29 December at 06:00 and not 28 December at 18:00.
TEST_F(InBritain, DatesAndSerialNumbers) {
    EXPECT_EQ(vb::CDate(Value(36526.5)), D(2000, 1, 1, 12));
    EXPECT_EQ(vb::CDate(Value(0)), D(1899, 12, 30));
    EXPECT_EQ(vb::CDate(Value(-1.25)), D(1899, 12, 29, 6));
    EXPECT_DOUBLE_EQ(vb::CDbl(Value(D(2000, 1, 1, 18))), 36526.75);
    EXPECT_DOUBLE_EQ(vb::CDbl(Value(D(1899, 12, 29, 6))), -1.25);
    const QDateTime d = vb::CDate(Value(D(2004, 6, 14, 10, 30)).toString());
    EXPECT_EQ(d, D(2004, 6, 14, 10, 30));
    // Dates are kept in UTC, which has no clock changes that could move a time or make it invalid.
    EXPECT_EQ(d.timeSpec(), Qt::UTC);
}

// CDate takes the locale's form, the form with slashes and the one with the year first. The two
// narrower parsers each take one: ParseShortDate the locale's, ParseFixedDate the slashes, and
// each returns an invalid date for the other's text instead of raising.
TEST_F(InGermany, DatesFromGermanText) {
    EXPECT_EQ(vb::CDate("14.06.2004"), D(2004, 6, 14));
    EXPECT_EQ(vb::CDate("14.6.04"), D(2004, 6, 14));
    EXPECT_EQ(vb::CDate("14/06/2004"), D(2004, 6, 14));
    EXPECT_EQ(vb::CDate("2004-06-14"), D(2004, 6, 14));
    EXPECT_FALSE(vb::IsDate("31.02.2004"));
    EXPECT_EQ(vb::ParseShortDate("14.06.2004"), QDate(2004, 6, 14));
    EXPECT_FALSE(vb::ParseShortDate("14/06/2004").isValid());
    EXPECT_EQ(vb::ParseFixedDate("14/06/2004"), QDate(2004, 6, 14));
    EXPECT_FALSE(vb::ParseFixedDate("14.06.2004").isValid());
}
