#pragma once
// The slider: Min, Max, Value (setting a value outside Min..Max raises 380), SmallChange, LargeChange,
// tick marks. Scroll runs while the user drags the thumb; Change runs when the value changed by code,
// by the keys or a click, and when a drag ends at another value.
#include "platform/ui/Control.h"

class QSlider;

namespace ui {

class Slider : public Control {
public:
    explicit Slider(QWidget* parent);

    int Min() const;
    void SetMin(int min);
    int Max() const;
    void SetMax(int max);
    int Value() const;
    void SetValue(int value);
    int SmallChange() const;
    void SetSmallChange(int step);
    int LargeChange() const;
    void SetLargeChange(int step);
    int TickFrequency() const;
    void SetTickFrequency(int every);
    // 0 ticks below (right), 1 above (left), 2 both sides, 3 none.
    int TickStyle() const { return tickStyle_; }
    void SetTickStyle(int style);

    std::function<void()> Change;
    std::function<void()> Scroll;

    QSlider* slider() const;

private:
    void changedByCode(int before);
    void userMoved();

    int tickStyle_ = 0;
    int pressValue_ = 0;
    bool byCode_ = false;
};

} // namespace ui
