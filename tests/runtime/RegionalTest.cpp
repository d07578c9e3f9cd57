/*
 * Checks that date reading and formatting follow the locale set, that the clock can be pinned, and
 * that a Value keeps a date's wall-clock reading. The tests use no fixture, so each one that sets
 * the locale or clock puts it back itself.
 */
#include "Regional.h"

using namespace runtimetest;

TEST(Regional, ShortDateFormatAlwaysHasAFourDigitYear) {
    const struct {
        QLocale locale;
        const char* format;
    } cases[] = {{British(), "dd/MM/yyyy"},
                 {German(), "dd.MM.yyyy"},
                 {QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yyyy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        vb::SetLocale(c.locale);
        EXPECT_EQ(vb::ShortDateFormat(), c.format) << c.locale.name().toStdString();
    }
    vb::SetLocale(British());
}

TEST(Regional, MonthFirstLocaleReadsItsOwnShortDate) {
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(vb::CDate("6/14/2004"), D(2004, 6, 14));
    EXPECT_EQ(vb::CDate("14/06/2004"), D(2004, 6, 14)); // still the fixed day-first form
    // Both numbers could be a month, so the text shows the order used: month first, without
    // leading zeros.
    EXPECT_EQ(vb::Format(platform::Value(D(2004, 6, 4)), "Short Date"), "6/4/2004");
    vb::SetLocale(British());
}

TEST(Clock, PinnedAndReleased) {
    vb::SetClock(D(2004, 6, 14, 10, 30));
    EXPECT_EQ(vb::Now(), D(2004, 6, 14, 10, 30));
    EXPECT_EQ(vb::Today(), QDate(2004, 6, 14));
    // An invalid date releases the pin.
    vb::SetClock(QDateTime());
    const QDateTime now = vb::Now();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_EQ(now.time().msec(), 0);
    // Midnight may fall between the two clock readings, so one day's difference passes.
    EXPECT_LE(std::abs(now.date().daysTo(QDate::currentDate())), 1);
}

TEST(Values, DatesAreKeptWithoutTimeZone) {
    // British clocks skip 01:30 on this night, yet the Value must still say 01:30, now marked UTC.
    const QDateTime local(QDate(2004, 3, 28), QTime(1, 30), Qt::LocalTime);
    const platform::Value v(local);
    EXPECT_EQ(v.type(), platform::Value::Type::Date);
    EXPECT_EQ(v.toDate(), D(2004, 3, 28, 1, 30));
    EXPECT_EQ(v.toDate().timeSpec(), Qt::UTC);
    EXPECT_EQ(platform::Value(QDate(2004, 6, 14)).toDate(), D(2004, 6, 14));
    EXPECT_TRUE(platform::Value() == platform::Value::null());
    // Equality also compares the stored type: integer 1 is not double 1.0.
    EXPECT_FALSE(platform::Value(1) == platform::Value(1.0));
}
