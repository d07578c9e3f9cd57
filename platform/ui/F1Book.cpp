/*
 * A grid of text cells over a QTableWidget, addressed from 1 while the table counts from 0, so the
 * methods subtract 1 after checkCell has refused lower numbers. Writers first call ensure to grow
 * the table to the cell, column or row they touch; readers leave its size alone and give a default
 * for what lies outside.
 */
#include "platform/ui/F1Book.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Twips.h"
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <algorithm>

namespace ui {

namespace {

void checkCell(int row, int col) {
    if (row < 1 || col < 1)
        RaiseControlError(ctlerr::InvalidPropertyValue);
}

} // namespace

F1Book::F1Book(QWidget* parent) : Control(new QTableWidget, parent, vbWindowText, vbWindowBackground) {
    QTableWidget* t = table();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    watch(t->viewport());
}

// Returns false on every path, so the table still handles the double-click itself, after the
// handler has run.
bool F1Book::mouseEvent(QObject* /*part*/, QEvent* e) {
    if (e->type() != QEvent::MouseButtonDblClick || !DblClick)
        return false;
    const QModelIndex cell = table()->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    // A double-click beside the cells has no valid index and is passed over; table row 0, column 2
    // reaches the handler as 1, 3.
    if (cell.isValid())
        userEvent([this, cell] { DblClick(cell.row() + 1, cell.column() + 1); });
    return false;
}

QTableWidget* F1Book::table() const {
    return static_cast<QTableWidget*>(widget());
}

int F1Book::MaxRow() const {
    return table()->rowCount();
}

int F1Book::MaxCol() const {
    return table()->columnCount();
}

// Only ever grows: a 3 by 2 grid asked for (5, 1) becomes 5 by 2. A 0 leaves that dimension as it
// is, which the heading, width and row-hiding setters rely on.
void F1Book::ensure(int row, int col) {
    QTableWidget* t = table();
    if (t->rowCount() < row)
        t->setRowCount(row);
    if (t->columnCount() < col)
        t->setColumnCount(col);
}

QString F1Book::TextRC(int row, int col) const {
    checkCell(row, col);
    const QTableWidgetItem* item = table()->item(row - 1, col - 1);
    return item ? item->text() : QString();
}

void F1Book::SetTextRC(int row, int col, const QString& text) {
    checkCell(row, col);
    ensure(row, col);
    if (QTableWidgetItem* item = table()->item(row - 1, col - 1))
        item->setText(text);
    else
        table()->setItem(row - 1, col - 1, new QTableWidgetItem(text));
}

QString F1Book::ColText(int col) const {
    checkCell(1, col);
    const QTableWidgetItem* item = table()->horizontalHeaderItem(col - 1);
    return item ? item->text() : QString();
}

void F1Book::SetColText(int col, const QString& text) {
    checkCell(1, col);
    ensure(0, col);
    table()->setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
}

double F1Book::ColWidth(int col) const {
    checkCell(1, col);
    return col <= MaxCol() ? toTwips(table()->columnWidth(col - 1))
                           : toTwips(table()->horizontalHeader()->defaultSectionSize());
}

void F1Book::SetColWidth(int col, double twips) {
    checkCell(1, col);
    if (twips < 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    ensure(0, col);
    table()->setColumnWidth(col - 1, toPx(twips));
}

bool F1Book::RowHidden(int row) const {
    checkCell(row, 1);
    return row <= MaxRow() && table()->isRowHidden(row - 1);
}

void F1Book::SetRowHidden(int row, bool hidden) {
    checkCell(row, 1);
    ensure(row, 0);
    table()->setRowHidden(row - 1, hidden);
}

void F1Book::ClearCols(int firstCol, int lastCol) {
    checkCell(1, firstCol);
    QTableWidget* t = table();
    // A lastCol beyond the grid stops at its last column; one below firstCol clears nothing.
    for (int col = firstCol; col <= std::min(lastCol, MaxCol()); ++col) {
        // takeItem hands the item over to the caller, so it must be deleted here; for an empty
        // cell it gives null, which delete ignores.
        for (int row = 0; row < t->rowCount(); ++row)
            delete t->takeItem(row, col - 1);
        delete t->takeHorizontalHeaderItem(col - 1);
    }
}

// Column widths and hidden rows stay as they were.
void F1Book::ClearAll() {
    if (MaxCol() > 0)
        ClearCols(1, MaxCol());
}

} // namespace ui
