// What every window with buttons does with Esc, and the title bar of every window the program shows
// modally.
#include "platform/ui/CommandButton.h"
#include "tests/frame/EveryWindow.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/TitleBar.h"
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>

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

// In every window with a cancel button, Esc with the focus on another button (the default one where
// that is another) runs the cancel button's Click and no other, also where OK is both.
TEST_F(EveryDialogTest, EscRunsTheCancelButtonWhateverButtonHasTheFocus) {
    ExpectImportOpening(2); // the two imports
    Registry::SaveSetting("Tips", "True");
    QStringList tried;
    for (const Window& window : EveryWindow()) {
        SCOPED_TRACE(window.name);
        ui::Form& form = window.open();
        if (!form.IsLoaded())
            continue;
        form.Show();
        const std::vector<ui::CommandButton*> buttons = ButtonsShownIn(form);
        const auto cancel = std::find_if(buttons.begin(), buttons.end(), [](auto* b) { return b->Cancel(); });
        auto other = std::find_if(buttons.begin(), buttons.end(),
                                  [](auto* b) { return b->Default() && !b->Cancel(); });
        if (other == buttons.end())
            other = std::find_if(buttons.begin(), buttons.end(), [](auto* b) { return !b->Cancel(); });
        if (cancel == buttons.end() || other == buttons.end())
            continue;
        tried << window.name;
        QStringList pressed;
        std::vector<std::function<void()>> clicks;
        for (ui::CommandButton* b : buttons) {
            clicks.push_back(b->Click);
            b->Click = [&pressed, b] { pressed << b->Caption(); };
        }
        QApplication::setActiveWindow((*other)->widget()->window());
        (*other)->widget()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), (*other)->widget());
        QTest::keyClick((*other)->widget(), Qt::Key_Escape);
        EXPECT_EQ(pressed.join(", ").toStdString(), (*cancel)->Caption().toStdString());
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->Click = clicks[i];
        form.Unload(); // the import wizard keeps itself in front of the other children while it is open
    }
    for (const char* bothDefaultAndCancel : {"frmTip", "frmAbout1"})
        EXPECT_TRUE(tried.contains(bothDefaultAndCancel)) << bothDefaultAndCancel;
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
