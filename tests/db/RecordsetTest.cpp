// Moving through recordsets, and editing, adding and deleting through tables and saved queries.
#include "tests/db/DbFixture.h"

using namespace dbtest;
using platform::Value;

namespace {

using RecordsetTest = DbFixture;

// Sets the parameters and opens the saved query. The definition is dropped on return while the
// recordset lives on. Each parameter has to be in the list, because one left out raises 3061 when
// the query is opened.
std::unique_ptr<db::Recordset> OpenWith(db::Database& database, const QString& query,
                                        const std::vector<std::pair<QString, Value>>& parameters) {
    auto q = database.QueryDefs(query);
    for (const auto& [name, value] : parameters)
        q->SetParameter(name, value);
    return q->OpenRecordset();
}

TEST_F(RecordsetTest, EmptyRecordsetIsAtBothEnds) {
    auto database = Open();
    // Keys start at 1, so -1 matches no contact.
    auto rs = OpenWith(*database, "qGetContact", {{"Who", -1}});
    EXPECT_TRUE(rs->EOF_());
    EXPECT_TRUE(rs->BOF());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    // With no current row, moving and reading fields both raise 3021, so callers have to test EOF_
    // first.
    EXPECT_EQ(ErrorNumber([&] { rs->MoveNext(); }), 3021);
    EXPECT_EQ(ErrorNumber([&] { rs->MoveFirst(); }), 3021);
    EXPECT_EQ(ErrorNumber([&] { rs->Field("FirstName"); }), 3021);
}

TEST_F(RecordsetTest, MovingCountingAndPositions) {
    auto database = Open();
    auto rs = database->OpenRecordset("Debts");
    EXPECT_FALSE(rs->BOF());
    // The count covers the rows reached so far and not the whole result; a caller who needs the
    // total has to call MoveLast first.
    EXPECT_EQ(rs->RecordCount(), 1); // rows are read as they are reached
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
    // Positions count from 0, so the last of three rows is at 2.
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->MoveFirst();
    QList<double> percents;
    for (; !rs->EOF_(); rs->MoveNext())
        percents << rs->PercentPosition();
    for (double p : percents)
        EXPECT_TRUE(p >= 0 && p <= 100) << p;
    EXPECT_LT(percents.first(), percents.last());
    // Past the end there is no current row, and the position is -1 as it is in an empty recordset.
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_EQ(ErrorNumber([&] { rs->MoveNext(); }), 3021); // one step past the end only
    // From past the end, one step back lands on the last row, not on the one before it.
    rs->MovePrevious();
    EXPECT_EQ(rs->Field("InvoiceNum").toString(), "B1");
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->BOF());
    // Before the first row only BOF holds; both ends hold together only when there are no rows.
    EXPECT_FALSE(rs->EOF_());
    EXPECT_EQ(ErrorNumber([&] { rs->MovePrevious(); }), 3021);
}

TEST_F(RecordsetTest, RequerySeesChangesAndStartsAgain) {
    auto database = Open();
    auto rs = database->OpenRecordset("Contacts With Debts");
    rs->MoveLast();
    // This reopens the paid debt 2, and the next statement gives Cy an unpaid debt, so the query
    // now finds three contacts where it found two.
    database->Execute("UPDATE Debts SET Paid = 0 WHERE ContactID = 2 OR ID = 2");
    database->Execute("INSERT INTO Debts (ContactID, Paid) VALUES (3, 0)");
    rs->Requery();
    // Requery goes back to the first row although the recordset stood on its last.
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
}

TEST_F(RecordsetTest, FieldsByNameWithoutRegardToCaseAndByPosition) {
    auto database = Open();
    auto rs = OpenWith(*database, "qGetContact", {{"Who", 2}});
    // Positions count from 0, and ContactID is field 0.
    EXPECT_EQ(rs->FieldName(1), "FirstName");
    EXPECT_EQ(rs->Field("firstname"), rs->Field(1));
    EXPECT_EQ(rs->Field("LASTNAME").toString(), "Baker");
    EXPECT_TRUE(rs->HasField("companyNAME"));
    EXPECT_FALSE(rs->HasField("Title"));
    EXPECT_EQ(ErrorNumber([&] { rs->Field("Title"); }), 3265);
    // FieldCount is one past the last position, so it raises the same error as an unknown name.
    EXPECT_EQ(ErrorNumber([&] { rs->Field(rs->FieldCount()); }), 3265);
    EXPECT_EQ(rs->FieldCount(), 6); // the hidden row key of table recordsets never shows
    EXPECT_EQ(database->OpenRecordset("Contacts")->FieldCount(), 6);
}

TEST_F(RecordsetTest, EditThroughAQueryWritesTheTableRow) {
    auto database = Open();
    // The query filters on the two keys only, so the row still belongs to it after the edit.
    auto rs = OpenWith(*database, "qGetOneDebt", {{"Who", 1}, {"Which", 2}});
    rs->Edit();
    rs->SetField("InvoiceNum", "A2x");
    rs->SetField("paid", false);
    EXPECT_EQ(rs->Field("InvoiceNum").toString(), "A2x"); // the edited value reads back before Update
    rs->Update();
    EXPECT_EQ(rs->Field("Paid"), Value(false));
    // Paid is a yes/no column and reads as a truth value, so its text is False and not 0.
    EXPECT_EQ(Rows("SELECT InvoiceNum, Paid FROM Debts WHERE ID = 2"), "A2x|False");
    // The old number is gone, which shows that the row was changed in place and not added a second
    // time.
    EXPECT_EQ(Rows("SELECT count(*) FROM Debts WHERE InvoiceNum = 'A2'"), "0");
}

TEST_F(RecordsetTest, AddThroughAnEmptyQueryWithTheKeyKnownAtOnce) {
    auto database = Open();
    auto rs = OpenWith(*database, "qGetContact", {{"Who", -1}});
    // The query has no rows, but its table is known, and that is enough to add one.
    rs->AddNew();
    const int key = rs->Field("ContactID").toLong();
    // The key is there before Update, so a caller can use it for related rows at once. Three
    // contacts exist, so it is 4.
    EXPECT_EQ(key, 4);
    rs->SetField("FirstName", "Dora");
    rs->Update();
    EXPECT_EQ(Rows("SELECT ContactID, FirstName FROM Contacts WHERE ContactID = 4"), "4|Dora");
    // A new row shows the values the table filled in by default once it is stored.
    auto debt = OpenWith(*database, "qGetOneDebt", {{"Who", 4}, {"Which", 0}});
    debt->AddNew();
    // Before Update the new row holds only what was set or assigned, so the default of Paid does
    // not show yet.
    EXPECT_TRUE(debt->Field("Paid").isNull());
    debt->SetField("ContactID", key);
    debt->Update();
    // The stored row gets a key of its own and does not match Which = 0, but the recordset still
    // holds it as its last row until it is queried again.
    debt->MoveLast();
    EXPECT_EQ(debt->Field("Paid"), Value(false));
    EXPECT_EQ(debt->Field("ContactID"), Value(key));
}

TEST_F(RecordsetTest, CancelledKeysAreNeverHandedOutAgain) {
    auto database = Open();
    auto rs = database->OpenRecordset("Contacts");
    rs->AddNew();
    EXPECT_EQ(rs->Field("ContactID").toLong(), 4);
    // Cancelling gives up the row but not its key: 4 is spent, and the next AddNew gets 5.
    rs->CancelUpdate();
    rs->AddNew();
    EXPECT_EQ(rs->Field("ContactID").toLong(), 5);
    rs->Close(); // closing while adding cancels too
    database->Execute("INSERT INTO Contacts (FirstName) VALUES ('Eve')");
    // Keys 4 and 5 were both handed out and cancelled, and even a plain INSERT has to skip them.
    EXPECT_EQ(Rows("SELECT max(ContactID) FROM Contacts"), "6");
    rs = database->OpenRecordset("Contacts");
    rs->AddNew();
    // The key column is assigned by the table and cannot be written, not even in a new row.
    EXPECT_EQ(ErrorNumber([&] { rs->SetField("ContactID", 99); }), 3164);
}

TEST_F(RecordsetTest, DeletingThroughAQueryRemovesTheContactRow) {
    auto database = Open();
    auto rs = database->OpenRecordset("Contacts With Paid Debts");
    // Debt 2 is the only paid one, so Ann is the only row.
    EXPECT_EQ(rs->Field("FirstName").toString(), "Ann");
    rs->Delete();
    // The deleted row stays current until the next move, but reading it raises 3167. Callers have
    // to read what they need before they delete.
    EXPECT_EQ(ErrorNumber([&] { rs->Field("FirstName"); }), 3167);
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(Rows("SELECT ContactID FROM Contacts"), "2;3");
}

TEST_F(RecordsetTest, DeletingEveryRowWhileWalking) {
    auto database = Open();
    auto rs = OpenWith(*database, "qGetAllDebts", {{"Who", 1}});
    // Going to the end and back fetches both of Ann's debts first, so the walk deletes rows that
    // the recordset already holds.
    rs->MoveLast();
    rs->MoveFirst();
    while (!rs->EOF_()) {
        rs->Delete();
        // Delete does not advance, so the move is needed to reach the next row.
        rs->MoveNext();
    }
    // With all rows deleted, the recordset looks like one that was empty from the start: at both
    // ends, with a count of 0.
    EXPECT_TRUE(rs->BOF());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(Rows("SELECT ID FROM Debts"), "3");
}

TEST_F(RecordsetTest, RowsWithoutAKeyAreWrittenThroughTheirOwnValues) {
    auto database = Open();
    // SentWhat has no primary key, and a saved query brings no hidden row key, so the row to
    // change has to be found by the values it was read with.
    auto sent = OpenWith(*database, "qGetSentWhat", {{"Debt", 3}, {"Template", 7}});
    sent->Edit();
    sent->SetField("Date", QDate(2004, 6, 14));
    sent->Update();
    auto missing = OpenWith(*database, "qGetSentWhat", {{"Debt", 2}, {"Template", 7}});
    missing->AddNew();
    missing->SetField("DebtID", 2);
    missing->SetField("TemplateID", 7);
    // The date is given as text here and as a date above, and both have to read back the same.
    missing->SetField("Date", "14/06/2004");
    missing->Update();
    auto first = OpenWith(*database, "qGetSentInfo+", {{"TheID", 1}});
    first->Delete();
    // The row for debt 1 was deleted, the one for debt 3 has its new date, and the one for debt 2
    // was added through a query that found nothing.
    EXPECT_EQ(Rows("SELECT * FROM SentWhat ORDER BY DebtID"), "2|7|14/06/2004;3|7|14/06/2004");
}

TEST_F(RecordsetTest, TableRecordsetAddsEditsAndDeletes) {
    auto database = Open();
    auto rs = database->OpenRecordset("SentWhat");
    rs->Edit();
    rs->SetField("TemplateID", 8);
    rs->Update();
    rs->MoveNext();
    // Deletes the second row, the one for debt 3; AddNew then works although the current row is a
    // deleted one.
    rs->Delete();
    rs->AddNew();
    rs->SetField("DebtID", 9);
    rs->Update();
    rs->MoveLast();
    EXPECT_EQ(rs->Field("DebtID").toLong(), 9);
    // The template of the added row was never set, so nothing follows the last bar.
    EXPECT_EQ(Rows("SELECT DebtID, TemplateID FROM SentWhat"), "1|8;9|");
}

TEST_F(RecordsetTest, WritingNeedsEditOrAddNewAndOneBaseTable) {
    auto database = Open();
    auto rs = database->OpenRecordset("Contacts");
    // Without Edit or AddNew first there is nowhere to put a value, so both SetField and Update
    // raise 3020.
    EXPECT_EQ(ErrorNumber([&] { rs->SetField("FirstName", "x"); }), 3020);
    EXPECT_EQ(ErrorNumber([&] { rs->Update(); }), 3020);
    auto joined =
        database->OpenRecordset("SELECT c.FirstName, d.ID FROM Contacts c JOIN Debts d USING (ContactID)");
    // A row joined from two tables has no single row to write to, so Edit itself is refused.
    EXPECT_EQ(ErrorNumber([&] { joined->Edit(); }), 3027);
    auto sum = database->OpenRecordset("SELECT FirstName, 1 + 1 AS Two FROM Contacts");
    // Here there is one base table, so Edit is allowed; only the computed column, which no table
    // stores, refuses a value.
    sum->Edit();
    EXPECT_EQ(ErrorNumber([&] { sum->SetField("Two", 3); }), 3164);
}

// Statements written for edits must keep names apart from their own placeholders.
TEST_F(RecordsetTest, NamesHoldingPercentSignsAreWrittenAsNamed) {
    auto database = Open();
    // If a statement were filled in one name after another, a name holding %1 or %2 could itself
    // be taken for a place to fill. The last column is named %1 and nothing else, the hardest
    // case.
    database->Execute("CREATE TABLE [Rate%1] ([Fee%1] TEXT(10), [Fee%2] TEXT(10), [%1] LONG)");
    database->Execute("INSERT INTO [Rate%1] VALUES ('a', 'b', 1)");
    struct Case {
        const char* source; // with and without a hidden rowid, so both ways to find the row run
    };
    // Both passes use the same table, so each has to leave a single row behind for the next to
    // start from.
    for (const Case& c : {Case{"Rate%1"}, Case{"SELECT * FROM [Rate%1]"}}) {
        SCOPED_TRACE(c.source);
        auto rs = database->OpenRecordset(c.source);
        rs->Edit();
        rs->SetField("Fee%1", "x");
        rs->SetField("Fee%2", "y");
        rs->Update();
        EXPECT_EQ(rs->Field("Fee%1").toString(), "x");
        rs->AddNew();
        rs->SetField("Fee%2", "new");
        rs->SetField("%1", 2);
        rs->Update();
        // The first column of the added row was never set, so its text starts with a bar.
        EXPECT_EQ(Rows("SELECT * FROM [Rate%1] ORDER BY [%1]"), "x|y|1;|new|2");
        // The added row is the last one; deleting it and setting the first field back to "a"
        // restores the start for the next pass.
        rs->MoveLast();
        rs->Delete();
        rs->MoveFirst();
        rs->Edit();
        rs->SetField("Fee%1", "a");
        rs->Update();
        EXPECT_EQ(Rows("SELECT * FROM [Rate%1]"), "a|y|1");
    }
}

// Every kind of value reads back as stored, before and after another field of its row changed.
TEST_F(RecordsetTest, ValuesOfEveryKindReadBackAroundAnEdit) {
    auto database = Open();
    database->Execute("CREATE TABLE Kinds (ID COUNTER PRIMARY KEY, N LONG, D DOUBLE, T TEXT(20), M MEMO)");
    // The first row has an empty memo and the second a null one, and the two must stay different.
    // The emoji takes two UTF-16 units, so the text also tests lengths counted in characters.
    database->Execute(
        "INSERT INTO Kinds (N, D, T, M) VALUES (7, 2.5, 'Zoë 😀', ''), (NULL, NULL, NULL, NULL)");
    auto rs = database->OpenRecordset("SELECT * FROM Kinds ORDER BY ID");
    // Formats whichever row is current when it is called. It starts at field 1 to leave out the
    // key, and writes Null for a null so that empty text stays apart from it.
    const auto row = [&] {
        QStringList out;
        for (int i = 1; i < rs->FieldCount(); ++i)
            out << (rs->Field(i).isNull() ? QStringLiteral("Null") : rs->Field(i).toString());
        return out.join('|');
    };
    EXPECT_EQ(row(), "7|2.5|Zoë 😀|");
    rs->Edit();
    rs->SetField("D", 4.25);
    rs->Update();
    // Only the number changed; the texts on either side of it in the row must come through the
    // edit untouched.
    EXPECT_EQ(row(), "7|4.25|Zoë 😀|");
    rs->MoveNext();
    EXPECT_EQ(row(), "Null|Null|Null|Null");
    rs->Edit();
    rs->SetField("T", "ü");
    rs->Update();
    rs->MoveFirst();
    // Reads the first row again after its neighbour was edited, which would show a write that
    // spilled into another row.
    EXPECT_EQ(row(), "7|4.25|Zoë 😀|");
    rs->MoveLast();
    EXPECT_EQ(row(), "Null|Null|ü|Null");
}

// Fetched rows are kept packed in blocks: rows that fill many blocks, one longer than a block and an
// edited row read back whole from either direction, and their neighbours stay as they were.
TEST_F(RecordsetTest, RowsOfEverySizeReadBackWholeAfterManyOthers) {
    auto database = Open();
    database->Execute("CREATE TABLE Many (ID COUNTER PRIMARY KEY, N LONG, M MEMO)");
    // zeroblob(n) gives n zero bytes and hex writes each as "00", so the replacement leaves
    // exactly n letters. Row 100 thus holds "aaa100", as 100 % 97 is 3. The case for 1500 has to
    // come first, because 1500 is also a multiple of 3 and would otherwise be null.
    database->Execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 3000) "
                      "INSERT INTO Many (ID, N, M) SELECT i, i * 7, "
                      "CASE WHEN i = 1500 THEN replace(hex(zeroblob(200000)), '00', 'x') "
                      "WHEN i % 3 = 0 THEN NULL ELSE replace(hex(zeroblob(i % 97)), '00', 'a') || i END "
                      "FROM k");
    // Works out in C++ what the statement above stored, with its cases in the same order; the two
    // have to be changed together.
    const auto expected = [](int id) -> QString {
        if (id == 1500)
            return QString(200000, QLatin1Char('x'));
        if (id % 3 == 0)
            return QStringLiteral("Null");
        return QString(id % 97, QLatin1Char('a')) + QString::number(id);
    };
    const auto text = [](const Value& v) { return v.isNull() ? QStringLiteral("Null") : v.toString(); };
    auto rs = database->OpenRecordset("SELECT * FROM Many ORDER BY ID");
    // Fetches all rows, so that the walk back reads them from the blocks in the opposite order to
    // the one they were filled in.
    rs->MoveLast();
    ASSERT_EQ(rs->RecordCount(), 3000);
    for (int id = 3000; !rs->BOF(); rs->MovePrevious(), --id) {
        // ASSERT instead of EXPECT stops at the first wrong row and spares thousands of messages
        // that follow from it.
        ASSERT_EQ(rs->Field("ID").toLong(), id);
        ASSERT_EQ(rs->Field("N").toLong(), id * 7);
        ASSERT_EQ(text(rs->Field("M")), expected(id)) << id;
    }
    rs->MoveFirst();
    // 1499 steps from row 1 lead to row 1500, the one with 200000 characters.
    for (int i = 1; i < 1500; ++i)
        rs->MoveNext();
    rs->Edit();
    // The longest row becomes one of the shortest, so its packed size changes as much as it can
    // here while N has to stay the same.
    rs->SetField("M", QStringLiteral("short now"));
    rs->Update();
    EXPECT_EQ(text(rs->Field("M")), "short now");
    EXPECT_EQ(rs->Field("N").toLong(), 1500 * 7);
    rs->MovePrevious();
    // The rows on either side must be as they were: 1499 % 97 is 44, so this one is 44 letters
    // followed by 1499.
    EXPECT_EQ(text(rs->Field("M")), expected(1499));
    // Two steps, since the first one only returns to the edited row.
    rs->MoveNext();
    rs->MoveNext();
    EXPECT_EQ(text(rs->Field("M")), expected(1501));
    EXPECT_EQ(rs->Field("ID").toLong(), 1501);
}

} // namespace
