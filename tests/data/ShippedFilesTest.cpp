// What the build puts into the program folder: the three databases with their tables, saved queries
// and rows, the letter templates and the chart definitions.
#include "core/SchemaTexts.h"
#include "tests/data/DataTestSupport.h"
#include <QDir>
#include <QFile>
#include <algorithm>
#include <map>
#include <tuple>

namespace datatest {
namespace {

// Every saved query of the user database that the program opens or executes by name.
const QStringList kUserQueries = {"qGetPersonContacts",
                                  "Contacts With Debts",
                                  "qGetContactCompany",
                                  "Companys With Debts",
                                  "qGetContactsPerTab",
                                  "qGetContact",
                                  "qGetCompanyContacts",
                                  "qTryContactName",
                                  "qName",
                                  "qGetOverdueDates",
                                  "qGroupDateContacts",
                                  "qGetDateContacts",
                                  "Contacts Without Debts",
                                  "Contacts With Paid Debts",
                                  "Find duplicates for Contacts",
                                  "Find duplicates for Contacts 1",
                                  "Find duplicates for Contacts P",
                                  "Find duplicates for Contacts P1",
                                  "qGetAllDebts",
                                  "qGetOneDebt",
                                  "qGetADebt",
                                  "qGetAllNonPaidDebts",
                                  "qGetAllPaidDebts",
                                  "qGetMaxDebt",
                                  "qGetOldestDebt",
                                  "qOldestDebt",
                                  "Debts Without Matching Contacts",
                                  "qGetDebtsForDates",
                                  "qExportFields",
                                  "qSumDebts",
                                  "qSumAll",
                                  "qAvgAll",
                                  "qPaidAll",
                                  "qGetNumDebtContacts",
                                  "qGetDebtTotalTime",
                                  "qSumDebtsPerGroupAuto",
                                  "qSumDebtsPerGroupAutoID",
                                  "qSumDebtsTrueAuto",
                                  "qSumDebtsPerGroupAutoID2",
                                  "qSumDebtsPerDefaultGroupAuto",
                                  "qSumDebtsPerDefaultGroupAutoID2",
                                  "qGetTemplates",
                                  "qGetTemplatesPerID",
                                  "qGetOneTemplate",
                                  "qGetIDTemplates",
                                  "qUseGeneral",
                                  "qGetDefaultTemplates",
                                  "qGetOneDefaultTemplate",
                                  "qGetDefaultDefaultTemplates",
                                  "qGetOneDefaultDefaultTemplate",
                                  "qGetOneDefaultDefaultTemplateFile",
                                  "qGetIdentifiers",
                                  "qGetAllIdentifiers",
                                  "qHasIdentifiers",
                                  "qGetSentWhat",
                                  "qGetSentWhatInfo",
                                  "qGetSentDebts",
                                  "qGetSentWhatDebt",
                                  "qGetSentWhatPerson",
                                  "qGetSentWhatInfoAll",
                                  "qGetSentInfo+",
                                  "qGetAllOneTemplate",
                                  "qGetASelected",
                                  "qDebtsPerGroupAuto",
                                  "qDebtsTrueAuto",
                                  "qDebtsPerGroupAutoID",
                                  "qDebtsPerGroupAutoID2",
                                  "qDebtsPerDefaultGroupAuto",
                                  "qDebtsPerDefaultGroupAutoID2",
                                  "qSaveFields",
                                  "qSaveFields2",
                                  "qSaveFieldsDefault",
                                  "qBackupDate",
                                  "qUpdateDate",
                                  "qRestoreDates",
                                  "qClearBackupDate",
                                  "qGetGraphState",
                                  "qGraphDebtsPerGroupAuto",
                                  "qGraphDebtsPerDefaultGroupAuto",
                                  "qPaidGraphDebtsPerGroupAuto",
                                  "qPaidGraphDebtsPerDefaultGroupAuto",
                                  "qDebtsPerDefaultGroupAutoID",
                                  "qDebtsTrueAuto2",
                                  "qDebtsPaidPerGroupAuto",
                                  "qDebtsPaidPerGroupAutoID",
                                  "qDebtsPaidTrueAuto",
                                  "qDebtsPaidTrueAuto2",
                                  "qDebtsPaidPerDefaultGroupAuto",
                                  "qDebtsPaidPerDefaultGroupAutoID",
                                  "Update Amounts",
                                  "Calculate Amounts",
                                  "Update Paid Amounts",
                                  "Update Paid Amounts 2",
                                  "Update Identifiers",
                                  "Update Paids",
                                  "Update Address Fields",
                                  "Delete Bad Invoices",
                                  "qSampleData"};

// Brings two name lists into one comparable form: lower case first, then sorted. Comparing two
// results therefore ignores order and letter case, but duplicates stay, so a name that occurs
// twice on one side only still makes the lists differ. The list is taken by value, so the caller's
// own list keeps its order and spelling.
QStringList Sorted(QStringList list) {
    // Lowering has to come before the sort, because the default sort is case-sensitive and puts
    // capitals first: "Which", "name" would stay in that order, while "which", "name" becomes
    // "name", "which".
    for (QString& s : list)
        s = s.toLower();
    list.sort();
    return list;
}

// The check runs one way: each listed name must be in the database, but a saved query that is not
// in the list does not fail the test. A query the program starts to use by name has to be added to
// the list to be covered.
TEST_F(ShippedDatabaseTest, UserDatabaseHoldsEverySavedQueryTheProgramUses) {
    OpenShipped("user.mdb");
    const QStringList names = Db().QueryDefNames();
    // This lookup is case-sensitive, unlike the one for the absent names below. EXPECT lets the
    // loop go on, so one run reports all the missing queries.
    for (const QString& name : kUserQueries)
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    // The program creates these itself, and the start-up's marker must be absent so it rewrites once.
    for (const char* name :
         {"Graph", "Graph2", "qTemp", "qTemp1", "qOldestDebtBackup", "qGetOldestDebtBackup"})
        EXPECT_FALSE(names.contains(name, Qt::CaseInsensitive)) << name;
    // The SQL is compared as text, so a stored query that differs from the constant only in
    // spacing fails as well, even if it would return the same rows.
    EXPECT_EQ(Db().QueryDefs("qOldestDebt")->SQL(), core::kOldestDebtSql);
    EXPECT_EQ(Db().QueryDefs("qGetOldestDebt")->SQL(), core::kGetOldestDebtSql);
}

// Both sides go through Sorted, so a missing and an extra parameter both fail, while the order of
// declaration and the letter case are not checked.
TEST_F(ShippedDatabaseTest, QueriesDeclareExactlyTheParametersCallersSet) {
    OpenShipped("user.mdb");
    // An empty list is an expectation too: such a query must declare no parameter at all. A query
    // that gains or loses a parameter needs its entry here changed along with its callers.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"qGetContact", {"Who"}},
        {"qGetOneDebt", {"Who", "Which"}},
        {"qGetContactsPerTab", {"Which"}},
        {"qGetSentWhat", {"Debt", "Template"}},
        {"qGetSentWhatInfo", {"Template", "TheDebt"}},
        {"qGetSentInfo+", {"TheID", "Template"}},
        {"qGetDebtTotalTime", {"Time"}},
        {"qUseGeneral", {"TheID"}},
        {"qGetOneDefaultDefaultTemplateFile", {"TheFile"}},
        {"qTryContactName", {"name"}},
        {"qSumDebtsPerGroupAuto", {"Which"}},
        {"qSumDebtsPerGroupAutoID", {"Which"}},
        {"qSumDebtsTrueAuto", {"Which"}},
        {"qSumDebtsPerDefaultGroupAuto", {"Which"}},
        {"qSumDebtsPerGroupAutoID2", {"Which", "TheID"}},
        {"qSumDebtsPerDefaultGroupAutoID2", {"Which", "TheID"}},
        {"qDebtsTrueAuto2", {"Which"}},
        {"qGraphDebtsPerDefaultGroupAuto", {"Which"}},
        {"qSaveFieldsDefault", {"Which"}},
        {"qGetOldestDebt", {}},
        {"qGetNumDebtContacts", {}},
        {"Companys With Debts", {}},
        {"qGroupDateContacts", {}},
        {"qSampleData", {}},
    };
    for (const auto& [query, parameters] : cases)
        EXPECT_EQ(Sorted(Db().QueryDefs(query)->ParameterNames()), Sorted(parameters)) << query.toStdString();
}

// Checks the schema in three steps: which tables exist and which must not, the column positions in
// Contacts, then the type of single fields across the other tables.
TEST_F(ShippedDatabaseTest, UserTablesHaveTheFieldsWindowsRelyOn) {
    OpenShipped("user.mdb");
    const QStringList tables = Db().TableNames();
    for (const char* table : {"Contacts", "Debts", "SentWhat", "Templates", "DefaultTemplates", "Selected",
                              "Settings", "pwd", "Graphs"})
        EXPECT_TRUE(tables.contains(table)) << table;
    for (const char* table : {"Temp", "Temp2", "TempCust"})
        EXPECT_FALSE(tables.contains(table)) << table;

    // Keyed by name so that the checks below can pick fields directly. A name the table lacks does
    // not stop the test: operator[] adds a default FieldDef and the comparison runs against that.
    std::map<QString, db::FieldDef> contacts;
    for (const db::FieldDef& f : Db().Fields("Contacts"))
        contacts[f.name] = f;
    // Positions count from zero, so ContactID has to be the first column and Title, at 14, the
    // fifteenth. Inserting a column ahead of one of these shifts it and fails the test.
    EXPECT_EQ(contacts["ContactID"].position, 0);
    EXPECT_EQ(contacts["ContactID"].type, db::FieldType::Counter);
    EXPECT_EQ(contacts["FirstName"].position, 1);
    EXPECT_EQ(contacts["LastName"].position, 2);
    EXPECT_EQ(contacts["Title"].position, 14);
    EXPECT_EQ(contacts["NextDate"].type, db::FieldType::DateTime);
    EXPECT_EQ(contacts["Notes"].type, db::FieldType::Memo);

    struct Field {
        QString table, name;
        db::FieldType type;
    };
    // Names such as "Amount Due" and "Location&Name" are spelled as the database holds them, with
    // the space and the ampersand, since the search below compares them exactly.
    const std::vector<Field> fields = {
        {"Debts", "ID", db::FieldType::Counter},
        {"Debts", "ContactID", db::FieldType::Long},
        {"Debts", "Paid", db::FieldType::YesNo},
        {"Debts", "Amount Due", db::FieldType::Currency},
        {"Debts", "DebtDate", db::FieldType::DateTime},
        {"Debts", "InvoiceNum", db::FieldType::Text},
        {"Debts", "DebtDateBackup", db::FieldType::DateTime},
        {"SentWhat", "Date", db::FieldType::DateTime},
        {"Templates", "Location&Name", db::FieldType::Text},
        {"Templates", "Identifiers", db::FieldType::Memo},
        {"DefaultTemplates", "DayRangeTo", db::FieldType::Long},
        {"Selected", "Selected", db::FieldType::YesNo},
        {"Settings", "TemplateDayMax", db::FieldType::Double},
        {"pwd", "Pwd", db::FieldType::Text},
        {"Graphs", "Visible", db::FieldType::YesNo},
    };
    for (const Field& f : fields) {
        const auto defs = Db().Fields(f.table);
        const auto it =
            std::find_if(defs.begin(), defs.end(), [&](const db::FieldDef& d) { return d.name == f.name; });
        // This has to be an ASSERT because the next line dereferences the iterator, which is
        // undefined for end(). A missing field therefore ends the test, and the entries after it
        // are not checked.
        ASSERT_NE(it, defs.end()) << f.table.toStdString() << "." << f.name.toStdString();
        EXPECT_EQ(it->type, f.type) << f.name.toStdString();
        // The length is checked for this one field only; for the others the type is enough.
        if (f.name == "InvoiceNum") {
            EXPECT_EQ(it->size, 50);
        }
    }
}

TEST_F(ShippedDatabaseTest, ShippedRowsAreCompleteAndConsistent) {
    OpenShipped("user.mdb");
    // The age bands cover every age once, from day 0 to the open end, each with its letter.
    auto bands = Open(Db(), "qGetDefaultTemplates");
    // Holds the day on which the next band must start. If a band ends on day 30, this becomes 31,
    // and a next band starting on 30 (overlap) or 32 (gap) fails. It relies on the query returning
    // the bands in ascending order.
    long expectedFrom = 0;
    int count = 0;
    for (; !bands->EOF_(); bands->MoveNext(), ++count) {
        // Default templates keep to keys 1 to 999, which leaves 1000 and up for the rows of
        // Templates checked further down, so a key cannot belong to both tables.
        const int id = bands->Field("ID").toLong();
        EXPECT_TRUE(id >= 1 && id <= 999) << id;
        EXPECT_EQ(bands->Field("DayRangeFrom").toLong(), expectedFrom);
        expectedFrom = bands->Field("DayRangeTo").toLong() + 1;
        const QString file = Text(bands->Field("Location&Name"));
        EXPECT_TRUE(file.startsWith("Templates\\")) << file.toStdString();
        // The stored path uses backslashes, so they are turned into forward slashes before the
        // file is looked up: "Templates\x" becomes "Templates/x". replace() changes its string in
        // place, hence the copy of the const file. The path is appended directly, so appPath() has
        // to end with a separator.
        EXPECT_TRUE(QFile::exists(appPath() + QString(file).replace('\\', '/'))) << file.toStdString();
    }
    EXPECT_GE(count, 4);
    // After the loop this is one more than the last DayRangeTo, so the last band must end on
    // 99999999. With no rows it would still be 0 and fail.
    EXPECT_EQ(expectedFrom, 99999999 + 1) << "the last band is open-ended";

    // A new action's key lies above every default template's and is known as soon as it is started.
    auto templates = Db().OpenRecordset("Templates");
    // The key is read between AddNew and CancelUpdate, without an Update, so it must be assigned
    // when the row is started and not when it is saved.
    templates->AddNew();
    EXPECT_GE(templates->Field("ID").toLong(), 1000);
    // Drops the started row. The check below that Templates is empty depends on it.
    templates->CancelUpdate();

    auto settings = Db().OpenRecordset("Settings");
    // The field reads that follow need a current row, so an empty Settings table ends the test
    // here.
    ASSERT_FALSE(settings->EOF_());
    EXPECT_EQ(Text(settings->Field("WPPath")), "");
    // Only the distance between the two limits is checked: 5 and 15 pass, 5 and 14 do not.
    EXPECT_GE(settings->Field("TemplateDayMax").toDouble() - settings->Field("TemplateDayMin").toDouble(),
              10);
    EXPECT_TRUE(Db().OpenRecordset("pwd")->EOF_()) << "no password";
    for (const char* table : {"Contacts", "Debts", "SentWhat", "Templates", "Selected"})
        EXPECT_TRUE(Db().OpenRecordset(table)->EOF_()) << table;

    // Every chart definition has its visible row, and every row its definition.
    QStringList graphs = QDir(appPath() + "Graphs").entryList({"*.gph"}, QDir::Files);
    // Cuts off the four characters of ".gph", leaving the bare name that the Graph column holds.
    for (QString& g : graphs)
        g.chop(4);
    // Without this, a missing folder and a table with no visible rows would compare as two equal
    // empty lists below.
    EXPECT_FALSE(graphs.isEmpty());
    // Only visible rows are selected, so a definition whose row is hidden fails just like one
    // without a row. A chart listed twice fails too, since Sorted keeps duplicates.
    EXPECT_EQ(Sorted(Column(*Db().OpenRecordset("SELECT Graph FROM Graphs WHERE Visible <> 0"), "Graph")),
              Sorted(graphs));
}

// Each definition, as the charts store it in the scratch query Graph, runs over the shipped queries and
// yields an amount per identifier; the visibility query still needs nothing but its own parameter.
TEST_F(UserDatabaseTest, ChartDefinitionsRunAgainstTheSavedQueries) {
    const QString folder = appPath() + "Graphs/";
    for (const QString& name : QDir(folder).entryList({"*.gph"}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // simplified() trims both ends and turns line breaks and runs of spaces into single
        // spaces. A newline at the end of the file therefore does not hide the closing semicolon
        // from the next check.
        QString sql = QString::fromLatin1(file.readAll()).simplified();
        // chop(1) removes the last character whatever it is, so the semicolon has to be confirmed
        // first or a definition without one would lose part of its SQL.
        ASSERT_TRUE(sql.endsWith(';'));
        sql.chop(1);
        Db().CreateQueryDef("Graph", sql);
        auto def = Db().QueryDefs("Graph");
        def->SetParameter("Which", "1000");
        auto rows = def->OpenRecordset();
        // The definition must yield at least one row from the test data; having the right columns
        // is not enough.
        ASSERT_FALSE(rows->EOF_());
        EXPECT_TRUE(rows->HasField("Identifier"));
        EXPECT_TRUE(rows->HasField("SumOfAmount Due"));
        // Closed before the query it was opened from is deleted at the end of the round.
        rows->Close();
        // The visibility query takes the file name without its extension as Which. The expected
        // list has one element, so no row, two rows or a hidden chart all fail. It is read while
        // the scratch query Graph still exists.
        EXPECT_EQ(Column(Db(), "qGetGraphState", {{"Which", name.chopped(4)}}, "Visible"),
                  QStringList{Text(Value(true))});
        // Each round creates a query under the same name, so the name has to be free again before
        // the next file.
        Db().DeleteQueryDef("Graph");
    }
}

// Starts from empty tables, adds two definitions with their control rows, reads them back through
// the saved queries and finally removes one definition, so the later counts depend on the rows
// inserted here.
TEST_F(ShippedDatabaseTest, ImportDefinitionsDatabaseServesItsQueries) {
    OpenShipped("Settings.mdb");
    EXPECT_TRUE(Db().OpenRecordset("Definitions")->EOF_());
    // "Clients" goes in before "Aged debts", so the expected result "Aged debts", "Clients" cannot
    // come from insertion order.
    Db().Execute("INSERT INTO Definitions (ID, [Definition Name], Debt) VALUES (1, 'Clients', 0), (2, 'Aged "
                 "debts', 1)");
    // LastName has the higher Index but is inserted first. The expected order below, LastName then
    // FirstName, therefore matches insertion and not ascending Index.
    Db().Execute("INSERT INTO TheControls (ID, name, [Index], [Value], ItemData, Selected) VALUES"
                 " (1, 'LastName', 2, '3', NULL, NULL), (1, 'FirstName', 1, '3', NULL, NULL),"
                 " (2, 'lstFields', 0, 'InvoiceNum', 7, 1)");
    // "CLIENTS" finds "Clients", so case is ignored, while "DEBTS" does not find "Aged debts", so
    // the whole name must match. A null IsDebt lifts the filter and returns both kinds; true and
    // false return one each. An unknown definition, Which = -1, gives an empty result and not an
    // error.
    const std::vector<std::tuple<QString, Params, QString, QStringList>> cases = {
        {"qTryDefinition", {{"name", "CLIENTS"}}, "ID", {"1"}},
        {"qTryDefinition", {{"name", "DEBTS"}}, "ID", {}},
        {"qGetAllDefinitions", {{"IsDebt", platform::Value()}}, "Definition Name", {"Aged debts", "Clients"}},
        {"qGetAllDefinitions", {{"IsDebt", true}}, "Definition Name", {"Aged debts"}},
        {"qGetAllDefinitions", {{"IsDebt", false}}, "Definition Name", {"Clients"}},
        {"qGetAllControls", {{"Which", 1}}, "name", {"LastName", "FirstName"}},
        {"qGetAllControls", {{"Which", -1}}, "name", {}},
        {"qGetOneControl", {{"Which", 2}, {"CNTRL", "lstFields"}}, "ItemData", {"7"}},
    };
    for (const auto& [query, params, field, expected] : cases)
        EXPECT_EQ(Column(Db(), query, params, field), expected) << query.toStdString();
    // Compared without Sorted, so the spelling must match exactly. The null test inside the query
    // must not show up as a second parameter.
    EXPECT_EQ(Db().QueryDefs("qGetAllDefinitions")->ParameterNames(), QStringList({"IsDebt"}));

    // Removing a definition deletes its rows through the two queries.
    DeleteAll(*Open(Db(), "qTryDefinition", {{"name", "CLIENTS"}}));
    // The control rows are deleted by their own call, using the ID of the definition removed just
    // before.
    DeleteAll(*Open(Db(), "qGetAllControls", {{"Which", 1}}));
    // Definition 2 must survive: of two definitions one is left, and of three control rows the two
    // with ID 1 are gone, which leaves one. A deletion that reached too far would give 0.
    EXPECT_EQ(Scalar(Db(), "SELECT count(*) FROM Definitions").toLong(), 1);
    EXPECT_EQ(Scalar(Db(), "SELECT count(*) FROM TheControls").toLong(), 1);
}

TEST_F(ShippedDatabaseTest, TipsDatabaseHoldsUnreadTips) {
    OpenShipped("Tips.mdb");
    // The statement writes the table name as TIPs, TIPS and Tips, so it also needs table names to
    // be matched without regard to case.
    auto pool = Db().OpenRecordset("SELECT TIPs.* FROM TIPS WHERE Tips.Read = FALSE");
    int tips = 0;
    // Counts the unread tips while checking that each text is longer than 30 characters; the total
    // serves both checks below.
    for (; !pool->EOF_(); pool->MoveNext(), ++tips)
        EXPECT_GT(Text(pool->Field("Tip")).size(), 30);
    EXPECT_GE(tips, 20);
    // Compares all rows with the unread ones. With 25 tips of which one is marked read, this would
    // be 25 against 24 and fail.
    EXPECT_EQ(Scalar(Db(), "SELECT count(*) FROM Tips").toLong(), tips) << "every tip starts unread";
}

} // namespace
} // namespace datatest
