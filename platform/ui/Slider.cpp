/*
 * Wraps a QSlider, which holds the range and the value. Qt's valueChanged fires for user and code
 * alike, so the setters raise byCode_ around their call, which silences userMoved, and then
 * compare the value with the one before to run Change themselves. The user's moves go through
 * userMoved, and a drag is settled when the thumb is released.
 */
#include "platform/ui/Slider.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include <QScopedValueRollback>
#include <QSlider>

namespace ui {

Slider::Slider(QWidget* parent) : Control(new QSlider(Qt::Horizontal), parent, vbButtonText, vbButtonFace) {
    QSlider* s = slider();
    s->setRange(0, 10);
    s->setSingleStep(1);
    s->setPageStep(5);
    s->setTickInterval(1);
    SetTickStyle(0);
    connect(s, &QSlider::valueChanged, this, [this] { userMoved(); });
    connect(s, &QSlider::sliderPressed, this, [this] { pressValue_ = Value(); });
    // A drag from 3 to 7 and back to 3 runs Scroll on the way but no Change at the end.
    connect(s, &QSlider::sliderReleased, this, [this] {
        if (Value() != pressValue_ && Change)
            userEvent(Change);
    });
}

QSlider* Slider::slider() const {
    return static_cast<QSlider*>(widget());
}

int Slider::Min() const {
    return slider()->minimum();
}
int Slider::Max() const {
    return slider()->maximum();
}
int Slider::Value() const {
    return slider()->value();
}

// A new range can move the value; that is a change like any other made by code.
void Slider::SetMin(int min) {
    // With Value 3, a minimum of 5 moves the value to 5 and Change runs once. A minimum above Max
    // takes Max up with it.
    const int before = Value();
    {
        QScopedValueRollback byCode(byCode_, true);
        slider()->setMinimum(min);
    }
    changedByCode(before);
}

void Slider::SetMax(int max) {
    const int before = Value();
    {
        QScopedValueRollback byCode(byCode_, true);
        slider()->setMaximum(max);
    }
    // byCode_ has its old value back by now, so a move the user makes while Change runs is not
    // ignored.
    changedByCode(before);
}

void Slider::SetValue(int value) {
    if (value < Min() || value > Max())
        RaiseControlError(ctlerr::InvalidPropertyValue);
    const int before = Value();
    {
        QScopedValueRollback byCode(byCode_, true);
        slider()->setValue(value);
    }
    changedByCode(before);
}

void Slider::changedByCode(int before) {
    if (Value() != before && Change)
        Change();
}

void Slider::userMoved() {
    if (byCode_)
        return;
    if (slider()->isSliderDown()) {
        if (Scroll)
            userEvent(Scroll);
    } else if (Change) {
        userEvent(Change);
    }
}

int Slider::SmallChange() const {
    return slider()->singleStep();
}
void Slider::SetSmallChange(int step) {
    slider()->setSingleStep(step);
}
int Slider::LargeChange() const {
    return slider()->pageStep();
}
void Slider::SetLargeChange(int step) {
    slider()->setPageStep(step);
}
int Slider::TickFrequency() const {
    return slider()->tickInterval();
}

// 0 leaves Qt to choose the tick distance from the small and large steps.
void Slider::SetTickFrequency(int every) {
    if (every < 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    slider()->setTickInterval(every);
}

void Slider::SetTickStyle(int style) {
    const QSlider::TickPosition positions[] = {QSlider::TicksBelow, QSlider::TicksAbove,
                                               QSlider::TicksBothSides, QSlider::NoTicks};
    // The style is the index into the table, so this check has to come before the lookup.
    if (style < 0 || style > 3)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    tickStyle_ = style;
    slider()->setTickPosition(positions[style]);
}

} // namespace ui
