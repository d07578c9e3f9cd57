/*
 * Keeps the chart's grid as text in one row-major vector, beside its labels and a current cell
 * through which single values and labels are written. Setters that restrict their argument check
 * it before they touch anything, so a raised error leaves the model as it was. Those that alter
 * what is drawn end in changed(), which moves the revision on and calls the hook; moving the
 * current cell does not. Text becomes a number only when value() asks.
 */
#include "platform/chart/ChartModel.h"
#include "platform/runtime/Error.h"
#include <QRegularExpression>
#include <algorithm>
#include <cassert>

namespace chart {

namespace {
constexpr int knownTypes[] = {VtChChartType3dBar,  VtChChartType2dBar,  VtChChartType3dLine,
                              VtChChartType2dLine, VtChChartType3dArea, VtChChartType2dArea,
                              VtChChartType3dStep, VtChChartType2dStep, VtChChartType2dPie};

void require(bool ok) {
    if (!ok)
        platform::Raise(platform::err::InvalidPropertyValue);
}

bool readNumber(const QString& text, double& out) {
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok || text.trimmed().isEmpty();
}
} // namespace

bool Is3D(int chartType) {
    return chartType == VtChChartType3dBar || chartType == VtChChartType3dLine ||
           chartType == VtChChartType3dArea || chartType == VtChChartType3dStep;
}

int FlatTypeOf(int chartType) {
    // Each 3D code is even and its flat partner is the next one up: 4 becomes 5.
    return Is3D(chartType) ? chartType + 1 : chartType;
}

ChartModel::ChartModel() {
    resize(1, 1);
}

void ChartModel::resize(int rows, int columns) {
    std::vector<QString> cells(size_t(rows) * size_t(columns), QStringLiteral("0"));
    // Cells are copied by coordinates because the row stride changes: going from 2 to 3 columns,
    // the first cell of the second row moves from index 2 to 3. The size test serves the
    // constructor, where rows_ and columns_ are already 1 but cells_ is still empty.
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(columns, columns_); ++c)
            if (size_t(r * columns_ + c) < cells_.size())
                cells[size_t(r * columns + c)] = cells_[size_t(r * columns_ + c)];
    cells_ = std::move(cells);
    rows_ = rows;
    columns_ = columns;
    rowLabels_.resize(size_t(rows));
    columnLabels_.resize(size_t(columns));
    // A grid that shrinks pulls the current cell back inside, so the setters that index by it stay
    // in range.
    row_ = std::min(row_, rows_);
    column_ = std::min(column_, columns_);
    changed();
}

void ChartModel::SetRowCount(int count) {
    require(count >= 1);
    resize(count, columns_);
}

void ChartModel::SetColumnCount(int count) {
    require(count >= 1);
    resize(rows_, count);
}

void ChartModel::SetRow(int row) {
    require(row >= 1 && row <= rows_);
    row_ = row;
}

void ChartModel::SetColumn(int column) {
    require(column >= 1 && column <= columns_);
    column_ = column;
}

void ChartModel::SetRowLabel(const QString& label) {
    rowLabels_[size_t(row_ - 1)] = label;
    changed();
}

void ChartModel::SetColumnLabel(const QString& label) {
    columnLabels_[size_t(column_ - 1)] = label;
    changed();
}

void ChartModel::SetColumnLabelIndex(int index) {
    // There is a single level of column labels, hence the single valid index.
    require(index == 1);
    columnLabelIndex_ = index;
}

void ChartModel::SetData(const QString& text) {
    double unused = 0;
    require(readNumber(text, unused));
    cells_[size_t((row_ - 1) * columns_ + column_ - 1)] = text;
    changed();
}

QString ChartModel::cell(int row, int column) const {
    assert(row >= 1 && row <= rows_ && column >= 1 && column <= columns_);
    return cells_[size_t((row - 1) * columns_ + column - 1)];
}

double ChartModel::value(int row, int column) const {
    double out = 0;
    return readNumber(cell(row, column), out) ? out : 0;
}

void ChartModel::SetChartType(int type) {
    require(std::find(std::begin(knownTypes), std::end(knownTypes), type) != std::end(knownTypes));
    chartType_ = type;
    changed();
}

void ChartModel::SetTitle(const QString& title) {
    title_ = title;
    changed();
}

void ChartModel::SetShowLegend(bool show) {
    showLegend_ = show;
    changed();
}

void ChartModel::SetLegendRect(const QRect& twips) {
    legend_.rect = twips;
    changed();
}

QString ChartModel::GridText() const {
    QStringList lines;
    // The empty head cell makes the text start with a tab, by which SetGridText recognises labels:
    // one cell 5 labelled A and S gives "\tS", then "A\t5".
    QStringList head{QString()};
    for (int c = 1; c <= columns_; ++c)
        head << columnLabel(c);
    lines << head.join('\t');
    for (int r = 1; r <= rows_; ++r) {
        QStringList line{rowLabel(r)};
        for (int c = 1; c <= columns_; ++c)
            line << cell(r, c);
        lines << line.join('\t');
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void ChartModel::SetGridText(const QString& text) {
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // GridText ends with a line break, which would otherwise read back as an extra row.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    require(!lines.isEmpty());
    // A first line that begins with a tab heads the columns; then every line begins with its label.
    const bool labelled = lines.front().startsWith('\t');
    QStringList heads = labelled ? lines.takeFirst().split('\t').mid(1) : QStringList();
    require(!lines.isEmpty());
    std::vector<QStringList> rows;
    for (const QString& line : lines)
        rows.push_back(line.split('\t'));
    const int columns = int(rows.front().size()) - (labelled ? 1 : 0);
    require(columns >= 1);
    for (const QStringList& row : rows) {
        require(int(row.size()) - (labelled ? 1 : 0) == columns);
        for (int c = labelled ? 1 : 0; c < row.size(); ++c) {
            double unused = 0;
            require(readNumber(row[c], unused));
        }
    }
    // Every line has been checked by now, so a bad cell cannot leave the grid half replaced.
    // resize() already reports a change while old cells are still in place; the call at the end
    // reports the new contents.
    resize(int(rows.size()), columns);
    for (int r = 0; r < int(rows.size()); ++r) {
        rowLabels_[size_t(r)] = labelled ? rows[size_t(r)].front() : QString();
        for (int c = 0; c < columns; ++c)
            cells_[size_t(r * columns + c)] = rows[size_t(r)][c + (labelled ? 1 : 0)].trimmed();
    }
    // Missing heads leave their columns unlabelled, and surplus ones are ignored.
    for (int c = 0; c < columns; ++c)
        columnLabels_[size_t(c)] = c < heads.size() ? heads[c] : QString();
    changed();
}

void ChartModel::changed() {
    // Counted before the hook runs, so a listener that compares revisions sees the change.
    ++revision_;
    if (Changed)
        Changed();
}

} // namespace chart
