#include "platform/chart/Chart2D.h"
#include "platform/chart/MSChart.h"
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>

namespace chart {

namespace {
constexpr double twipsPerPixel = 15.0;
constexpr int legendMargin = 20;

// The value range the axis must show: always 0, and every cell.
std::pair<double, double> valueRange(const ChartModel& model) {
    double low = 0, high = 0;
    for (int r = 1; r <= model.RowCount(); ++r)
        for (int c = 1; c <= model.ColumnCount(); ++c) {
            low = std::min(low, model.value(r, c));
            high = std::max(high, model.value(r, c));
        }
    if (high == low)
        high = low + 1;
    return {low, high};
}

// The points of one series: a line through the categories; a step holds each value across the width
// of its category (every point doubled); an area of a single category spans that category too.
QList<QPointF> pointsOf(const ChartModel& model, int column, int type) {
    QList<QPointF> points;
    const bool wide = type == VtChChartType2dStep || model.RowCount() == 1;
    for (int r = 1; r <= model.RowCount(); ++r) {
        const double x = r - 1, y = model.value(r, column);
        if (wide)
            points << QPointF(x - 0.5, y) << QPointF(x + 0.5, y);
        else
            points << QPointF(x, y);
    }
    return points;
}
} // namespace

Chart2D::Chart2D(QWidget* parent) : view_(new QChartView(parent)), chart_(new QChart) {
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setBackgroundRoundness(0);
    view_->setChart(chart_);
    view_->setRenderHint(QPainter::Antialiasing, false);
}

void Chart2D::draw(const ChartModel& model, int type) {
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis), delete axis;
    chart_->setTitle(model.Title());
    if (type == VtChChartType2dBar)
        addBars(model);
    else if (type == VtChChartType2dPie)
        addPies(model);
    else
        addLines(model, type);
    if (type != VtChChartType2dPie)
        addAxes(model);
    placeLegend(model);
}

void Chart2D::addBars(const ChartModel& model) {
    auto* series = new QBarSeries;
    for (int c = 1; c <= model.ColumnCount(); ++c) {
        auto* set = new QBarSet(model.columnLabel(c));
        for (int r = 1; r <= model.RowCount(); ++r)
            *set << model.value(r, c);
        set->setColor(SeriesColor(c));
        set->setBorderColor(SeriesColor(c));
        series->append(set);
        QObject::connect(set, &QBarSet::clicked, view_, [this, c](int) {
            if (seriesClicked)
                seriesClicked(true, c);
        });
    }
    chart_->addSeries(series);
}

void Chart2D::addLines(const ChartModel& model, int type) {
    for (int c = 1; c <= model.ColumnCount(); ++c) {
        auto* line = new QLineSeries;
        line->append(pointsOf(model, c, type));
        line->setName(model.columnLabel(c));
        QAbstractSeries* series = line;
        if (type == VtChChartType2dArea) {
            auto* area = new QAreaSeries(line);
            area->setName(model.columnLabel(c));
            area->setColor(SeriesColor(c));
            area->setBorderColor(SeriesColor(c));
            QObject::connect(area, &QAreaSeries::clicked, view_, [this, c](const QPointF&) {
                if (seriesClicked)
                    seriesClicked(true, c);
            });
            series = area;
        } else {
            line->setPen(QPen(SeriesColor(c), 3));
            QObject::connect(line, &QLineSeries::clicked, view_, [this, c](const QPointF&) {
                if (seriesClicked)
                    seriesClicked(false, c);
            });
        }
        chart_->addSeries(series);
    }
}

// One pie per row, side by side; its slices are the columns.
void Chart2D::addPies(const ChartModel& model) {
    const int rows = model.RowCount();
    for (int r = 1; r <= rows; ++r) {
        auto* pie = new QPieSeries;
        pie->setName(model.rowLabel(r));
        for (int c = 1; c <= model.ColumnCount(); ++c) {
            QPieSlice* slice = pie->append(model.columnLabel(c), std::max(0.0, model.value(r, c)));
            slice->setColor(SeriesColor(c));
            slice->setBorderColor(SeriesColor(c));
            QObject::connect(slice, &QPieSlice::clicked, view_, [this, c] {
                if (seriesClicked)
                    seriesClicked(true, c);
            });
        }
        pie->setHorizontalPosition((r - 0.5) / rows);
        // The pie size counts in the plot's shorter side; side by side each pie gets its share of the width.
        const double width = std::max(1, view_->width()), height = std::max(1, view_->height());
        pie->setPieSize(std::min(0.9, 0.9 * (width / rows) / std::min(width, height)));
        chart_->addSeries(pie);
        // The slices of every pie are the same columns: the legend names them once.
        if (r > 1)
            for (QLegendMarker* marker : chart_->legend()->markers(pie))
                marker->setVisible(false);
    }
}

void Chart2D::addAxes(const ChartModel& model) {
    auto* categories = new QBarCategoryAxis;
    for (int r = 1; r <= model.RowCount(); ++r)
        categories->append(model.rowLabel(r).isEmpty() ? QString(r, QChar(' ')) : model.rowLabel(r));
    auto* values = new QValueAxis;
    const auto [low, high] = valueRange(model);
    values->setRange(low, high);
    values->applyNiceNumbers();
    chart_->addAxis(categories, Qt::AlignBottom);
    chart_->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries* series : chart_->series()) {
        series->attachAxis(categories);
        series->attachAxis(values);
    }
}

void Chart2D::placeLegend(const ChartModel& model) {
    QLegend* legend = chart_->legend();
    legend->setVisible(model.ShowLegend());
    if (model.ChartType() == VtChChartType2dPie)
        legend->setMarkerShape(QLegend::MarkerShapeRectangle);
    for (QLegendMarker* marker : legend->markers())
        QObject::connect(marker, &QLegendMarker::clicked, view_, [this] {
            if (legendClicked)
                legendClicked();
        });
    const Legend& place = model.legend();
    // A legend placed by its own rectangle keeps the plot below it.
    QMargins margins = chart_->margins();
    margins.setTop(legendMargin);
    if (place.locationType == VtChLocationTypeCustom && !place.rect.isNull() && model.ShowLegend())
        margins.setTop(legendMargin + int(place.rect.bottom() / twipsPerPixel));
    chart_->setMargins(margins);
    if (place.locationType == VtChLocationTypeCustom && !place.rect.isNull()) {
        legend->detachFromChart();
        const QRectF r = place.rect;
        legend->setGeometry(QRectF(r.left() / twipsPerPixel, r.top() / twipsPerPixel,
                                   r.width() / twipsPerPixel, r.height() / twipsPerPixel));
        legend->setAlignment(Qt::AlignTop);
    } else if (!legend->isAttachedToChart()) {
        legend->attachToChart();
    }
}

} // namespace chart
