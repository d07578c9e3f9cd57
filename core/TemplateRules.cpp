/*
 * Holds the conversions and lookups behind actions: identifier lists, day-range texts, list keys,
 * template paths and the key counter. The text rules are pure functions, and their overloads for
 * database values first turn Null into empty text, so a Null list is general and belongs to no
 * identifier. The lookups return open recordsets that the caller owns. Writing and reading a day
 * range share one separator and one open-ended value, so both directions must change together.
 */
#include "core/TemplateRules.h"
#include "core/Columns.h"
#include "core/Globals.h"
#include "platform/db/Db.h"
#include "platform/shell/Files.h"
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

namespace TemplateRules {

namespace {

const QString kQuote = QStringLiteral("\"");
const QString kRangeSeparator = QStringLiteral(" - ");
const QString kProgramFolderWord = QStringLiteral("Templates");

QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

QString textOf(const platform::Value& value) {
    return value.isNull() ? QString() : value.toString();
}

// A number of days as the lists and the day boxes write it, rounded half to even; blanks around it
// are allowed.
bool readDays(const QString& text, long& days) {
    bool ok = false;
    // A half goes to the even neighbour under the default rounding mode: "2.5" gives 2 and "3.5"
    // gives 4. An empty text is no number and clears ok.
    const double value = std::nearbyint(text.trimmed().toDouble(&ok));
    if (!ok || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    days = long(value);
    return true;
}

// A quoted identifier finds the actions that list it; Null asks the same query for the general
// ones.
std::unique_ptr<db::Recordset> openPerID(db::Database& database, const platform::Value& which) {
    return core::OpenQuery(database, QStringLiteral("qGetTemplatesPerID"),
                           {{QStringLiteral("Which"), which}});
}

} // namespace

QString QuotedIdentifier(const QString& identifier) {
    return kQuote + identifier + kQuote;
}

bool BelongsTo(const QString& identifiers, const QString& identifier) {
    // The quotes make the match a whole one: looking for "North" does not find "Northwest" in the
    // list.
    return identifiers.contains(QuotedIdentifier(identifier), Qt::CaseInsensitive);
}

bool BelongsTo(const QVariant& identifiers, const QString& identifier) {
    return BelongsTo(textOf(identifiers), identifier);
}

bool BelongsTo(const platform::Value& identifiers, const QString& identifier) {
    return BelongsTo(textOf(identifiers), identifier);
}

bool IsGeneral(const QString& identifiers) {
    return identifiers.trimmed().isEmpty();
}

bool IsGeneral(const QVariant& identifiers) {
    return IsGeneral(textOf(identifiers));
}

bool IsGeneral(const platform::Value& identifiers) {
    return IsGeneral(textOf(identifiers));
}

QString DayRangeText(const DayRangeParts& range) {
    if (range.openEnded)
        return range.from + QLatin1Char('+');
    return range.from + kRangeSeparator + range.to;
}

QString DayRangeText(long from, long to) {
    // Only the exact value 99999999 is written with "+"; 99999998 would appear as a plain number.
    return DayRangeText({QString::number(from), QString::number(to), to == OpenEndedDayRange});
}

QString DayRangeText(const db::Recordset& row) {
    return DayRangeText(row.Field(core::col::DayRangeFrom).toLong(),
                        row.Field(core::col::DayRangeTo).toLong());
}

std::optional<DayRangeParts> SplitDayRange(const QString& text) {
    const QString trimmed = text.trimmed();
    // The "+" is tested before the separator, so "0 - 30+" comes apart as the start "0 - 30",
    // which ParseDayRange then refuses as a number.
    if (trimmed.endsWith(QLatin1Char('+')))
        return DayRangeParts{trimmed.chopped(1).trimmed(), QString(), true};
    // The separator includes its blanks, so "-5 - 10" splits into -5 and 10, while "31-60" is no
    // range.
    const qsizetype at = trimmed.indexOf(kRangeSeparator);
    if (at < 0)
        return std::nullopt;
    return DayRangeParts{trimmed.left(at).trimmed(), trimmed.mid(at + kRangeSeparator.size()).trimmed(),
                         false};
}

bool ParseDayRange(const QString& text, long& from, long& to) {
    const std::optional<DayRangeParts> range = SplitDayRange(text);
    // Both ends are read into locals so that a failure leaves the caller's values alone. For an
    // open-ended text, last keeps its starting value. The two ends are not compared: "60 - 31" is
    // accepted as 60 and 31.
    long first = 0;
    long last = OpenEndedDayRange;
    if (!range || !readDays(range->from, first) || (!range->openEnded && !readDays(range->to, last)))
        return false;
    from = first;
    to = last;
    return true;
}

QString KeyID(const QString& key) {
    return key.mid(1);
}

bool HasNoFile(const QString& locationAndName) {
    // Tests the end of the text, so a folder in front of the words still counts as no file. Case
    // matters, and an empty text gives false.
    return locationAndName.endsWith(NoFileSelected);
}

std::unique_ptr<db::Recordset> ActionsOfIdentifier(db::Database& db, const QString& identifier) {
    auto rows = openPerID(db, QuotedIdentifier(identifier));
    if (rows->EOF_()) {
        rows->Close();
        rows = openPerID(db, platform::Value::null());
    }
    return rows;
}

std::unique_ptr<db::Recordset> ActionsOfGroup(db::Database& db, const QString& groupText, int comboIndex) {
    assert(comboIndex >= 0);
    if (comboIndex == GeneralGroup)
        return openPerID(db, platform::Value::null());
    if (comboIndex == AllGroup)
        return db.OpenRecordset(QStringLiteral("qGetTemplates"));
    return ActionsOfIdentifier(db, groupText);
}

bool IsProgramRelative(const QString& storedLocationAndName) {
    // Only the first nine characters are compared, so "Templates2/a.doc" counts as well.
    return storedLocationAndName.left(kProgramFolderWord.size())
               .compare(kProgramFolderWord, Qt::CaseInsensitive) == 0;
}

QString ResolveTemplateFile(const QString& storedLocationAndName) {
    if (IsProgramRelative(storedLocationAndName))
        return shell::ResolvePath(core::AppPath + storedLocationAndName);
    return shell::ResolvePath(storedLocationAndName);
}

void KeepActionKeysAboveDefaults(db::Database& database) {
    int32_t highest = 0;
    auto defaults = database.OpenRecordset(QStringLiteral("qGetDefaultDefaultTemplates"));
    for (; !defaults->EOF_(); defaults->MoveNext())
        highest = std::max(highest, defaults->Field(core::col::ID).toLong());
    defaults->Close();
    const QString floor = QString::number(highest);
    // SQLite numbers an AUTOINCREMENT row one above seq, but has no counter row until the table's
    // first insert, so one is made if needed. With 12 as the highest default ID, a missing counter
    // or one at 5 becomes 12 and the next action gets 13; one at 40 stays.
    database.Execute(
        QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT 'Templates', %1 WHERE NOT "
                       "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'Templates')")
            .arg(floor));
    database.Execute(
        QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = 'Templates' AND seq < %1")
            .arg(floor));
}

} // namespace TemplateRules
