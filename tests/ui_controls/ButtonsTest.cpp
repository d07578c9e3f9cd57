#include "Host.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Frame.h"
#include "platform/ui/HeldKeys.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"
#include "tests/support/Errors.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <map>

namespace {

class ButtonsTest : public Host {};

} // namespace

// Click runs whenever the value changes, by the user or by code; the user never greys a box.
TEST_F(ButtonsTest, CheckBoxClicksOnEveryChangeOfValue) {
    ui::CheckBox box(&window, "&Hold");
    int clicks = 0;
    box.Click = [&] { ++clicks; };
    struct Step {
        int set; // -1: the user clicks
        int value, clicks;
    };
    const Step steps[] = {{1, 1, 1}, {1, 1, 1}, {2, 2, 2}, {-1, 1, 3}, {-1, 0, 4}, {0, 0, 4}};
    for (const Step& s : steps) {
        if (s.set < 0)
            static_cast<QCheckBox*>(box.widget())->click();
        else
            box.SetValue(s.set);
        EXPECT_EQ(box.Value(), s.value);
        EXPECT_EQ(clicks, s.clicks);
    }
    EXPECT_EQ(testsupport::ErrorNumber([&] { box.SetValue(3); }), ui::ctlerr::InvalidPropertyValue);
}

// Of the option buttons of one container one is on; Click runs when a button turns on.
TEST_F(ButtonsTest, OptionButtonsOfAContainerAreExclusive) {
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        ui::Frame other(&window);
        ui::OptionButton a(&window, "&Debts", style), b(&window, "&Clients", style),
            c(other.container(), "x", style);
        QStringList log;
        a.Click = [&] { log << "a"; };
        b.Click = [&] { log << "b"; };
        c.Click = [&] { log << "c"; };
        a.SetValue(true);
        a.SetValue(true); // already on: no click
        c.SetValue(true); // another container
        EXPECT_TRUE(a.Value());
        static_cast<QAbstractButton*>(b.widget())->click(); // the user
        EXPECT_FALSE(a.Value());
        EXPECT_TRUE(b.Value());
        EXPECT_TRUE(c.Value());
        b.SetValue(false); // code may turn every button off
        EXPECT_FALSE(b.Value());
        EXPECT_FALSE(a.Value());
        EXPECT_EQ(log, QStringList({"a", "c", "b"}));
    }
}

// Every way the user presses an option that is off raises BeforeClick first, while the option that is on
// is still on; code that sets Value, and a press of the option already on, raise none.
TEST_F(ButtonsTest, TheUsersPressOfAnOptionRaisesBeforeClickFirst) {
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        ui::OptionButton a(&window, "&Debts", style), b(&window, "&Clients", style);
        QStringList log;
        b.BeforeClick = [&] { log << QString("before b, a %1").arg(a.Value() ? "on" : "off"); };
        a.BeforeClick = [&] { log << "before a"; };
        b.Click = [&] { log << "b"; };
        auto* button = static_cast<QAbstractButton*>(b.widget());
        const std::vector<std::pair<const char*, std::function<void()>>> ways = {
            {"a click", [&] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }},
            {"Space",
             [&] {
                 focus(button);
                 QTest::keyClick(button, Qt::Key_Space);
             }},
            {"the access key", [&] { button->animateClick(); }},
        };
        for (const auto& [way, press] : ways) {
            SCOPED_TRACE(way);
            log.clear();
            a.SetValue(true);
            press();
            EXPECT_TRUE(QTest::qWaitFor([&] { return b.Value(); }));
            EXPECT_EQ(log, QStringList({"before b, a on", "b"}));
            log.clear();
            static_cast<QAbstractButton*>(a.widget())->click();
            b.SetValue(true);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); // on already
            EXPECT_EQ(log, QStringList({"before a", "b"}));
        }
    }
}

// A key held down presses its button once. Its repeats come marked, or, from a busy display, unmarked: the
// key let go and pressed again at the same moment of the display's clock. One millisecond apart, that is
// the user pressing it again.
TEST_F(ButtonsTest, ARepeatOfEscPressesNothingButAPressAMomentLaterDoes) {
    ui::WatchHeldKeys();
    ui::TextBox txt(&window);
    ui::CommandButton cancel(&window, "&Cancel");
    cancel.SetCancel(true);
    int presses = 0;
    cancel.Click = [&] { ++presses; };
    focus(txt.widget());
    const auto send = [&](QEvent::Type type, ulong time, bool marked) {
        if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(txt.widget(), time, Qt::Key_Escape,
                                                                     Qt::NoModifier, QString(), marked))
            return;
        QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier, QString(), marked);
        key.setTimestamp(time);
        QApplication::instance()->notify(txt.widget(), &key);
    };
    struct Case {
        const char* label;
        ulong again; // when the key goes down again after it went up at 1600
        bool marked;
        int presses;
    };
    const Case cases[] = {
        {"a marked repeat", 1600, true, 1},
        {"an unmarked repeat", 1600, false, 1},
        {"pressed again a moment later", 1601, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        presses = 0;
        send(QEvent::KeyPress, 1000, false);
        send(QEvent::KeyRelease, 1600, c.marked);
        send(QEvent::KeyPress, c.again, c.marked);
        send(QEvent::KeyRelease, 1700, false);
        EXPECT_EQ(presses, c.presses);
    }
}

TEST_F(ButtonsTest, CodePressesAButtonAsTheUserDoes) {
    ui::CommandButton cmd(&window, "&OK");
    int clicks = 0;
    cmd.Click = [&] { ++clicks; };
    cmd.Press();
    cmd.SetValue(true);
    cmd.button()->click();
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(cmd.Value());
}

TEST_F(ButtonsTest, ClickFailureReachesTheCodeThatPressed) {
    ui::CommandButton cmd(&window);
    cmd.Click = [] { throw platform::Error(3021, "No current record."); };
    EXPECT_EQ(testsupport::ErrorNumber([&] { cmd.Press(); }), 3021);
    int reported = 0;
    platform::SetReporter([&](const platform::Error& e) { reported = e.number; });
    cmd.button()->click(); // the user's click: reported, not thrown into Qt
    platform::SetReporter(nullptr);
    EXPECT_EQ(reported, 3021);
}

// Enter presses the window's default button, Esc its cancel button; a focused button takes Enter.
TEST_F(ButtonsTest, EnterAndEscPressTheDefaultAndCancelButtons) {
    ui::TextBox txt(&window);
    ui::CommandButton ok(&window, "&OK"), cancel(&window, "&Cancel"), other(&window, "&Today");
    QStringList log;
    ok.Click = [&] { log << "ok"; };
    cancel.Click = [&] { log << "cancel"; };
    other.Click = [&] { log << "other"; };
    other.SetDefault(true);
    ok.SetDefault(true); // only one default per window
    cancel.SetCancel(true);
    EXPECT_FALSE(other.Default());

    focus(txt.widget());
    QTest::keyClick(txt.widget(), Qt::Key_Return);
    QTest::keyClick(txt.widget(), Qt::Key_Escape);
    focus(other.widget());
    QTest::keyClick(other.widget(), Qt::Key_Enter);
    ok.SetEnabled(false);
    focus(txt.widget());
    QTest::keyClick(txt.widget(), Qt::Key_Return);
    EXPECT_EQ(log, QStringList({"ok", "cancel", "other"}));
}

// Esc is the cancel button's wherever the focus is, also on another button just pressed and where OK is
// both the default and the cancel button; Enter goes to a button with the focus, else the default one.
TEST_F(ButtonsTest, EscPressesTheCancelButtonWhateverButtonHasTheFocus) {
    struct Case {
        const char* label;
        bool okCancels; // OK is the default and the cancel button; else Cancel is the cancel button
        const char* focus;
        Qt::Key key;
        const char* pressed;
    };
    const Case cases[] = {
        {"OK cancels, Esc on Next", true, "next", Qt::Key_Escape, "ok"},
        {"OK cancels, Esc on OK", true, "ok", Qt::Key_Escape, "ok"},
        {"OK cancels, Esc in the text", true, "txt", Qt::Key_Escape, "ok"},
        {"OK cancels, Enter on Next", true, "next", Qt::Key_Return, "next"},
        {"OK cancels, Enter in the text", true, "txt", Qt::Key_Enter, "ok"},
        {"Cancel cancels, Esc on Next", false, "next", Qt::Key_Escape, "cancel"},
        {"Cancel cancels, Esc on OK", false, "ok", Qt::Key_Escape, "cancel"},
        {"Cancel cancels, Enter on Cancel", false, "cancel", Qt::Key_Return, "cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui::TextBox txt(&window);
        ui::CommandButton ok(&window, "&OK"), cancel(&window, "&Cancel"), next(&window, "&Next");
        const std::map<QString, ui::CommandButton*> buttons{
            {"ok", &ok}, {"cancel", &cancel}, {"next", &next}};
        QStringList log;
        for (const auto& [name, button] : buttons)
            button->Click = [&log, name = name] { log << name; };
        ok.SetDefault(true);
        (c.okCancels ? ok : cancel).SetCancel(true);
        focus(buttons.count(c.focus) ? buttons.at(c.focus)->widget() : txt.widget());
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(log.join(", ").toStdString(), c.pressed);
    }
}

// An open list takes Esc and Enter for itself: Esc closes the list, not the window.
TEST_F(ButtonsTest, OpenListTakesEscAndEnterBeforeTheButtons) {
    ui::ComboBox combo(&window, ui::vbComboDropdownList);
    combo.AddItem("Acme");
    combo.AddItem("Zeta Ltd");
    ui::CommandButton ok(&window, "&OK"), cancel(&window, "&Cancel");
    QStringList log;
    ok.Click = [&] { log << "ok"; };
    cancel.Click = [&] { log << "cancel"; };
    ok.SetDefault(true);
    cancel.SetCancel(true);
    auto* box = static_cast<QComboBox*>(combo.widget());
    focus(box);
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        box->showPopup();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list closed";
        EXPECT_EQ(log, QStringList());
    }
    QTest::keyClick(box, Qt::Key_Escape); // with the list shut, Esc is the cancel button's again
    EXPECT_EQ(log, QStringList({"cancel"}));
}

TEST_F(ButtonsTest, CaptionsKeepTheirAccessKeys) {
    ui::CommandButton cmd(&window, "&Merge This Action");
    ui::OptionButton opt(&window, "Debt Tracker (&Time)");
    EXPECT_EQ(cmd.Caption(), "&Merge This Action");
    EXPECT_EQ(opt.Caption(), "Debt Tracker (&Time)");
}
