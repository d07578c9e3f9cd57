-- The saved import definitions (Settings.mdb): one Definitions row per definition, its matched fields
-- or wizard controls in TheControls.

CREATE TABLE SavedQueries (Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT);

CREATE TABLE Definitions (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    "Definition Name" TEXT(255) COLLATE NOCASE,
    Debt YESNO DEFAULT 0
);

CREATE TABLE TheControls (
    ID LONG,
    name TEXT(255) COLLATE NOCASE,
    "Index" LONG,
    "Value" TEXT(255) COLLATE NOCASE,
    ItemData LONG,
    Selected YESNO DEFAULT 0
);
CREATE INDEX TheControlsID ON TheControls (ID);

-- Callers pass the name upper-cased; names compare without regard to case anyway.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qTryDefinition',
'SELECT Definitions.* FROM Definitions WHERE Definitions.[Definition Name] = :name');

-- The definitions of one kind (IsDebt: Yes for debts, No for clients), or of both when IsDebt is Null.
INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetAllDefinitions',
'SELECT Definitions.* FROM Definitions
WHERE :IsDebt IS NULL OR (coalesce(Definitions.Debt, 0) <> 0) = (:IsDebt <> 0)
ORDER BY Definitions.[Definition Name], Definitions.ID');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetAllControls',
'SELECT TheControls.* FROM TheControls WHERE TheControls.ID = :Which ORDER BY TheControls.rowid');

INSERT INTO SavedQueries (Name, SQL) VALUES ('qGetOneControl',
'SELECT TheControls.* FROM TheControls
WHERE TheControls.ID = :Which AND TheControls.name = :CNTRL
ORDER BY TheControls.rowid');
