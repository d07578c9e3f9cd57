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
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace testsupport {

// Far longer than a window system takes to activate a window, also on a busy machine: only what never
// happens waits it out.
constexpr int Patience = 30000;

// Waits until what the test needs has happened, as a user waits to see it: the window system activates
// windows in its own time.
inline bool Eventually(const std::function<bool()>& happened) {
    return happened() || QTest::qWaitFor(happened, Patience);
}

// The same, but a case that has clearly gone wrong meanwhile (`goneWrong` says so) fails at once rather
// than waiting out the patience.
inline bool Eventually(const std::function<bool()>& happened, const std::function<bool()>& goneWrong) {
    Eventually([&] { return happened() || goneWrong(); });
    return happened();
}

// How long the toolkit shows a button pressed by its access key down before it clicks it.
constexpr int ClickDelay = 100;

// Waits until the click delay has passed, and the program has dealt with what came by then: a timer started
// now, with that delay, runs after the click of a button pressed before.
inline bool ClickDelayPassed() {
    bool passed = false;
    const QObject waiting;
    QTimer::singleShot(ClickDelay, &waiting, [&passed] { passed = true; });
    const bool landed = Eventually([&] { return passed; });
    QApplication::processEvents();
    return landed;
}

// Waits until a press that a key may have started has landed: the click delay has passed, and no button
// is still down.
inline bool PressesLanded() {
    const auto anyDown = [] {
        const QWidgetList widgets = QApplication::allWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [](QWidget* w) {
            const auto* button = qobject_cast<QAbstractButton*>(w);
            return button && button->isDown();
        });
    };
    const bool landed = ClickDelayPassed() && Eventually([&] { return !anyDown(); });
    QApplication::processEvents();
    return landed;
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

// Clicks into the control in its window, made the active one (as the click would make it): the control
// takes the focus.
inline void ClickInto(ui::Control& control) {
    QApplication::setActiveWindow(control.widget()->window());
    QTest::mouseClick(control.widget(), Qt::LeftButton, {}, control.widget()->rect().center());
    QApplication::processEvents();
    ASSERT_TRUE(control.widget()->hasFocus()) << "the focus is on " << FocusName();
}

// Where the keys go: the control with the focus, else the active window itself.
inline QWidget* KeysGoTo() {
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

// Types a key where the focus is; nothing with the focus fails the test.
inline void TypeAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the focus, in " << FocusName();
    QTest::keyClick(focus, key, modifiers);
}

// Types a key where the window system sends it: to the control with the focus, else to the active window
// itself, whose keys (its access keys, its menu titles) work also with no control focused.
inline void TypeWhereKeysGo(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* at = KeysGoTo();
    ASSERT_NE(at, nullptr) << "no window has the keys";
    QTest::keyClick(at, key, modifiers);
}

// How the window system hands a held key's repeats to the program: marked as repeats, or, as a busy
// display may, unmarked, as the key let go and pressed again at one and the same moment.
enum class Repeats { Marked, Unmarked };
inline void PrintTo(Repeats how, std::ostream* os) {
    *os << (how == Repeats::Marked ? "marked" : "unmarked");
}

// A key held down where the focus is: pressed as it is made, repeated by Repeat, let go as it goes. Each
// press goes where the focus is by then, as the window system sends it: to another window, once the first
// press has opened one or closed its own. The keys carry the times of a display's clock: the first repeat
// after the keyboard's delay, the others at its rate; the program goes on between them.
class HeldAtFocus {
public:
    explicit HeldAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                         Repeats how = Repeats::Marked)
        : key_(key), modifiers_(modifiers), how_(how), text_(QChar::fromLatin1(QTest::keyToAscii(key))) {
        send(true, false);
        // The keyboard waits longer before its first repeat than a button pressed by a key takes to click.
        ClickDelayPassed();
        time_ += 600;
    }
    ~HeldAtFocus() { send(false, false); }
    HeldAtFocus(const HeldAtFocus&) = delete;
    HeldAtFocus& operator=(const HeldAtFocus&) = delete;

    // Lets Alt (or another modifier held with the key) go first, as fingers often do; the key repeats on.
    void LetGoOfModifiers() {
        if (QWidget* at = KeysGoTo()) {
            QKeyEvent event(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
            event.setTimestamp(time_);
            QApplication::instance()->notify(at, &event);
        }
        modifiers_ = Qt::NoModifier;
    }

    void Repeat(int times) {
        for (int i = 0; i < times; ++i, time_ += 40) {
            send(false, how_ == Repeats::Marked);
            send(true, how_ == Repeats::Marked);
            QApplication::processEvents();
        }
    }

private:
    void send(bool press, bool repeat) {
        QWidget* at = KeysGoTo();
        if (!at || (press && qt_sendShortcutOverrideEvent(at, time_, key_, modifiers_, text_, repeat)))
            return;
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key_, modifiers_, text_, repeat);
        event.setTimestamp(time_);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(at, &event);
    }

    Qt::Key key_;
    Qt::KeyboardModifiers modifiers_;
    Repeats how_;
    QString text_;
    ulong time_ = 1000;
};

// Holds a key down while the keyboard repeats it `repeats` times, then lets it go.
inline void HoldAtFocus(Qt::Key key, int repeats, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                        Repeats how = Repeats::Marked) {
    HeldAtFocus(key, modifiers, how).Repeat(repeats);
}

} // namespace testsupport
