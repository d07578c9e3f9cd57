#include "platform/chart/Chart3D.h"
#include "platform/chart/MSChart.h"
#include <QWidget>
#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QBar3DSeries>
#include <QtDataVisualization/QCategory3DAxis>
#include <QtDataVisualization/QValue3DAxis>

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
} // namespace

Chart3D::Chart3D(QWidget* parent) : bars_(new Q3DBars) {
    container_ = QWidget::createWindowContainer(bars_, parent);
    bars_->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
    bars_->setSelectionMode(QAbstract3DGraph::SelectionItem);
    bars_->scene()->activeCamera()->setCameraPreset(Q3DCamera::CameraPresetIsometricRightHigh);
    bars_->activeTheme()->setType(Q3DTheme::ThemeQt);
}

Chart3D::~Chart3D() = default; // the container owns the graph

void Chart3D::draw(const ChartModel& model) {
    for (QBar3DSeries* old : bars_->seriesList()) {
        bars_->removeSeries(old);
        delete old;
    }
    QStringList rows, columns{QString()};
    for (int r = 1; r <= model.RowCount(); ++r)
        rows << model.rowLabel(r);
    bars_->rowAxis()->setLabels(rows);
    bars_->columnAxis()->setLabels(columns);
    bars_->setTitle(model.Title());
    for (int c = 1; c <= model.ColumnCount(); ++c) {
        auto* series = new QBar3DSeries;
        auto* data = new QBarDataArray;
        for (int r = 1; r <= model.RowCount(); ++r)
            data->append(new QBarDataRow{QBarDataItem(float(model.value(r, c)))});
        series->dataProxy()->resetArray(data, rows, columns);
        series->setName(model.columnLabel(c));
        series->setMesh(meshOf(model.ChartType()));
        series->setBaseColor(SeriesColor(c));
        series->setColorStyle(Q3DTheme::ColorStyleUniform);
        QObject::connect(series, &QBar3DSeries::selectedBarChanged, container_, [this, c](const QPoint& at) {
            if (at != QBar3DSeries::invalidSelectionPosition() && pointClicked)
                pointClicked(c);
        });
        bars_->addSeries(series);
    }
}

QPixmap Chart3D::picture(const QSize& size) const {
    bars_->resize(size);
    return QPixmap::fromImage(bars_->renderToImage(0, size));
}

} // namespace chart
