#pragma once
// The data-bound grid: shows the rows of a data control's recordset in a read-only table. Its column
// captions start as the field names and the window may change them (the values stay those of the
// field at the column's position). Row counts from the first displayed row, as the old grid did;
// FirstRow scrolls, VisibleRows is what the grid's height holds (also while it is hidden).
//
// Two notifications: RowColChange (no arguments) when the user picks a cell, and HeadClick with the
// column's index when the user clicks a column heading.
#include "platform/ui/Control.h"
#include <QStringList>
#include <memory>

class QTableView;

namespace ui {

class DataControl;
class GridModel;

class DBGrid : public Control {
public:
    explicit DBGrid(QWidget* parent);
    ~DBGrid() override;

    // Binds the grid to a data control and reads its recordset.
    void SetDataSource(DataControl* data);
    // Binds the grid to the bound recordset again: columns (captions as the field names) and rows, each
    // row read from the recordset only while it is in view.
    void Refresh();
    // Drops every column and row until the next Refresh.
    void ClearFields();

    int ColumnCount() const;
    // 35600 for a column that is not there.
    QString ColumnCaption(int column) const;
    void SetColumnCaption(int column, const QString& caption);
    long RowCount() const;

    // The current column; -1 when the grid has none. 35600 outside the columns.
    int Col() const;
    void SetCol(int column);
    // The current row counted from the first displayed row; -1 when there is none. Setting a row that
    // is not displayed or not there raises 6148.
    int Row() const;
    void SetRow(int row);
    long FirstRow() const { return firstRow_; }
    void SetFirstRow(long row);
    int VisibleRows() const;
    // The current cell's text; "" when there is none.
    QString Text() const;

    std::function<void()> RowColChange;
    std::function<void(int ColIndex)> HeadClick;

    QTableView* view() const;

private:
    void checkColumn(int column) const;
    void setCurrent(long row, int column);

    DataControl* data_ = nullptr;
    GridModel* model_;
    long firstRow_ = 0;
    long currentRow_ = -1;
    int currentCol_ = -1;
};

} // namespace ui
