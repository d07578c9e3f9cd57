/*
 * Fills combo and list boxes from the user database and checks their entries, keys and chosen row,
 * along with the small record helpers the lists rest on. The fixture holds three contacts and two
 * debts picked so that focus, debt and age filters give different lists. Tests change those rows
 * through separate connections before calling a loader. Stale entries are added first where a test
 * must show that a list is emptied, and expected error messages are scripted before the call that
 * raises them.
 */
#include "core/ListRecord.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ProgressBar.h"
#include "tests/core_data/CoreDataEnv.h"
#include "tests/support/DialogScript.h"
#include <QWidget>
#include <memory>

using namespace Solvanto_Source;
using platform::Value;

namespace {

// Gives text and key together as "text=key", in list order, so one comparison covers names, keys
// and sorting.
QStringList Entries(const ui::ComboBox& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << QString("%1=%2").arg(list.List(i)).arg(list.ItemData(i));
    return out;
}

class ListRecordTest : public coretest::CoreDataEnv {
protected:
    // Declared before the controls that are given its address, so it is constructed first and
    // destroyed last.
    QWidget host;
    ui::ComboBox first{&host};
    ui::ComboBox second{&host};
    ui::ProgressBar bar{&host};
    // Counts the clicks raised on the first list when a loader chooses an entry; the second list
    // has no handler and adds nothing.
    int firstClicks = 0;

    void SetUp() override {
        CoreDataEnv::SetUp();
        first.Click = [this] { ++firstClicks; };
        // Ann has an unpaid debt 44 days old (age band 30-59, default template 2); Lee's only debt is
        // paid; the two contacts of Acme share a company, whose key is the lower ContactID.
        Sql("INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName, Identifier) VALUES "
            "(1, 'Ann', 'Smith', 'Acme', ' Trade '), (2, NULL, 'Lee', 'Bolt', NULL), "
            "(3, 'Cy', 'Acme', 'Acme', 'Retail');"
            "INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, DebtDate, InvoiceNum) VALUES "
            "(1, 0, 100, 0, '2004-05-01', 'A1'), (2, 1, 50, 50, '2004-05-01', 'L1')");
    }
};

TEST_F(ListRecordTest, FindItemDataReadsTheKeyAsANumber) {
    ui::ListBox list(&host);
    EXPECT_EQ(FindItemData(list, 12), -1) << "empty list";
    // The repeated 12 shows that the first match wins, and the closing 0 gives keys that read as
    // zero something to find.
    for (int key : {7, 12, 12, 0})
        AddListItem(list, QString::number(key), key);
    // "0012" is read as 12 and found at index 1. "abc" and Null are read as 0 and found at index
    // 3. 12.5 is not cut down to 12, so it finds nothing and gives -1.
    const struct {
        Value key;
        int16_t index;
    } cases[] = {{"0012", 1}, {12, 1}, {12.0, 1}, {"7", 0}, {"abc", 3}, {Value(), 3}, {99, -1}, {"12.5", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(FindItemData(list, c.key), c.index) << c.key.toString().toStdString();
    }
}

TEST_F(ListRecordTest, TrimNullAndNullToZero) {
    EXPECT_EQ(TrimNull(Value()), "");
    EXPECT_EQ(TrimNull("  Ann Smith  "), "Ann Smith");
    EXPECT_EQ(TrimNull(12), "12");
    EXPECT_EQ(NullToZero(Value()), Value(0));
    // Null alone becomes 0; an empty text is a value and stays as it is.
    EXPECT_EQ(NullToZero(""), Value(""));
    EXPECT_EQ(NullToZero(5.5), Value(5.5));
}

TEST_F(ListRecordTest, LoadClientListByFocusDebtsAndAgeTab) {
    // With person focus an entry is a contact, with company focus a company, so contacts 1 and 3
    // become one "Acme=1". Lee's debt is paid, which drops him when only clients with debts are
    // wanted. Age tab 2 takes Ann's 44-day-old debt and tab 1 finds none.
    const struct {
        bool onlyWithDebts, personFocus;
        int16_t ageTab;
        QStringList entries;
    } cases[] = {
        {false, true, 0, {"Lee=2", "Ann Smith=1", "Cy Acme=3"}}, // a Null first name leaves no blank
        {true, true, 0, {"Ann Smith=1"}},
        {false, false, 0, {"Acme=1", "Bolt=2"}},
        {true, false, 0, {"Acme=1"}},
        {false, true, 2, {"Ann Smith=1"}}, // the age tab ignores the only-with-debts flag
        {false, false, 2, {"Acme=1"}},
        {true, true, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        // Loading raises Click by choosing an entry, so the count starts again for each case.
        firstClicks = 0;
        LoadClientList(first, c.onlyWithDebts, c.personFocus, &bar, second, c.ageTab);
        const std::string what = c.entries.join(",").toStdString();
        EXPECT_EQ(Entries(first), c.entries) << what;
        EXPECT_EQ(Entries(second), c.entries) << what;
        EXPECT_EQ(first.ListIndex(), c.entries.isEmpty() ? -1 : 0) << what;
        EXPECT_EQ(second.ListIndex(), c.entries.isEmpty() ? -1 : 0) << what;
        // One click for the whole load, however many entries were added, and none when there is
        // nothing to choose.
        EXPECT_EQ(firstClicks, c.entries.isEmpty() ? 0 : 1) << what;
        EXPECT_EQ(bar.Value(), 0);
    }
}

// Sorted lists as the client window has them: names equal but for case keep the order the query gave
// them (by key here), and blanks at either end of a name go.
TEST_F(ListRecordTest, SortedListsKeepEqualNamesInQueryOrderAndLoseOuterBlanks) {
    Sql("INSERT INTO Contacts (ContactID, FirstName, LastName) VALUES "
        "(6, 'ANN', 'SMITH'), (4, 'ann', 'smith'), (5, ' Bo', 'Lee  '), (7, 'Ann', ' Smith')");
    // Sorted boxes, unlike the fixture's own, so the control's sorting acts on the order the query
    // gave.
    ui::ComboBox sortedFirst(&host, ui::vbComboDropdown, true),
        sortedSecond(&host, ui::vbComboDropdown, true);
    sortedFirst.AddItem("stale");
    LoadClientList(sortedFirst, false, true, &bar, sortedSecond);
    // Outer blanks go but inner ones stay. Contact 7 joins "Ann", a blank and " Smith" into a name
    // with two blanks, and since a blank sorts before "S" it comes first. Contact 5 loses the
    // blanks before "Bo" and after "Lee".
    const QStringList expected = {"Ann  Smith=7", "Ann Smith=1", "ann smith=4", "ANN SMITH=6",
                                  "Bo Lee=5",     "Cy Acme=3",   "Lee=2"};
    EXPECT_EQ(Entries(sortedFirst), expected);
    EXPECT_EQ(Entries(sortedSecond), expected);
    EXPECT_EQ(sortedFirst.Text(), "Ann  Smith") << "the first entry is chosen";
    EXPECT_EQ(sortedSecond.ListIndex(), 0);
}

TEST_F(ListRecordTest, LoadClientListOnAnEmptyResultEmptiesTheLists) {
    first.AddItem("stale");
    Sql("DELETE FROM Contacts");
    // Called without a bar or a second list, both of which may be left out.
    LoadClientList(first, false, true);
    EXPECT_EQ(first.ListCount(), 0);
    EXPECT_EQ(first.ListIndex(), -1);
    EXPECT_EQ(firstClicks, 0);
}

TEST_F(ListRecordTest, LoadClientListReportsADatabaseItCannotOpen) {
    first.AddItem("stale");
    // The path is shared by the whole program; the next test's SetUp sets it again.
    core::DatabasePath = scratch("missing.mdb");
    testsupport::DialogScript script;
    script.expectMessage("3024");
    LoadClientList(first, false, true, nullptr, second);
    // Both lists are empty even though the database could not be opened, so a failed load leaves
    // no old entries to choose from.
    EXPECT_EQ(first.ListCount(), 0);
    EXPECT_EQ(second.ListCount(), 0);
}

TEST_F(ListRecordTest, LoadTemplateListWithoutTemplatesSaysSoOnce) {
    testsupport::DialogScript script;
    script.expectMessage("No Templates Have Been Created!");
    first.AddItem("stale");
    LoadTemplateList(first);
    script.verify();
    // One message and no more; the ASSERT also guards the asked()[0] reads below.
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].style, 0);
    EXPECT_EQ(script.asked()[0].title, core::AppTitle);
    EXPECT_EQ(first.ListCount(), 0);
}

TEST_F(ListRecordTest, LoadTemplateListInDayRangeOrder) {
    // "Late" is inserted first and has the lower key, so order of insertion or of key would put it
    // on top; the day range puts "Early" there.
    Sql("INSERT INTO Templates (ID, TemplateName, DayRangeFrom, DayRangeTo) VALUES "
        "(1001, 'Late', 60, 99999999), (1002, 'Early', 0, 59)");
    LoadTemplateList(first);
    EXPECT_EQ(Entries(first), QStringList({"Early=1002", "Late=1001"}));
    EXPECT_EQ(first.ListIndex(), 0);
}

TEST_F(ListRecordTest, LoadIdentifierListGivesTrimmedDistinctNamesAndChoosesNone) {
    // Five contacts now give two names: "retail" and "Retail" count as one, while Null and the
    // all-blank identifier give no entry.
    Sql("INSERT INTO Contacts (FirstName, Identifier) VALUES ('Dee', 'retail'), ('Eve', '   ')");
    ui::ListBox list(&host);
    LoadIdentifierList(list, &bar);
    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(0), "Trade"); // stored with blanks around it, so it sorts first
    // Either spelling may stand for the pair, so the comparison ignores case.
    EXPECT_EQ(list.List(1).toLower(), "retail");
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(bar.Value(), 0);
}

TEST_F(ListRecordTest, HasIdentifiersAndFieldExists) {
    auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
    EXPECT_TRUE(HasIdentifiers(*database));
    // Identifiers made of blanks alone count as none, just as Null does.
    database->Execute("UPDATE Contacts SET Identifier = '  '");
    EXPECT_FALSE(HasIdentifiers(*database));
    auto contacts = database->OpenRecordset("Contacts");
    EXPECT_TRUE(FieldExists(*contacts, "FirstName"));
    // Field names are compared with their case, which is what CopyRecords depends on when it
    // matches columns.
    EXPECT_FALSE(FieldExists(*contacts, "firstname"));
    EXPECT_FALSE(FieldExists(*contacts, "Nickname"));
}

TEST_F(ListRecordTest, CopyRecordsMatchesNamesWithTheirCaseAndGoesOnAfterABadRow) {
    // Each column tests one rule. CustName and CUSTNAME differ in case, so nothing is copied and
    // the target stays Null. City matches, and its five characters hold "Leeds" and "York" but not
    // "Southampton". Extra has no target and is passed over.
    Sql("CREATE TABLE Src (CustName TEXT(50), City TEXT(50), Extra TEXT(50));"
        "CREATE TABLE Dst (CUSTNAME TEXT(50), City TEXT(5));"
        "INSERT INTO Src VALUES ('Ann', 'Leeds', 'x'), ('Bob', 'Southampton', 'y'), ('Cy', 'York', 'z')");
    auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
    auto source = database->OpenRecordset("Src");
    auto target = database->OpenRecordset("Dst");
    testsupport::DialogScript script;
    script.expectMessage("3163"); // Southampton does not fit the target's City
    CopyRecords(source.get(), target.get(), &bar);
    // A null source copies nothing and raises no further message: the target still has two rows
    // below.
    CopyRecords(nullptr, target.get());
    target->Close();
    source->Close();
    database->Close();
    EXPECT_EQ(Rows("SELECT * FROM Dst"), QStringList({"~|Leeds", "~|York"}));
    EXPECT_EQ(bar.Value(), 0);
}

TEST_F(ListRecordTest, DropTempTablesDeletesOnlyTheTwoWorkTables) {
    // TempCust begins like the work tables but must stay, so names are matched whole. The last
    // case has neither table, which must not be an error.
    const struct {
        QStringList created, left;
    } cases[] = {
        {{"Temp2", "TempCust"}, {"TempCust"}},
        {{"Temp", "Temp2"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        for (const QString& table : c.created)
            Sql(QString("CREATE TABLE %1 (A TEXT)").arg(table));
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        DropTempTables(*database);
        QStringList left;
        // The database has the program's own tables too, so just the three names used here are
        // picked out.
        for (const QString& table : database->TableNames())
            if (QStringList({"Temp", "Temp2", "TempCust"}).contains(table))
                left << table;
        database->Close();
        EXPECT_EQ(left, c.left) << c.created.join(",").toStdString();
        // A surviving table is dropped so that it cannot disturb the cases after it.
        for (const QString& table : left)
            Sql("DROP TABLE " + table);
    }
}

TEST_F(ListRecordTest, GetWordProcessorPathOnlyForAFileThatExists) {
    // An empty file is enough, since the path is checked for existence and not for being a
    // program.
    QFile(scratch("writer")).open(QIODevice::WriteOnly);
    // Blanks around the stored path are removed before the check and from the result. A path to a
    // file that is gone gives the same empty text as no path at all, so callers have one case to
    // handle.
    const struct {
        QString stored, expected;
    } cases[] = {
        {"", ""},
        {"  " + scratch("writer") + "  ", scratch("writer")},
        {scratch("gone"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        Sql(QString("UPDATE Settings SET WPPath = '%1'").arg(c.stored));
        EXPECT_EQ(GetWordProcessorPath(), c.expected) << c.stored.toStdString();
    }
}

} // namespace
