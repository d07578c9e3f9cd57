#pragma once
// The command button. Enter presses the default button of its window (unless another button has the
// focus: Enter then presses that one), and Esc its cancel button, whatever has the focus. Code presses a
// button with Press() or SetValue(true), which runs Click as the user's click does.
#include "platform/ui/Control.h"
#include <QPixmap>

class QPushButton;
class QShortcut;

namespace ui {

class CommandButton : public Control {
public:
    explicit CommandButton(QWidget* parent, const QString& caption = QString());

    QString Caption() const;
    void SetCaption(const QString& caption);
    // At most one default and one cancel button per window: setting one clears the others.
    bool Default() const { return isDefault_; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return isCancel_; }
    void SetCancel(bool isCancel);
    bool Value() const { return false; }
    void SetValue(bool pressed);
    void Press();
    void SetPicture(const QPixmap& picture);

    std::function<void()> Click;

    QPushButton* button() const;

protected:
    bool keyAfterEvents(QObject* part, QKeyEvent* e) override;

private:
    void keyPressed(bool enter);
    void clearOthers(bool CommandButton::*role, void (CommandButton::*set)(bool));

    QShortcut* enter_;
    QShortcut* keypadEnter_;
    QShortcut* escape_;
    bool isDefault_ = false;
    bool isCancel_ = false;
};

} // namespace ui
