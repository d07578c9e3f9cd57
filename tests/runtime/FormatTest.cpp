/*
 * Checks vb::Format with named formats, number patterns and date patterns in British and German
 * form. A table of cases goes through expectFormats, which formats each value and compares the
 * text. Text input is first read as a number or date in the current locale and comes back
 * unchanged if it is neither. The last test feeds the output of Format back into IsNumeric and
 * CCur.
 */
#include "Regional.h"

using namespace runtimetest;
using platform::Currency;
using platform::Value;

namespace {

struct FormatCase {
    Value value;
    const char* format;
    const char* expected;
};

void expectFormats(std::initializer_list<FormatCase> cases) {
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        // Null is tested first because CStr raises on it, which would hide the mismatch being
        // reported.
        EXPECT_EQ(vb::Format(c.value, c.format), QString::fromUtf8(c.expected))
            << "value " << (c.value.isNull() ? "Null" : vb::CStr(c.value).toStdString()) << ", format "
            << c.format;
    }
}

} // namespace

using InBritain = British_;
using InGermany = German_;

// Halves move away from zero, so 2.5 gives "3" where CInt gives 2. Rounding follows the decimal as
// written: the double for 1.005 lies slightly below it, yet "0.00" gives "1.01". A negative amount
// keeps its sign when it rounds to zero, as in "-0" and "(£0.00)". In "0.0#" the second decimal
// appears only if needed, and Null gives empty text.
TEST_F(InBritain, NumberFormats) {
    expectFormats({
        {Value(1234.5), "Currency", "£1,234.50"},
        {Value(-1234.5), "Currency", "(£1,234.50)"}, // the region's own negative form
        {Value(Currency::fromUnits(1250)), "Currency", "£0.13"},
        {Value(0.125), "Currency", "£0.13"},
        {Value(-0.001), "Currency", "(£0.00)"},
        {Value(0), "Currency", "£0.00"},
        {Value(1234567.891), "Currency", "£1,234,567.89"},
        {"1234.5", "Currency", "£1,234.50"},
        {"(£2.00)", "currency", "(£2.00)"},
        {"abc", "Currency", "abc"},
        {Value(5), "00", "05"},
        {Value(123), "00", "123"},
        {"6", "00", "06"},
        {Value(2.5), "0", "3"},
        {Value(-2.5), "0", "-3"},
        {Value(-0.4), "0", "-0"},
        {"-£0.40", "0", "-0"},
        {"£1,234.50", "0", "1235"},
        {Value(0.0), "0", "0"},
        {"12a", "0", "12a"},
        {Value(1234.567), "0.00", "1234.57"},
        {Value(1.005), "0.00", "1.01"},
        {Value(0.5), "#,##0.00", "0.50"},
        {Value(1234.5), "#,##0.00", "1,234.50"},
        {Value(-1234567.891), "#,##0.00", "-1,234,567.89"},
        {Value(123.0), "#,##0.00", "123.00"},
        {Value(0.256), "Percent", "25.60%"},
        {Value(1234.5), "Standard", "1,234.50"},
        {Value(1234.5), "Fixed", "1234.50"},
        {Value(1234.5), "General Number", "1234.5"},
        {Value(1.5), "0.0#", "1.5"},
        {Value(1.555), "0.0#", "1.56"},
        {Value(true), "0", "-1"},
        {Value(), "Currency", ""},
        {Value(), "dd/mm/yyyy", ""},
        {Value(12.5), "", "12.5"},
    });
}

// "mm" is the month by itself or among date parts, but minutes after hours or before seconds; "nn"
// is minutes. Quoted text is copied without its quotes. A number is taken as a serial day, so
// 36526 is 1 January 2000, and "06/00" is read as June 2000.
TEST_F(InBritain, DateFormats) {
    const Value d(D(2004, 6, 4, 10, 5, 9));
    expectFormats({
        {d, "Short Date", "04/06/2004"},
        {d, "dd/mm/yyyy", "04/06/2004"},
        {d, "d/m/yy", "4/6/04"},
        {d, "dd", "04"},
        {d, "mm", "06"},
        {d, "mmm", "Jun"},
        {d, "mmmm", "June"},
        {d, "yyyy", "2004"},
        {d, "hh:mm", "10:05"},
        {d, "hh:mm:ss", "10:05:09"},
        {d, "nn:ss", "05:09"},
        {d, "mm:ss", "05:09"},
        {d, "dddd d mmmm", "Friday 4 June"},
        {d, "Long Date", "Friday, 4 June 2004"},
        {d, "\"on\" dd", "on 04"},
        {Value(QDate(2004, 9, 1)), "mmm", "Sep"},
        {"14/06/2004", "yyyy", "2004"},
        {"2004-06-14", "dd/mm/yyyy", "14/06/2004"},
        {"06/00", "mmm", "Jun"},
        {"not a date", "Short Date", "not a date"},
        {Value(36526), "dd/mm/yyyy", "01/01/2000"},
    });
}

// Separators and month names follow the locale, but the slashes of an explicit "dd/mm/yyyy" stay
// slashes; only "Short Date" changes to points. The currency format puts a no-break space before
// the euro sign, so an expected text with an ordinary space would not match.
TEST_F(InGermany, FormatsFollowTheLocale) {
    const Value d(D(2004, 6, 14));
    expectFormats({
        {Value(1234.5), "Currency", "1.234,50\u00A0€"},
        {Value(-1234.5), "Currency", "-1.234,50\u00A0€"},
        {"1.234,50 €", "Currency", "1.234,50\u00A0€"},
        {Value(1234.5), "#,##0.00", "1.234,50"},
        {Value(1234.5), "0.00", "1234,50"},
        {"1.234,50 €", "0", "1235"},
        {d, "Short Date", "14.06.2004"},
        {d, "mmmm", "Juni"},
        {d, "dd/mm/yyyy", "14/06/2004"},
    });
}

// What Format writes must be readable by CCur under the same locale, with its group separators and
// negative form. The amounts have at most two decimals, since the currency format drops the rest
// and the comparison would fail.
TEST(Format, CurrencyTextReadsBackInEveryLocale) {
    for (const QLocale& l : {British(), German(), QLocale(QLocale::French, QLocale::France)}) {
        vb::SetLocale(l);
        for (double amount : {1234567.25, -0.5, 0.0}) {
            const QString text = vb::Format(Value(amount), "Currency");
            EXPECT_TRUE(vb::IsNumeric(text)) << text.toStdString();
            EXPECT_EQ(vb::CCur(text), Currency::fromDouble(amount)) << text.toStdString();
        }
    }
    // The locale set in the loop would otherwise stay French for whatever runs next.
    vb::SetLocale(British());
}
