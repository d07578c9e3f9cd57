-- The texts that earlier builds shipped for saved queries that this build has changed. A book that still
-- holds one of them, which its user never changed, takes this build's text when the program starts, so
-- that a mended rule (money worked out in whole ten-thousandths) reaches the books made before it. Used
-- only to bring a book up to the shipped schema; never part of a book.
CREATE TABLE RetiredSavedQueries (Name TEXT COLLATE NOCASE, SQL TEXT);

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('Calculate Amounts',
'UPDATE Debts SET [Amount Due] = round(coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0), 4)
WHERE NOT ([Amount Due] IS coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0)
           AND abs([Amount Due]) < 1e12 AND [Amount Due] * 16 = CAST([Amount Due] * 16 AS INTEGER))
  AND [Amount Due] IS NOT round(coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0), 4)');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('Calculate Amounts',
'UPDATE Debts SET [Amount Due] = round(coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0), 4)
WHERE [Amount Due] IS NOT round(coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0), 4)');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('Update Paid Amounts',
'UPDATE Debts SET PaidAmount = round(PaidAmount, 4), DebtAmount = round(DebtAmount, 4)
WHERE (typeof(PaidAmount) = ''real''
       AND NOT (abs(PaidAmount) < 1e12 AND PaidAmount * 16 = CAST(PaidAmount * 16 AS INTEGER))
       AND PaidAmount <> round(PaidAmount, 4))
   OR (typeof(DebtAmount) = ''real''
       AND NOT (abs(DebtAmount) < 1e12 AND DebtAmount * 16 = CAST(DebtAmount * 16 AS INTEGER))
       AND DebtAmount <> round(DebtAmount, 4))');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('Update Paid Amounts',
'UPDATE Debts SET PaidAmount = round(PaidAmount, 4), DebtAmount = round(DebtAmount, 4)
WHERE (typeof(PaidAmount) = ''real'' AND PaidAmount <> round(PaidAmount, 4))
   OR (typeof(DebtAmount) = ''real'' AND DebtAmount <> round(DebtAmount, 4))');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('Update Paid Amounts 2',
'UPDATE Debts SET [Amount Due] = round(coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0), 4)
WHERE NOT ([Amount Due] IS coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0)
           AND abs([Amount Due]) < 1e12 AND [Amount Due] * 16 = CAST([Amount Due] * 16 AS INTEGER))
  AND [Amount Due] IS NOT round(coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0), 4)');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('Update Paid Amounts 2',
'UPDATE Debts SET [Amount Due] = round(coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0), 4)
WHERE [Amount Due] IS NOT round(coalesce(DebtAmount, 0) - coalesce(PaidAmount, 0), 4)');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('qSumDebts',
'SELECT coalesce(Sum(Debts.[Amount Due]), 0) AS [Sum] FROM Debts
WHERE Debts.ContactID = :Who AND coalesce(Debts.Paid, 0) = 0');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('qSumAll',
'SELECT coalesce(Sum(Debts.[Amount Due]), 0) AS [Sum] FROM Debts WHERE coalesce(Debts.Paid, 0) = 0');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('qPaidAll',
'SELECT coalesce(Sum(Debts.PaidAmount), 0) AS Paid FROM Debts');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('qGetDebtTotalTime',
'SELECT coalesce(Sum(Debts.[Amount Due]), 0) AS [Sum] FROM Debts
WHERE coalesce(Debts.Paid, 0) = 0
  AND Debts.ContactID IN (SELECT W.ContactID FROM qGetContactWeeks AS W WHERE W.Week = CAST(:Time AS INTEGER))');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('qSumDebtsPerGroupAuto',
'SELECT coalesce(Sum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsPerGroupAuto AS A');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('qSumDebtsTrueAuto',
'SELECT coalesce(Sum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsTrueAuto AS A');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('qSumDebtsPerGroupAutoID',
'SELECT coalesce(Sum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsPerGroupAutoID AS A');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('qSumDebtsPerGroupAutoID2',
'SELECT coalesce(Sum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsPerGroupAutoID2 AS A');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('qSumDebtsPerDefaultGroupAuto',
'SELECT coalesce(Sum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsPerDefaultGroupAuto AS A');

INSERT INTO RetiredSavedQueries (Name, SQL) VALUES ('qSumDebtsPerDefaultGroupAutoID2',
'SELECT coalesce(Sum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsPerDefaultGroupAutoID2 AS A');

