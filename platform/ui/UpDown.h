#pragma once
// The up-down spinner: two arrows that step Value by Increment between Min and Max (wrapping round
// with Wrap). Change runs whenever Value changes, by the arrows or by code; with a buddy text box the
// box shows the value after every change. Setting a Value outside Min..Max raises 380; a new Min or
// Max moves a Value that falls outside it.
#include "platform/ui/Control.h"

class QToolButton;

namespace ui {

class TextBox;

class UpDown : public Control {
public:
    explicit UpDown(QWidget* parent);

    int Min() const { return min_; }
    void SetMin(int min);
    int Max() const { return max_; }
    void SetMax(int max);
    int Value() const { return value_; }
    void SetValue(int value);
    int Increment() const { return increment_; }
    void SetIncrement(int step);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }
    void SetBuddy(TextBox* buddy) { buddy_ = buddy; }
    TextBox* Buddy() const { return buddy_; }

    std::function<void()> Change;
    std::function<void()> UpClick;
    std::function<void()> DownClick;

    // The user's press of an arrow (true: up).
    void step(bool up);

private:
    void changeTo(int value, bool byUser);

    int min_ = 0;
    int max_ = 10;
    int value_ = 0;
    int increment_ = 1;
    bool wrap_ = false;
    TextBox* buddy_ = nullptr;
};

} // namespace ui
