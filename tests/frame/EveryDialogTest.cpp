// What every window with buttons does with Esc, and the title bar of every window the program shows
// modally.
#include "platform/ui/CommandButton.h"
#include "tests/frame/EveryWindow.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/TitleBar.h"
#include "tests/support/UserInput.h"
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace {

class EveryDialogTest : public FrameTest {
protected:
    // Every window can open: a book, an action and the start window.
    void SetUp() override {
        FrameTest::SetUp();
        SeedBook();
        SeedAction();
        StartWith("frmMain");
    }
};

std::vector<ui::CommandButton*> ButtonsShownIn(const ui::Form& form) {
    std::vector<ui::CommandButton*> buttons;
    for (ui::Control* c : ui::ControlsIn(&form))
        if (auto* b = dynamic_cast<ui::CommandButton*>(c);
            b && b->widget()->isVisible() && b->widget()->isEnabled())
            buttons.push_back(b);
    return buttons;
}

// Each window with shown buttons in turn, its buttons' Click noting their captions in `pressed` (so that a
// press opens and closes nothing) while `act` types in it; the window is the active one meanwhile.
using ButtonsAct = std::function<void(const std::vector<ui::CommandButton*>& buttons, QStringList& pressed)>;

void InEveryWindowWithButtons(EveryDialogTest& test, const ButtonsAct& act) {
    for (const Window& window : EveryWindow()) {
        SCOPED_TRACE(window.name);
        ui::Form* shown = OpenActive(window);
        if (!shown)
            continue;
        ui::Form& form = *shown;
        const std::vector<ui::CommandButton*> buttons = ButtonsShownIn(form);
        QStringList pressed;
        std::vector<std::function<void()>> clicks;
        for (ui::CommandButton* b : buttons) {
            clicks.push_back(b->Click);
            b->Click = [&pressed, b] { pressed << b->Caption(); };
        }
        if (!buttons.empty())
            act(buttons, pressed);
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->Click = clicks[i];
        form.Unload(); // the import wizard keeps itself in front of the other children while it is open
        if (test.HasFatalFailure())
            return;
    }
}

ui::CommandButton* Find(const std::vector<ui::CommandButton*>& buttons,
                        bool (ui::CommandButton::*role)() const) {
    const auto found = std::find_if(buttons.begin(), buttons.end(), [role](auto* b) { return (b->*role)(); });
    return found == buttons.end() ? nullptr : *found;
}

void FocusOn(ui::CommandButton& button) {
    button.widget()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), button.widget()) << "the focus is on " << testsupport::FocusName();
}

// In every window with a cancel button, Esc with the focus on another button (the default one where
// that is another) runs the cancel button's Click and no other, also where OK is both.
TEST_F(EveryDialogTest, EscRunsTheCancelButtonWhateverButtonHasTheFocus) {
    ExpectImportOpening(2); // the two imports
    Registry::SaveSetting("Tips", "True");
    QStringList tried;
    InEveryWindowWithButtons(*this, [&](const auto& buttons, QStringList& pressed) {
        ui::CommandButton* cancel = Find(buttons, &ui::CommandButton::Cancel);
        auto other = std::find_if(buttons.begin(), buttons.end(),
                                  [](auto* b) { return b->Default() && !b->Cancel(); });
        if (other == buttons.end())
            other = std::find_if(buttons.begin(), buttons.end(), [](auto* b) { return !b->Cancel(); });
        if (!cancel || other == buttons.end())
            return;
        tried << QApplication::activeWindow()->windowTitle();
        FocusOn(**other);
        QTest::keyClick((*other)->widget(), Qt::Key_Escape);
        EXPECT_EQ(pressed.join(", ").toStdString(), cancel->Caption().toStdString());
        if (cancel->Default()) // OK alone, both default and cancel
            tried << "both";
    });
    EXPECT_GE(tried.count("both"), 2) << "the tip of the day and About, whose OK is both";
}

// A key held down while the keyboard repeats it presses once, in every window: Enter the default button,
// Space the button with the focus, Esc the cancel button. Its repeats would press again, or, once the
// press has closed the window, press a button of the window behind.
TEST_F(EveryDialogTest, AHeldKeyPressesItsButtonOnce) {
    ExpectImportOpening(2);
    Registry::SaveSetting("Tips", "True");
    int tried = 0;
    InEveryWindowWithButtons(*this, [&](const auto& buttons, QStringList& pressed) {
        ui::CommandButton* byDefault = Find(buttons, &ui::CommandButton::Default);
        ui::CommandButton* cancel = Find(buttons, &ui::CommandButton::Cancel);
        ui::CommandButton& focused = byDefault ? *byDefault : *buttons.front();
        FocusOn(focused);
        const std::tuple<const char*, Qt::Key, ui::CommandButton*> keys[] = {
            {"Enter", Qt::Key_Return, byDefault},
            {"Space", Qt::Key_Space, &focused},
            {"Esc", Qt::Key_Escape, cancel},
        };
        for (const auto& [what, key, expected] : keys) {
            SCOPED_TRACE(what);
            if (!expected)
                continue;
            pressed.clear();
            testsupport::HoldAtFocus(key, 3);
            EXPECT_EQ(pressed.join(", ").toStdString(), expected->Caption().toStdString());
        }
        ++tried;
    });
    EXPECT_GT(tried, 20);
}

// Shown modally, a dialog has a title bar with the close button alone and keeps its size, as the message
// and input boxes do. The choice among a company's clients may be resized, and keeps the buttons for it;
// the date dialog is left only through its own buttons, and has no close button.
TEST_F(EveryDialogTest, ModalWindowsShowOnlyACloseButton) {
    const std::map<QString, std::string> others{
        {"frmMultiClients", "window title minimise maximise close resizable"},
        {"frmSelectDate", "dialog customised title fixed"},
    };
    for (const Window& window : EveryWindow()) {
        if (!window.modal)
            continue;
        SCOPED_TRACE(window.name);
        if (QString(window.name) == "frmImportXA")
            ExpectImportOpening(); // the company-file import asks its first questions as it opens
        ui::Form& form = window.open();
        if (!form.IsLoaded())
            continue;
        QString shown;
        bool cameBack = false;
        script.expectModal(window.name, [&](ui::Form& f) {
            shown = testsupport::TitleBar(f);
            f.showMinimized(); // as a window manager's minimise button would
            QApplication::processEvents();
            cameBack = !f.isMinimized();
            f.Hide();
        });
        form.Show(ui::vbModal);
        const auto other = others.find(window.name);
        EXPECT_EQ(shown.toStdString(),
                  other == others.end() ? "dialog customised title close fixed" : other->second);
        EXPECT_EQ(cameBack, other == others.end()) << "a dialog with a close button alone stays up";
    }
}

} // namespace
