// The scratch queries Graph, Graph2 and qTemp1 that the chart build leaves in the user database.
#include "tests/graphs/GraphsFixture.h"

namespace {
// Has no closing semicolon, so that a case can add either the HAVING clause or a plain semicolon.
const QString owed =
    "SELECT qDebtsTrueAuto.Identifier, Sum(qDebtsTrueAuto.[Amount Due]) AS [SumOfAmount Due] "
    "FROM qDebtsTrueAuto GROUP BY qDebtsTrueAuto.Identifier";
const QString average =
    "SELECT qDebtsTrueAuto.Identifier, Avg(qDebtsTrueAuto.[Amount Due]) AS [SumOfAmount Due] "
    "FROM qDebtsTrueAuto GROUP BY qDebtsTrueAuto.Identifier";
// text is taken by value because QString::replace changes the string it is called on; the shared
// constants stay as they are. Every occurrence is replaced, those in the HAVING clause too.
QString with(QString text, const QString& from, const QString& to) {
    return text.replace(from, to);
}
} // namespace

TEST_F(GraphsTest, TheBuildLeavesItsScratchQueriesAsTheChoicesShapeThem) {
    struct Case {
        const char* name;
        QString tab;
        bool actions;
        QString entry;
        QString graph;
        QString temp1; // "" when qTemp1 is not there
        bool noIdentifiers = false;
    };
    const QString having = " HAVING (((qDebtsTrueAuto.Identifier)=:Identifiers));";
    // The expected texts follow from the choices: an identifier entry adds the HAVING clause, own
    // actions swap in the ID queries, the Time view the DefaultGroup ones, and a combined average
    // keeps the grouped statement in qTemp1 and an ungrouped one in Graph.
    const std::vector<Case> cases{
        {"an identifier without own actions", "Amounts Owed", true, "B", owed + having, ""},
        {"an identifier with own actions", "Amounts Owed", true, "A",
         with(owed + having, "qDebtsTrueAuto", "qDebtsPerGroupAutoID"), ""},
        {"the same in the Time view", "Amounts Owed", false, "A",
         with(owed + having, "qDebtsTrueAuto", "qDebtsPerDefaultGroupAutoID"), ""},
        {"General: no clause", "Amounts Owed", false, "General",
         with(owed + ";", "qDebtsTrueAuto", "qDebtsPerDefaultGroupAuto"), ""},
        {"combined average, Time view", "Average Debt", false, "All (Combined)",
         "SELECT Avg(qDebtsPerDefaultGroupAuto.[Amount Due]) AS [SumOfAmount Due] FROM "
         "qDebtsPerDefaultGroupAuto;",
         with(" " + average + ";", "qDebtsTrueAuto", "qDebtsPerDefaultGroupAuto")},
        {"combined average, Actions view, last column general", "Average Debt", true, "All (Combined)",
         "SELECT Avg(qDebtsTrueAuto.[Amount Due]) AS [SumOfAmount Due] FROM qDebtsTrueAuto;", average + ";"},
        {"no identifiers in the book", "Amounts Owed", true, "All (Combined)",
         with(owed + ";", "qDebtsTrueAuto", "qDebtsPerGroupAuto"), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This changes the book for the rest of the test, so the case has to stay last: the
        // entries A and B of the others need clients with those identifiers.
        if (c.noIdentifiers)
            Sql("UPDATE Contacts SET Identifier = NULL");
        frmGraphs& w = ui::Get<frmGraphs>();
        (c.actions ? w.Option2(1) : w.Option2(2)).SetValue(true);
        w.tbsOptions.Tabs()(c.tab + ".gph").SetSelected(true);
        Choose(w, c.entry);
        EXPECT_EQ(QueryText("Graph"), c.graph);
        // The last case follows two that leave a qTemp1, so it also shows that the query does not
        // outlive them.
        EXPECT_EQ(QueryExists("qTemp1"), !c.temp1.isEmpty());
        if (!c.temp1.isEmpty()) {
            EXPECT_EQ(QueryText("qTemp1"), c.temp1);
        }
        w.Unload();
    }
}

TEST_F(GraphsTest, AnActionForIdentifiersReadsTheSecondFormsThroughGraph2) {
    frmGraphs& w = ui::Get<frmGraphs>();
    w.Option2(1).SetValue(true);
    Choose(w, "All (Identifiers)");
    // The last column, a general action, removed the Graph2 of the one before it.
    EXPECT_FALSE(QueryExists("Graph2"));
    auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
    // Called directly, since the build has by now left just the last column's queries. 1000 is
    // First Letter, a general action, and 1002 is A Letter, which lists A and so reads the queries
    // ending in 2.
    auto general = w.GetTemplateGraphQuery(*database, 1000);
    EXPECT_EQ(general->Name(), "Graph");
    auto restricted = w.GetTemplateGraphQuery(*database, 1002);
    EXPECT_EQ(restricted->Name(), "Graph2");
    EXPECT_EQ(restricted->SQL(), with(owed + ";", "qDebtsTrueAuto", "qDebtsTrueAuto2"));
    // The message has to be expected before the call that shows it; an unknown key also gives a
    // null query.
    script.expectMessage("Cannot Find Template, 4711");
    EXPECT_EQ(w.GetTemplateGraphQuery(*database, 4711), nullptr);
    database->Close();
}
