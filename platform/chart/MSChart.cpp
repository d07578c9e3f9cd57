/*
 * Shows a chart model in a stack of two views: a flat one made at once and a 3D one made when
 * first needed. A model change queues one redraw on the event loop, so a run of setter calls is
 * drawn once; draw() then compares revisions and chooses the view. Clicks reported by the
 * drawings, and those the mouse filter finds unclaimed, meet in Picked(), which moves the current
 * cell where one was hit and raises the matching event.
 */
#include "platform/chart/MSChart.h"
#include "platform/chart/Chart2D.h"
#include "platform/chart/Chart3D.h"
#include "platform/ui/Colors.h"
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGraphicsView>
#include <QMimeData>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QStackedWidget>
#include <QTimer>
#include <array>

namespace chart {

QColor SeriesColor(int series) {
    static const std::array<QColor, 8> colors{QColor(200, 30, 30), QColor(30, 90, 200),  QColor(30, 160, 60),
                                              QColor(230, 150, 0), QColor(140, 40, 170), QColor(0, 170, 170),
                                              QColor(120, 80, 30), QColor(230, 60, 160)};
    // Colours repeat after eight, so series 9 looks like series 1; numbers below 1 get the first.
    return colors[size_t(std::max(series - 1, 0)) % colors.size()];
}

bool OpenGLAvailable() {
    // Tried once per run. A context that can be created may still fail to become current, so both
    // are tested.
    static const bool available = [] {
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.create();
        return surface.isValid() && context.makeCurrent(&surface);
    }();
    return available;
}

MSChart::MSChart(QWidget* parent)
    : Control(new QStackedWidget, parent, ui::vbButtonText, ui::vbWindowBackground),
      stack_(static_cast<QStackedWidget*>(widget())), flat_(Chart2D::Make(stack_)) {
    SetName(QStringLiteral("MSChart1"));
    stack_->addWidget(flat_->view());
    // A graphics view receives its mouse events through its viewport, not on itself.
    watch(flat_->view()->viewport());
    flat_->seriesClicked = [this](bool point, int series, int row) {
        Picked(point ? Pick::Point : Pick::Series, series, row);
    };
    flat_->legendClicked = [this] { Picked(Pick::Legend); };
    Changed = [this] { modelChanged(); };
    draw();
}

MSChart::~MSChart() = default;

void MSChart::SetVisible(bool visible) {
    Control::SetVisible(visible);
    // Changes made while hidden queued no redraw, so they are caught up here.
    if (visible)
        Refresh();
}

void MSChart::SetRepaint(bool on) {
    repaint_ = on;
    stack_->setUpdatesEnabled(on);
    if (on)
        Refresh();
}

bool MSChart::Showing3D() const {
    // The 3D view is kept after a switch to a flat type, so its existence alone proves nothing.
    return deep_ && stack_->currentWidget() == deep_->container();
}

QPixmap MSChart::Picture() {
    // Drawn directly, not through Refresh(), so the picture is current even with repainting off.
    draw();
    // The charts lay themselves out and drop the items of removed axes and series in posted events.
    QCoreApplication::sendPostedEvents();
    // The plain call above may hold deferred deletions back, so they are requested by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Showing3D() ? deep_->picture(stack_->size()) : stack_->grab();
}

void MSChart::Refresh() {
    if (repaint_)
        draw();
}

void MSChart::modelChanged() {
    // A redraw already queued will read the latest state. With repainting off or the control
    // hidden, SetRepaint and SetVisible catch up later.
    if (queued_ || !repaint_ || !Visible())
        return;
    queued_ = true;
    // With stack_ as context, the call is dropped if the widget is destroyed first.
    QTimer::singleShot(0, stack_, [this] {
        // Cleared before drawing, so that a change made meanwhile can queue another redraw.
        queued_ = false;
        Refresh();
    });
}

// Draws the model when it changed since it was last drawn.
void MSChart::draw() {
    if (drawn_ == revision() && stack_->currentWidget())
        return;
    drawn_ = revision();
    // Without OpenGL or the 3D library, control falls through to the flat drawing, where type 4 is
    // drawn as 5.
    if (Is3D(ChartType()) && OpenGLAvailable()) {
        if (!deep_ && (deep_ = Chart3D::Make(stack_))) {
            stack_->addWidget(deep_->container());
            deep_->pointClicked = [this](int series, int row) { Picked(Pick::Point, series, row); };
        }
        if (deep_) {
            deep_->draw(*this);
            stack_->setCurrentWidget(deep_->container());
            return;
        }
    }
    flat_->draw(*this, FlatTypeOf(ChartType()));
    stack_->setCurrentWidget(flat_->view());
}

void MSChart::EditCopy() {
    auto* data = new QMimeData;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const QPixmap picture = Picture();
    picture.save(&buffer, "PNG");
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(picture.toImage());
    data->setText(GridText());
    // The clipboard takes ownership of data.
    QApplication::clipboard()->setMimeData(data);
}

void MSChart::EditPaste() {
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        SetGridText(text);
}

void MSChart::Picked(Pick what, int series, int row) {
    pickSeen_ = true;
    // The current cell moves before any event is raised, so a handler can read the clicked value
    // through Data(). A row below 1 leaves it alone.
    if ((what == Pick::Point || what == Pick::Series) && row >= 1) {
        SetRow(row);
        SetColumn(series);
    }
    auto raise = [](const std::function<void()>& event) {
        if (event)
            userEvent(event);
    };
    switch (what) {
    case Pick::Point:
        // The event comes first, so a handler can still change the tip text the bar is about to
        // show.
        if (PointPicked)
            userEvent([&] { PointPicked(series); });
        // The 3D view's bar shows the tip beside it: the pointer over it shows no tool tip.
        if (Showing3D())
            deep_->labelSelection(ToolTipText());
        break;
    case Pick::Series:
        if (SeriesPicked)
            userEvent([&] { SeriesPicked(series); });
        break;
    case Pick::Chart:
        raise(ChartPicked);
        break;
    case Pick::Footnote:
        raise(FootnotePicked);
        break;
    case Pick::Legend:
        raise(LegendPicked);
        break;
    case Pick::Plot:
        raise(PlotPicked);
        break;
    case Pick::Axis:
        raise(AxisPicked);
        break;
    case Pick::AxisLabel:
        raise(AxisLabelPicked);
        break;
    case Pick::AxisTitle:
        raise(AxisTitlePicked);
        break;
    }
}

// A left click that no series or legend marker claimed picks the plot or the chart around it.
bool MSChart::mouseEvent(QObject*, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress)
        pickSeen_ = false;
    if (e->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
        return false;
    // Mapped now, as the event is gone by the time the queued check runs.
    const QPointF at = flat_->view()->mapToScene(static_cast<QMouseEvent*>(e)->position().toPoint());
    // Waits one turn of the event loop so that the view can handle the release first; a series or
    // legend click sets pickSeen_ meanwhile and nothing more is raised.
    QTimer::singleShot(0, stack_, [this, at] {
        if (!pickSeen_)
            Picked(flat_->inPlotArea(at) ? Pick::Plot : Pick::Chart);
    });
    return false;
}

} // namespace chart
