#pragma once
// The 2D drawing of a chart model on Qt Charts.
#include "platform/chart/ChartModel.h"
#include <functional>

class QChart;
class QChartView;
class QWidget;

namespace chart {

class Chart2D {
public:
    explicit Chart2D(QWidget* parent);
    QChartView* view() const { return view_; }
    // Draws the model as the 2D type `type` (1, 3, 5, 7 or 14).
    void draw(const ChartModel& model, int type);

    // A click on a series: point (true) or series (false), 1-based series number.
    std::function<void(bool point, int series)> seriesClicked;
    std::function<void()> legendClicked;

private:
    void addBars(const ChartModel& model);
    void addLines(const ChartModel& model, int type);
    void addPies(const ChartModel& model);
    void addAxes(const ChartModel& model);
    void placeLegend(const ChartModel& model);

    QChartView* view_;
    QChart* chart_;
};

} // namespace chart
