-- The user database as it ships: every table, the shipped rows and the saved queries.
--
-- Storage conventions the database layer relies on:
--   * column types carry the old engine's names (LONG, DOUBLE, CURRENCY, DATETIME, YESNO, TEXT(n), LONGTEXT);
--     an INTEGER PRIMARY KEY AUTOINCREMENT column is the automatic number, so keys are never reused;
--   * dates are ISO text, money is REAL, Yes/No is 0/1, text compares without regard to case;
--   * no index holds text: the program folds case beyond ASCII, other SQLite tools only within it, and an
--     index over text would be in an order one of them takes for damage;
--   * saved queries live in SavedQueries; one may name another as a table, and the layer puts the
--     named ones in front as WITH expressions, so parameters (:Who, :Which ...) pass straight through.
--
-- Rules every query below follows:
--   * unpaid means Paid is 0 or Null;
--   * the age of a debt is the number of whole days from its DebtDate to Today();
--   * a template lists an identifier when its Identifiers text holds that identifier between double
--     quotes (char(34)); a template whose Identifiers is Null or blank is a general template;
--   * totals come back as one row, 0 when nothing counts;
--   * queries callers edit, add to or delete through select the plain columns of one table.

CREATE TABLE SavedQueries (Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT);

-- Positions matter: ContactID 0, FirstName 1, LastName 2, Title 14.
CREATE TABLE Contacts (
    ContactID INTEGER PRIMARY KEY AUTOINCREMENT,
    FirstName TEXT(255) COLLATE NOCASE,
    LastName TEXT(255) COLLATE NOCASE,
    Dear TEXT(255) COLLATE NOCASE,
    CompanyName TEXT(255) COLLATE NOCASE,
    Address TEXT(255) COLLATE NOCASE,
    City TEXT(255) COLLATE NOCASE,
    StateOrProvince TEXT(255) COLLATE NOCASE,
    PostalCode TEXT(255) COLLATE NOCASE,
    Country TEXT(255) COLLATE NOCASE,
    WorkPhone TEXT(255) COLLATE NOCASE,
    MobilePhone TEXT(255) COLLATE NOCASE,
    FaxNumber TEXT(255) COLLATE NOCASE,
    WorkExtension TEXT(255) COLLATE NOCASE,
    Title TEXT(255) COLLATE NOCASE,
    Identifier TEXT(255) COLLATE NOCASE,
    NextDate DATETIME,
    Notes LONGTEXT COLLATE NOCASE
);

CREATE TABLE Debts (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ContactID LONG,
    Paid YESNO DEFAULT 0,
    DebtAmount CURRENCY DEFAULT 0,
    PaidAmount CURRENCY DEFAULT 0,
    "Amount Due" CURRENCY DEFAULT 0,
    Description LONGTEXT COLLATE NOCASE,
    DebtDate DATETIME,
    DatePaid DATETIME,
    InvoiceNum TEXT(50) COLLATE NOCASE,
    DebtDateBackup DATETIME
);
CREATE INDEX DebtsContactID ON Debts (ContactID);

CREATE TABLE SentWhat (
    DebtID LONG,
    TemplateID LONG,
    "Date" DATETIME
);
-- A debt's letters are looked up by debt and template together: with two single-column indexes the
-- planner may take the template's, which holds nearly every row.
CREATE INDEX SentWhatDebtTemplate ON SentWhat (DebtID, TemplateID);
CREATE INDEX SentWhatTemplateID ON SentWhat (TemplateID);

-- A debt takes its letters-sent record with it, whichever way it is deleted.
CREATE TRIGGER DebtsDeleteSentWhat AFTER DELETE ON Debts
BEGIN
    DELETE FROM SentWhat WHERE DebtID = OLD.ID;
END;

CREATE TABLE Templates (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TemplateName TEXT(255) COLLATE NOCASE,
    "Location&Name" TEXT(255) COLLATE NOCASE,
    DayRangeFrom LONG,
    DayRangeTo LONG,
    Identifiers LONGTEXT COLLATE NOCASE
);

CREATE TABLE DefaultTemplates (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TemplateName TEXT(255) COLLATE NOCASE,
    "Location&Name" TEXT(255) COLLATE NOCASE,
    DayRangeFrom LONG,
    DayRangeTo LONG
);

CREATE TABLE Selected (
    DebtID LONG,
    Selected YESNO DEFAULT 0,
    TemplateID LONG
);
CREATE INDEX SelectedTemplateID ON Selected (TemplateID, DebtID);
CREATE INDEX SelectedDebtID ON Selected (DebtID, TemplateID);

CREATE TABLE Settings (
    WPPath TEXT(255) COLLATE NOCASE,
    TemplateDayMin DOUBLE,
    TemplateDayMax DOUBLE
);

CREATE TABLE pwd (Pwd TEXT(255) COLLATE NOCASE);

CREATE TABLE Graphs (
    Graph TEXT(255) COLLATE NOCASE,
    Visible YESNO DEFAULT 0
);

-- Shipped rows. Default templates keep low keys; actions the user adds start at 1000, so the two
-- kinds never share a key in SentWhat.TemplateID or Selected.TemplateID.
INSERT INTO DefaultTemplates (ID, TemplateName, "Location&Name", DayRangeFrom, DayRangeTo) VALUES
    (1, 'Friendly Reminder', 'Templates\Reminder.rtf', 0, 29),
    (2, 'Overdue Notice', 'Templates\Overdue.rtf', 30, 59),
    (3, 'Second Notice', 'Templates\SecondNotice.rtf', 60, 89),
    (4, 'Final Notice', 'Templates\FinalNotice.rtf', 90, 119),
    (5, 'Collection Warning', 'Templates\Collection.rtf', 120, 99999999);
INSERT INTO sqlite_sequence (name, seq) VALUES ('Templates', 999);

INSERT INTO Settings (WPPath, TemplateDayMin, TemplateDayMax) VALUES ('', 0, 200);

INSERT INTO Graphs (Graph, Visible) VALUES ('Amounts Owed', 1), ('Amounts Paid', 1), ('Average Debt', 1);

-- ---------------------------------------------------------------------------------------------------
-- Contacts, client lists and searches
-- ---------------------------------------------------------------------------------------------------

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetPersonContacts',
'SELECT Contacts.* FROM Contacts
ORDER BY Contacts.FirstName, Contacts.LastName, Contacts.ContactID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('Contacts With Debts',
'SELECT Contacts.* FROM Contacts
WHERE EXISTS (SELECT 1 FROM Debts
              WHERE Debts.ContactID = Contacts.ContactID AND coalesce(Debts.Paid, 0) = 0)
ORDER BY Contacts.FirstName, Contacts.LastName, Contacts.ContactID');

-- A company is the text in CompanyName; its key is the lowest ContactID among its contacts (the name
-- shown is that contact's). Contacts without a company name form one entry of their own.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetContactCompany',
'SELECT Contacts.CompanyName, Min(Contacts.ContactID) AS CompanyID FROM Contacts
GROUP BY coalesce(Contacts.CompanyName, '''') COLLATE NOCASE
ORDER BY Contacts.CompanyName, CompanyID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('Companys With Debts',
'SELECT G.CompanyName, G.CompanyID FROM qGetContactCompany AS G
WHERE EXISTS (SELECT 1 FROM Contacts INNER JOIN Debts ON Debts.ContactID = Contacts.ContactID
              WHERE coalesce(Contacts.CompanyName, '''') = coalesce(G.CompanyName, '''') COLLATE NOCASE
                AND coalesce(Debts.Paid, 0) = 0)
ORDER BY G.CompanyName, G.CompanyID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetContactsPerTab',
'SELECT Contacts.FirstName, Contacts.LastName, Contacts.ContactID, Contacts.CompanyName,
       (SELECT Min(C.ContactID) FROM Contacts AS C
        WHERE coalesce(C.CompanyName, '''') = coalesce(Contacts.CompanyName, '''') COLLATE NOCASE) AS CompanyID
FROM Contacts
WHERE Contacts.ContactID IN (SELECT A.ContactID FROM qDebtsPerDefaultGroupAuto AS A)
ORDER BY Contacts.FirstName, Contacts.LastName, Contacts.ContactID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetContact',
'SELECT Contacts.* FROM Contacts WHERE Contacts.ContactID = :Who');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetCompanyContacts',
'SELECT Contacts.* FROM Contacts
WHERE trim(coalesce(Contacts.CompanyName, '''')) = trim(coalesce(:Who, '''')) COLLATE NOCASE
ORDER BY Contacts.FirstName, Contacts.LastName, Contacts.ContactID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qTryContactName',
'SELECT Contacts.* FROM Contacts
WHERE trim(coalesce(Contacts.FirstName, '''') || char(32) || coalesce(Contacts.LastName, ''''))
      = trim(:name) COLLATE NOCASE
ORDER BY Contacts.ContactID');

-- A row when some contact is a named person within a company.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qName',
'SELECT Contacts.ContactID FROM Contacts
WHERE length(trim(Contacts.CompanyName)) > 0
  AND length(trim(coalesce(Contacts.FirstName, '''') || coalesce(Contacts.LastName, ''''))) > 0
LIMIT 1');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetOverdueDates',
'SELECT Contacts.* FROM Contacts
WHERE date(Contacts.NextDate) <= Today()
ORDER BY date(Contacts.NextDate), Contacts.CompanyName, Contacts.FirstName, Contacts.LastName');

-- Week: whole weeks (Sunday to Saturday) from the current week to the week of NextDate. Adding 1.5 to
-- the Julian day of a date and dividing by 7 numbers the weeks so that each starts on a Sunday.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetContactWeeks',
'SELECT Contacts.ContactID, Contacts.CompanyName, Contacts.FirstName, Contacts.LastName, Contacts.NextDate,
       CAST((julianday(date(Contacts.NextDate)) + 1.5) / 7 AS INTEGER)
       - CAST((julianday(Today()) + 1.5) / 7 AS INTEGER) AS Week
FROM Contacts
WHERE date(Contacts.NextDate) IS NOT NULL');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGroupDateContacts',
'SELECT DISTINCT W.Week FROM qGetContactWeeks AS W ORDER BY W.Week');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetDateContacts',
'SELECT W.Week, W.ContactID, W.CompanyName, W.FirstName, W.LastName, W.NextDate
FROM qGetContactWeeks AS W
ORDER BY W.Week, W.CompanyName, W.FirstName, W.LastName, W.ContactID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('Contacts Without Debts',
'SELECT Contacts.* FROM Contacts
WHERE NOT EXISTS (SELECT 1 FROM Debts WHERE Debts.ContactID = Contacts.ContactID)
ORDER BY Contacts.ContactID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('Contacts With Paid Debts',
'SELECT Contacts.* FROM Contacts
WHERE EXISTS (SELECT 1 FROM Debts
              WHERE Debts.ContactID = Contacts.ContactID AND coalesce(Debts.Paid, 0) <> 0)
ORDER BY Contacts.ContactID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('Find duplicates for Contacts',
'SELECT Contacts.CompanyName AS [CompanyName Field], Count(Contacts.ContactID) AS NumberOfDups,
       Min(Contacts.ContactID) AS FirstOfContactID
FROM Contacts
WHERE length(trim(Contacts.CompanyName)) > 0
GROUP BY Contacts.CompanyName
HAVING Count(Contacts.ContactID) > 1
ORDER BY Contacts.CompanyName');

INSERT INTO SavedQueries (Name, SQL) VALUES ('Find duplicates for Contacts 1',
'SELECT Max(Contacts.ContactID) AS LastofContactID, Contacts.CompanyName
FROM Contacts
WHERE Contacts.CompanyName = :name
GROUP BY Contacts.CompanyName');

INSERT INTO SavedQueries (Name, SQL) VALUES ('Find duplicates for Contacts P',
'SELECT Contacts.FirstName, Contacts.LastName, Count(Contacts.ContactID) AS NumberOfDups,
       Min(Contacts.ContactID) AS FirstOfContactID
FROM Contacts
WHERE length(trim(coalesce(Contacts.FirstName, '''') || coalesce(Contacts.LastName, ''''))) > 0
GROUP BY Contacts.FirstName, Contacts.LastName
HAVING Count(Contacts.ContactID) > 1
ORDER BY Contacts.FirstName, Contacts.LastName');

INSERT INTO SavedQueries (Name, SQL) VALUES ('Find duplicates for Contacts P1',
'SELECT Max(Contacts.ContactID) AS LastofContactID, Contacts.FirstName, Contacts.LastName
FROM Contacts
WHERE coalesce(Contacts.FirstName, '''') || char(32) || coalesce(Contacts.LastName, '''') = :name COLLATE NOCASE
GROUP BY Contacts.FirstName, Contacts.LastName');

-- ---------------------------------------------------------------------------------------------------
-- Debts
-- ---------------------------------------------------------------------------------------------------

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetAllDebts',
'SELECT Debts.* FROM Debts WHERE Debts.ContactID = :Who ORDER BY Debts.DebtDate, Debts.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetOneDebt',
'SELECT Debts.* FROM Debts WHERE Debts.ID = :Which AND Debts.ContactID = :Who');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetADebt',
'SELECT Debts.* FROM Debts WHERE Debts.ID = :Which');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetAllNonPaidDebts',
'SELECT Debts.* FROM Debts WHERE coalesce(Debts.Paid, 0) = 0
ORDER BY Debts.ContactID, Debts.DebtDate, Debts.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetAllPaidDebts',
'SELECT Debts.* FROM Debts WHERE coalesce(Debts.Paid, 0) <> 0
ORDER BY Debts.ContactID, Debts.DebtDate, Debts.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetMaxDebt',
'SELECT Debts.* FROM Debts WHERE coalesce(Debts.Paid, 0) = 0
ORDER BY Debts.[Amount Due] DESC, Debts.ID');

-- The unpaid debt with the earliest date (the lowest key among equals); the start-up writes the same
-- texts into older databases.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qOldestDebt',
'SELECT Debts.DebtDate AS MinOfDebtDate, Debts.ID AS ID, Debts.Paid AS Paid FROM Debts WHERE coalesce(Debts.Paid, 0) = 0 ORDER BY Debts.DebtDate IS NULL, Debts.DebtDate, Debts.ID LIMIT 1');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetOldestDebt',
'SELECT Debts.* FROM Debts INNER JOIN qOldestDebt ON Debts.ID = qOldestDebt.ID');

-- The owners that are no client are found first, each once through the debts' index by owner, and then
-- their debts, rather than a client looked up for every debt.
INSERT INTO SavedQueries (Name, SQL) VALUES ('Debts Without Matching Contacts',
'SELECT Debts.* FROM Debts
WHERE Debts.ContactID IS NULL
   OR Debts.ContactID IN (SELECT ContactID FROM Debts EXCEPT SELECT ContactID FROM Contacts)
ORDER BY Debts.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetDebtsForDates',
'SELECT Debts.* FROM Debts
WHERE coalesce(Debts.Paid, 0) = 0
  AND Debts.ContactID IN (SELECT W.ContactID FROM qGetContactWeeks AS W)
ORDER BY Debts.ContactID, Debts.DebtDate, Debts.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qExportFields',
'SELECT Contacts.ContactID, Contacts.FirstName, Contacts.LastName, Contacts.Dear, Contacts.Title,
       Contacts.CompanyName, Contacts.Address, Contacts.City, Contacts.StateOrProvince, Contacts.PostalCode,
       Contacts.Country, Contacts.WorkPhone, Contacts.MobilePhone, Contacts.FaxNumber, Contacts.Identifier,
       Debts.ID, Debts.InvoiceNum, Debts.DebtDate, Debts.DebtAmount, Debts.PaidAmount, Debts.[Amount Due],
       Debts.Paid, Debts.DatePaid, Debts.Description
FROM Debts INNER JOIN Contacts ON Contacts.ContactID = Debts.ContactID
ORDER BY Contacts.CompanyName, Contacts.LastName, Contacts.FirstName, Debts.DebtDate, Debts.ID');

-- ---------------------------------------------------------------------------------------------------
-- Totals
-- ---------------------------------------------------------------------------------------------------

INSERT INTO SavedQueries (Name, SQL) VALUES ('qSumDebts',
'SELECT coalesce(MoneySum(Debts.[Amount Due]), 0) AS [Sum] FROM Debts
WHERE Debts.ContactID = :Who AND coalesce(Debts.Paid, 0) = 0');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qSumAll',
'SELECT coalesce(MoneySum(Debts.[Amount Due]), 0) AS [Sum] FROM Debts WHERE coalesce(Debts.Paid, 0) = 0');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qAvgAll',
'SELECT coalesce(Avg(Debts.[Amount Due]), 0) AS [Avg] FROM Debts WHERE coalesce(Debts.Paid, 0) = 0');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qPaidAll',
'SELECT coalesce(MoneySum(Debts.PaidAmount), 0) AS Paid FROM Debts');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetNumDebtContacts',
'SELECT Count(*) AS [count] FROM [Contacts With Debts]');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetDebtTotalTime',
'SELECT coalesce(MoneySum(Debts.[Amount Due]), 0) AS [Sum] FROM Debts
WHERE coalesce(Debts.Paid, 0) = 0
  AND Debts.ContactID IN (SELECT W.ContactID FROM qGetContactWeeks AS W WHERE W.Week = CAST(:Time AS INTEGER))');

-- ---------------------------------------------------------------------------------------------------
-- Templates, default templates and client groups
-- ---------------------------------------------------------------------------------------------------

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetTemplates',
'SELECT Templates.* FROM Templates ORDER BY Templates.DayRangeFrom, Templates.ID');

-- :Which is a quoted identifier (its templates) or Null (the general templates). Two quotes with
-- nothing between them, the form of a client without an identifier, match no list.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetTemplatesPerID',
'SELECT Templates.* FROM Templates
WHERE CASE WHEN :Which IS NULL THEN coalesce(length(trim(Templates.Identifiers)), 0) = 0
           ELSE length(trim(:Which, char(34))) > 0 AND instr(upper(Templates.Identifiers), upper(:Which)) > 0
      END
ORDER BY Templates.DayRangeFrom, Templates.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetOneTemplate',
'SELECT Templates.* FROM Templates WHERE Templates.ID = :Which');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetIDTemplates',
'SELECT Templates.* FROM Templates
WHERE length(trim(:Which, char(34))) > 0 AND instr(upper(Templates.Identifiers), upper(:Which)) > 0
ORDER BY Templates.DayRangeFrom, Templates.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qUseGeneral',
'SELECT Templates.* FROM Templates
WHERE length(trim(:TheID, char(34))) > 0 AND instr(upper(Templates.Identifiers), upper(:TheID)) > 0
ORDER BY Templates.DayRangeFrom, Templates.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetDefaultTemplates',
'SELECT DefaultTemplates.* FROM DefaultTemplates
ORDER BY DefaultTemplates.DayRangeFrom, DefaultTemplates.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetOneDefaultTemplate',
'SELECT DefaultTemplates.* FROM DefaultTemplates WHERE DefaultTemplates.ID = :Which');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetDefaultDefaultTemplates',
'SELECT DefaultTemplates.* FROM DefaultTemplates
ORDER BY DefaultTemplates.DayRangeFrom, DefaultTemplates.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetOneDefaultDefaultTemplate',
'SELECT DefaultTemplates.* FROM DefaultTemplates WHERE DefaultTemplates.ID = :Which');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetOneDefaultDefaultTemplateFile',
'SELECT DefaultTemplates.* FROM DefaultTemplates WHERE DefaultTemplates.[Location&Name] = :TheFile');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetIdentifiers',
'SELECT DISTINCT Contacts.Identifier FROM Contacts
WHERE length(trim(Contacts.Identifier)) > 0
ORDER BY Contacts.Identifier');

-- Every identifier once, the contacts without one as a single empty identifier.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetAllIdentifiers',
'SELECT coalesce(trim(Contacts.Identifier), '''') AS Identifier FROM Contacts
GROUP BY coalesce(trim(Contacts.Identifier), '''') COLLATE NOCASE
ORDER BY Identifier COLLATE NOCASE');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qHasIdentifiers',
'SELECT Contacts.ContactID FROM Contacts WHERE length(trim(Contacts.Identifier)) > 0 LIMIT 1');

-- ---------------------------------------------------------------------------------------------------
-- Letters sent and saved ticks
-- ---------------------------------------------------------------------------------------------------

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetSentWhat',
'SELECT SentWhat.* FROM SentWhat WHERE SentWhat.DebtID = :Debt AND SentWhat.TemplateID = :Template');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetSentWhatInfo',
'SELECT SentWhat.* FROM SentWhat WHERE SentWhat.DebtID = :TheDebt AND SentWhat.TemplateID = :Template');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetSentDebts',
'SELECT SentWhat.* FROM SentWhat WHERE SentWhat.DebtID = :Which ORDER BY SentWhat.TemplateID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetSentWhatDebt',
'SELECT SentWhat.* FROM SentWhat WHERE SentWhat.DebtID = :TheDebt ORDER BY SentWhat.TemplateID');

-- The client page deletes the debts before it runs this, so the records of debts that no longer
-- exist count as the client's too.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetSentWhatPerson',
'SELECT SentWhat.* FROM SentWhat
WHERE SentWhat.DebtID IN (SELECT Debts.ID FROM Debts WHERE Debts.ContactID = :Who)
   OR NOT EXISTS (SELECT 1 FROM Debts WHERE Debts.ID = SentWhat.DebtID)
ORDER BY SentWhat.DebtID, SentWhat.TemplateID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetSentWhatInfoAll',
'SELECT SentWhat.* FROM SentWhat WHERE SentWhat.TemplateID = :Template ORDER BY SentWhat.DebtID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetSentInfo+',
'SELECT Selected.* FROM Selected WHERE Selected.DebtID = :TheID AND Selected.TemplateID = :Template');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetAllOneTemplate',
'SELECT Selected.* FROM Selected WHERE Selected.TemplateID = :Template ORDER BY Selected.DebtID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetASelected',
'SELECT Selected.* FROM Selected WHERE Selected.DebtID = :TheDebt ORDER BY Selected.TemplateID');

-- ---------------------------------------------------------------------------------------------------
-- Ageing queries: one row per debt whose age lies in the day range of the template in :Which.
-- ---------------------------------------------------------------------------------------------------

-- The unpaid debts of existing contacts with their age; the base of every unpaid ageing query.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetAgedDebts',
'SELECT Debts.ID, Debts.ContactID, Contacts.CompanyName, Contacts.FirstName, Contacts.LastName,
       Contacts.WorkPhone, Contacts.Identifier, Debts.InvoiceNum, Debts.DebtDate, Debts.[Amount Due],
       Debts.DebtAmount, Debts.PaidAmount,
       CAST(julianday(Today()) - julianday(date(Debts.DebtDate)) AS INTEGER) AS Age
FROM Debts INNER JOIN Contacts ON Contacts.ContactID = Debts.ContactID
WHERE coalesce(Debts.Paid, 0) = 0');

-- The paid debts, with the amount paid as the amount the charts add up.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetAgedPaidDebts',
'SELECT Debts.ID, Debts.ContactID, Contacts.CompanyName, Contacts.FirstName, Contacts.LastName,
       Contacts.WorkPhone, Contacts.Identifier, Debts.InvoiceNum, Debts.DebtDate,
       Debts.PaidAmount AS [Amount Due], Debts.DebtAmount, Debts.PaidAmount,
       CAST(julianday(Today()) - julianday(date(Debts.DebtDate)) AS INTEGER) AS Age
FROM Debts INNER JOIN Contacts ON Contacts.ContactID = Debts.ContactID
WHERE coalesce(Debts.Paid, 0) <> 0');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPerGroupAuto',
'SELECT A.* FROM qGetAgedDebts AS A
INNER JOIN Templates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

-- The contacts the general templates serve: no identifier, or one that no template lists.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsTrueAuto',
'SELECT A.* FROM qGetAgedDebts AS A
INNER JOIN Templates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which
  AND (coalesce(length(trim(A.Identifier)), 0) = 0
       OR NOT EXISTS (SELECT 1 FROM Templates AS L
                      WHERE instr(upper(L.Identifiers), upper(char(34) || A.Identifier || char(34))) > 0))
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPerGroupAutoID',
'SELECT A.* FROM qGetAgedDebts AS A
INNER JOIN Templates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which
  AND length(trim(A.Identifier)) > 0
  AND instr(upper(T.Identifiers), upper(char(34) || A.Identifier || char(34))) > 0
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPerGroupAutoID2',
'SELECT A.* FROM qGetAgedDebts AS A
INNER JOIN Templates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which AND A.Identifier = :TheID
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsTrueAuto2',
'SELECT G.* FROM qDebtsPerGroupAutoID AS G');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPerDefaultGroupAuto',
'SELECT A.* FROM qGetAgedDebts AS A
INNER JOIN DefaultTemplates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

-- The contacts of the identifiers that have templates of their own.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPerDefaultGroupAutoID',
'SELECT A.* FROM qGetAgedDebts AS A
INNER JOIN DefaultTemplates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which
  AND length(trim(A.Identifier)) > 0
  AND EXISTS (SELECT 1 FROM Templates AS L
              WHERE instr(upper(L.Identifiers), upper(char(34) || A.Identifier || char(34))) > 0)
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPerDefaultGroupAutoID2',
'SELECT A.* FROM qGetAgedDebts AS A
INNER JOIN DefaultTemplates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which AND A.Identifier = :TheID
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

-- The paid twins read by the charts.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPaidPerGroupAuto',
'SELECT A.* FROM qGetAgedPaidDebts AS A
INNER JOIN Templates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPaidTrueAuto',
'SELECT A.* FROM qGetAgedPaidDebts AS A
INNER JOIN Templates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which
  AND (coalesce(length(trim(A.Identifier)), 0) = 0
       OR NOT EXISTS (SELECT 1 FROM Templates AS L
                      WHERE instr(upper(L.Identifiers), upper(char(34) || A.Identifier || char(34))) > 0))
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPaidPerGroupAutoID',
'SELECT A.* FROM qGetAgedPaidDebts AS A
INNER JOIN Templates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which
  AND length(trim(A.Identifier)) > 0
  AND instr(upper(T.Identifiers), upper(char(34) || A.Identifier || char(34))) > 0
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPaidTrueAuto2',
'SELECT G.* FROM qDebtsPaidPerGroupAutoID AS G');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPaidPerDefaultGroupAuto',
'SELECT A.* FROM qGetAgedPaidDebts AS A
INNER JOIN DefaultTemplates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qDebtsPaidPerDefaultGroupAutoID',
'SELECT A.* FROM qGetAgedPaidDebts AS A
INNER JOIN DefaultTemplates AS T ON A.Age BETWEEN T.DayRangeFrom AND T.DayRangeTo
WHERE T.ID = :Which
  AND length(trim(A.Identifier)) > 0
  AND EXISTS (SELECT 1 FROM Templates AS L
              WHERE instr(upper(L.Identifiers), upper(char(34) || A.Identifier || char(34))) > 0)
ORDER BY A.CompanyName, A.LastName, A.FirstName, A.DebtDate, A.ID');

-- Names the chart definitions use for the queries above.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qGraphDebtsPerGroupAuto',
'SELECT G.* FROM qDebtsPerGroupAuto AS G');
INSERT INTO SavedQueries (Name, SQL) VALUES ('qGraphDebtsPerDefaultGroupAuto',
'SELECT G.* FROM qDebtsPerDefaultGroupAuto AS G');
INSERT INTO SavedQueries (Name, SQL) VALUES ('qPaidGraphDebtsPerGroupAuto',
'SELECT G.* FROM qDebtsPaidPerGroupAuto AS G');
INSERT INTO SavedQueries (Name, SQL) VALUES ('qPaidGraphDebtsPerDefaultGroupAuto',
'SELECT G.* FROM qDebtsPaidPerDefaultGroupAuto AS G');

-- Each total is the sum over the rows of its ageing query, so the two always agree.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qSumDebtsPerGroupAuto',
'SELECT coalesce(MoneySum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsPerGroupAuto AS A');
INSERT INTO SavedQueries (Name, SQL) VALUES ('qSumDebtsTrueAuto',
'SELECT coalesce(MoneySum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsTrueAuto AS A');
INSERT INTO SavedQueries (Name, SQL) VALUES ('qSumDebtsPerGroupAutoID',
'SELECT coalesce(MoneySum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsPerGroupAutoID AS A');
INSERT INTO SavedQueries (Name, SQL) VALUES ('qSumDebtsPerGroupAutoID2',
'SELECT coalesce(MoneySum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsPerGroupAutoID2 AS A');
INSERT INTO SavedQueries (Name, SQL) VALUES ('qSumDebtsPerDefaultGroupAuto',
'SELECT coalesce(MoneySum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsPerDefaultGroupAuto AS A');
INSERT INTO SavedQueries (Name, SQL) VALUES ('qSumDebtsPerDefaultGroupAutoID2',
'SELECT coalesce(MoneySum(A.[Amount Due]), 0) AS [Sum] FROM qDebtsPerDefaultGroupAutoID2 AS A');

-- ---------------------------------------------------------------------------------------------------
-- Letter merge record sources: the debts ticked on a template's tab, with every field a letter may use.
-- Saved ticks carry action and default-template keys alike, so one text serves all three.
-- ---------------------------------------------------------------------------------------------------

INSERT INTO SavedQueries (Name, SQL) VALUES ('qSaveFields',
'SELECT Debts.ID, Contacts.ContactID, Contacts.FirstName, Contacts.LastName, Contacts.Dear, Contacts.Title,
       Contacts.CompanyName, Contacts.Address, Contacts.City, Contacts.StateOrProvince, Contacts.PostalCode,
       Contacts.Country, Contacts.WorkPhone, Contacts.FaxNumber, Contacts.Identifier, Debts.InvoiceNum,
       Debts.DebtDate, Debts.DebtAmount, Debts.PaidAmount, Debts.[Amount Due], Debts.Description
FROM Selected
INNER JOIN Debts ON Debts.ID = Selected.DebtID
INNER JOIN Contacts ON Contacts.ContactID = Debts.ContactID
WHERE Selected.TemplateID = :Which AND coalesce(Selected.Selected, 0) <> 0
ORDER BY Contacts.CompanyName, Contacts.LastName, Contacts.FirstName, Debts.DebtDate, Debts.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qSaveFields2',
'SELECT S.* FROM qSaveFields AS S');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qSaveFieldsDefault',
'SELECT S.* FROM qSaveFields AS S');

-- ---------------------------------------------------------------------------------------------------
-- Invoice-date shifting while the debt tracker counts ages from the end of the following month.
-- A backup already held (a run that never restored) is kept: it is the debt's own date.
-- ---------------------------------------------------------------------------------------------------

INSERT INTO SavedQueries (Name, SQL) VALUES ('qBackupDate',
'UPDATE Debts SET DebtDateBackup = DebtDate WHERE DebtDateBackup IS NULL');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qUpdateDate',
'UPDATE Debts SET DebtDate = date(DebtDateBackup, ''start of month'', ''+2 months'', ''-1 day'')
WHERE DebtDateBackup IS NOT NULL');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qRestoreDates',
'UPDATE Debts SET DebtDate = DebtDateBackup WHERE DebtDateBackup IS NOT NULL');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qClearBackupDate',
'UPDATE Debts SET DebtDateBackup = NULL WHERE DebtDateBackup IS NOT NULL');

-- While the dates are shifted, a date that another window saves for a debt is the debt's own date: it
-- becomes the backup, which the restore brings back, and DebtDate takes its shifted form. The shift and
-- the restore themselves write the shifted form and the backup, which are no edits.
CREATE TRIGGER DebtsDateSavedWhileShifted AFTER UPDATE OF DebtDate ON Debts
WHEN OLD.DebtDateBackup IS NOT NULL AND NEW.DebtDateBackup IS OLD.DebtDateBackup
     AND NEW.DebtDate IS NOT NULL
     AND date(NEW.DebtDate) IS NOT date(OLD.DebtDate)
     AND date(NEW.DebtDate) IS NOT date(NEW.DebtDateBackup)
     AND date(NEW.DebtDate) IS NOT date(NEW.DebtDateBackup, 'start of month', '+2 months', '-1 day')
BEGIN
    UPDATE Debts SET DebtDateBackup = NEW.DebtDate,
                     DebtDate = date(NEW.DebtDate, 'start of month', '+2 months', '-1 day')
    WHERE ID = NEW.ID;
END;

-- ---------------------------------------------------------------------------------------------------
-- Charts
-- ---------------------------------------------------------------------------------------------------

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetGraphState',
'SELECT Graphs.* FROM Graphs WHERE Graphs.Graph = :Which');

-- ---------------------------------------------------------------------------------------------------
-- Upkeep run after every import and whenever the client database opens. Together they leave every
-- Amount Due = DebtAmount - PaidAmount (Null as 0) and Paid = (PaidAmount >= DebtAmount); each one
-- changes nothing on a second run.
-- ---------------------------------------------------------------------------------------------------

INSERT INTO SavedQueries (Name, SQL) VALUES ('Update Amounts',
'UPDATE Debts SET DebtAmount = coalesce(DebtAmount, 0), PaidAmount = coalesce(PaidAmount, 0)
WHERE DebtAmount IS NULL OR PaidAmount IS NULL');

-- Money is worked out in whole ten-thousandths of the amounts as they are stored (MoneyDue, Money), so
-- that a balance is the same whatever the size of its amounts, and a second run finds it standing. An
-- amount that is no money (past the range) is left as it is, and so is a balance that would lie past it.
INSERT INTO SavedQueries (Name, SQL) VALUES ('Calculate Amounts',
'UPDATE Debts SET [Amount Due] = MoneyDue(DebtAmount, PaidAmount)
WHERE [Amount Due] IS NOT coalesce(MoneyDue(DebtAmount, PaidAmount), [Amount Due])');

-- Amounts written by bulk statements are brought to whole ten-thousandths, as every other write is.
INSERT INTO SavedQueries (Name, SQL) VALUES ('Update Paid Amounts',
'UPDATE Debts SET PaidAmount = Money(PaidAmount), DebtAmount = Money(DebtAmount)
WHERE (typeof(PaidAmount) = ''real'' AND PaidAmount IS NOT Money(PaidAmount))
   OR (typeof(DebtAmount) = ''real'' AND DebtAmount IS NOT Money(DebtAmount))');

INSERT INTO SavedQueries (Name, SQL) VALUES ('Update Paid Amounts 2',
'UPDATE Debts SET [Amount Due] = MoneyDue(DebtAmount, PaidAmount)
WHERE [Amount Due] IS NOT coalesce(MoneyDue(DebtAmount, PaidAmount), [Amount Due])');

-- Identifiers lose surrounding blanks; a blank identifier becomes no identifier.
INSERT INTO SavedQueries (Name, SQL) VALUES ('Update Identifiers',
'UPDATE Contacts SET Identifier = nullif(trim(Identifier), '''')
WHERE Identifier IS NOT NULL AND Identifier IS NOT nullif(trim(Identifier), '''')');

INSERT INTO SavedQueries (Name, SQL) VALUES ('Update Paids',
'UPDATE Debts SET Paid = (coalesce(PaidAmount, 0) >= coalesce(DebtAmount, 0))
WHERE Paid IS NOT (coalesce(PaidAmount, 0) >= coalesce(DebtAmount, 0))');

-- Addresses lose trailing blanks and empty lines; the other address fields surrounding blanks.
INSERT INTO SavedQueries (Name, SQL) VALUES ('Update Address Fields',
'UPDATE Contacts SET Address = trim(Address, char(32, 13, 10, 9)), City = trim(City),
       StateOrProvince = trim(StateOrProvince), PostalCode = trim(PostalCode), Country = trim(Country)
WHERE Address <> trim(Address, char(32, 13, 10, 9)) OR City <> trim(City)
   OR StateOrProvince <> trim(StateOrProvince) OR PostalCode <> trim(PostalCode) OR Country <> trim(Country)');

-- A debt with neither an invoice number nor any amount is an empty row, never a debt someone entered.
-- The amounts are tested first: they rule out nearly every debt without trimming its number.
INSERT INTO SavedQueries (Name, SQL) VALUES ('Delete Bad Invoices',
'DELETE FROM Debts
WHERE coalesce(DebtAmount, 0) = 0 AND coalesce(PaidAmount, 0) = 0 AND coalesce(length(trim(InvoiceNum)), 0) = 0');

-- ---------------------------------------------------------------------------------------------------
-- First-run sample clients; added only to a database that has no clients yet.
-- ---------------------------------------------------------------------------------------------------

-- The sample rows themselves, which the first run adds and the imports find again to remove them.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qSampleRows',
'SELECT column1 AS FirstName, column2 AS LastName, column3 AS Dear, column4 AS Title, column5 AS CompanyName,
       column6 AS Address, column7 AS City, column8 AS StateOrProvince, column9 AS PostalCode,
       column10 AS Country, column11 AS WorkPhone, column12 AS FaxNumber
FROM (VALUES
  (''Margaret'', ''Holloway'', ''Ms Holloway'', ''Accounts Manager'', ''Bellbird Catering'',
   ''14 Wattle Street'', ''Ashfield'', ''NSW'', ''2131'', ''Australia'', ''(02) 5550 1411'', ''(02) 5550 1412''),
  (''Tom'', ''Nguyen'', ''Mr Nguyen'', ''Owner'', ''Harbourside Joinery'',
   ''3/82 Quay Road'', ''Balmain'', ''NSW'', ''2041'', ''Australia'', ''(02) 5550 2270'', ''(02) 5550 2271''),
  (''Ahmed'', ''Haddad'', ''Mr Haddad'', ''Purchasing Officer'', ''Harbourside Joinery'',
   ''3/82 Quay Road'', ''Balmain'', ''NSW'', ''2041'', ''Australia'', ''(02) 5550 2275'', ''(02) 5550 2271''),
  (''Priya'', ''Raman'', ''Dr Raman'', ''Practice Manager'', ''Eastgate Dental'',
   ''Suite 5, 201 Chapel Street'', ''Prahran'', ''VIC'', ''3181'', ''Australia'', ''(03) 5550 3318'', ''''),
  (''Sophie'', ''Clarke'', ''Ms Clarke'', ''Director'', ''Clarke and Finch Design'',
   ''9 Ann Street'', ''Fortitude Valley'', ''QLD'', ''4006'', ''Australia'', ''(07) 5550 4406'', ''(07) 5550 4407''),
  (''George'', ''Papadakis'', ''Mr Papadakis'', ''Proprietor'', ''Summit Auto Repairs'',
   ''61 Main North Road'', ''Prospect'', ''SA'', ''5082'', ''Australia'', ''(08) 5550 5082'', ''''),
  (''Lucy'', ''Tran'', ''Ms Tran'', '''', '''',
   ''27 Harbour View Crescent'', ''Fremantle'', ''WA'', ''6160'', ''Australia'', ''0400 555 616'', ''''),
  (''Hamish'', ''Fraser'', ''Mr Fraser'', ''Manager'', ''Highland Nurseries'',
   ''118 Channel Highway'', ''Kingston'', ''TAS'', ''7050'', ''Australia'', ''(03) 5550 7050'', ''''))');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qSampleData',
'INSERT INTO Contacts (FirstName, LastName, Dear, Title, CompanyName, Address, City, StateOrProvince,
                      PostalCode, Country, WorkPhone, FaxNumber)
SELECT FirstName, LastName, Dear, Title, CompanyName, Address, City, StateOrProvince, PostalCode, Country,
       WorkPhone, FaxNumber
FROM qSampleRows
WHERE NOT EXISTS (SELECT 1 FROM Contacts)');

-- The clients the first run added and the user has kept as they were.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qSampleContacts',
'SELECT Contacts.ContactID FROM Contacts INNER JOIN qSampleRows
   ON Contacts.FirstName = qSampleRows.FirstName AND Contacts.LastName = qSampleRows.LastName
  AND Contacts.CompanyName = qSampleRows.CompanyName AND Contacts.Address = qSampleRows.Address
  AND Contacts.WorkPhone = qSampleRows.WorkPhone');
