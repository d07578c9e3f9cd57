#pragma once
// What the chart shows, apart from any drawing: a grid of cells numbered from 1 (columns are series,
// rows are categories) with a text value per cell, row and column labels, the current cell, the chart
// type code, the title and the legend. Tests read it without pixels.
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace chart {

// The chart type codes the program stores.
constexpr int VtChChartType3dBar = 0;
constexpr int VtChChartType2dBar = 1;
constexpr int VtChChartType3dLine = 2;
constexpr int VtChChartType2dLine = 3;
constexpr int VtChChartType3dArea = 4;
constexpr int VtChChartType2dArea = 5;
constexpr int VtChChartType3dStep = 6;
constexpr int VtChChartType2dStep = 7;
constexpr int VtChChartType2dPie = 14;
// The legend's location type that places it by its own rectangle.
constexpr int VtChLocationTypeCustom = 8;

bool Is3D(int chartType);
// The 2D type of the same name as a 3D one; a 2D type is returned unchanged.
int FlatTypeOf(int chartType);

struct Legend {
    int locationType = 0;
    bool locationVisible = true;
    QRect rect; // twips, from corner (x1, y1) to corner (x2, y2) as left, top, right, bottom
    int horizontalAlignment = 0;
    int orientation = 0;
    int verticalAlignment = 0;
};

class ChartModel {
public:
    ChartModel();

    int RowCount() const { return rows_; }
    int ColumnCount() const { return columns_; }
    // At least 1; cells that come in read "0" and have empty labels. Raises 380 below 1.
    void SetRowCount(int count);
    void SetColumnCount(int count);

    // The current cell, 1-based; raises 380 outside the grid.
    int Row() const { return row_; }
    int Column() const { return column_; }
    void SetRow(int row);
    void SetColumn(int column);

    // Labels of the current row and column.
    QString RowLabel() const { return rowLabels_[row_ - 1]; }
    QString ColumnLabel() const { return columnLabels_[column_ - 1]; }
    void SetRowLabel(const QString& label);
    void SetColumnLabel(const QString& label);
    int ColumnLabelIndex() const { return columnLabelIndex_; }
    void SetColumnLabelIndex(int index);

    // The current cell's value as text.
    QString Data() const { return cell(row_, column_); }
    void SetData(const QString& text);

    // Any cell, for the drawing and for tests; 1-based.
    QString cell(int row, int column) const;
    double value(int row, int column) const; // the text read as a number, 0 when it is none
    QString rowLabel(int row) const { return rowLabels_.at(row - 1); }
    QString columnLabel(int column) const { return columnLabels_.at(column - 1); }

    int ChartType() const { return chartType_; }
    void SetChartType(int type); // raises 380 for a code that is not a chart type

    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    bool ShowLegend() const { return showLegend_; }
    void SetShowLegend(bool show);
    Legend& legend() { return legend_; }
    const Legend& legend() const { return legend_; }
    void SetLegendRect(const QRect& twips);

    // The grid as tab-separated text: a first line of an empty cell and the column labels, then one
    // line per row, its label and its cells.
    QString GridText() const;
    // Reads such text back (or plain rows of numbers without labels). Raises 380 and changes nothing
    // when the text is no grid or a cell is no number.
    void SetGridText(const QString& text);

    // Bumped by every change of what is drawn.
    int revision() const { return revision_; }
    std::function<void()> Changed;

private:
    void changed();
    void resize(int rows, int columns);

    int rows_ = 1;
    int columns_ = 1;
    int row_ = 1;
    int column_ = 1;
    int columnLabelIndex_ = 1;
    std::vector<QString> cells_; // row-major
    std::vector<QString> rowLabels_;
    std::vector<QString> columnLabels_;
    int chartType_ = VtChChartType2dBar;
    QString title_;
    bool showLegend_ = false;
    Legend legend_;
    int revision_ = 0;
};

} // namespace chart
