#pragma once
// The check box: Value 0 unticked, 1 ticked, 2 greyed (only code sets 2; a user click from 2 ticks).
// Click runs whenever Value changes, by the user or by code.
#include "platform/ui/Control.h"

class QCheckBox;

namespace ui {

constexpr int vbUnchecked = 0;
constexpr int vbChecked = 1;
constexpr int vbGrayed = 2;

class CheckBox : public Control {
public:
    explicit CheckBox(QWidget* parent, const QString& caption = QString());

    QString Caption() const;
    void SetCaption(const QString& caption);
    int Value() const;
    void SetValue(int value);

    std::function<void()> Click;

private:
    QCheckBox* box() const;
};

} // namespace ui
