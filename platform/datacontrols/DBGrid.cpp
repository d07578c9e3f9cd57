/*
 * Keeps a current cell and a first displayed row, as absolute 0-based indexes, beside a read-only
 * Qt table view. Refresh moves a clone of the data control's recordset into the model, which then
 * owns it, and sets the position back to the first cell; clicks, the scroll bar and the setters
 * change it from there. Row and SetRow count from the first displayed row, so their results depend
 * on the scroll position. A cell that fails to read shows as empty, while a bad index given to
 * SetCol or SetRow throws.
 */
#include "platform/datacontrols/DBGrid.h"
#include "platform/datacontrols/DataControl.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Colors.h"
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace ui {

namespace {
QString CellText(const platform::Value& v) {
    return v.isNull() ? QString() : vb::CStr(v);
}
} // namespace

// The rows of a recordset as the grid shows them: each cell read from the recordset when the view asks
// for it, so that a source of a million rows costs the grid only the rows in view.
class GridModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A valid parent means a cell is being asked for children, and a table's cells have none.
        return parent.isValid() || !rows ? 0 : int(rows->RecordCount());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(captions.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return captions.value(section);
        return QString();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    // Takes ownership of the new recordset and frees the old one. Both members change between
    // begin and end, so the view drops its indexes and never sees new captions with old rows.
    void reset(QStringList newCaptions, std::unique_ptr<sources::Recordset> newRows) {
        beginResetModel();
        captions = std::move(newCaptions);
        rows = std::move(newRows);
        endResetModel();
    }
    void setCaption(int column, const QString& caption) {
        // The index is used unchecked; DBGrid::SetColumnCaption checks it first.
        captions[column] = caption;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
    // A cell's text; "" when it cannot be read (its file changed since it was opened), as the view
    // cannot take an error while it paints.
    QString text(int row, int column) const {
        if (!rows || column < 0 || column >= rows->FieldCount())
            return QString();
        QString t;
        // When the read throws, t keeps its empty value.
        platform::TrySilently([&] { t = CellText(rows->ValueAt(row, column)); });
        return t;
    }

    QStringList captions;
    std::unique_ptr<sources::Recordset> rows;
};

namespace {
constexpr int InvalidRowNumber = platform::err::GridInvalidRow;
} // namespace

DBGrid::DBGrid(QWidget* parent)
    : Control(new QTableView, parent, vbWindowText, vbWindowBackground), model_(new GridModel) {
    // The view does not own its model, so the grid does, as its parent.
    model_->setParent(this);
    QTableView* v = view();
    v->setModel(model_);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolling by item makes the scroll bar's value a row index, which the valueChanged handler
    // below stores as firstRow_.
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Otherwise making a cell current could scroll the view and so change firstRow_.
    v->setAutoScroll(false);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setFixedWidth(16);
    watch(v->viewport());
    QObject::connect(v, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The position is stored before the event, so that a handler reading Row, Col or Text gets
        // the clicked cell.
        currentRow_ = index.row();
        currentCol_ = index.column();
        if (RowColChange)
            userEvent(RowColChange);
    });
    QObject::connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (HeadClick)
            userEvent([&] { HeadClick(column); });
    });
    QObject::connect(v->verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this](int value) { firstRow_ = value; });
}

DBGrid::~DBGrid() = default;

QTableView* DBGrid::view() const {
    return static_cast<QTableView*>(widget());
}

void DBGrid::SetDataSource(DataControl* data) {
    data_ = data;
    Refresh();
}

void DBGrid::Refresh() {
    QStringList captions;
    std::unique_ptr<sources::Recordset> rows;
    if (data_ && data_->Recordset()) {
        rows = data_->Recordset()->Clone();
        for (const sources::FieldDef& f : rows->Fields())
            captions << f.name;
    }
    model_->reset(std::move(captions), std::move(rows));
    firstRow_ = 0;
    currentRow_ = RowCount() == 0 ? -1 : 0;
    // The local captions were moved from above, so the model's are tested.
    currentCol_ = model_->captions.isEmpty() ? -1 : 0;
    view()->scrollToTop();
}

void DBGrid::ClearFields() {
    model_->reset({}, {});
    firstRow_ = 0;
    currentRow_ = -1;
    currentCol_ = -1;
}

int DBGrid::ColumnCount() const {
    return int(model_->captions.size());
}

void DBGrid::checkColumn(int column) const {
    if (column < 0 || column >= ColumnCount())
        throw platform::Error(platform::err::IndexOutOfBounds, QStringLiteral("Index out of bounds"));
}

QString DBGrid::ColumnCaption(int column) const {
    checkColumn(column);
    return model_->captions[column];
}

void DBGrid::SetColumnCaption(int column, const QString& caption) {
    checkColumn(column);
    model_->setCaption(column, caption);
}

long DBGrid::RowCount() const {
    return model_->rowCount();
}

int DBGrid::Col() const {
    return currentCol_;
}

void DBGrid::SetCol(int column) {
    checkColumn(column);
    setCurrent(currentRow_, column);
}

int DBGrid::Row() const {
    return currentRow_ < 0 ? -1 : int(currentRow_ - firstRow_);
}

void DBGrid::SetRow(int row) {
    // With first row 10, row 3 means absolute row 13, which needs at least 14 rows.
    const long absolute = firstRow_ + row;
    if (row < 0 || row >= VisibleRows() || absolute >= RowCount())
        throw platform::Error(InvalidRowNumber, QStringLiteral("Invalid row number"));
    setCurrent(absolute, currentCol_ < 0 ? 0 : currentCol_);
}

void DBGrid::SetFirstRow(long row) {
    // The inner max keeps the clamp's bounds in order for an empty grid, where RowCount() - 1 is
    // -1.
    firstRow_ = std::clamp(row, 0L, std::max(0L, RowCount() - 1));
    const QSignalBlocker quiet(view()->verticalScrollBar());
    view()->verticalScrollBar()->setValue(int(firstRow_));
}

int DBGrid::VisibleRows() const {
    const QTableView* v = view();
    const int header = v->horizontalHeader()->sizeHint().height();
    const int rowHeight = v->verticalHeader()->defaultSectionSize();
    const int room = v->height() - header - 2 * v->frameWidth();
    // Only whole rows count: a height of 240 with a header of 24 and a frame of 1 leaves 214,
    // which holds 9 rows of 22. A grid shorter than its header gives 0.
    return std::max(0, room / rowHeight);
}

QString DBGrid::Text() const {
    if (currentRow_ < 0 || currentCol_ < 0 || currentRow_ >= RowCount())
        return QString();
    return model_->text(int(currentRow_), currentCol_);
}

void DBGrid::setCurrent(long row, int column) {
    currentRow_ = row;
    currentCol_ = column;
    // With no current row or column the view is left alone, but the values are still kept: SetCol
    // on a grid without rows changes what Col returns.
    if (row >= 0 && column >= 0)
        view()->setCurrentIndex(model_->index(int(row), column));
}

} // namespace ui
