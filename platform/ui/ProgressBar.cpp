#include "platform/ui/ProgressBar.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include <QProgressBar>
#include <cmath>

namespace ui {

namespace {
// Qt's bar counts in whole steps; this many steps between Min and Max keeps fractions visible.
constexpr int kSteps = 1000;

// At rest the bar draws nothing of itself, frame included: an empty sunken field beside the toolbar
// reads as a text box. Not painting is cheaper than a style sheet for the look, which a merge would
// set twice a run.
class Bar : public QProgressBar {
public:
    bool resting = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!resting)
            QProgressBar::paintEvent(event);
    }
};

} // namespace

ProgressBar::ProgressBar(QWidget* parent) : Control(new Bar, parent, vbWindowText, vbButtonFace) {
    bar()->setRange(0, kSteps);
    bar()->setTextVisible(false);
    show();
}

QProgressBar* ProgressBar::bar() const {
    return static_cast<QProgressBar*>(widget());
}

void ProgressBar::SetMin(double min) {
    if (min >= max_ || value_ < min)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    min_ = min;
    show();
}

void ProgressBar::SetMax(double max) {
    if (max <= min_ || value_ > max)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    max_ = max;
    show();
}

void ProgressBar::SetValue(double value) {
    if (value < min_ || value > max_)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    value_ = value;
    show();
}

// The bar shows its frame as soon as there is progress to show.
void ProgressBar::show() {
    bar()->setValue(int(std::lround((value_ - min_) / (max_ - min_) * kSteps)));
    Bar* drawn = static_cast<Bar*>(bar());
    const bool resting = value_ <= min_;
    if (resting != drawn->resting) {
        drawn->resting = resting;
        drawn->update();
    }
}

} // namespace ui
