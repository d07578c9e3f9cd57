#pragma once
// The option button: of the option buttons in one container, at most one is on. Click runs when a
// button turns on, by the user or by code (Value = true); turning on a button that is already on runs
// nothing. Style 1 shows the button as a push button that stays down while it is on.
//
// BeforeClick runs as the user starts to press a button that is off (the mouse button, Space or its
// access key goes down on it), while the button that is on is still on: what the window must finish before
// the switch, it finishes there. Code that sets Value raises none.
#include "platform/ui/Control.h"

class QAbstractButton;

namespace ui {

class OptionButton : public Control {
public:
    explicit OptionButton(QWidget* parent, const QString& caption = QString(), int style = 0);

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Value() const;
    void SetValue(bool on);
    int Style() const { return style_; }

    std::function<void()> BeforeClick;
    std::function<void()> Click;
    std::function<void()> DblClick;

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;

private:
    QAbstractButton* button() const;

    int style_;
    bool byCode_ = false;
};

} // namespace ui
