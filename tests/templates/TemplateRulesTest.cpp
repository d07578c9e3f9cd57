/*
 * Checks the rules for template actions: which ones belong to an identifier group, how a day range
 * is written and read as text, and how a stored template file becomes a path. The first tests feed
 * tables of input and expected output straight to the TemplateRules functions and need no
 * database. The tests on the fixture work on a database of their own, which SetUp fills with four
 * actions before each test. The helpers open and close their own connection on every call, so
 * nothing is held open between steps.
 */
#include "core/TemplateRules.h"
#include "core/Globals.h"
#include "platform/db/Db.h"
#include "tests/support/TestEnv.h"
#include <QDir>
#include <QFile>

namespace {

using TemplateRules::OpenEndedDayRange;

// The quotes take part in the match: "A" in quotes does not occur in "AB" in quotes, so A is no
// member there. Letter case, stray commas and blanks between entries make no difference, a quote
// inside an identifier is taken as it stands, and an empty identifier belongs to no empty list.
TEST(TemplateRules, MembershipNeedsTheWholeQuotedIdentifier) {
    struct Case {
        QVariant list;
        const char* identifier;
        bool belongs;
    };
    const Case cases[] = {
        {QString("\"AB\""), "A", false},
        {QString("\"A\" ,\"B\""), "A", true},
        {QString("\"A\" ,\"B\""), "B", true},
        {QString("\"a\""), "A", true},
        {QVariant(), "A", false},
        {QString(""), "", false},
        {QString(",,\"Retail\" "), "Retail", true},
        {QString("\"Re\"tail\""), "Re\"tail", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toString().toStdString() + " / " + c.identifier);
        EXPECT_EQ(TemplateRules::BelongsTo(c.list, c.identifier), c.belongs);
    }
    EXPECT_EQ(TemplateRules::QuotedIdentifier("A"), "\"A\"");
}

TEST(TemplateRules, GeneralMeansNullEmptyOrBlanks) {
    for (const QVariant& list : {QVariant(), QVariant(QString()), QVariant(QString("   "))}) {
        SCOPED_TRACE(list.toString().toStdString());
        EXPECT_TRUE(TemplateRules::IsGeneral(list));
    }
    EXPECT_FALSE(TemplateRules::IsGeneral(QVariant(QString(" \"A\" "))));
    EXPECT_TRUE(TemplateRules::IsGeneral(platform::Value::null()));
}

TEST(TemplateRules, DayRangeTextBothWays) {
    struct Case {
        long from, to;
        const char* text;
    };
    // Each row is written and then read back. A reversed range such as 150 - 100 and a negative
    // start are kept as they are, and 99999998 days is still a bounded range with no plus sign.
    const Case cases[] = {{91, OpenEndedDayRange, "91+"},
                          {31, 60, "31 - 60"},
                          {0, 100, "0 - 100"},
                          {120, OpenEndedDayRange, "120+"},
                          {5, 99999998, "5 - 99999998"},
                          {150, 100, "150 - 100"},
                          {-5, 10, "-5 - 10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TemplateRules::DayRangeText(c.from, c.to), c.text);
        long from = -1, to = -1;
        ASSERT_TRUE(TemplateRules::ParseDayRange(c.text, from, to));
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
    // What the day boxes leave in a list entry reads back the same way.
    struct Typed {
        const char* text;
        long from, to;
    };
    // Fractions come back as whole days: 12.5 gives 12, and 1e-1, which is 0.1, gives 0. The
    // hyphen inside 1e-1 does not split the text, because the separator is a hyphen with blanks
    // around it.
    for (const Typed& t : {Typed{"0  - 100", 0, 100}, Typed{"12.5 - 40", 12, 40},
                           Typed{" 199+", 199, OpenEndedDayRange}, Typed{"1e-1 - 30", 0, 30}}) {
        SCOPED_TRACE(t.text);
        long from = -1, to = -1;
        ASSERT_TRUE(TemplateRules::ParseDayRange(t.text, from, to));
        EXPECT_EQ(from, t.from);
        EXPECT_EQ(to, t.to);
    }
    // Both sides must be numbers, the separator needs its blanks, and a plus may follow a lone
    // number but not a pair, so "5 - 10+" fails.
    for (const char* bad :
         {"", "abc", "+", "5 -", "- 5", "x - 5", "5-10", "5 - abc", "5 - abc+", "5 - 10+"}) {
        SCOPED_TRACE(bad);
        // The start values 7 and 8 show that a failed parse leaves the caller's variables
        // untouched.
        long from = 7, to = 8;
        EXPECT_FALSE(TemplateRules::ParseDayRange(bad, from, to));
        EXPECT_EQ(from, 7);
        EXPECT_EQ(to, 8);
    }
}

// The list entries hold what the day boxes held, as typed; taking an entry apart gives those texts
// back, and putting them together again gives the entry.
TEST(TemplateRules, DayRangeTextTakenApartAndPutTogether) {
    struct Case {
        const char* text;
        bool splits;
        const char* from;
        const char* to;
        bool openEnded;
        const char* joined; // the text put together again
    };
    // Splitting is looser than parsing, as it does not ask for numbers: "5 - abc" comes apart here
    // although ParseDayRange refuses it. A trailing plus wins over the separator, so "5 - abc+" is
    // open-ended with "5 - abc" as its start. Outer blanks are dropped, which is why " 12.5  - 40
    // " is joined again in a tidier form.
    const Case cases[] = {
        {"31 - 60", true, "31", "60", false, "31 - 60"},
        {"91+", true, "91", "", true, "91+"},
        {" 12.5  - 40 ", true, "12.5", "40", false, "12.5 - 40"},
        {"1e-1 - 30", true, "1e-1", "30", false, "1e-1 - 30"},
        {"-5 - -10", true, "-5", "-10", false, "-5 - -10"},
        {"5 - abc", true, "5", "abc", false, "5 - abc"},
        {"5 - ", false, "", "", false, ""},
        {"5 - abc+", true, "5 - abc", "", true, "5 - abc+"},
        {"+", true, "", "", true, "+"},
        {"5-10", false, "", "", false, ""},
        {"", false, "", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto range = TemplateRules::SplitDayRange(c.text);
        ASSERT_EQ(range.has_value(), c.splits);
        if (!range)
            continue;
        EXPECT_EQ(range->from, c.from);
        EXPECT_EQ(range->to, c.to);
        EXPECT_EQ(range->openEnded, c.openEnded);
        EXPECT_EQ(TemplateRules::DayRangeText(*range), c.joined);
    }
}

TEST(TemplateRules, KeyIdIsTheKeyWithoutItsFirstCharacter) {
    EXPECT_EQ(TemplateRules::KeyID("a12"), "12");
    EXPECT_EQ(TemplateRules::KeyID("t3"), "3");
    EXPECT_EQ(TemplateRules::KeyID("fLetter.rtf"), "Letter.rtf");
    EXPECT_EQ(TemplateRules::KeyID(""), "");
}

class TemplateRulesDbTest : public testsupport::TestEnv {
protected:
    // The database path must be set before the insert, because Sql opens whatever
    // core::DatabasePath names. The NULL and the blank Identifiers make two general actions, and
    // action 1003 belongs to two identifiers, AB and C.
    void SetUp() override {
        TestEnv::SetUp();
        core::AppPath = appPath();
        core::DatabasePath = appPath() + "user.mdb";
        Sql("INSERT INTO Templates (ID, TemplateName, \"Location&Name\", DayRangeFrom, DayRangeTo, "
            "Identifiers) "
            "VALUES (1000, 'General One', 'x', 0, 30, NULL), (1001, 'General Two', 'x', 31, 99999999, '  '), "
            "(1002, 'For A', 'x', 0, 99999999, '\"A\"'), (1003, 'For AB', 'x', 10, 20, '\"AB\" ,\"C\"')");
    }
    void Sql(const QString& sql) {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        database->Execute(sql);
        database->Close();
    }
    // Keeps the order in which the rows arrive, so a comparison with its result checks the sorting
    // as well.
    QStringList Names(const QString& group, int index) {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        QStringList names;
        auto rows = TemplateRules::ActionsOfGroup(*database, group, index);
        for (; !rows->EOF_(); rows->MoveNext())
            names << rows->Field("TemplateName").toString();
        rows->Close();
        database->Close();
        return names;
    }
};

TEST_F(TemplateRulesDbTest, GroupsFallBackToTheGeneralActions) {
    struct Case {
        const char* group;
        int index;
        QStringList names;
    };
    // "All" comes back in the order of DayRangeFrom, 0, 0, 10, 31, and not by ID. A group with
    // actions of its own gets just those, without the general ones. "B" is only a part of "AB" and
    // so matches nothing, which brings the general actions instead, as does an empty group.
    const Case cases[] = {
        {"General", 0, {"General One", "General Two"}},
        {"All", 1, {"General One", "For A", "For AB", "General Two"}},
        {"A", 2, {"For A"}},
        {"C", 3, {"For AB"}},
        {"B", 2, {"General One", "General Two"}},
        {"", 2, {"General One", "General Two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(Names(c.group, c.index), c.names);
    }
}

TEST_F(TemplateRulesDbTest, StoredFilesResolveUnderTheProgramFolderWhateverTheirCase) {
    ASSERT_TRUE(QDir(appPath() + "Templates").exists());
    struct Case {
        QString stored;
        QString resolved;
    };
    // Under the program folder the real spelling on disk replaces the stored one. For Missing.rtf
    // only the folder can be corrected, and the file name stays as stored. Paths elsewhere just
    // get forward slashes, and text that is no path passes through unchanged.
    const Case cases[] = {
        {"Templates\\Reminder.rtf", appPath() + "Templates/Reminder.rtf"},
        {"templates\\Reminder.rtf", appPath() + "Templates/Reminder.rtf"},
        {"TEMPLATES/reminder.RTF", appPath() + "Templates/Reminder.rtf"},
        {"templates\\Missing.rtf", appPath() + "Templates/Missing.rtf"},
        {appPath() + "templates\\Overdue.rtf", appPath() + "Templates/Overdue.rtf"},
        {"C:\\Letters\\Old.rtf", "C:/Letters/Old.rtf"},
        {"/elsewhere/x.rtf", "/elsewhere/x.rtf"},
        {"No File Selected", "No File Selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(TemplateRules::ResolveTemplateFile(c.stored), c.resolved);
    }
    EXPECT_FALSE(QFile::exists(TemplateRules::ResolveTemplateFile("C:\\Letters\\Old.rtf")));
}

} // namespace
