#pragma once
// The 3D drawing of a chart model, on Qt Data Visualization: bars of one mesh per type code (the library
// has no tape, 3D area or 3D step series). It lives in a library of its own, loaded at the first 3D
// chart: Data Visualization pulls in Qt Quick and QML, whose loading would otherwise lengthen every
// start of the program. Make it only where OpenGLAvailable().
#include "platform/chart/ChartData.h"
#include <QPixmap>
#include <functional>
#include <memory>

class QWidget;

namespace chart {

class Chart3D {
public:
    virtual ~Chart3D() = default;
    virtual QWidget* container() const = 0;
    void draw(const ChartModel& model);
    // The chart drawn off the screen at this size.
    virtual QPixmap picture(const QSize& size) const = 0;

    // A click on a bar: its 1-based series and row.
    std::function<void(int series, int row)> pointClicked;
    // The text the selected bar shows beside it; none when empty.
    virtual void labelSelection(const QString& text) = 0;

    // The drawing from its library beside the program; nullptr when that cannot be loaded.
    static std::unique_ptr<Chart3D> Make(QWidget* parent);

protected:
    virtual void drawData(const ChartData& data) = 0;
};

// The library's one entry: makes the drawing in `parent`.
using MakeChart3DFunction = Chart3D* (*)(QWidget* parent);
constexpr const char* Chart3DLibraryName = "libsolvanto_chart3d.so";
constexpr const char* Chart3DEntryName = "solvanto_make_chart3d";

} // namespace chart
