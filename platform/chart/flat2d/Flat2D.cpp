// The 2D drawing, built as a library of its own and loaded when the first chart control is made.
#include "platform/chart/Chart2D.h"
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <algorithm>

namespace chart {

namespace {
constexpr double twipsPerPixel = 15.0;
constexpr int legendMargin = 20;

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
class Flat2D : public Chart2D {
public:
    explicit Flat2D(QWidget* parent) : view_(new QChartView(parent)), chart_(new QChart) {
        chart_->setAnimationOptions(QChart::NoAnimation);
        chart_->setBackgroundRoundness(0);
        view_->setChart(chart_);
        view_->setRenderHint(QPainter::Antialiasing, false);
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
    void placeLegend(const ChartData& data);

    QChartView* view_;
    QChart* chart_;
};

void Flat2D::drawData(const ChartData& data, int type) {
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis), delete axis;
    chart_->setTitle(data.title);
    if (type == VtChChartType2dBar)
        addBars(data);
    else if (type == VtChChartType2dPie)
        addPies(data);
    else
        addLines(data, type);
    if (type != VtChChartType2dPie)
        addAxes(data);
    placeLegend(data);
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
        QObject::connect(set, &QBarSet::clicked, view_, [this, c](int) {
            if (seriesClicked)
                seriesClicked(true, c);
        });
    }
    chart_->addSeries(series);
}

void Flat2D::addLines(const ChartData& data, int type) {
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
            QObject::connect(area, &QAreaSeries::clicked, view_, [this, c](const QPointF&) {
                if (seriesClicked)
                    seriesClicked(true, c);
            });
            series = area;
        } else {
            line->setPen(QPen(colour, 3));
            QObject::connect(line, &QLineSeries::clicked, view_, [this, c](const QPointF&) {
                if (seriesClicked)
                    seriesClicked(false, c);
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
    chart_->addAxis(categories, Qt::AlignBottom);
    chart_->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries* series : chart_->series()) {
        series->attachAxis(categories);
        series->attachAxis(values);
    }
}

void Flat2D::placeLegend(const ChartData& data) {
    QLegend* legend = chart_->legend();
    if (data.type == VtChChartType2dPie)
        legend->setMarkerShape(QLegend::MarkerShapeRectangle);
    for (QLegendMarker* marker : legend->markers())
        QObject::connect(marker, &QLegendMarker::clicked, view_, [this] {
            if (legendClicked)
                legendClicked();
        });
    const Legend& place = data.legend;
    // A legend placed by its own rectangle keeps the plot below it.
    QMargins margins = chart_->margins();
    margins.setTop(legendMargin);
    if (place.locationType == VtChLocationTypeCustom && !place.rect.isNull() && data.showLegend)
        margins.setTop(legendMargin + int(place.rect.bottom() / twipsPerPixel));
    chart_->setMargins(margins);
    if (place.locationType == VtChLocationTypeCustom && !place.rect.isNull() && data.showLegend) {
        // A legend lays out its markers only while it is shown: one placed while hidden would show
        // empty until it was placed again.
        legend->setVisible(true);
        legend->detachFromChart();
        const QRectF r = place.rect;
        legend->setGeometry(QRectF(r.left() / twipsPerPixel, r.top() / twipsPerPixel,
                                   r.width() / twipsPerPixel, r.height() / twipsPerPixel));
        legend->setAlignment(Qt::AlignTop);
    } else if (!legend->isAttachedToChart()) {
        legend->attachToChart();
    }
    // A hidden legend stays attached: a detached one keeps drawing its markers where it was placed.
    legend->setVisible(data.showLegend);
}

} // namespace
} // namespace chart

extern "C" __attribute__((visibility("default"))) chart::Chart2D* solvanto_make_chart2d(QWidget* parent) {
    return new chart::Flat2D(parent);
}
