#pragma once
// What the debtor window asks of the user database: the tab's template ID, which ageing query lists a
// tab's debts and which totals them, the saved queries opened with their parameters, and the text of
// one debtor line.
#include "platform/runtime/Value.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace DebtorQueries {

// The template ID a tab key carries: the key without its leading "A".
int16_t TemplateIDOf(const QString& tabKey);

// Opens a saved query with one parameter set.
std::unique_ptr<db::Recordset> OpenWithValue(db::Database& database, const QString& query,
                                             const QString& parameter, const platform::Value& value);
// Opens a list or total query: Which is the tab's template ID, TheID (when the query has it) the
// identifier of the picker's group.
std::unique_ptr<db::Recordset> OpenWithParameters(db::Database& database, const QString& query,
                                                  const QString& which, const QString& theID);

// Whether the action lists identifiers of its own; raises 3021 when the action is gone.
bool ActionHasIdentifiers(db::Database& database, const QString& which);

// The ageing query of a tab. `group` is the picker's group index (0 General, 1 All, 2 on an identifier).
QString ListQueryFor(bool actionMode, bool actionHasIdentifiers, int group, bool databaseHasIdentifiers);
// "qDebtsTrueAuto" gives "qSumDebtsTrueAuto".
QString TotalQueryOf(const QString& listQuery);

// The pieces the user chose for every debtor line.
struct LineSettings {
    bool personFocus = false;
    bool invoice = true;
    bool date = true;
    bool amount = true;
    bool phone = true;
    QString debtText;
};
// Reads the settings; one that is no yes/no value is reported and its piece shown.
LineSettings ReadLineSettings(bool personFocus);
// Where an ageing query's fields are, found once for a whole list.
struct LineColumns {
    int id, company, first, last, invoice, date, amount, phone;
};
// Raises 3265 when a field is missing.
LineColumns ColumnsOf(const db::Recordset& rows);
// One debtor line from a row of an ageing query; `bareName` tells whether it is only the name.
QString DebtorLine(const db::Recordset& row, const LineColumns& columns, const LineSettings& settings,
                   bool& bareName);

// The total of a list's amounts due, as its total query would add them up: a Null adds nothing. A value
// that is no number, or a total past the range of money, leaves no total, for the query to work it out
// its own way.
class AmountSum {
public:
    void Add(const platform::Value& amount);
    std::optional<platform::Currency> Total() const;

private:
    platform::Currency sum_{};
    bool numbers_ = true;
};

// "Mail Merge For '<caption>' on <short date>", with every "/" and control character made "-", so that
// the name stays one file in the folder it is proposed in.
QString ProposedFileName(const QString& caption);

} // namespace DebtorQueries
