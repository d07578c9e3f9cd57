// The chart a user sees for each view and identifier entry, against totals computed from the book.
#include "tests/graphs/GraphsFixture.h"

namespace {

// One expected chart column. Both ends of the age range count: a debt 30 days old belongs to First
// Letter (0 to 30), not to Second Letter (31 on).
struct Column {
    QString label;
    int from, to;
    QString listed; // the identifier an action serves ("" for a general action)
};

// The ranges meet without gap or overlap, so each debt falls into one band. The whole book gives
// 125.5 (100 + 20 + 5.5), 40, 30, 0 and 57.
const std::vector<Column> bands{{"0 - 29", 0, 29, ""},
                                {"30 - 59", 30, 59, ""},
                                {"60 - 89", 60, 89, ""},
                                {"90 - 119", 90, 119, ""},
                                {"120+", 120, 99999999, ""}};

// The actions in the order the program lists them (by day range, then key).
const Column firstLetter{"First Letter", 0, 30, ""};
// It overlaps both general actions in days, so the identifier alone decides: Ann's 100 at 10 days
// counts here and not under First Letter.
const Column aLetter{"A Letter", 0, 99999999, "A"};
const Column secondLetter{"Second Letter", 31, 99999999, ""};

// General actions serve the clients without an identifier and those whose identifier no action lists.
bool generalServes(const QString& identifier) {
    // True for an empty identifier too. A is the one identifier a template of the fixture lists;
    // listing another there means changing this test as well.
    return identifier != "A";
}

} // namespace

// Adds up every cell anew from the fixture's debts and compares it with the chart. One window
// serves all cases, so each sets its own view and entry.
TEST_F(GraphsTest, EachViewAndEntryChartsTheOwedTotalsOfItsGroups) {
    using RowMatch = std::function<bool(const QString& row, const QString& identifier)>;
    const RowMatch any = [](const QString&, const QString&) { return true; };
    // In the rows of All (Identifiers), General stands just for clients without an identifier,
    // because B has a row of its own: its first age band holds Cy's 5.5.
    const RowMatch byIdentifier = [](const QString& row, const QString& identifier) {
        return row == (identifier.isEmpty() ? "General" : identifier);
    };
    // The General entry is wider than the General row: it also takes in B, so its first age band
    // holds 20 + 5.5 = 25.5.
    const RowMatch general = [](const QString&, const QString& identifier) {
        return generalServes(identifier);
    };
    struct Case {
        bool actions;
        QString entry;
        QStringList rows;
        std::vector<Column> columns;
        RowMatch match;
    };
    const std::vector<Case> cases{
        {false, "All (Combined)", {"All (Combined)"}, bands, any},
        {false, "All (Identifiers)", {"General", "A", "B"}, bands, byIdentifier},
        {false, "General", {"General"}, bands, general},
        {false, "A", {"A"}, bands, byIdentifier},
        {false, "B", {"B"}, bands, byIdentifier},
        {true, "All (Combined)", {"All (Combined)"}, {firstLetter, aLetter, secondLetter}, any},
        {true,
         "All (Identifiers)",
         {"General", "A", "B"},
         {firstLetter, aLetter, secondLetter},
         byIdentifier},
        {true, "General", {"General"}, {firstLetter, secondLetter}, general},
        {true, "A", {"A"}, {aLetter}, byIdentifier},
        {true, "B", {"B"}, {firstLetter, secondLetter}, byIdentifier},
    };
    frmGraphs& w = ui::Get<frmGraphs>();
    ASSERT_EQ(w.tbsOptions.SelectedItem()->Caption(), "Amounts Owed");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.actions ? "Actions, " : "Time, ") + c.entry.toStdString());
        (c.actions ? w.Option2(1) : w.Option2(2)).SetValue(true);
        Choose(w, c.entry);
        const chart::MSChart& chart = w.MSChart1;
        // An ASSERT, because the loops below index c.rows and c.columns by the chart's own counts;
        // a larger chart would read past their ends.
        ASSERT_EQ(RowLabels(chart), c.rows);
        QStringList labels;
        for (const Column& column : c.columns)
            labels << column.label;
        ASSERT_EQ(ColumnLabels(chart), labels);
        for (int col = 1; col <= chart.ColumnCount(); ++col)
            for (int row = 1; row <= chart.RowCount(); ++row) {
                const Column& column = c.columns[size_t(col - 1)];
                double owed = 0;
                for (const Debt& d : debts) {
                    // The Time view takes every debt by its age. In the Actions view the column's
                    // action must serve the client as well: in the combined row First Letter gets
                    // 25.5, A Letter 100 + 40 + 7 = 147 and Second Letter 30 + 50 = 80.
                    const bool served =
                        !c.actions || (column.listed.isEmpty() ? generalServes(d.identifier)
                                                               : column.listed == d.identifier);
                    if (d.age >= column.from && d.age <= column.to && served &&
                        c.match(c.rows[row - 1], d.identifier))
                        owed += d.amount;
                }
                EXPECT_DOUBLE_EQ(chart.value(row, col), owed)
                    << column.label.toStdString() << " / " << c.rows[row - 1].toStdString();
            }
        EXPECT_TRUE(chart.Visible());
    }
}

TEST_F(GraphsTest, AnIdentifierIsBoundNotWrittenIntoTheRowStatement) {
    // Words SQLite would read as the columns of Graphs, and a quote inside the identifier.
    const QStringList identifiers{"Graph", "Visible", "Say \"hi\"", "O'Neil"};
    for (int i = 0; i < identifiers.size(); ++i) {
        Sql(QString("INSERT INTO Contacts (ContactID, FirstName, Identifier) VALUES (%1, 'X', '%2')")
                .arg(10 + i)
                .arg(QString(identifiers[i]).replace("'", "''")));
        // Each client gets a different amount (11 to 14), so a row that read a wrong client's
        // debts would show. At 13 days the debt is in the first column of either view.
        Sql(QString("INSERT INTO Debts (ContactID, DebtAmount, PaidAmount, [Amount Due], Paid, DebtDate) "
                    "VALUES (%1, %2, 0, %2, 0, '2004-06-01')")
                .arg(10 + i)
                .arg(11 + i));
    }
    frmGraphs& w = ui::Get<frmGraphs>();
    for (int i = 0; i < identifiers.size(); ++i) {
        SCOPED_TRACE(identifiers[i].toStdString());
        Choose(w, identifiers[i]);
        EXPECT_EQ(RowLabels(w.MSChart1), QStringList{identifiers[i]});
        EXPECT_EQ(w.MSChart1.cell(1, 1), QString::number(11 + i)); // 13 days old
    }
}

TEST_F(GraphsTest, WithoutAnyActionTheChartHasOneEmptyColumn) {
    Sql("DELETE FROM Templates");
    frmGraphs& w = ui::Get<frmGraphs>();
    w.Option2(1).SetValue(true);
    // B has to stay last: the row label checked after the loop is that of the last entry chosen.
    for (const QString& entry : QStringList{"All (Combined)", "All (Identifiers)", "General", "B"}) {
        SCOPED_TRACE(entry.toStdString());
        Choose(w, entry);
        ASSERT_EQ(ColumnLabels(w.MSChart1), QStringList{""});
        for (int r = 1; r <= w.MSChart1.RowCount(); ++r)
            EXPECT_EQ(w.MSChart1.cell(r, 1), "0");
    }
    EXPECT_EQ(RowLabels(w.MSChart1), QStringList{"B"});
}

TEST_F(GraphsTest, TheCombinedAverageIsTheMeanDebtOfEachBand) {
    frmGraphs& w = ui::Get<frmGraphs>();
    // Neither view nor entry is set here, so the test needs the window to open with the age bands
    // and the combined row. The first band then gives 125.5 / 3, about 41.83, and the empty 90 -
    // 119 band 0.
    w.tbsOptions.Tabs()("Average Debt.gph").SetSelected(true);
    for (size_t b = 0; b < bands.size(); ++b) {
        double sum = 0;
        int count = 0;
        for (const Debt& d : debts)
            if (d.age >= bands[b].from && d.age <= bands[b].to)
                sum += d.amount, ++count;
        // The cell holds the mean as text, to 15 significant digits.
        EXPECT_NEAR(w.MSChart1.value(1, int(b) + 1), count ? sum / count : 0, 1e-9)
            << bands[b].label.toStdString();
    }
}

TEST_F(GraphsTest, EveryShippedDefinitionRunsInEveryViewAndEntry) {
    frmGraphs& w = ui::Get<frmGraphs>();
    // Any failing statement would show an error message, which no script here answers.
    for (const QString& tab : Tabs(w))
        for (bool actions : {false, true})
            for (const QString& entry :
                 QStringList{"All (Combined)", "All (Identifiers)", "General", "A", "B"}) {
                SCOPED_TRACE((tab + (actions ? " Actions " : " Time ") + entry).toStdString());
                (actions ? w.Option2(1) : w.Option2(2)).SetValue(true);
                w.tbsOptions.Tabs()(tab + ".gph").SetSelected(true);
                Choose(w, entry);
                // Just a chart with columns is asked for here, since the loop is after statements
                // that fail, not amounts.
                ASSERT_GE(w.MSChart1.ColumnCount(), 1);
            }
    // Cy's paid debt of 9, 20 days old, is all that was paid.
    w.Option2(2).SetValue(true);
    w.tbsOptions.Tabs()("Amounts Paid.gph").SetSelected(true);
    Choose(w, "All (Combined)");
    EXPECT_EQ(w.MSChart1.GridText(),
              "\t0 - 29\t30 - 59\t60 - 89\t90 - 119\t120+\r\nAll (Combined)\t9\t0\t0\t0\t0\r\n");
}
