#include "core/Debts.h"
#include "core/Columns.h"
#include "core/Files.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include <cassert>

using platform::Value;

namespace core {

// Both amounts as they will read back once stored, so that the balance and the paid flag a window or
// an import writes are those a recalculation of the stored amounts gives.
platform::Currency AmountDue(const platform::Currency& amount, const platform::Currency& paid) {
    return amount.stored() - paid.stored();
}

platform::Currency AmountDue(const Value& amount, const Value& paid) {
    const auto money = [](const Value& v) { return v.isNull() ? platform::Currency{} : v.toCurrency(); };
    return AmountDue(money(amount), money(paid));
}

QString AmountDueExpression(const QString& amount, const QString& paid) {
    return QStringLiteral("MoneyDue(%1, %2)").arg(amount, paid);
}

bool IsPaidInFull(const platform::Currency& amount, const platform::Currency& paid) {
    return !(amount.stored() > paid.stored());
}

Value OwedTotal(const Value& sum) {
    if (sum.isNull())
        return platform::Currency{};
    if (sum.type() == Value::Type::Double && !platform::Currency::fromDoubleInRange(sum.toDouble()))
        return sum;
    return sum.toCurrency();
}

// A total past the range of money lies above the greatest amount of money or below the least, however
// near to it: that side is its sign, not its double, which may be the very double of the edge.
bool IsLargerTotal(const Value& total, const Value& than) {
    const Value a = OwedTotal(total), b = OwedTotal(than);
    const bool aMoney = a.type() == Value::Type::Currency, bMoney = b.type() == Value::Type::Currency;
    if (aMoney && bMoney)
        return a.toCurrency() > b.toCurrency();
    if (bMoney)
        return a.toDouble() > 0;
    if (aMoney)
        return b.toDouble() < 0;
    return a.toDouble() > b.toDouble();
}

QString TodayText() {
    return vb::Format(Value(vb::Today()), QStringLiteral("dd/mm/yyyy"));
}

bool SetDebtMoney(db::Recordset& debt, const DebtMoney& money) {
    debt.SetField(col::DebtAmount, money.amount);
    debt.SetField(col::PaidAmount, money.paid);
    debt.SetField(col::AmountDue, money.due);
    debt.SetField(col::DebtDate, money.date);
    const bool paid = IsPaidInFull(money.amount, money.paid);
    debt.SetField(col::Paid, paid);
    debt.SetField(col::DatePaid, paid ? Value(TodayText()) : Value::null());
    if (paid)
        WINDOWS::PlaySoundFile(QString());
    return paid;
}

int32_t AddDebt(db::Database& database, int32_t contactID, const QString& invoice) {
    auto debts = database.OpenRecordset(table::Debts);
    debts->AddNew();
    debts->SetField(col::ContactID, contactID);
    debts->SetField(col::DebtDate, TodayText());
    debts->SetField(col::InvoiceNum, invoice.left(50));
    const int32_t id = vb::CLng(debts->Field(col::ID));
    debts->Update();
    return id;
}

void AddUnpaidDebt(db::Recordset& debts, const Value& contactID, const Value& date,
                   const platform::Currency& amount, const QString& invoice) {
    debts.AddNew();
    debts.SetField(col::ContactID, contactID);
    debts.SetField(col::DebtDate, date);
    debts.SetField(col::DebtAmount, amount);
    debts.SetField(col::PaidAmount, platform::Currency{});
    debts.SetField(col::AmountDue, amount);
    debts.SetField(col::InvoiceNum, invoice);
    debts.Update();
}

QString MarkPaidAssignments() {
    return QStringLiteral("Paid = 1, [Amount Due] = 0, PaidAmount = DebtAmount, DatePaid = date(Today())");
}

void RecordLetterSent(db::Database& database, int32_t debtID, int32_t templateID) {
    auto row = OpenQuery(database, QStringLiteral("qGetSentWhat"),
                         {{QStringLiteral("Debt"), debtID}, {QStringLiteral("Template"), templateID}});
    if (row->EOF_())
        row->AddNew();
    else
        row->Edit();
    row->SetField(col::DebtID, debtID);
    row->SetField(col::TemplateID, templateID);
    // The day in the stored form, whatever the regional order.
    row->SetField(col::Date, TodayText());
    row->Update();
}

void CorrectDebtDetail(db::Recordset& debt, const QString& field, const Value& value) {
    assert(field.compare(col::Paid, Qt::CaseInsensitive) != 0 &&
           field.compare(col::DatePaid, Qt::CaseInsensitive) != 0);
    debt.SetField(field, value);
}

} // namespace core
