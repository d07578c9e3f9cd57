#pragma once
// The rules of a debt and its money, in one place for every window and engine that stores a debt: what
// makes it paid, the date it was paid, the sound on payment, how a new one starts, and the record of
// the letters sent for it.
#include "platform/runtime/Value.h"
#include <QString>
#include <cstdint>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace core {

// What a debt is owed and has been paid, as the user enters it.
struct DebtMoney {
    platform::Currency amount; // owed in all
    platform::Currency paid;   // paid so far
    platform::Currency due;    // left to pay
    platform::Value date;      // the debt's date; null when it has none
};

// What is left to pay of a debt: what it is owed less what has been paid, in whole ten-thousandths of
// the amounts as they are stored; 6 (Overflow) when it lies past the range of money.
platform::Currency AmountDue(const platform::Currency& amount, const platform::Currency& paid);
// The same of amounts as they are stored or imported: each is first taken as money, and one without a
// value counts as 0.
platform::Currency AmountDue(const platform::Value& amount, const platform::Value& paid);
// The same rule in SQL, over two expressions of a statement that writes many debts at once; Null when
// the balance lies past the range.
QString AmountDueExpression(const QString& amount, const QString& paid);

// A debt is paid once what has been paid covers what it is owed, as both are stored.
bool IsPaidInFull(const platform::Currency& amount, const platform::Currency& paid);

// A total of the amounts owed, as a saved query adds them up: money while it lies inside the range of
// money, past that range the number it is (as the currency format shows it); Null, nothing owed, is 0.
platform::Value OwedTotal(const platform::Value& sum);
// Whether the one total is larger than the other: exactly, to the ten-thousandth, while both are money.
bool IsLargerTotal(const platform::Value& total, const platform::Value& than);

// Today as the program stores it in a date column of text ("dd/mm/yyyy").
QString TodayText();

// Writes `money` into the debt row being edited, and Paid and DatePaid as they follow from it: paid in
// full is paid today, with the payment sound; anything less is unpaid with no date. Returns whether the
// debt is paid in full.
bool SetDebtMoney(db::Recordset& debt, const DebtMoney& money);

// Adds a debt of `contactID` dated today under invoice number `invoice` (kept to the column's 50
// characters), owing nothing yet; returns its key.
int32_t AddDebt(db::Database& database, int32_t contactID, const QString& invoice);

// Adds to `debts` (the Debts table) an unpaid debt of `amount`, dated `date`.
void AddUnpaidDebt(db::Recordset& debts, const platform::Value& contactID, const platform::Value& date,
                   const platform::Currency& amount, const QString& invoice);

// The assignments of an UPDATE of Debts that mark its rows paid in full today, for operations on
// many debts at once.
QString MarkPaidAssignments();

// Records that the letter of `templateID` (an action's or a default template's ID) went out for the debt
// `debtID` today: the pair's one letters-sent row takes today's date, or is added when there is none.
void RecordLetterSent(db::Database& database, int32_t debtID, int32_t templateID);

// Writes `value` into `field` of the debt row being edited, as the user corrects one detail of a debt
// in place: nothing else follows from it, so a corrected paid amount leaves Paid and DatePaid as they
// were. Paid and DatePaid themselves are never corrected this way.
void CorrectDebtDetail(db::Recordset& debt, const QString& field, const platform::Value& value);

} // namespace core
