#pragma once
// The old language's conversions, formats, date arithmetic, clock and regional settings, as the
// program relies on them. Everything regional comes from QLocale (tests pin en_GB).
#include "platform/runtime/Value.h"
#include <QLocale>

namespace vb {

using platform::Currency;
using platform::Value;

// ---- regional settings ----
// The locale whose short date, currency and number formats the program uses. Defaults to the system
// locale; tests pin en_GB with SetLocale.
void SetLocale(const QLocale& locale);
const QLocale& Locale();
QString ShortDateFormat(); // as a QDate format string, e.g. "dd/MM/yyyy"

// ---- the clock ----
// Now and Today come from here; tests pin them with SetClock (an invalid QDateTime releases it).
void SetClock(const QDateTime& fixedNow);
QDateTime Now();
QDate Today();

// ---- conversions ----
double Val(const QString& s);    // leading number: "0012" is 12, "12abc" 12, "abc" 0
bool IsNumeric(const Value& v);  // numbers, and text in the locale's number or currency form
bool IsDate(const Value& v);     // dates, and text in the short date or "dd/mm/yyyy" form
QDateTime CDate(const Value& v); // raises 13 when not a date; Null raises 94
Currency CCur(const Value& v);   // raises 13 when not numeric; Null raises 94
int16_t CInt(const Value& v);    // rounds half to even; raises 6 outside -32768..32767
int32_t CLng(const Value& v);    // rounds half to even; raises 6 outside 32-bit range
double CDbl(const Value& v);
QString CStr(const Value& v);

// Reads "dd/mm/yyyy" (day first, whatever the locale); invalid QDate when it is not such a date.
QDate ParseFixedDate(const QString& s);
// Reads the locale's short date form; invalid QDate when it is not.
QDate ParseShortDate(const QString& s);

// ---- formats ----
// Named formats "Currency", "Short Date", "Long Date", "General Number", "Fixed", "Standard",
// "Percent", and the patterns the program uses: "dd/mm/yyyy", "dd", "mmm", "mmmm", "mm", "yyyy",
// "hh:mm", "00", "0", "0.00", "#,##0.00". Null formats as "".
QString Format(const Value& v, const QString& format = QString());

// ---- date arithmetic ----
// interval "d" (days), "ww" (weeks: the number of Sundays crossed, as the old DateDiff), "m", "yyyy".
int64_t DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to);
QDateTime DateAdd(const QString& interval, int64_t number, const QDateTime& date);

// ---- strings ----
QString Trim(const QString& s);
QString Left(const QString& s, int n);
QString Right(const QString& s, int n);
QString Mid(const QString& s, int start1, int length = -1);
int InStr(const QString& haystack, const QString& needle, int start1 = 1); // 0 when absent, 1-based
constexpr const char* vbCrLf = "\r\n";

} // namespace vb
