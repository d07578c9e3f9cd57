#pragma once
// The rules of actions and default templates that every window shares: the quoted identifier lists,
// the day-range text, the keys of list entries, the actions of an identifier group, and where a stored
// template file really is.
#include "core/UserDatabase.h"
#include "platform/runtime/Value.h"
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace TemplateRules {

// The upper end of a day range that has none: the action covers every age from its start on.
constexpr long OpenEndedDayRange = 99999999;
// What an action without a chosen file holds as its file.
inline const QString NoFileSelected = QStringLiteral("No File Selected");

// The identifier as an identifier list holds it: between double quotes.
QString QuotedIdentifier(const QString& identifier);
// Whether the list holds the quoted identifier (without regard to case, as the saved queries look).
bool BelongsTo(const QVariant& identifiers, const QString& identifier);
bool BelongsTo(const platform::Value& identifiers, const QString& identifier);
bool BelongsTo(const QString& identifiers, const QString& identifier);
// Whether the list is Null, empty or only blanks: an action for every client.
bool IsGeneral(const QVariant& identifiers);
bool IsGeneral(const platform::Value& identifiers);
bool IsGeneral(const QString& identifiers);

// A day-range text taken apart as it is written: the start and, unless the range is open-ended, the
// end, each without the blanks around it.
struct DayRangeParts {
    QString from;
    QString to;
    bool openEnded = false;
};

// "91+" for an open-ended range, else "31 - 60".
QString DayRangeText(long from, long to);
// The same text of a start and an end as they are written (the day boxes' texts, kept as typed).
QString DayRangeText(const DayRangeParts& range);
// The text of the range of a Templates or DefaultTemplates row.
QString DayRangeText(const db::Recordset& row);
// Takes a day-range text apart: a text that ends in "+" is open-ended and starts with what stands
// before the "+"; any other text starts before its first " - " and ends after it. Nothing when the
// text is neither; the parts are not checked to be numbers.
std::optional<DayRangeParts> SplitDayRange(const QString& text);
// Reads a day-range text back: "120+" gives 120 and OpenEndedDayRange, "0 - 100" 0 and 100. Blanks
// around the numbers do not matter; false (and nothing changed) when a number is missing.
bool ParseDayRange(const QString& text, long& from, long& to);

// The record ID a list key carries: the key without its first character ("a12" gives "12").
QString KeyID(const QString& key);
// Whether the file text names no file yet.
bool HasNoFile(const QString& locationAndName);

// The group combo's first two entries; any later entry is one identifier.
constexpr int GeneralGroup = 0;
constexpr int AllGroup = 1;
// The actions of a group, open: entry 0 the general actions, entry 1 every action, any later entry the
// identifier's own actions, or the general ones when it has none.
std::unique_ptr<db::Recordset> ActionsOfGroup(db::Database& db, const QString& groupText, int comboIndex);
// The identifier's own actions, or the general ones when it has none (the lookup New, Save, Delete and
// the copies run whatever group is shown).
std::unique_ptr<db::Recordset> ActionsOfIdentifier(db::Database& db, const QString& identifier);

// Where a stored template file is: either separator; a value that begins with "Templates" in any case
// stands for the program folder followed by the value, with the folders found without regard to case.
// The path to use, whether a file is there or not.
QString ResolveTemplateFile(const QString& storedLocationAndName);
// Whether the stored value is one of those relative to the program folder.
bool IsProgramRelative(const QString& storedLocationAndName);

// Makes the next action key higher than every default template's ID, because letters sent and saved
// ticks keep both kinds of key in one column: an action must never share a key with a default
// template, also in a database whose counter was set lower.
void KeepActionKeysAboveDefaults(db::Database& database);

} // namespace TemplateRules
