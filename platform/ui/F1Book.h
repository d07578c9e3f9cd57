#pragma once
// The spreadsheet grid: cells of text addressed by row and column from 1, column headings, column
// widths in twips and hidden rows. The grid grows to every cell written; reading a cell outside it
// gives "". DblClick runs with the row and column of the cell the user double-clicked.
#include "platform/ui/Control.h"

class QTableWidget;

namespace ui {

class F1Book : public Control {
public:
    explicit F1Book(QWidget* parent);

    int MaxRow() const;
    int MaxCol() const;
    // A cell's text; rows and columns below 1 raise 380.
    QString TextRC(int row, int col) const;
    void SetTextRC(int row, int col, const QString& text);
    // The heading of a column ("" shows the column's number).
    QString ColText(int col) const;
    void SetColText(int col, const QString& text);
    double ColWidth(int col) const;
    void SetColWidth(int col, double twips);
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    // Empties every cell and heading of the columns from `firstCol` to `lastCol` (the grid keeps its size).
    void ClearCols(int firstCol, int lastCol);
    // Empties the whole grid.
    void ClearAll();

    std::function<void(int row, int col)> DblClick;

    QTableWidget* table() const;

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;

private:
    void ensure(int row, int col);
};

} // namespace ui
