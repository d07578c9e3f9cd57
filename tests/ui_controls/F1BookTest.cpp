// The spreadsheet grid: cells from 1, headings, column widths, hidden rows, the double-click.
#include "platform/ui/F1Book.h"
#include "Host.h"
#include "platform/ui/ControlErrors.h"
#include "tests/support/Errors.h"
#include <QTableWidget>

namespace {

class F1BookTest : public Host {};

TEST_F(F1BookTest, CellsGrowTheGridAndClearWithoutShrinkingIt) {
    ui::F1Book book(&window);
    // Reading a cell nothing was written to gives empty text and no error.
    EXPECT_EQ(book.TextRC(3, 2), "");
    book.SetTextRC(3, 2, "Acme");
    book.SetColText(2, "CompanyName");
    EXPECT_EQ(book.MaxRow(), 3);
    EXPECT_EQ(book.MaxCol(), 2);
    EXPECT_EQ(book.TextRC(3, 2), "Acme");
    EXPECT_EQ(book.ColText(2), "CompanyName");
    // The table counts from 0, so cell (3, 2) is item(2, 1).
    EXPECT_EQ(book.table()->item(2, 1)->text(), "Acme");
    book.SetTextRC(3, 2, "Zeta");
    EXPECT_EQ(book.TextRC(3, 2), "Zeta");
    book.ClearAll();
    EXPECT_EQ(book.TextRC(3, 2), "");
    EXPECT_EQ(book.ColText(2), "");
    // Clearing empties the cells and headings, but the three rows stay.
    EXPECT_EQ(book.MaxRow(), 3);
    for (auto bad : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-2, 4}}) {
        // Folds the pair into one number for the failure message: (0, 1) gives 1, (1, 0) gives 10
        // and (-2, 4) gives -16.
        SCOPED_TRACE(bad.first * 10 + bad.second);
        EXPECT_EQ(testsupport::ErrorNumber([&] { book.SetTextRC(bad.first, bad.second, "x"); }),
                  ui::ctlerr::InvalidPropertyValue);
    }
}

TEST_F(F1BookTest, WidthsAndHiddenRows) {
    ui::F1Book book(&window);
    book.SetColWidth(1, 1500);
    EXPECT_EQ(book.ColWidth(1), 1500);
    // Column 1 is the table's column 0, and 1500 / 15 = 100 pixels.
    EXPECT_EQ(book.table()->columnWidth(0), 100);
    EXPECT_FALSE(book.RowHidden(4));
    // No cell was written first, so hiding has to work on a row without content.
    book.SetRowHidden(4, true);
    EXPECT_TRUE(book.RowHidden(4));
    EXPECT_TRUE(book.table()->isRowHidden(3));
    EXPECT_EQ(testsupport::ErrorNumber([&] { book.SetColWidth(1, -1); }), ui::ctlerr::InvalidPropertyValue);
}

TEST_F(F1BookTest, DoubleClickGivesTheCellFromOne) {
    ui::F1Book book(&window);
    book.Move(0, 0, 6000, 3000);
    book.SetTextRC(7, 2, "x");
    int row = 0, col = 0;
    book.DblClick = [&](int r, int c) { row = r, col = c; };
    QTableWidget* t = book.table();
    // The grid is only 3000 / 15 = 200 pixels high, so row 7 may lie out of view; the click needs
    // a point that is on screen.
    t->scrollToItem(t->item(6, 1));
    const QPoint at = t->visualRect(t->model()->index(6, 1)).center();
    // visualRect is in viewport coordinates and item views take their mouse events there, so the
    // click goes to the viewport and not to the table.
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 2);
}

} // namespace
