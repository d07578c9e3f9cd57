// The 3D drawing, built as a library of its own and loaded at the first 3D chart.
#include "platform/chart/Chart3D.h"
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QBar3DSeries>
#include <QtDataVisualization/QCategory3DAxis>
#include <QtDataVisualization/QValue3DAxis>
#include <QtDataVisualization/QValue3DAxisFormatter>
#include <algorithm>
#include <cmath>

namespace chart {
namespace {

QAbstract3DSeries::Mesh meshOf(int type) {
    switch (type) {
    case VtChChartType3dLine:
        return QAbstract3DSeries::MeshCylinder;
    case VtChChartType3dArea:
        return QAbstract3DSeries::MeshPyramid;
    case VtChChartType3dStep:
        return QAbstract3DSeries::MeshBevelBar;
    default:
        return QAbstract3DSeries::MeshBar;
    }
}

// Labels each tick of the value axis with the chart data's text for it, and a selected bar with the text
// the chart gave it (see labelSelection).
class TickLabels : public QValue3DAxisFormatter {
public:
    explicit TickLabels(const ValueAxis& axis) : axis_(axis) {}

protected:
    QValue3DAxisFormatter* createNewInstance() const override { return new TickLabels(axis_); }
    QString stringForValue(qreal value, const QString& format) const override {
        // A selected bar asks with its own label format, which is the text the chart gave it to show.
        if (axis() && format != axis()->labelFormat())
            return format;
        const auto nearest =
            std::min_element(axis_.ticks.begin(), axis_.ticks.end(), [value](double a, double b) {
                return std::abs(a - value) < std::abs(b - value);
            });
        return axis_.labels.value(nearest - axis_.ticks.begin());
    }

private:
    ValueAxis axis_;
};

// The legend, which the graph draws none of: each series' colour box and name, in rows that wrap at the
// chart's width.
QString legendText(const ChartData& data) {
    QStringList entries;
    for (qsizetype c = 0; c < data.columns.size(); ++c)
        entries << QStringLiteral(
                       "<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2")
                       .arg(data.colours[size_t(c)].name(), data.columns[c].toHtmlEscaped());
    return entries.join(QStringLiteral("&nbsp;&nbsp;&nbsp; "));
}

// How much wider than tall the view is when the graph at its nearest fills it.
constexpr qreal widestFit = 1.3;

class Bars3D : public Chart3D {
public:
    explicit Bars3D(QWidget* parent) : bars_(new Q3DBars), container_(new QWidget(parent)) {
        legend_ = new QLabel(container_);
        legend_->setWordWrap(true);
        legend_->setTextFormat(Qt::RichText);
        legend_->setContentsMargins(6, 4, 6, 4);
        view_ = QWidget::createWindowContainer(bars_, container_);
        auto* layout = new QVBoxLayout(container_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(legend_);
        layout->addWidget(view_, 1);
        QObject::connect(bars_, &QWindow::widthChanged, container_, [this] { fitZoom(); });
        QObject::connect(bars_, &QWindow::heightChanged, container_, [this] { fitZoom(); });
        bars_->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
        bars_->setSelectionMode(QAbstract3DGraph::SelectionItem);
        bars_->scene()->activeCamera()->setCameraPreset(Q3DCamera::CameraPresetIsometricRightHigh);
        bars_->activeTheme()->setType(Q3DTheme::ThemeQt);
    }
    // The container owns the legend and the graph's view.
    QWidget* container() const override { return container_; }

    // The legend as the widgets draw it; the graph, which draws through a window of its own, painted
    // over its view's place.
    QPixmap picture(const QSize& size) const override {
        container_->resize(size);
        container_->layout()->activate();
        QPixmap out = container_->grab();
        const QRect view = view_->geometry();
        bars_->resize(view.size());
        fitZoom();
        QPainter(&out).drawImage(view.topLeft(), bars_->renderToImage(0, view.size()));
        return out;
    }

    // The selected bar shows the text literally: its label format has no tag for the series to fill in.
    void labelSelection(const QString& text) override {
        for (QBar3DSeries* series : bars_->seriesList())
            if (series->selectedBar() != QBar3DSeries::invalidSelectionPosition()) {
                series->setItemLabelFormat(text);
                series->setItemLabelVisible(!text.isEmpty());
            }
    }

protected:
    void drawData(const ChartData& data) override {
        for (QBar3DSeries* old : bars_->seriesList()) {
            bars_->removeSeries(old);
            delete old;
        }
        const QStringList columns{QString()};
        bars_->rowAxis()->setLabels(data.rows);
        bars_->columnAxis()->setLabels(columns);
        bars_->setTitle(data.title);
        legend_->setText(legendText(data));
        legend_->setVisible(data.showLegend);
        const ValueAxis& axis = data.valueAxis;
        QValue3DAxis* values = bars_->valueAxis();
        values->setRange(float(axis.low), float(axis.high));
        values->setSegmentCount(int(axis.ticks.size()) - 1);
        values->setSubSegmentCount(1);
        values->setFormatter(new TickLabels(axis));
        for (size_t c = 0; c < data.values.size(); ++c) {
            auto* series = new QBar3DSeries;
            auto* array = new QBarDataArray;
            for (double value : data.values[c])
                array->append(new QBarDataRow{QBarDataItem(float(value))});
            series->dataProxy()->resetArray(array, data.rows, columns);
            series->setName(data.columns.value(int(c)));
            series->setMesh(meshOf(data.type));
            series->setBaseColor(data.colours[c]);
            series->setColorStyle(Q3DTheme::ColorStyleUniform);
            const int number = int(c) + 1;
            QObject::connect(series, &QBar3DSeries::selectedBarChanged, container_,
                             [this, number](const QPoint& at) {
                                 if (at != QBar3DSeries::invalidSelectionPosition() && pointClicked)
                                     pointClicked(number, at.x() + 1);
                             });
            bars_->addSeries(series);
        }
    }

private:
    // The camera sees as far up and down whatever the view's width: a view wider than tall would cut the
    // graph's top and bottom, labels and all, so the camera steps back as the view widens.
    void fitZoom() const {
        const qreal ratio = qreal(bars_->width()) / std::max(1, bars_->height());
        bars_->scene()->activeCamera()->setZoomLevel(float(std::min(1.0, widestFit / ratio) * 100));
    }

    Q3DBars* bars_;
    QWidget* container_;
    QLabel* legend_;
    QWidget* view_;
};

} // namespace
} // namespace chart

extern "C" __attribute__((visibility("default"))) chart::Chart3D* solvanto_make_chart3d(QWidget* parent) {
    return new chart::Bars3D(parent);
}
