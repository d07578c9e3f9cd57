// The chart model: the grid, the current cell, labels and the grid as text.
#include "platform/chart/ChartModel.h"
#include "platform/runtime/Error.h"
#include <gtest/gtest.h>

using chart::ChartModel;

namespace {
// Zero means that nothing was thrown; an exception of another type passes through and fails the
// test.
int ErrorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const platform::Error& e) {
        return e.number;
    }
    return 0;
}
} // namespace

TEST(ChartModel, CellsAreNumberedFromOneAndKeepTheirValuesWhenTheGridGrows) {
    ChartModel m;
    EXPECT_EQ(m.RowCount(), 1);
    EXPECT_EQ(m.Data(), "0");
    m.SetColumnCount(2);
    m.SetColumn(2);
    m.SetData("12.5");
    m.SetColumnLabel("Late");
    m.SetRowCount(3);
    m.SetRow(3);
    m.SetRowLabel("B");
    EXPECT_EQ(m.cell(1, 2), "12.5");
    EXPECT_EQ(m.cell(3, 2), "0");
    EXPECT_EQ(m.columnLabel(2), "Late");
    m.SetRowCount(1); // the current row follows the grid
    EXPECT_EQ(m.Row(), 1);
    // The label "B" went with row 3; row 1 never had one.
    EXPECT_EQ(m.RowLabel(), "");
    const int invalid = platform::err::InvalidPropertyValue;
    EXPECT_EQ(ErrorOf([&] { m.SetRow(2); }), invalid);
    EXPECT_EQ(ErrorOf([&] { m.SetColumn(0); }), invalid);
    EXPECT_EQ(ErrorOf([&] { m.SetRowCount(0); }), invalid);
    // The current cell is still row 1, column 2, so a bad value that slipped in would show in the
    // last check.
    EXPECT_EQ(ErrorOf([&] { m.SetData("lots"); }), invalid);
    EXPECT_EQ(ErrorOf([&] { m.SetChartType(8); }), invalid);
    EXPECT_EQ(m.cell(1, 2), "12.5");
}

TEST(ChartModel, TheGridTravelsAsTabSeparatedText) {
    ChartModel m;
    // The first line starts with a tab for the empty corner, then the column labels; later lines
    // start with their row label.
    m.SetGridText("\tJan\tFeb\r\nA\t1\t2.5\r\nB\t3\t-4\r\n");
    EXPECT_EQ(m.RowCount(), 2);
    EXPECT_EQ(m.ColumnCount(), 2);
    EXPECT_EQ(m.rowLabel(2), "B");
    EXPECT_EQ(m.columnLabel(1), "Jan");
    EXPECT_EQ(m.value(2, 2), -4);
    EXPECT_EQ(m.GridText(), "\tJan\tFeb\r\nA\t1\t2.5\r\nB\t3\t-4\r\n");

    m.SetGridText("7\t8\t9\n"); // plain numbers, no labels
    // Missing labels are written as empty fields, and the single line feed comes back as CR LF.
    EXPECT_EQ(m.GridText(), "\t\t\t\r\n\t7\t8\t9\r\n");

    const QString kept = m.GridText();
    // Empty text, labels without rows, rows of unequal length, a cell that is no number: none may
    // replace even part of the grid.
    for (const char* bad : {"", "\tJan\r\n", "1\t2\r\n3\r\n", "\tJan\r\nA\tmany\r\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf([&] { m.SetGridText(bad); }), platform::err::InvalidPropertyValue);
        EXPECT_EQ(m.GridText(), kept);
    }
}
