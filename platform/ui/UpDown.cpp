/*
 * Steps a bounded integer with two arrow buttons. Arrow presses go through step(), which works out
 * the next value, while SetValue() and the limit setters adjust it directly. All of them end in
 * changeTo(), which stores the value, updates the buddy box and raises Change.
 */
#include "platform/ui/UpDown.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/TextBox.h"
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

QWidget* makeArrows() {
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order matters: the constructor takes button 0 as up and button 1 as down.
    for (Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
        auto* b = new QToolButton(w);
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    return w;
}

} // namespace

UpDown::UpDown(QWidget* parent) : Control(makeArrows(), parent, vbButtonText, vbButtonFace) {
    const auto buttons = widget()->findChildren<QToolButton*>();
    connect(buttons.at(0), &QToolButton::clicked, this, [this] { step(true); });
    connect(buttons.at(1), &QToolButton::clicked, this, [this] { step(false); });
}

void UpDown::SetMin(int min) {
    min_ = min;
    // The limits never cross: with 0 to 10 and a value of 0, SetMin(20) moves the maximum and the
    // value to 20 as well.
    if (max_ < min_)
        max_ = min_;
    if (value_ < min_)
        changeTo(min_, false);
}

void UpDown::SetMax(int max) {
    max_ = max;
    if (min_ > max_)
        min_ = max_;
    if (value_ > max_)
        changeTo(max_, false);
}

void UpDown::SetValue(int value) {
    if (value < min_ || value > max_)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    changeTo(value, false);
}

void UpDown::SetIncrement(int step) {
    if (step < 1)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    increment_ = step;
}

void UpDown::step(bool up) {
    // Computed in a wider type, so a step near the limits of int cannot overflow. With a maximum
    // of 10, a value of 9 and an increment of 3, 12 becomes 10, or the minimum when wrapping.
    long long next = (long long)value_ + (up ? increment_ : -increment_);
    if (next > max_)
        next = wrap_ ? min_ : max_;
    if (next < min_)
        next = wrap_ ? max_ : min_;
    // Raised even at a limit where the value then stays the same.
    const auto& clicked = up ? UpClick : DownClick;
    if (clicked)
        userEvent(clicked);
    changeTo(int(next), true);
}

void UpDown::changeTo(int value, bool byUser) {
    if (value == value_)
        return;
    // Stored before notifying, so the box and the Change handler see the new value.
    value_ = value;
    const auto notify = [this] {
        if (buddy_)
            buddy_->SetText(QString::number(value_));
        if (Change)
            Change();
    };
    if (byUser)
        userEvent(notify);
    else
        notify();
}

} // namespace ui
