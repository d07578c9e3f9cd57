// The text rules of graph definitions: reading a file, and adapting its statement.
#include "graphs/GraphQuery.h"
#include "platform/runtime/Error.h"
#include "tests/support/TestEnv.h"
#include <QFile>

using namespace graphquery;

class GraphTextTest : public testsupport::TestEnv {
protected:
    // Uses one file name for every call: opening with WriteOnly empties the file, so no case sees
    // an earlier one's text, and the QFile closes as it goes out of scope, so the bytes are
    // written out before the path is used.
    QString Write(const QByteArray& bytes) const {
        const QString path = scratch("def.gph");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

// Each line is joined on with a blank before it, so a statement starts with one. The line that
// ends in a semicolon is still taken; a blank after the semicolon keeps the reading going, and
// without any semicolon it runs to the end of the file.
TEST_F(GraphTextTest, ReadingStopsAtTheFirstLineEndingInASemicolon) {
    struct Case {
        const char* name;
        QByteArray file;
        bool defaultGroup;
        QString statement;
    };
    // The renaming for age bands heeds case, so the name in small letters stays. The byte e9
    // followed by a blank is not valid UTF-8 and is read as cp1252, while c3 a9 is valid and gives
    // the same letter.
    const std::vector<Case> cases{
        {"two lines, CR LF", "SELECT a\r\nFROM b;\r\nignored;\r\n", false, " SELECT a FROM b;"},
        {"bare CR and LF", "SELECT a\rFROM b\nWHERE c;", false, " SELECT a FROM b WHERE c;"},
        {"a blank after the semicolon", "SELECT a; \r\nFROM b;\r\nrest", false, " SELECT a;  FROM b;"},
        {"no semicolon at all", "SELECT a\r\nFROM b\r\n", false, " SELECT a FROM b"},
        {"empty file", "", false, ""},
        {"per group names become age bands",
         "SELECT qGraphDebtsPerGroupAuto.x FROM qPaidGraphDebtsPerGroupAuto "
         "JOIN qgraphdebtspergroupauto;",
         true,
         " SELECT qGraphDebtsPerDefaultGroupAuto.x FROM qPaidGraphDebtsPerDefaultGroupAuto JOIN "
         "qgraphdebtspergroupauto;"},
        {"without DefaultGroup nothing is renamed", "FROM qGraphDebtsPerGroupAuto;", false,
         " FROM qGraphDebtsPerGroupAuto;"},
        {"cp1252", "SELECT 'caf\xe9 \x80';", false, QString::fromUtf8(" SELECT 'café €';")},
        {"UTF-8", "SELECT 'caf\xc3\xa9';", false, QString::fromUtf8(" SELECT 'café';")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Solvanto_Source::ReadQueryFile(Write(c.file), c.defaultGroup), c.statement);
    }
}

TEST_F(GraphTextTest, AFileThatCannotBeOpenedIsAnErrorNotAnEmptyDefinition) {
    try {
        Solvanto_Source::ReadQueryFile(scratch("missing.gph"), true);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, platform::err::FileNotFound);
    }
}

// A name followed by a bracket, a semicolon or the end of the text stays, which is why the
// age-band input ends in a blank. Lists are applied one after the other: qDebtsTrueAuto becomes
// qDebtsPerGroupAutoID, which TimeView then turns into qDebtsPerDefaultGroupAutoID.
TEST(GraphRules, NamesAreExchangedOnlyBeforeADotOrABlank) {
    const QString statement = "SELECT qDebtsTrueAuto.Identifier FROM qDebtsTrueAuto WHERE x=[qDebtsTrueAuto] "
                              "OR y=qDebtsTrueAuto;qDebtsTrueAuto";
    EXPECT_EQ(ExchangeNames(statement, OwnTemplates()),
              "SELECT qDebtsPerGroupAutoID.Identifier FROM qDebtsPerGroupAutoID WHERE x=[qDebtsTrueAuto] "
              "OR y=qDebtsTrueAuto;qDebtsTrueAuto");
    // Own templates, then the age bands: the identifier's twins of the age-band queries.
    EXPECT_EQ(ExchangeNames(ExchangeNames("FROM qDebtsTrueAuto JOIN qDebtsPaidTrueAuto ", OwnTemplates()),
                            TimeView()),
              "FROM qDebtsPerDefaultGroupAutoID JOIN qDebtsPaidPerDefaultGroupAutoID ");
    EXPECT_EQ(ExchangeNames("FROM qDebtsTrueAuto JOIN qDebtsPaidPerGroupAuto.x", NoIdentifiers()),
              "FROM qDebtsPerGroupAuto JOIN qDebtsPaidPerDefaultGroupAuto.x");
}

TEST(GraphRules, TheHavingClauseNamesTheFirstAgeingQueryFound) {
    const std::vector<std::pair<QString, QString>> cases{
        {"SELECT 1 FROM qDebtsPerDefaultGroupAuto, qDebtsTrueAuto GROUP BY x;", "qDebtsPerDefaultGroupAuto"},
        {"SELECT 1 FROM qDebtsTrueAuto GROUP BY x;", "qDebtsTrueAuto"},
        {"SELECT 1 FROM qDebtsPaidPerDefaultGroupAuto GROUP BY x;", "qDebtsPaidTrueAuto"},
    };
    for (const auto& [statement, source] : cases) {
        SCOPED_TRACE(statement.toStdString());
        // The closing semicolon is cut off and comes back after the clause, so the statement must
        // end in one. The identifier stays a named parameter to be bound.
        EXPECT_EQ(AppendHaving(statement),
                  statement.chopped(1) + " HAVING (((" + source + ".Identifier)=:Identifiers));");
    }
}

// The statement is changed in place: the leading blank, the Identifier column and the GROUP BY go,
// which leaves one average over all rows. Text without a grouping throws and stays as it was.
TEST(GraphRules, TheCombinedAverageDropsTheGrouping) {
    QString statement =
        " SELECT q.Identifier, Avg(q.[Amount Due]) AS [SumOfAmount Due] FROM q GROUP BY q.Identifier;";
    CombinedAverage(statement);
    EXPECT_EQ(statement, "SELECT Avg(q.[Amount Due]) AS [SumOfAmount Due] FROM q;");
    QString ungrouped = "SELECT Avg(x) FROM q;";
    EXPECT_THROW(CombinedAverage(ungrouped), platform::Error);
    EXPECT_EQ(ungrouped, "SELECT Avg(x) FROM q;");
}

// A name at the end of a line counts as well, because the CR after it becomes a blank; the line
// feed stays.
TEST(GraphRules, RestrictedTemplatesReadTheSecondFormsInEveryLayout) {
    EXPECT_EQ(RestrictedTemplateQuery(
                  "SELECT qDebtsTrueAuto.a FROM qDebtsTrueAuto\r\nJOIN qDebtsPaidTrueAuto\r\n;"),
              "SELECT qDebtsTrueAuto2.a FROM qDebtsTrueAuto2 \nJOIN qDebtsPaidTrueAuto2 \n;");
}
