/*
 * Turns a tab's state into query names, opened recordsets and display text for its debts.
 * ListQueryFor picks the list query, and TotalQueryOf derives the total query from that name, so
 * the two are paired by spelling alone. OpenWithParameters can open either. ColumnsOf finds the
 * field positions once per list, and DebtorLine uses them for each row with the switches from
 * ReadLineSettings.
 */
#include "tracker/DebtorQueries.h"
#include "core/Columns.h"
#include "core/ListRecord.h"
#include "core/Registry.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"

using platform::Value;

namespace DebtorQueries {

int16_t TemplateIDOf(const QString& tabKey) {
    // "A12" gives 12; a key with no valid number after its first character gives 0.
    return int16_t(tabKey.mid(1).toInt());
}

std::unique_ptr<db::Recordset> OpenWithValue(db::Database& database, const QString& query,
                                             const QString& parameter, const Value& value) {
    auto def = database.QueryDefs(query);
    def->SetParameter(parameter, value);
    return def->OpenRecordset();
}

std::unique_ptr<db::Recordset> OpenWithParameters(db::Database& database, const QString& query,
                                                  const QString& which, const QString& theID) {
    auto def = database.QueryDefs(query);
    // Goes by the names the query declares, since not every query has TheID. Any other parameter
    // gets the template ID, whatever its name.
    for (const QString& name : def->ParameterNames()) {
        if (name.compare(QLatin1String("TheID"), Qt::CaseInsensitive) == 0)
            def->SetParameter(name, theID);
        else
            def->SetParameter(name, Value(which.toInt()));
    }
    return def->OpenRecordset();
}

bool ActionHasIdentifiers(db::Database& database, const QString& which) {
    auto action = OpenWithValue(database, QStringLiteral("qGetOneTemplate"), QStringLiteral("Which"),
                                Value(which.toInt()));
    return !Solvanto_Source::TrimNull(action->Field(core::col::Identifiers)).isEmpty();
}

QString ListQueryFor(bool actionMode, bool actionHasIdentifiers, int group, bool databaseHasIdentifiers) {
    // Groups 0 and 1 name no single identifier, so they share a query.
    const bool oneIdentifier = group >= 2;
    if (!actionMode)
        return oneIdentifier ? QStringLiteral("qDebtsPerDefaultGroupAutoID2")
                             : QStringLiteral("qDebtsPerDefaultGroupAuto");
    // The action's own identifiers outrank the picker: group 3 still gives qDebtsPerGroupAutoID,
    // not qDebtsPerGroupAutoID2.
    if (actionHasIdentifiers)
        return QStringLiteral("qDebtsPerGroupAutoID");
    if (oneIdentifier)
        return QStringLiteral("qDebtsPerGroupAutoID2");
    return databaseHasIdentifiers ? QStringLiteral("qDebtsTrueAuto") : QStringLiteral("qDebtsPerGroupAuto");
}

QString TotalQueryOf(const QString& listQuery) {
    return QStringLiteral("qSum") + listQuery.mid(1);
}

LineSettings ReadLineSettings(bool personFocus) {
    LineSettings s;
    s.personFocus = personFocus;
    const std::pair<const char*, bool*> switches[] = {
        {"Invoice", &s.invoice}, {"Date", &s.date}, {"Amount", &s.amount}, {"Phone", &s.phone}};
    // Each setting has its own step, so a bad value leaves that switch at its initial true and the
    // rest are still read.
    for (const auto& [key, on] : switches)
        platform::Step(
            [&] { *on = Registry::SettingIsTrue(QString::fromLatin1(key), QStringLiteral("True")); });
    platform::Step([&] { s.debtText = Registry::GetSetting(QStringLiteral("DebtText")); });
    return s;
}

namespace {

QString text(const db::Recordset& row, int column) {
    const Value v = row.Field(column);
    return v.isNull() ? QString() : vb::CStr(v);
}

QString formatted(const db::Recordset& row, int column, const char* format) {
    const Value v = row.Field(column);
    return v.isNull() ? QString() : vb::Format(v, QString::fromLatin1(format));
}

int columnOf(const db::Recordset& rows, const QString& name) {
    for (int c = 0; c < rows.FieldCount(); ++c)
        if (rows.FieldName(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    // Raising here keeps an invalid index from ever reaching a LineColumns.
    platform::Raise(platform::err::ItemNotFound);
}

} // namespace

LineColumns ColumnsOf(const db::Recordset& rows) {
    using namespace core::col;
    // The order must match the declaration of LineColumns: all its members are int, so a swapped
    // pair would still compile.
    return {columnOf(rows, ID),        columnOf(rows, CompanyName), columnOf(rows, FirstName),
            columnOf(rows, LastName),  columnOf(rows, InvoiceNum),  columnOf(rows, DebtDate),
            columnOf(rows, AmountDue), columnOf(rows, WorkPhone)};
}

QString DebtorLine(const db::Recordset& row, const LineColumns& columns, const LineSettings& settings,
                   bool& bareName) {
    const QString company = text(row, columns.company);
    // The blank is added even when a name is Null, so two Null names give " ", not an empty
    // string.
    const QString person = text(row, columns.first) + QLatin1Char(' ') + text(row, columns.last);
    QString line = settings.personFocus ? person : company;
    const QString comma = QStringLiteral(", ");
    if (settings.invoice)
        line += comma + settings.debtText + QLatin1Char(' ') + text(row, columns.invoice);
    if (settings.date)
        line += comma + formatted(row, columns.date, "Short Date");
    if (settings.amount)
        line += comma + formatted(row, columns.amount, "Currency");
    if (settings.phone)
        line += comma + text(row, columns.phone);
    // True when every switch is off. A piece switched on adds at least ", ", even for a Null
    // field.
    bareName = line == company || line == person;
    return line;
}

// Once numbers_ is false it stays false and later amounts are not added: 10, Null, 5 totals 15,
// but a text value after them leaves no total.
void AmountSum::Add(const Value& amount) {
    switch (amount.type()) {
    case Value::Type::Null:
        return;
    case Value::Type::Currency:
    case Value::Type::Double:
    case Value::Type::Long:
        // A total past the range of money is no amount either.
        numbers_ = numbers_ && platform::TrySilently([&] { sum_ = sum_ + vb::CCur(amount); });
        return;
    default:
        numbers_ = false;
    }
}

std::optional<platform::Currency> AmountSum::Total() const {
    // A list that is empty or holds only Nulls gives the initial sum, not nullopt.
    return numbers_ ? std::optional(sum_) : std::nullopt;
}

QString ProposedFileName(const QString& caption) {
    QString safe = caption;
    for (QChar& c : safe)
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    // The short date may hold slashes of its own, so it is cleaned separately: 3/4/2024 becomes
    // 3-4-2024.
    const QString date = vb::Format(Value(vb::Today()), QStringLiteral("Short Date"));
    return QStringLiteral("Mail Merge For '") + safe + QStringLiteral("' on ") +
           QString(date).replace(QLatin1Char('/'), QLatin1Char('-'));
}

} // namespace DebtorQueries
