#pragma once
// The 3D drawing of a chart model on Qt Data Visualization. Bars of one mesh per type code: the
// library has no tape, 3D area or 3D step series. Make it only where OpenGLAvailable().
#include "platform/chart/ChartModel.h"
#include <QPixmap>
#include <functional>

class Q3DBars;
class QWidget;

namespace chart {

class Chart3D {
public:
    explicit Chart3D(QWidget* parent);
    ~Chart3D();
    QWidget* container() const { return container_; }
    void draw(const ChartModel& model);
    // The chart drawn off the screen at this size.
    QPixmap picture(const QSize& size) const;

    std::function<void(int series)> pointClicked;

private:
    Q3DBars* bars_;
    QWidget* container_;
};

} // namespace chart
