#include "platform/ui/CommandButton.h"
#include "platform/ui/Colors.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

namespace ui {

namespace {

// Which window a key was typed into. A combo box's open list closes itself on Esc or Enter while Qt
// is still asking whether the key is a shortcut, and Qt then goes on to run the shortcut: the key was
// the list's, and must not also press a button.
class PopupKeys : public QObject {
public:
    static PopupKeys& Instance() {
        static PopupKeys* watch = [] {
            auto* w = new PopupKeys(qApp);
            qApp->installEventFilter(w);
            return w;
        }();
        return *watch;
    }
    bool KeyWasForAPopup() const { return forPopup_; }

private:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride) {
            auto* w = qobject_cast<QWidget*>(watched);
            forPopup_ = w && w->window()->windowType() == Qt::Popup;
        }
        return false;
    }
    bool forPopup_ = false;
};

// A held key presses once: its repeats would press the button again, or, once the press has closed the
// window or opened another, a button of the window that takes the keys next.
QShortcut* makeShortcut(QWidget* button, Qt::Key key) {
    PopupKeys::Instance();
    auto* s = new QShortcut(QKeySequence(key), button);
    s->setContext(Qt::WindowShortcut);
    s->setAutoRepeat(false);
    s->setEnabled(false);
    return s;
}

} // namespace

CommandButton::CommandButton(QWidget* parent, const QString& caption)
    : Control(new QPushButton, parent, vbButtonText, vbButtonFace) {
    button()->setText(caption);
    button()->setAutoDefault(false);
    connect(button(), &QPushButton::clicked, this, [this] {
        if (Click)
            userEvent(Click);
    });
    enter_ = makeShortcut(button(), Qt::Key_Return);
    keypadEnter_ = makeShortcut(button(), Qt::Key_Enter);
    escape_ = makeShortcut(button(), Qt::Key_Escape);
    for (QShortcut* s : {enter_, keypadEnter_})
        connect(s, &QShortcut::activated, this, [this] { keyPressed(true); });
    connect(escape_, &QShortcut::activated, this, [this] { keyPressed(false); });
}

QPushButton* CommandButton::button() const {
    return static_cast<QPushButton*>(widget());
}

QString CommandButton::Caption() const {
    return button()->text();
}
void CommandButton::SetCaption(const QString& caption) {
    button()->setText(caption);
}

void CommandButton::SetDefault(bool isDefault) {
    if (isDefault)
        clearOthers(&CommandButton::isDefault_, &CommandButton::SetDefault);
    isDefault_ = isDefault;
    button()->setDefault(isDefault);
    enter_->setEnabled(isDefault);
    keypadEnter_->setEnabled(isDefault);
}

void CommandButton::SetCancel(bool isCancel) {
    if (isCancel)
        clearOthers(&CommandButton::isCancel_, &CommandButton::SetCancel);
    isCancel_ = isCancel;
    escape_->setEnabled(isCancel);
}

// Within the button's own window: the frame's children stand in one top-level window, and each keeps its
// own default and cancel buttons.
void CommandButton::clearOthers(bool CommandButton::*role, void (CommandButton::*set)(bool)) {
    for (Control* c : ControlsIn(WindowOf(widget()))) {
        auto* other = dynamic_cast<CommandButton*>(c);
        if (other && other != this && other->*role)
            (other->*set)(false);
    }
}

void CommandButton::SetValue(bool pressed) {
    if (pressed)
        Press();
}

void CommandButton::Press() {
    if (Click)
        Click();
}

void CommandButton::SetPicture(const QPixmap& picture) {
    button()->setIcon(QIcon(picture));
    button()->setIconSize(picture.size());
}

// Enter or Esc reached the window. A button with the focus takes Enter itself; Esc is always the cancel
// button's. The focus stays on a button the user has just clicked, and where OK is both the default and
// the cancel button, Esc must close the window rather than press that other button again.
void CommandButton::keyPressed(bool enter) {
    // An open list (a combo box's) takes Enter and Esc for itself: Esc closes the list, not the window.
    if (PopupKeys::Instance().KeyWasForAPopup())
        return;
    QWidget* target = widget();
    QWidget* focus = QApplication::focusWidget();
    if (enter && focus && focus != target && focus->window() == target->window()) {
        if (dynamic_cast<CommandButton*>(ControlOf(focus)))
            target = focus;
    }
    if (!target->isVisible() || !target->isEnabled())
        return;
    if (auto* pressed = dynamic_cast<CommandButton*>(ControlOf(target)); pressed && pressed->Click)
        userEvent(pressed->Click);
}

// Enter on the button with the focus presses it also in a window whose default button is hidden or
// disabled, or that has none, where no shortcut took the key first.
bool CommandButton::keyAfterEvents(QObject* part, QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (part != button() || !enter || (e->modifiers() & ~Qt::KeypadModifier))
        return Control::keyAfterEvents(part, e);
    if (!e->isAutoRepeat() && button()->isEnabled() && Click)
        userEvent(Click);
    return true;
}

} // namespace ui
