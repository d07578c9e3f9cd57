#pragma once
// The texts of the two saved queries that find the oldest outstanding debt. The shipped user database
// holds exactly these; the start-up writes them into a database that still has older texts.

namespace core {

// The unpaid debt with the earliest DebtDate; among debts of the same date, the lowest ID.
inline constexpr const char* kOldestDebtSql =
    "SELECT Debts.DebtDate AS MinOfDebtDate, Debts.ID AS ID, Debts.Paid AS Paid FROM Debts WHERE "
    "coalesce(Debts.Paid, 0) = 0 ORDER BY Debts.DebtDate IS NULL, Debts.DebtDate, Debts.ID LIMIT 1";

// The full Debts row of that debt.
inline constexpr const char* kGetOldestDebtSql =
    "SELECT Debts.* FROM Debts INNER JOIN qOldestDebt ON Debts.ID = qOldestDebt.ID";

} // namespace core
