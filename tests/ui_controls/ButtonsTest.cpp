#include "Host.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Frame.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"
#include "tests/support/Errors.h"
#include <QCheckBox>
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

TEST_F(ButtonsTest, CaptionsKeepTheirAccessKeys) {
    ui::CommandButton cmd(&window, "&Merge This Action");
    ui::OptionButton opt(&window, "Debt Tracker (&Time)");
    EXPECT_EQ(cmd.Caption(), "&Merge This Action");
    EXPECT_EQ(opt.Caption(), "Debt Tracker (&Time)");
}
