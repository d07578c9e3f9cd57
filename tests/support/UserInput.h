#pragma once
// The user's mouse and keys on a window that is on screen: a click moves the focus as a real one does,
// and a key goes to whatever has the focus, so that shortcuts (Enter, Esc) are found as on screen.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Far longer than a window system takes to activate a window, also on a busy machine: only what never
// happens waits it out.
constexpr int Patience = 30000;

// Waits until what the test needs has happened, as a user waits to see it: the window system activates
// windows in its own time.
inline bool Eventually(const std::function<bool()>& happened) {
    return happened() || QTest::qWaitFor(happened, Patience);
}

// The window is the active one, as the user's click on it makes it: a window system activates it in its
// own time, and offscreen the test does.
inline bool MakeActive(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QApplication::setActiveWindow(&window);
    else if (QApplication::activeWindow() != &window)
        window.activateWindow();
    return Eventually([&] { return QApplication::activeWindow() == &window; });
}

// Where the keyboard focus is, to tell in a failure: the control (by its name, a button also by its caption,
// a box with its text) and its window.
inline std::string FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        const QWidget* active = QApplication::activeWindow();
        return "nothing, in " + (active ? std::string("the active ") + active->metaObject()->className() +
                                              " \"" + active->windowTitle().toStdString() + "\""
                                        : std::string("no active window"));
    }
    const ui::Control* control = ui::ControlOf(focus);
    QString name = control && !control->Name().isEmpty() ? control->Name() : focus->metaObject()->className();
    if (const auto* edit = qobject_cast<const QLineEdit*>(focus))
        name += " \"" + edit->text() + "\"";
    if (const auto* button = qobject_cast<const QAbstractButton*>(focus))
        name += " \"" + button->text() + "\"";
    for (const QWidget* w = focus->parentWidget(); w; w = w->parentWidget())
        if (const auto* form = qobject_cast<const ui::Form*>(w))
            return (name + " of " + form->Name()).toStdString();
    return name.toStdString();
}

// Clicks the button in its window, made the active one (as the click would make it): the button takes
// the focus and runs its Click.
inline void ClickButton(ui::CommandButton& button) {
    QApplication::setActiveWindow(button.widget()->window());
    QTest::mouseClick(button.widget(), Qt::LeftButton);
}

// Where the keys go: the control with the focus, else the active window itself.
inline QWidget* KeysGoTo() {
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

// Types a key where the focus is.
inline void TypeAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = KeysGoTo();
    ASSERT_NE(focus, nullptr) << "no window has the keys";
    QTest::keyClick(focus, key, modifiers);
}

// Holds a key down while the keyboard repeats it `repeats` times, then lets it go. Each repeat goes where
// the focus is by then, as the window system sends it: to another window, once the first press has opened
// one or closed its own.
inline void HoldAtFocus(Qt::Key key, int repeats) {
    const QString text = QString(QChar::fromLatin1(QTest::keyToAscii(key)));
    const auto send = [&](bool press, bool repeat) {
        if (QWidget* at = KeysGoTo())
            QTest::simulateEvent(at, press, key, Qt::NoModifier, text, repeat);
    };
    send(true, false);
    for (int i = 0; i < repeats; ++i) {
        send(false, true);
        send(true, true);
    }
    send(false, false);
}

} // namespace testsupport
