// Saved queries: lookup, parameters, queries used inside queries, action queries, SQL functions.
#include "tests/db/DbFixture.h"

using namespace dbtest;
using platform::Value;

namespace {

using QueryTest = DbFixture;

TEST_F(QueryTest, SavedQueriesAreFoundWithoutRegardToCaseAndListedAsStored) {
    auto database = Open();
    // Any spelling finds the query, but Name gives back the spelling it was saved under.
    EXPECT_EQ(database->QueryDefs("qgetcontact")->Name(), "qGetContact");
    EXPECT_EQ(database->QueryDefs("CONTACTS WITH DEBTS")->SQL().left(6), "SELECT");
    EXPECT_TRUE(database->QueryDefNames().contains("qGetSentInfo+"));
    EXPECT_EQ(ErrorNumber([&] { database->QueryDefs("qNothing"); }), 3265);
    EXPECT_EQ(ErrorNumber([&] { database->DeleteQueryDef("qNothing"); }), 3265);
    // Names that differ only in case count as the same name, so this is a duplicate.
    EXPECT_EQ(ErrorNumber([&] { database->CreateQueryDef("QGETCONTACT", "SELECT 1"); }), 3012);
}

TEST_F(QueryTest, CreatedReplacedAndDeletedQueriesTakeEffectAtOnce) {
    auto database = Open();
    // Ann and Bob have unpaid debts, hence 2. The replaced SQL below picks contact 3 alone, hence
    // 1, and the same open database must use it without being reopened.
    EXPECT_EQ(database->OpenRecordset("SELECT count(*) FROM [Contacts With Debts]")->Field(0).toLong(), 2);
    database->QueryDefs("contacts with debts")->SetSQL("SELECT * FROM Contacts WHERE ContactID = 3");
    EXPECT_EQ(database->OpenRecordset("SELECT count(*) FROM [Contacts With Debts]")->Field(0).toLong(), 1);
    database->CreateQueryDef("qNew", "SELECT FirstName FROM Contacts WHERE ContactID = 2");
    EXPECT_EQ(database->OpenRecordset("qnew")->Field(0).toString(), "Bob");
    database->DeleteQueryDef("QNEW");
    EXPECT_EQ(ErrorNumber([&] { database->OpenRecordset("qNew"); }), 3078);
    database->Close();
    // Read through newly opened databases, which shows that the changes were stored in the file
    // and not just held in memory.
    EXPECT_EQ(Open()->QueryDefs("Contacts With Debts")->SQL(), "SELECT * FROM Contacts WHERE ContactID = 3");
    EXPECT_FALSE(Open()->QueryDefNames().contains("qNew"));
}

TEST_F(QueryTest, ParametersAreSetByNameWithoutRegardToCase) {
    auto database = Open();
    auto query = database->QueryDefs("qGetOneDebt");
    // Names come in the order in which the SQL first uses them, without the colon.
    EXPECT_EQ(query->ParameterNames(), QStringList({"Who", "Which"}));
    query->SetParameter("WHO", 1);
    query->SetParameter("which", "2"); // text compares with the numeric key
    EXPECT_EQ(query->OpenRecordset()->Field("InvoiceNum").toString(), "A2");
    // A definition reused with new values.
    query->SetParameter("Which", 3);
    // Debt 3 belongs to Bob, so together with contact 1 it matches nothing.
    EXPECT_TRUE(query->OpenRecordset()->EOF_());
    // Null counts as a value that has been set, so no 3061 is raised; but comparing with null is
    // never true in SQL, so no row is found.
    query->SetParameter("Who", Value());
    EXPECT_TRUE(query->OpenRecordset()->EOF_());
}

TEST_F(QueryTest, ParameterErrors) {
    auto database = Open();
    auto query = database->QueryDefs("qGetOneDebt");
    // A name the query does not use is refused when it is set, whereas a parameter left unset is
    // noticed only when the query is opened.
    EXPECT_EQ(ErrorNumber([&] { query->SetParameter("Whom", 1); }), 3265);
    query->SetParameter("Who", 1);
    EXPECT_EQ(ErrorNumber([&] { query->OpenRecordset(); }), 3061);
    EXPECT_EQ(ErrorNumber([&] { database->OpenRecordset("qGetContact"); }), 3061);
    // The parameter belongs to the saved query inside, and there is no way to set it when opening
    // from plain text, so it counts as missing.
    EXPECT_EQ(ErrorNumber([&] { database->OpenRecordset("SELECT * FROM [qSumDebts]"); }), 3061);
    // An unknown name in a query reads as a parameter nobody set, as in the old engine.
    EXPECT_EQ(ErrorNumber([&] { database->OpenRecordset("SELECT Nowhere FROM Contacts"); }), 3061);
}

TEST_F(QueryTest, SavedQueriesUsedByNamePassTheirParametersThrough) {
    auto database = Open();
    // A saved query over a saved query, with a parameter of its own.
    auto debtors = database->QueryDefs("qDebtorsOf");
    // CompanyName compares without regard to case, so both Ann's Acme and Bob's acme match. Rows
    // are ordered by debt, and debt 1 is Ann's.
    debtors->SetParameter("Company", "ACME");
    EXPECT_EQ(debtors->OpenRecordset()->Field("FirstName").toString(), "Ann");
    // SQL built at run time naming saved queries, one of them with a parameter.
    auto built =
        database->CreateQueryDef("", "SELECT s.Sum, (SELECT count(*) FROM \"qGetSentInfo+\") AS Sent "
                                     "FROM [qSumDebts] s");
    // Sorted first, so the test does not depend on the order in which parameters of several inner
    // queries are gathered.
    QStringList names = built->ParameterNames();
    names.sort();
    EXPECT_EQ(names, QStringList({"TheID", "who"}));
    // The inner query spells it "who"; the lookup ignores case here too.
    built->SetParameter("Who", 1);
    built->SetParameter("TheID", 3);
    auto rs = built->OpenRecordset();
    // Only unpaid debts are summed: debt 1 gives 100, and debt 2 is paid and left out. One letter
    // was sent for debt 3.
    EXPECT_EQ(rs->Field("Sum").toDouble(), 100.0);
    EXPECT_EQ(rs->Field("Sent").toLong(), 1);
    // The runtime SQL may have a WITH clause of its own.
    EXPECT_EQ(
        database->OpenRecordset("WITH x AS (SELECT 2 AS n) SELECT count(*) FROM [Contacts With Debts], x")
            ->Field(0)
            .toLong(),
        2);
}

TEST_F(QueryTest, ExecuteRunsSqlTextAndSavedActionQueries) {
    auto database = Open();
    database->Execute("UPDATE Debts SET [Amount Due] = 0");
    // Only debts 1 and 3 are unpaid, so two rows get their amounts back; the paid debt 2 keeps the
    // 0 written just before.
    EXPECT_EQ(database->Execute("update amounts"), 2);
    EXPECT_EQ(database->RecordsAffected(), 2);
    EXPECT_EQ(Rows("SELECT [Amount Due] FROM Debts ORDER BY ID"), "100;0;25.5");
    EXPECT_EQ(database->Execute("CREATE TABLE Temp (x LONG)"), 0);
    // The unset parameter is what gets reported here, although the query is a select as well. The
    // next line uses a select without parameters, and that raises 3065.
    EXPECT_EQ(ErrorNumber([&] { database->Execute("qGetContact"); }), 3061);
    EXPECT_EQ(ErrorNumber([&] { database->Execute("Contacts With Debts"); }), 3065);
    // Text with a second statement is refused as a whole.
    EXPECT_EQ(ErrorNumber([&] { database->Execute("DELETE FROM Debts; DELETE FROM Contacts"); }), 3142);
    EXPECT_EQ(ErrorNumber([&] { database->Execute("DELETE Debts.* FROM Debts"); }), 3075);
}

TEST_F(QueryTest, SqlFunctions) {
    // Pins down the rules that are easy to get wrong. Slashed dates put the day first, so
    // 05/04/2001 is 5 April. CCur rounds to four decimals. InStr ignores case, counts from 1 and
    // gives 0 when nothing is found; with a start of 3 it still reports the position in the whole
    // string, 4. Adding a month to 31 January stops at the last day of February, the 29th in 2004.
    const struct {
        const char* expr;
        Value expected;
    } cases[] = {
        {"Today()", Value(QDate(2004, 6, 14))},
        {"Now()", Value(testsupport::FixedNow())},
        {"Nz(NULL, 5)", Value(5)},
        {"Nz('a', 5)", Value("a")},
        {"Nz(NULL)", Value("")},
        {"CDate('05/04/2001')", Value(QDate(2001, 4, 5))},
        {"CDate('2001-04-05')", Value(QDate(2001, 4, 5))},
        {"CDate('no date')", Value()},
        {"CCur('12.34567')", Value(12.3457)},
        {"IsNumeric('12.5')", Value(1)},
        {"IsNumeric('12x')", Value(0)},
        {"IsNumeric(NULL)", Value(0)},
        {"InStr('\"A\", \"AB\"', '\"ab\"')", Value(6)},
        {"InStr('\"AB\"', '\"A\"')", Value(0)},
        {"InStr(3, 'abcabc', 'a')", Value(4)},
        {"DateDiff('d', '2004-06-01', Today())", Value(13)},
        {"DateAdd('m', 1, '2004-01-31')", Value(QDate(2004, 2, 29))},
        {"Val('12abc')", Value(12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        // The expected values hold a type as well as a value, so a date is compared as a date and
        // not as its text.
        EXPECT_EQ(Scalar(QString("SELECT %1").arg(c.expr)), c.expected) << c.expr;
    }
}

} // namespace
