#pragma once
// The 2D drawing of a chart model, on Qt Charts. It lives in a library of its own, loaded when the first
// chart control is made: Qt Charts and the OpenGL libraries it pulls in would otherwise lengthen every
// start of the program, whose first windows show no chart.
#include "platform/chart/ChartData.h"
#include <QPointF>
#include <functional>
#include <memory>

class QGraphicsView;
class QWidget;

namespace chart {

class Chart2D {
public:
    virtual ~Chart2D() = default;
    virtual QGraphicsView* view() const = 0;
    // Draws the model as the 2D type `type` (1, 3, 5, 7 or 14).
    void draw(const ChartModel& model, int type);
    // Whether a point of the view's scene lies in the plot area.
    virtual bool inPlotArea(const QPointF& at) const = 0;

    // A click on a series: point (true) or series (false), 1-based series number and row (the category
    // nearest the click).
    std::function<void(bool point, int series, int row)> seriesClicked;
    std::function<void()> legendClicked;

    // The drawing from its library beside the program; raises 48 when that cannot be loaded.
    static std::unique_ptr<Chart2D> Make(QWidget* parent);

protected:
    virtual void drawData(const ChartData& data, int type) = 0;
};

// The library's one entry: makes the drawing in `parent`.
using MakeChart2DFunction = Chart2D* (*)(QWidget* parent);
constexpr const char* Chart2DLibraryName = "libsolvanto_chart2d.so";
constexpr const char* Chart2DEntryName = "solvanto_make_chart2d";

} // namespace chart
