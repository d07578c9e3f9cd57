#pragma once
#include "tests/support/Errors.h"
// Fixtures that pin the regional settings and the clock for one test and put them back afterwards.
#include "platform/runtime/Runtime.h"
#include "tests/support/TestEnv.h"
#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace runtimetest {

inline const QLocale& British() {
    static const QLocale l(QLocale::English, QLocale::UnitedKingdom);
    return l;
}

inline const QLocale& German() {
    static const QLocale l(QLocale::German, QLocale::Germany);
    return l;
}

class British_ : public ::testing::Test {
protected:
    void SetUp() override {
        vb::SetLocale(locale());
        vb::SetClock(testsupport::FixedNow());
    }
    void TearDown() override {
        vb::SetLocale(British());
        vb::SetClock(QDateTime());
    }
    virtual const QLocale& locale() const { return British(); }
};

class German_ : public British_ {
protected:
    const QLocale& locale() const override { return German(); }
};

inline QDateTime D(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return platform::makeDate(QDate(y, m, d), QTime(h, n, s));
}

using testsupport::ErrorNumber;

} // namespace runtimetest
