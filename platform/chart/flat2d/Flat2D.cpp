// The 2D drawing, built as a library of its own and loaded when the first chart control is made.
#include "platform/chart/Chart2D.h"
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace chart {

namespace {
constexpr double twipsPerPixel = 15.0;
constexpr int legendMargin = 20;
constexpr int plotMargin = 20; // left of the plot when no value axis stands there
constexpr qreal labelGap = 6;  // between a value label and the plot

// The legend: a box of each series' colour and its name, in rows across the chart. It is laid out here
// rather than by Qt Charts' own legend, which clips the rows that do not fit its rectangle and lets an
// entry run past its right edge: this one grows to hold every row, and breaks a name wider than itself
// over lines of its own, so that every entry shows whole.
class LegendBox : public QGraphicsWidget {
public:
    explicit LegendBox(QGraphicsItem* parent) : QGraphicsWidget(parent) {
        setAcceptedMouseButtons(Qt::LeftButton);
        setZValue(10);
    }

    void setEntries(const QStringList& names, const std::vector<QColor>& colours, const QFont& font,
                    const QColor& textColour) {
        qDeleteAll(childItems());
        entries_.clear();
        font_ = font;
        for (qsizetype i = 0; i < names.size(); ++i) {
            auto* box = new QGraphicsRectItem(this);
            box->setBrush(colours[size_t(i)]);
            box->setPen(QPen(colours[size_t(i)].darker(), 0));
            box->setAcceptedMouseButtons(Qt::NoButton);
            auto* name = new QGraphicsTextItem(names[i], this);
            name->setFont(font);
            name->setDefaultTextColor(textColour);
            name->setAcceptedMouseButtons(Qt::NoButton);
            name->document()->setDocumentMargin(0);
            QTextOption wrap = name->document()->defaultTextOption();
            wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            name->document()->setDefaultTextOption(wrap);
            entries_.push_back({box, name});
        }
    }

    // Lays the entries out in rows within `width` and returns the height they take.
    qreal layOut(qreal width) {
        const QFontMetricsF metrics(font_);
        const qreal pad = 4, gap = 4, spacing = 12, side = std::round(metrics.height() * 0.6);
        const qreal room = std::max(width - 2 * pad - side - gap, metrics.maxWidth());
        qreal x = pad, y = pad, rowHeight = 0;
        for (const Entry& e : entries_) {
            e.name->setTextWidth(-1);
            if (e.name->boundingRect().width() > room)
                e.name->setTextWidth(room);
            const QSizeF text = e.name->boundingRect().size();
            const qreal entryWidth = side + gap + text.width();
            if (x > pad && x + entryWidth > width - pad) {
                x = pad;
                y += rowHeight;
                rowHeight = 0;
            }
            e.box->setRect(x, y + (metrics.height() - side) / 2, side, side);
            e.name->setPos(x + side + gap, y);
            x += entryWidth + spacing;
            rowHeight = std::max(rowHeight, text.height());
        }
        return y + rowHeight + pad;
    }

    std::function<void()> clicked;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        e->accept();
        if (clicked)
            clicked();
    }

private:
    struct Entry {
        QGraphicsRectItem* box;
        QGraphicsTextItem* name;
    };
    std::vector<Entry> entries_;
    QFont font_;
};

// The points of one series: a line through the categories; a step holds each value across the width
// of its category (every point doubled); an area of a single category spans that category too.
QList<QPointF> pointsOf(const ChartData& data, int column, int type) {
    QList<QPointF> points;
    const std::vector<double>& series = data.values[size_t(column - 1)];
    const bool wide = type == VtChChartType2dStep || series.size() == 1;
    for (size_t r = 0; r < series.size(); ++r) {
        const double x = double(r), y = series[r];
        if (wide)
            points << QPointF(x - 0.5, y) << QPointF(x + 0.5, y);
        else
            points << QPointF(x, y);
    }
    return points;
}
// The 1-based row of the category nearest a point of a line or area.
int rowAt(const QPointF& at, int rows) {
    return std::clamp(int(std::lround(at.x())) + 1, 1, rows);
}

class Flat2D : public Chart2D {
public:
    explicit Flat2D(QWidget* parent) : view_(new QChartView(parent)), chart_(new QChart) {
        chart_->setAnimationOptions(QChart::NoAnimation);
        chart_->setBackgroundRoundness(0);
        view_->setChart(chart_);
        view_->setRenderHint(QPainter::Antialiasing, false);
        chart_->legend()->setVisible(false);
        legend_ = new LegendBox(chart_);
        legend_->clicked = [this] {
            if (legendClicked)
                legendClicked();
        };
        // The legend runs to the chart's right edge: its rows follow the chart's width.
        QObject::connect(chart_, &QGraphicsWidget::geometryChanged, view_, [this] { placeLegend(); });
        QObject::connect(chart_, &QChart::plotAreaChanged, view_, [this] { placeValueLabels(); });
    }
    QGraphicsView* view() const override { return view_; }
    bool inPlotArea(const QPointF& at) const override { return chart_->plotArea().contains(at); }

protected:
    void drawData(const ChartData& data, int type) override;

private:
    void addBars(const ChartData& data);
    void addLines(const ChartData& data, int type);
    void addPies(const ChartData& data);
    void addAxes(const ChartData& data);
    void addValueLabels(const ValueAxis& axis, const QFont& font, const QBrush& colour);
    void placeValueLabels();
    void setLegend(const ChartData& data);
    void placeLegend();

    QChartView* view_;
    QChart* chart_;
    LegendBox* legend_;
    bool showLegend_ = false;
    QPointF legendCorner_; // in pixels
    qreal legendHeight_ = 0;
    ValueAxis valueAxis_;
    std::vector<QGraphicsTextItem*> valueLabels_; // one per tick, from the lowest
};

void Flat2D::drawData(const ChartData& data, int type) {
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis), delete axis;
    chart_->setTitle(data.title);
    for (QGraphicsTextItem* label : valueLabels_)
        delete label;
    valueLabels_.clear();
    if (type == VtChChartType2dBar)
        addBars(data);
    else if (type == VtChChartType2dPie)
        addPies(data);
    else
        addLines(data, type);
    if (type != VtChChartType2dPie)
        addAxes(data);
    QMargins margins = chart_->margins();
    margins.setLeft(plotMargin);
    for (const QGraphicsTextItem* label : valueLabels_)
        margins.setLeft(std::max(margins.left(), int(std::ceil(label->boundingRect().width() + labelGap))));
    chart_->setMargins(margins);
    setLegend(data);
    placeValueLabels();
}

void Flat2D::addBars(const ChartData& data) {
    auto* series = new QBarSeries;
    for (int c = 1; c <= int(data.columns.size()); ++c) {
        auto* set = new QBarSet(data.columns[c - 1]);
        for (double value : data.values[size_t(c - 1)])
            *set << value;
        set->setColor(data.colours[size_t(c - 1)]);
        set->setBorderColor(data.colours[size_t(c - 1)]);
        series->append(set);
        QObject::connect(set, &QBarSet::clicked, view_, [this, c](int index) {
            if (seriesClicked)
                seriesClicked(true, c, index + 1);
        });
    }
    chart_->addSeries(series);
}

void Flat2D::addLines(const ChartData& data, int type) {
    const int rows = int(data.rows.size());
    for (int c = 1; c <= int(data.columns.size()); ++c) {
        const QColor colour = data.colours[size_t(c - 1)];
        auto* line = new QLineSeries;
        line->append(pointsOf(data, c, type));
        line->setName(data.columns[c - 1]);
        QAbstractSeries* series = line;
        if (type == VtChChartType2dArea) {
            auto* area = new QAreaSeries(line);
            area->setName(data.columns[c - 1]);
            area->setColor(colour);
            area->setBorderColor(colour);
            QObject::connect(area, &QAreaSeries::clicked, view_, [this, c, rows](const QPointF& at) {
                if (seriesClicked)
                    seriesClicked(true, c, rowAt(at, rows));
            });
            series = area;
        } else {
            line->setPen(QPen(colour, 3));
            QObject::connect(line, &QLineSeries::clicked, view_, [this, c, rows](const QPointF& at) {
                if (seriesClicked)
                    seriesClicked(false, c, rowAt(at, rows));
            });
        }
        chart_->addSeries(series);
    }
}

// One pie per row, side by side; its slices are the columns.
void Flat2D::addPies(const ChartData& data) {
    const int rows = int(data.rows.size());
    for (int r = 1; r <= rows; ++r) {
        auto* pie = new QPieSeries;
        pie->setName(data.rows[r - 1]);
        for (int c = 1; c <= int(data.columns.size()); ++c) {
            const double value = data.values[size_t(c - 1)][size_t(r - 1)];
            QPieSlice* slice = pie->append(data.columns[c - 1], std::max(0.0, value));
            slice->setColor(data.colours[size_t(c - 1)]);
            slice->setBorderColor(data.colours[size_t(c - 1)]);
            QObject::connect(slice, &QPieSlice::clicked, view_, [this, c, r] {
                if (seriesClicked)
                    seriesClicked(true, c, r);
            });
        }
        pie->setHorizontalPosition((r - 0.5) / rows);
        // The pie size counts in the plot's shorter side; side by side each pie gets its share of the width.
        const double width = std::max(1, view_->width()), height = std::max(1, view_->height());
        pie->setPieSize(std::min(0.9, 0.9 * (width / rows) / std::min(width, height)));
        chart_->addSeries(pie);
    }
}

void Flat2D::addAxes(const ChartData& data) {
    auto* categories = new QBarCategoryAxis;
    for (int r = 1; r <= int(data.rows.size()); ++r)
        categories->append(data.rows[r - 1].isEmpty() ? QString(r, QChar(' ')) : data.rows[r - 1]);
    // The axis writes its labels as given: one band below the range ends at its lowest tick and so
    // labels it, and each band above ends at the next.
    const ValueAxis& axis = data.valueAxis;
    auto* values = new QCategoryAxis;
    values->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    values->setStartValue(2 * axis.ticks[0] - axis.ticks[1]);
    for (size_t i = 0; i < axis.ticks.size(); ++i)
        values->append(axis.labels[qsizetype(i)], axis.ticks[i]);
    values->setRange(axis.low, axis.high);
    // Qt Charts shortens the labels of an axis wider than a share of the chart ("20..."): the labels
    // stand beside the axis instead, in a margin as wide as the widest of them.
    addValueLabels(axis, values->labelsFont(), values->labelsBrush());
    values->setLabelsVisible(false);
    chart_->addAxis(categories, Qt::AlignBottom);
    chart_->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries* series : chart_->series()) {
        series->attachAxis(categories);
        series->attachAxis(values);
    }
}

void Flat2D::addValueLabels(const ValueAxis& axis, const QFont& font, const QBrush& colour) {
    valueAxis_ = axis;
    for (const QString& text : axis.labels) {
        auto* label = new QGraphicsTextItem(text, chart_);
        label->setFont(font);
        label->setDefaultTextColor(colour.color());
        label->setAcceptedMouseButtons(Qt::NoButton);
        label->document()->setDocumentMargin(0);
        valueLabels_.push_back(label);
    }
}

// Each label right-aligned beside the plot, its middle at the height of its tick.
void Flat2D::placeValueLabels() {
    const QRectF plot = chart_->plotArea();
    const double span = valueAxis_.high - valueAxis_.low;
    for (size_t i = 0; i < valueLabels_.size(); ++i) {
        QGraphicsTextItem* label = valueLabels_[i];
        const QSizeF size = label->boundingRect().size();
        const double y = plot.bottom() - (valueAxis_.ticks[i] - valueAxis_.low) / span * plot.height();
        label->setPos(plot.left() - labelGap - size.width(), y - size.height() / 2);
    }
}

// A legend placed by its own rectangle starts at its corner (else at the chart's) and is at least as
// tall as the rectangle; it runs to the chart's right edge, which the rectangle spans when the window
// places it, as the chart grows and shrinks with the window after that. The plot stays below it.
void Flat2D::placeLegend() {
    QMargins margins = chart_->margins();
    margins.setTop(legendMargin);
    legend_->setVisible(showLegend_);
    if (showLegend_) {
        // The chart's margins, and so the legend's corner, count from its background's edge.
        qreal left = 0, top = 0, right = 0, bottom = 0;
        chart_->layout()->getContentsMargins(&left, &top, &right, &bottom);
        const QPointF corner = legendCorner_ + QPointF(left, top);
        const qreal width = std::max(1.0, chart_->size().width() - right - corner.x());
        const qreal height = std::max(legendHeight_, legend_->layOut(width));
        legend_->setGeometry(QRectF(corner, QSizeF(width, height)));
        margins.setTop(legendMargin + int(std::ceil(legendCorner_.y() + height)));
    }
    if (margins != chart_->margins()) {
        // Set as the chart changes its size, new margins alone would wait for another change.
        chart_->setMargins(margins);
        chart_->layout()->invalidate();
        chart_->layout()->activate();
    }
}

void Flat2D::setLegend(const ChartData& data) {
    const Legend& place = data.legend;
    const bool custom = place.locationType == VtChLocationTypeCustom && !place.rect.isNull();
    legendCorner_ = custom ? QPointF(place.rect.left(), place.rect.top()) / twipsPerPixel : QPointF();
    legendHeight_ = custom ? place.rect.height() / twipsPerPixel : 0;
    showLegend_ = data.showLegend;
    legend_->setEntries(data.columns, data.colours, chart_->legend()->font(), chart_->legend()->labelColor());
    placeLegend();
}

} // namespace
} // namespace chart

extern "C" __attribute__((visibility("default"))) chart::Chart2D* solvanto_make_chart2d(QWidget* parent) {
    return new chart::Flat2D(parent);
}
