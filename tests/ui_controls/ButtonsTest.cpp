#include "Host.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Frame.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"
#include "tests/support/Errors.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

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
