// The saved queries of the user database against the shared fixture: which rows each returns, in
// which order, and the totals callers read from them.
#include "tests/data/DataTestSupport.h"
#include <QFile>
#include <QRegularExpression>

namespace datatest {
namespace {

// One query run and the text of one field in each row, in the order returned. An empty list means
// no row at all, while a list holding "" means a row whose field is Null or empty.
struct RowsCase {
    QString query;
    Params params;
    QString field;
    QStringList expected;
};

// Uses EXPECT, so one mismatch does not hide the cases after it. The trace gives the query name
// alone; where a query appears several times, the expected list tells which case failed.
void ExpectRows(db::Database& database, const std::vector<RowsCase>& cases) {
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(Column(database, c.query, c.params, c.field), c.expected);
    }
}

// Unpaid debts decide who has debts: client 6, with a paid one only, is neither in "Contacts With
// Debts" nor in "Contacts Without Debts". Company names match without regard to case, so Acme and
// acme are duplicates, but the blank names of clients 3 and 4 are not reported as such. Of several
// duplicates, LastofContactID is the highest key, 6 for Zed Ltd.
TEST_F(UserDatabaseTest, ClientQueriesReturnTheirContactsInOrder) {
    // The tab cases follow from the ages of unpaid debts. Debts 1 (0 days) and 5 (13) put clients
    // 1 and 3 in band 0; debts 6 and 9 (165) put clients 4 and 1 in band 4; no debt falls in band
    // 3. Client 4 shows CompanyID 3 because it shares the blank company entry with client 3. An
    // overdue date includes today, which is why client 4 is listed last there.
    ExpectRows(Db(), {
                         {"qGetPersonContacts", {}, "ContactID", {"1", "2", "3", "4", "5", "6"}},
                         {"Contacts With Debts", {}, "ContactID", {"1", "2", "3", "4"}},
                         // Company key: the lowest ContactID; Null and empty company names form one entry.
                         {"qGetContactCompany", {}, "CompanyID", {"3", "1", "5"}},
                         {"Companys With Debts", {}, "CompanyID", {"3", "1"}},
                         {"qGetContactsPerTab", {{"Which", Band(0)}}, "ContactID", {"1", "3"}},
                         {"qGetContactsPerTab", {{"Which", Band(4)}}, "ContactID", {"1", "4"}},
                         {"qGetContactsPerTab", {{"Which", Band(4)}}, "CompanyID", {"1", "3"}},
                         {"qGetContactsPerTab", {{"Which", Band(3)}}, "ContactID", {}},
                         {"qGetContact", {{"Who", 2}}, "LastName", {"Baker"}},
                         {"qGetContact", {{"Who", -1}}, "ContactID", {}},
                         {"qGetCompanyContacts", {{"Who", "ACME"}}, "ContactID", {"1", "2"}},
                         {"qGetCompanyContacts", {{"Who", ""}}, "ContactID", {"3", "4"}},
                         {"qTryContactName", {{"name", "ann able"}}, "CompanyName", {"Acme"}},
                         {"qTryContactName", {{"name", "Ann"}}, "ContactID", {}},
                         {"qName", {}, "ContactID", {"1"}},
                         {"qGetOverdueDates", {}, "ContactID", {"3", "1", "4"}},
                         {"qGroupDateContacts", {}, "Week", {"-2", "-1", "0", "1"}},
                         {"qGetDateContacts", {}, "ContactID", {"3", "1", "4", "2"}},
                         {"Contacts Without Debts", {}, "ContactID", {"5"}},
                         {"Contacts With Paid Debts", {}, "ContactID", {"3", "6"}},
                         {"Find duplicates for Contacts", {}, "CompanyName Field", {"Acme", "Zed Ltd"}},
                         {"Find duplicates for Contacts 1", {{"name", "Zed Ltd"}}, "LastofContactID", {"6"}},
                         {"Find duplicates for Contacts 1", {{"name", "Nobody"}}, "LastofContactID", {}},
                         {"Find duplicates for Contacts P", {}, "FirstName", {}},
                         {"qGetIdentifiers", {}, "Identifier", {"A", "AB", "B"}},
                         {"qGetAllIdentifiers", {}, "Identifier", {"", "A", "AB", "B"}},
                         {"qHasIdentifiers", {}, "ContactID", {"1"}},
                     });
}

TEST_F(UserDatabaseTest, DuplicatePersonsFindTheLastAddedContact) {
    // Differs from client 1 in case only. The first query then shows the earlier spelling, Able,
    // while the second returns the later key, 20. Without this row the first query finds nothing,
    // as the test above expects.
    Db().Execute("INSERT INTO Contacts (ContactID, FirstName, LastName) VALUES (20, 'ann', 'ABLE')");
    ExpectRows(Db(),
               {
                   {"Find duplicates for Contacts P", {}, "LastName", {"Able"}},
                   {"Find duplicates for Contacts P1", {{"name", "Ann Able"}}, "LastofContactID", {"20"}},
               });
}

TEST_F(UserDatabaseTest, DebtQueriesReturnTheirDebtsInOrder) {
    // The lists differ in order and in what they leave out. qGetAllNonPaidDebts goes by client and
    // then by date, and includes debt 7, whose client does not exist; qGetDebtsForDates has the
    // same order without it. qGetMaxDebt runs down the amount due: 100, 70, 40, 25, 20, 10, 5.
    // qExportFields includes paid debts and puts blank companies first, so debts 4, 5 and 6 lead.
    ExpectRows(
        Db(),
        {
            {"qGetAllDebts", {{"Who", 1}}, "ID", {"9", "2", "1"}},
            {"qGetOneDebt", {{"Who", 2}, {"Which", 3}}, "InvoiceNum", {"I3"}},
            // Another contact's debt is not found, also not in company focus.
            {"qGetOneDebt", {{"Who", 1}, {"Which", 3}}, "ID", {}},
            {"qGetADebt", {{"Which", 7}}, "Amount Due", {Text(Value(platform::Currency::fromDouble(5)))}},
            {"qGetAllNonPaidDebts", {}, "ID", {"9", "2", "1", "3", "5", "6", "7"}},
            {"qGetAllPaidDebts", {}, "ID", {"4", "8"}},
            {"qGetMaxDebt", {}, "ID", {"1", "3", "2", "5", "9", "6", "7"}},
            // The oldest unpaid debt: the paid one of 2003 does not count, and of the two dated
            // 1 January 2004 the lower key wins.
            {"qGetOldestDebt", {}, "ID", {"6"}},
            {"qGetOldestDebt", {}, "ContactID", {"4"}},
            {"qOldestDebt", {}, "ID", {"6"}},
            {"Debts Without Matching Contacts", {}, "ID", {"7"}},
            // One row per debt of an existing contact, with the contact's fields.
            {"qExportFields", {}, "ID", {"4", "5", "6", "9", "2", "1", "3", "8"}},
            {"qExportFields",
             {},
             "LastName",
             {"Cole", "Cole", "Dunn", "Able", "Able", "Able", "Baker", "Fox"}},
            {"qGetDebtsForDates", {}, "ID", {"9", "2", "1", "3", "5", "6"}},
        });
}

TEST_F(UserDatabaseTest, TemplateQueriesMatchQuotedIdentifiersExactly) {
    // The quotes are part of the identifier searched for, which keeps "A" from matching inside
    // "AB". Spaces around the entries of a list do not matter, as 1002 shows, and a list of blanks
    // counts as none: a Null identifier finds 1000 and 1003. The band keys are compared through
    // Band because they come from the shipped data, and the default ranges are read from the
    // second set, which must agree with the first.
    ExpectRows(Db(), {
                         {"qGetTemplates", {}, "ID", {"1000", "1001", "1002", "1003"}},
                         {"qGetTemplatesPerID", {{"Which", "\"A\""}}, "ID", {"1001"}},
                         {"qGetTemplatesPerID", {{"Which", "\"AB\""}}, "ID", {"1002"}},
                         {"qGetTemplatesPerID", {{"Which", "\"Z\""}}, "TemplateName", {"For AB and Z"}},
                         {"qGetTemplatesPerID", {{"Which", "\"B\""}}, "ID", {}},
                         {"qGetTemplatesPerID", {{"Which", "\"\""}}, "ID", {}},
                         {"qGetTemplatesPerID", {{"Which", Value()}}, "ID", {"1000", "1003"}},
                         {"qGetOneTemplate", {{"Which", "1002"}}, "DayRangeFrom", {"30"}},
                         {"qGetIDTemplates", {{"Which", "\"AB\""}}, "ID", {"1002"}},
                         {"qUseGeneral", {{"TheID", "\"A\""}}, "ID", {"1001"}},
                         {"qUseGeneral", {{"TheID", "\"B\""}}, "ID", {}},
                         {"qGetDefaultTemplates",
                          {},
                          "ID",
                          {QString::number(Band(0)), QString::number(Band(1)), QString::number(Band(2)),
                           QString::number(Band(3)), QString::number(Band(4))}},
                         {"qGetdefaultTemplates",
                          {},
                          "DayRangeFrom",
                          Column(Db(), "qGetDefaultDefaultTemplates", {}, "DayRangeFrom")},
                         {"qGetOneDefaultTemplate", {{"Which", Band(4)}}, "DayRangeTo", {"99999999"}},
                         {"qGetOneDefaultDefaultTemplate", {{"Which", "Reminder.rtf"}}, "ID", {}},
                         {"qGetOneDefaultDefaultTemplateFile",
                          {{"TheFile", "Templates\\Overdue.rtf"}},
                          "ID",
                          {QString::number(Band(1))}},
                         {"qGetGraphState", {{"Which", "Amounts Owed"}}, "Graph", {"Amounts Owed"}},
                     });
}

// Checks the day ranges at their edges and the split by identifier. Ages run from the debt date to
// today, also for paid debts: debt 8 was paid after 35 days but is 196 days old, so it belongs to
// template 1003 with its range from 60.
TEST_F(UserDatabaseTest, AgeingQueriesListUnpaidDebtsInTheTemplatesRange) {
    // Template 1001 covers 0 to 59 days, so debts 5, 2 and 1 (13, 44 and 0 days) are in and debt
    // 3, at 60, is just out. The plain query ignores identifiers; its ID form keeps the clients
    // the template names, which drops debt 5. Template 1002 starts at 30 days, yet its ID form
    // returns debt 3 alone, since debt 2 belongs to A. Debt 7 is in none of these lists, having no
    // client.
    ExpectRows(Db(), {
                         {"qDebtsPerGroupAuto", {{"Which", 1000}}, "ID", {"5", "6", "9", "2", "1", "3"}},
                         {"qDebtsPerGroupAuto", {{"Which", 1001}}, "ID", {"5", "2", "1"}},
                         // General templates serve clients without an identifier and those whose identifier
                         // (B) no template lists.
                         {"qDebtsTrueAuto", {{"Which", 1000}}, "ID", {"5", "6"}},
                         {"qDebtsPerGroupAutoID", {{"Which", 1001}}, "ID", {"2", "1"}},
                         {"qDebtsPerGroupAutoID", {{"Which", 1002}}, "ID", {"3"}},
                         {"qDebtsTrueAuto2", {{"Which", 1002}}, "ID", {"3"}},
                         {"qDebtsPerGroupAutoID2", {{"TheID", "A"}, {"Which", 1000}}, "ID", {"9", "2", "1"}},
                         {"qDebtsPerDefaultGroupAuto", {{"Which", Band(0)}}, "ID", {"5", "1"}},
                         {"qDebtsPerDefaultGroupAuto", {{"Which", Band(2)}}, "ID", {"3"}},
                         {"qDebtsPerDefaultGroupAutoID2", {{"TheID", "B"}, {"Which", Band(4)}}, "ID", {"6"}},
                         {"qDebtsPerDefaultGroupAutoID", {{"Which", Band(4)}}, "ID", {"9"}},
                         {"qGraphDebtsPerDefaultGroupAuto", {{"Which", Band(4)}}, "ID", {"6", "9"}},
                         {"qGraphDebtsPerGroupAuto", {{"Which", 1002}}, "ID", {"6", "9", "2", "3"}},
                         {"qDebtsPaidPerDefaultGroupAuto", {{"Which", Band(0)}}, "ID", {"4"}},
                         {"qDebtsPaidPerDefaultGroupAutoID", {{"Which", Band(0)}}, "ID", {}},
                         {"qDebtsPaidTrueAuto", {{"Which", 1000}}, "ID", {"4", "8"}},
                         {"qDebtsPaidPerGroupAuto", {{"Which", 1003}}, "ID", {"8"}},
                         {"qDebtsPaidPerGroupAutoID", {{"Which", 1001}}, "ID", {}},
                         {"qDebtsPaidTrueAuto2", {{"Which", 1001}}, "ID", {}},
                         // The paid forms carry the amount paid as the amount the charts add up.
                         {"qPaidGraphDebtsPerDefaultGroupAuto",
                          {{"Which", Band(4)}},
                          "Amount Due",
                          {Text(Value(platform::Currency::fromDouble(80)))}},
                         {"qPaidGraphDebtsPerGroupAuto", {{"Which", 1000}}, "Identifier", {"", ""}},
                     });
}

TEST_F(UserDatabaseTest, AgeingQueriesCarryTheFieldsTheListsRead) {
    // Template 1000 covers every age, so the query has rows and the date check below has a first
    // row to read. Debt 5 comes first because its client has no company name.
    auto rows = Open(Db(), "qDebtsPerGroupAuto", {{"Which", 1000}});
    for (const char* field : {"ID", "ContactID", "CompanyName", "Firstname", "LastName", "WorkPhone",
                              "Identifier", "InvoiceNum", "DebtDate", "Amount Due"})
        EXPECT_TRUE(rows->HasField(field)) << field;
    EXPECT_EQ(rows->Field("DebtDate").toDate().date(), QDate(2004, 6, 1))
        << "debt 5, the first in company order";
}

TEST_F(UserDatabaseTest, TotalsAreOneRowAndZeroWhenNothingCounts) {
    struct Case {
        QString query;
        Params params;
        QString field;
        double expected;
    };
    // The sums can be followed from the fixture. Client 1 owes 100 + 40 + 20 = 160. qSumAll adds
    // the seven unpaid debts, debt 7 included, to 270. qPaidAll takes the part payment too: 10 +
    // 30 + 80 = 120. The Time parameter is the week of the client's NextDate, not of the debt: -1
    // is client 1 with 160, 1 is client 2 with 70. Template 1003 adds debts 3, 6 and 9 to 100. The
    // "a" in the last case must match identifier A.
    const std::vector<Case> cases = {
        {"qSumDebts", {{"Who", 1}}, "Sum", 160},
        {"qSumDebts", {{"Who", 6}}, "Sum", 0},
        {"qSumDebts", {{"Who", -1}}, "Sum", 0},
        {"qSumAll", {}, "Sum", 270},
        {"qAvgAll", {}, "Avg", 270.0 / 7},
        {"qPaidAll", {}, "Paid", 120},
        {"qGetNumDebtContacts", {}, "count", 4},
        {"qGetDebtTotalTime", {{"Time", -1}}, "Sum", 160},
        {"qGetDebtTotalTime", {{"Time", "1"}}, "Sum", 70},
        {"qGetDebtTotalTime", {{"Time", 0}}, "Sum", 10},
        {"qGetDebtTotalTime", {{"Time", 9}}, "Sum", 0},
        {"qSumDebtsTrueAuto", {{"Which", 1000}}, "Sum", 35},
        {"qSumDebtsPerGroupAutoID", {{"Which", 1002}}, "Sum", 70},
        {"qSumDebtsPerGroupAuto", {{"Which", 1003}}, "Sum", 100},
        {"qSumDebtsPerGroupAutoID2", {{"Which", 1000}, {"TheID", "Q"}}, "Sum", 0},
        {"qSumDebtsPerDefaultGroupAuto", {{"Which", Band(3)}}, "Sum", 0},
        {"qSumDebtsPerDefaultGroupAutoID2", {{"Which", Band(4)}, {"TheID", "a"}}, "Sum", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        auto rows = Open(Db(), c.query, c.params);
        ASSERT_FALSE(rows->EOF_());
        // The margin is for the average, 38.571428..., which has no exact decimal form; rounded to
        // four places, 38.5714, it still passes.
        EXPECT_NEAR(rows->Field(c.field).toDouble(), c.expected, 0.0001);
        rows->MoveNext();
        EXPECT_TRUE(rows->EOF_());
    }
}

// Each total must be the sum of its ageing query's rows, for every template of either kind.
TEST_F(UserDatabaseTest, EveryTotalEqualsTheSumOfItsAgeingQuery) {
    struct Pair {
        QString ageing;
        Params extra;
        QString templates;
    };
    // An ageing query and its total take the same parameters, so one list serves both. A new pair
    // needs a total named after its ageing query, as the loop builds the name.
    const std::vector<Pair> pairs = {
        {"qDebtsPerGroupAuto", {}, "qGetTemplates"},
        {"qDebtsTrueAuto", {}, "qGetTemplates"},
        {"qDebtsPerGroupAutoID", {}, "qGetTemplates"},
        {"qDebtsPerGroupAutoID2", {{"TheID", "A"}}, "qGetTemplates"},
        {"qDebtsPerDefaultGroupAuto", {}, "qGetDefaultTemplates"},
        {"qDebtsPerDefaultGroupAutoID2", {{"TheID", "B"}}, "qGetDefaultTemplates"},
    };
    for (const Pair& p : pairs) {
        // Drops the leading q and puts qSum in its place: qDebtsTrueAuto becomes
        // qSumDebtsTrueAuto.
        const QString total = "qSum" + p.ageing.mid(1);
        for (const QString& id : Column(Db(), p.templates, {}, "ID")) {
            SCOPED_TRACE((total + " " + id).toStdString());
            // A fresh copy for each template; adding to p.extra itself would pile up one Which
            // after another.
            Params params = p.extra;
            params.emplace_back("Which", id.toInt());
            double sum = 0;
            // For template 1001, qDebtsPerGroupAuto gives 25 + 40 + 100 = 165. Where no debt is in
            // range the sum stays 0, and the total must be 0 as well.
            for (auto rows = Open(Db(), p.ageing, params); !rows->EOF_(); rows->MoveNext())
                sum += rows->Field("Amount Due").toDouble();
            EXPECT_NEAR(Open(Db(), total, params)->Field("Sum").toDouble(), sum, 0.0001);
        }
    }
}

TEST_F(UserDatabaseTest, WeekCountsWholeWeeksThatStartOnSunday) {
    // Today is Monday 14 June 2004, so week 0 runs from Sunday 13 to Saturday 19 June. 11 July is
    // 28 days after the 13th, hence 4, and 16 May is 28 days before it, hence -4. 1 January 2005
    // is 202 days on, which makes 28 whole weeks and shows that the count carries on over the
    // year's end.
    const std::vector<std::pair<QString, int>> cases = {
        {"2004-06-12", -1}, {"2004-06-13", 0},  {"2004-06-19", 0},  {"2004-06-20", 1},
        {"2004-07-11", 4},  {"2004-05-16", -4}, {"2005-01-01", 28},
    };
    for (const auto& [date, week] : cases) {
        // Client 5 has no date in the fixture, so giving it one moves nobody else to another week.
        Db().Execute(QString("UPDATE Contacts SET NextDate = '%1' WHERE ContactID = 5").arg(date));
        QStringList weeks;
        auto rows = Open(Db(), "qGetDateContacts");
        for (; !rows->EOF_(); rows->MoveNext())
            if (rows->Field("ContactID").toLong() == 5)
                weeks << Text(rows->Field("Week"));
        // Comparing the whole list also shows that the client appears exactly once.
        EXPECT_EQ(weeks, QStringList{QString::number(week)}) << date.toStdString();
    }
}

TEST_F(UserDatabaseTest, LetterQueriesFindSentRecordsAndSavedTicks) {
    // Parameter names do not mean the same everywhere: in "qGetSentInfo+" TheID is a debt's key,
    // while in the ageing queries it is an identifier. Debt 2 has a saved row for 1001 that is not
    // ticked, so qGetAllOneTemplate lists it and qSaveFields does not. Where a debt has two
    // letters, the one for the first band comes before 1001.
    ExpectRows(Db(),
               {
                   {"qGetSentWhat", {{"Debt", 1}, {"Template", 1001}}, "DebtID", {"1"}},
                   {"qGetSentWhat", {{"Debt", 1}, {"Template", 1002}}, "DebtID", {}},
                   {"qGetSentWhatInfo", {{"Template", 1002}, {"TheDebt", 3}}, "TemplateID", {"1002"}},
                   {"qGetSentDebts", {{"Which", 1}}, "TemplateID", {QString::number(Band(0)), "1001"}},
                   {"qGetSentWhatDebt", {{"TheDebt", 3}}, "TemplateID", {"1002"}},
                   {"qGetSentWhatPerson", {{"Who", 1}}, "TemplateID", {QString::number(Band(0)), "1001"}},
                   {"qGetSentWhatInfoAll", {{"Template", 1001}}, "DebtID", {"1"}},
                   {"qGetSentInfo+", {{"TheID", 2}, {"Template", 1001}}, "Selected", {Text(Value(false))}},
                   {"qGetAllOneTemplate", {{"Template", 1001}}, "DebtID", {"1", "2"}},
                   {"qGetASelected", {{"TheDebt", 1}}, "TemplateID", {"1001"}},
                   // The merge sources: only the ticked debts of the tab's template.
                   {"qSaveFields", {{"Which", 1001}}, "ID", {"1"}},
                   {"qSaveFields2", {{"Which", 1002}}, "LastName", {"Baker"}},
                   {"qSaveFieldsDefault", {{"Which", Band(0)}}, "InvoiceNum", {"I5"}},
               });
}

TEST_F(UserDatabaseTest, MergeSourcesCarryTheFieldsLettersUse) {
    auto rows = Open(Db(), "qSaveFields", {{"Which", 1001}});
    // Letters find their data by these names, so renaming a column of the query would break them.
    // The next test checks the same link from the side of the letters.
    for (const char* field : {"ID", "FirstName", "LastName", "Dear", "CompanyName", "Address", "City",
                              "StateOrProvince", "PostalCode", "InvoiceNum", "DebtDate", "Amount Due"})
        EXPECT_TRUE(rows->HasField(field)) << field;
}

// The fields named by the shipped letters must exist in the merge record source, or be one of the
// fields the merge itself adds.
TEST_F(UserDatabaseTest, ShippedLettersNameOnlyAvailableMergeFields) {
    // Opened for its field names only; no row of it is read.
    auto rows = Open(Db(), "qSaveFields", {{"Which", 1001}});
    const QStringList added = {"Full Name",    "DateToday",    "DateToday7", "Your Name",    "Your Title",
                               "Your Company", "Your Address", "Your State", "Your PostCode"};
    // Matches both ways of writing a field: a quoted name such as "Amount Due" lands in group 1, a
    // bare one such as LastName in group 2. The re delimiter is needed because the pattern itself
    // contains a bracket followed by a quote, which would end a plain raw string.
    const QRegularExpression field(R"re(MERGEFIELD\s+(?:"([^"]+)"|(\S+)))re");
    for (const QString& path : Column(Db(), "qGetDefaultDefaultTemplates", {}, "Location&Name")) {
        // Stored paths use backslashes, which are not separators on every platform. The copy is
        // needed because replace changes the string in place and path is const.
        QFile file(appPath() + QString(path).replace('\\', '/'));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Latin-1 turns each byte into one character, so no byte can fail to decode and the field
        // names, being plain ASCII, come through unchanged.
        const QString rtf = QString::fromLatin1(file.readAll());
        EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << path.toStdString();
        int count = 0;
        for (auto it = field.globalMatch(rtf); it.hasNext(); ++count) {
            const auto match = it.next();
            // Just one of the two groups takes part in a match; the other comes back empty.
            const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
            EXPECT_TRUE(rows->HasField(name) || added.contains(name)) << name.toStdString();
        }
        // At least six fields must be found, so a letter in which the pattern matches nothing
        // cannot pass by skipping the loop.
        EXPECT_GT(count, 5) << path.toStdString();
    }
}

} // namespace
} // namespace datatest
