/*
 * Maps the toolkit's three check states to the numeric Value and back, and raises Click by two
 * separate paths: the box's clicked signal for the user, and a direct call in SetValue for code.
 */
#include "platform/ui/CheckBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include <QCheckBox>

namespace ui {

namespace {

// A click ticks an unticked or greyed box and unticks a ticked one; greying is for code only.
class TwoStateClickBox : public QCheckBox {
protected:
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

Qt::CheckState stateOf(int value) {
    switch (value) {
    case vbUnchecked:
        return Qt::Unchecked;
    case vbChecked:
        return Qt::Checked;
    case vbGrayed:
        return Qt::PartiallyChecked;
    default:
        RaiseControlError(ctlerr::InvalidPropertyValue);
    }
}

} // namespace

CheckBox::CheckBox(QWidget* parent, const QString& caption)
    : Control(new TwoStateClickBox, parent, vbButtonText, vbButtonFace, true) {
    box()->setText(caption);
    // The clicked signal stays silent when setCheckState changes the box, so a change by code does
    // not run Click twice.
    connect(box(), &QCheckBox::clicked, this, [this] {
        if (Click)
            userEvent(Click);
    });
}

QCheckBox* CheckBox::box() const {
    return static_cast<QCheckBox*>(widget());
}

QString CheckBox::Caption() const {
    return box()->text();
}
void CheckBox::SetCaption(const QString& caption) {
    box()->setText(caption);
}

int CheckBox::Value() const {
    switch (box()->checkState()) {
    case Qt::Checked:
        return vbChecked;
    case Qt::PartiallyChecked:
        return vbGrayed;
    default:
        return vbUnchecked;
    }
}

void CheckBox::SetValue(int value) {
    // Converted first, so a value outside 0 to 2 raises before the box changes.
    const Qt::CheckState state = stateOf(value);
    // Setting the present value again does not run Click.
    if (value == Value())
        return;
    box()->setCheckState(state);
    if (Click)
        Click();
}

} // namespace ui
