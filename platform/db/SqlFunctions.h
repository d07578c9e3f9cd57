#pragma once
// The functions and the collation every connection gets, so that saved queries can use the old
// engine's vocabulary (Today, Nz, CDate, CCur, IsNumeric, InStr, DateDiff, DateAdd, Val), and the
// program's own arithmetic of money in whole ten-thousandths (Money, MoneyDue, MoneyAdd, MoneySubtract,
// MoneySum).
struct sqlite3;

namespace db::detail {

// What a function of money reports for an amount past the range: the layer raises 6 (Overflow) for it.
inline constexpr const char* OverflowText = "Overflow";

// What replaces SQLite's own: NOCASE that also folds letters beyond ASCII (for ASCII text it orders
// exactly as SQLite's), and InStr without regard to case. Needed on every connection from the start.
void RegisterOverrides(sqlite3* db);

// The others, which a connection may register when a statement first asks for one of them.
void RegisterFunctions(sqlite3* db);

} // namespace db::detail
