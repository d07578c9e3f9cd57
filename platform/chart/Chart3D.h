#pragma once
// The 3D drawing of a chart model, on Qt Data Visualization: bars of one mesh per type code (the library
// has no tape, 3D area or 3D step series). It lives in a library of its own, loaded at the first 3D
// chart: Data Visualization pulls in Qt Quick and QML, whose loading would otherwise lengthen every
// start of the program. Make it only where OpenGLAvailable().
#include "platform/chart/ChartModel.h"
#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace chart {

// What a 3D chart shows, taken from the model: the library needs nothing else of this layer.
struct Chart3DData {
    QString title;
    int type = VtChChartType3dBar;
    QStringList rows;                        // categories
    QStringList columns;                     // series
    std::vector<QColor> colours;             // one per series
    std::vector<std::vector<double>> values; // [series][category]
};

class Chart3D {
public:
    virtual ~Chart3D() = default;
    virtual QWidget* container() const = 0;
    void draw(const ChartModel& model);
    // The chart drawn off the screen at this size.
    virtual QPixmap picture(const QSize& size) const = 0;

    std::function<void(int series)> pointClicked;

    // The drawing from its library beside the program; nullptr when that cannot be loaded.
    static std::unique_ptr<Chart3D> Make(QWidget* parent);

protected:
    virtual void drawData(const Chart3DData& data) = 0;
};

// The library's one entry: makes the drawing in `parent`.
using MakeChart3DFunction = Chart3D* (*)(QWidget* parent);
constexpr const char* Chart3DLibraryName = "libsolvanto_chart3d.so";
constexpr const char* Chart3DEntryName = "solvanto_make_chart3d";

} // namespace chart
