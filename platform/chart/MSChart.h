#pragma once
// The chart control: the chart model (ChartModel) drawn by Qt Charts for the 2D types and by Qt Data
// Visualization for the 3D types (each in a library loaded at its first use), where an OpenGL context
// can be made; elsewhere a 3D type draws as
// the 2D type of the same name (its code is kept). Picks raise events with the 1-based series
// number; the right button raises MouseDown as on every control.
#include "platform/chart/ChartModel.h"
#include "platform/ui/Control.h"
#include <QPixmap>

class QStackedWidget;

namespace chart {

class Chart2D;
class Chart3D;

// One fixed colour per series (1-based), so that pictures can be checked.
QColor SeriesColor(int series);
// Whether this machine can make an OpenGL context (asked once).
bool OpenGLAvailable();

class MSChart : public ui::Control, public ChartModel {
public:
    explicit MSChart(QWidget* parent);
    ~MSChart() override;

    void SetVisible(bool visible) override;
    // Off: nothing is redrawn until it is switched on again.
    bool Repaint() const { return repaint_; }
    void SetRepaint(bool on);

    // Whether the 3D view shows (a 3D type on a machine with OpenGL).
    bool Showing3D() const;
    // The chart as drawn now.
    QPixmap Picture();
    void Refresh();

    // The clipboard: the picture as a PNG image and the grid as tab-separated text; Paste reads such
    // text back into the grid.
    void EditCopy();
    void EditPaste();

    std::function<void(int Series)> PointPicked;
    std::function<void(int Series)> SeriesPicked;
    std::function<void()> ChartPicked;
    std::function<void()> FootnotePicked;
    std::function<void()> LegendPicked;
    std::function<void()> PlotPicked;
    std::function<void()> AxisPicked;
    std::function<void()> AxisLabelPicked;
    std::function<void()> AxisTitlePicked;

    enum class Pick { Chart, Footnote, Legend, Plot, Axis, AxisLabel, AxisTitle, Point, Series };
    // Raises the pick event of that kind, as a click on that part of the chart does; a click on a
    // point or series makes its row (1-based, 0 for none) and series the current cell first.
    void Picked(Pick what, int series = 0, int row = 0);

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;

private:
    void modelChanged();
    void draw();

    QStackedWidget* stack_;
    std::unique_ptr<Chart2D> flat_;
    std::unique_ptr<Chart3D> deep_;
    bool repaint_ = true;
    bool queued_ = false;
    int drawn_ = -1; // the model revision drawn
    bool pickSeen_ = false;
};

} // namespace chart
