// Callers edit, add and delete rows through some saved queries; each change must land in the table
// row the query returned.
#include "tests/data/DataTestSupport.h"

namespace datatest {
namespace {

using Fields = std::vector<std::pair<QString, Value>>;

// Changes one field through each query, then reads it back from the table with separate SQL, so an
// edit that reached another row shows up. The cases share one database and run in order; the two
// checks at the end rely on edits made by the qGetASelected and qGetTemplates cases.
TEST_F(UserDatabaseTest, EditsThroughQueriesChangeTheTableRow) {
    struct Case {
        QString query;
        Params params;
        QString field;
        Value value;
        QString check; // reads the stored value back
    };
    // The two DefaultTemplates checks find their row by its place in DayRangeFrom order, the first
    // and the second, because the edit overwrites the file name that could have identified it. The
    // lower-case "templates\\overdue.rtf" also requires the file lookup to ignore case.
    const std::vector<Case> cases = {
        {"qGetContact",
         {{"Who", 4}},
         "Notes",
         "Call after lunch",
         "SELECT Notes FROM Contacts WHERE ContactID = 4"},
        {"qGetContact",
         {{"Who", 4}},
         "NextDate",
         "05/04/2001",
         "SELECT NextDate FROM Contacts WHERE ContactID = 4"},
        {"qGetOneDebt",
         {{"Who", 1}, {"Which", 2}},
         "PaidAmount",
         12.5,
         "SELECT PaidAmount FROM Debts WHERE ID = 2"},
        {"qGetSentWhat",
         {{"Debt", 3}, {"Template", 1002}},
         "Date",
         "05/03/2004",
         "SELECT [Date] FROM SentWhat WHERE DebtID = 3"},
        {"qGetASelected",
         {{"TheDebt", 1}},
         "Selected",
         false,
         "SELECT Selected FROM Selected WHERE DebtID = 1"},
        {"qGetTemplates", {}, "Identifiers", "\"B\"", "SELECT Identifiers FROM Templates WHERE ID = 1000"},
        {"qGetOneTemplate",
         {{"Which", 1003}},
         "TemplateName",
         "Renamed",
         "SELECT TemplateName FROM Templates WHERE ID = 1003"},
        {"qGetDefaultDefaultTemplates",
         {},
         "Location&Name",
         "/opt/Templates\\Reminder.rtf",
         "SELECT [Location&Name] FROM DefaultTemplates ORDER BY DayRangeFrom LIMIT 1"},
        {"qGetOneDefaultDefaultTemplateFile",
         {{"TheFile", "templates\\overdue.rtf"}},
         "Location&Name",
         "Moved.rtf",
         "SELECT [Location&Name] FROM DefaultTemplates ORDER BY DayRangeFrom LIMIT 1 OFFSET 1"},
        {"qGetGraphState",
         {{"Which", "Amounts Paid"}},
         "Visible",
         false,
         "SELECT Visible FROM Graphs WHERE Graph = 'Amounts Paid'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        auto rows = Open(Db(), c.query, c.params);
        ASSERT_FALSE(rows->EOF_());
        // Edit has to come before SetField, and the new value is stored by Update.
        rows->Edit();
        rows->SetField(c.field, c.value);
        rows->Update();
        rows->Close();
        const Value stored = Scalar(Db(), c.check);
        // The cases give dates as text and amounts as doubles, while the table returns its own
        // types. Both sides are converted to the stored type first, so 12.5 is compared as
        // Currency and "05/03/2004" as a date, whatever their texts look like.
        if (stored.type() == Value::Type::Date)
            EXPECT_EQ(stored.toDate(), c.value.toDate());
        else if (stored.type() == Value::Type::Currency)
            EXPECT_EQ(stored.toCurrency(), c.value.toCurrency());
        else
            EXPECT_EQ(Text(stored), Text(c.value));
    }
    // The edited tick no longer feeds the merge, and the edited list now serves identifier B.
    EXPECT_EQ(Column(Db(), "qSaveFields", {{"Which", 1001}}, "ID"), QStringList{});
    // Template 1000 starts with a Null list and no fixture list names B, so the edited row is the
    // one match.
    EXPECT_EQ(Column(Db(), "qGetTemplatesPerID", {{"Which", "\"B\""}}, "ID"), QStringList{"1000"});
}

TEST_F(UserDatabaseTest, RowsAddedThroughQueriesAreFoundByThem) {
    struct Case {
        QString query;
        Params params;
        Fields fields;
        QString key; // the automatic key, read before the row is stored; empty when the table has none
    };
    // The parameters match nothing in the fixture: -1 is no key there, and the other pairs and
    // names are not yet stored. Each query therefore opens empty and the row found later must be
    // the added one.
    const std::vector<Case> cases = {
        {"qGetContact", {{"Who", -1}}, {{"FirstName", "Gil"}, {"LastName", "Gray"}}, "ContactID"},
        {"qGetOneDebt",
         {{"Who", 2}, {"Which", -1}},
         {{"ContactID", 2}, {"InvoiceNum", "N1"}, {"DebtAmount", 5.0}},
         "ID"},
        {"qGetSentWhat",
         {{"Debt", 2}, {"Template", 1001}},
         {{"DebtID", 2}, {"TemplateID", 1001}, {"Date", "14/06/2004"}},
         ""},
        {"qGetSentDebts", {{"Which", 5}}, {{"DebtID", 5}, {"TemplateID", 1000}, {"Date", "14/06/2004"}}, ""},
        {"qGetGraphState", {{"Which", "Debts by Age"}}, {{"Graph", "Debts by Age"}, {"Visible", true}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        auto rows = Open(Db(), c.query, c.params);
        ASSERT_TRUE(rows->EOF_());
        rows->AddNew();
        // The automatic key is available from AddNew on and is taken while the new row is still
        // the current one.
        const Value key = c.key.isEmpty() ? Value() : rows->Field(c.key);
        for (const auto& [name, value] : c.fields)
            rows->SetField(name, value);
        rows->Update();
        rows->Close();

        // Without an automatic key the added fields equal the parameters, so the same parameters
        // find the row. With one, -1 has to give way to the new key; for the debt, Who stays 2 and
        // Which becomes the key.
        Params found = c.params;
        if (!c.key.isEmpty())
            found = c.query == "qGetContact" ? Params{{"Who", key}} : Params{{"Who", 2}, {"Which", key}};
        auto again = Open(Db(), c.query, found);
        ASSERT_FALSE(again->EOF_());
        // The first field of the case stands for the row, such as "Gil" for the new contact, so
        // put a telling one first.
        EXPECT_EQ(Text(again->Field(c.fields.front().first)), Text(c.fields.front().second));
        again->MoveNext();
        EXPECT_TRUE(again->EOF_()) << "one row only";
    }
}

// Recording a letter twice keeps one letters-sent row, with the later date.
TEST_F(UserDatabaseTest, RecordingALetterAgainEditsTheExistingRow) {
    // The fixture already holds this letter, dated 1 June, so both rounds take the Edit branch and
    // the date moves to 10 June and then 14 June.
    for (const char* date : {"10/06/2004", "14/06/2004"}) {
        auto rows = Open(Db(), "qGetSentWhat", {{"Debt", 1}, {"Template", 1001}});
        if (rows->EOF_())
            rows->AddNew();
        else
            rows->Edit();
        rows->SetField("DebtID", 1);
        rows->SetField("TemplateID", 1001);
        rows->SetField("Date", date);
        rows->Update();
    }
    EXPECT_EQ(Scalar(Db(), "SELECT count(*) FROM SentWhat WHERE DebtID = 1 AND TemplateID = 1001").toLong(),
              1);
    // The expected text comes from a Value holding the date, so the check does not depend on how
    // dates are written out.
    EXPECT_EQ(Column(Db(), "qGetSentWhat", {{"Debt", 1}, {"Template", 1001}}, "Date"),
              QStringList{Text(Value(QDate(2004, 6, 14)))});
}

TEST_F(UserDatabaseTest, DeletionsThroughQueriesRemoveTheTableRows) {
    struct Case {
        QString query;
        Params params;
        QString remaining; // counts what must be gone afterwards
    };
    // The order matters, as the cases share one database. Contacts 3 and 6 are found by their paid
    // debts 4 and 8, so they must go before qGetAllPaidDebts removes those; the debts in turn must
    // outlive their contacts, or that case would open empty. Likewise the saved tick of debt 3
    // must survive the deletion of the debt for qGetAllOneTemplate to find it.
    const std::vector<Case> cases = {
        {"qGetContact", {{"Who", 5}}, "SELECT count(*) FROM Contacts WHERE ContactID = 5"},
        // A debt takes its letters-sent rows with it.
        {"qGetOneDebt", {{"Who", 2}, {"Which", 3}}, "SELECT count(*) FROM SentWhat WHERE DebtID = 3"},
        {"qGetADebt", {{"Which", 7}}, "SELECT count(*) FROM Debts WHERE ID = 7"},
        {"qGetAllDebts", {{"Who", 1}}, "SELECT count(*) FROM Debts WHERE ContactID = 1"},
        {"Contacts With Paid Debts", {}, "SELECT count(*) FROM Contacts WHERE ContactID IN (3, 6)"},
        {"qGetAllPaidDebts", {}, "SELECT count(*) FROM Debts WHERE Paid <> 0"},
        {"qGetAllOneTemplate", {{"Template", 1002}}, "SELECT count(*) FROM Selected WHERE TemplateID = 1002"},
        {"qGetOneTemplate", {{"Which", 1003}}, "SELECT count(*) FROM Templates WHERE ID = 1003"},
        {"qGetOneDefaultDefaultTemplate",
         {{"Which", Band(3)}},
         QString("SELECT count(*) FROM DefaultTemplates WHERE ID = %1").arg(Band(3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        auto rows = Open(Db(), c.query, c.params);
        // A count of 0 afterwards would prove nothing if the query had found no row to delete.
        ASSERT_FALSE(rows->EOF_());
        DeleteAll(*rows);
        rows->Close();
        EXPECT_EQ(Scalar(Db(), c.remaining).toLong(), 0);
    }
    // The paid debts went, the contact with unpaid debts only stays.
    EXPECT_EQ(Scalar(Db(), "SELECT count(*) FROM Contacts WHERE ContactID = 4").toLong(), 1);
}

TEST_F(UserDatabaseTest, SentRecordsGoWithTheirDebtsAndClients) {
    // Whichever way a debt is deleted, its letters-sent rows go with it.
    Db().Execute("DELETE FROM Debts WHERE ID = 1");
    // Two rows go here: the letters for 1001 and for the first band.
    EXPECT_EQ(Scalar(Db(), "SELECT count(*) FROM SentWhat WHERE DebtID = 1").toLong(), 0);

    // A record whose debt is gone counts as the deleted client's, however it was left behind.
    Db().Execute("INSERT INTO SentWhat (DebtID, TemplateID, [Date]) VALUES (555, 1001, '2004-06-01')");
    // Client 1 still has debts 2 and 9, but no letter was sent for either, so the row found is the
    // one of the absent debt 555.
    auto rows = Open(Db(), "qGetSentWhatPerson", {{"Who", 1}});
    DeleteAll(*rows);
    rows->Close();
    // Debt 3 still exists and belongs to client 2, so its letter must stay.
    EXPECT_EQ(Column(*Db().OpenRecordset("SELECT DebtID FROM SentWhat"), "DebtID"), QStringList{"3"});
}

} // namespace
} // namespace datatest
