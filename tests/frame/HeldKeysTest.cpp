// Keys held down, repeated to whatever window has the keys by then: a held Alt+letter, Esc, or Enter on a
// button acts once, neither again in its window nor in the window its first press opened or uncovered; a
// letter, Space or Enter held in a box repeats there. The repeats come marked as such, or, as a busy display
// may hand them over, unmarked; and, under a window manager (ctest's HeldKeysUnderWindowManager), from the
// display's own repeat.
#include "graphs/frmGraphs.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/HeldOnDisplay.h"
#include "tests/support/RealAnswers.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tracker/frmDebtors.h"
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <optional>

namespace {

using testsupport::Eventually;

// Enough repeats to reach the window that the first press opened or uncovered, and to act there.
constexpr int Repeats = 4;

class HeldKeysBase : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Registry::SaveSetting("AddDate", "False");
        StartOverTheBook();
    }

    // The child windows open in the work area, by name, and whether a menu is open.
    std::string Open() {
        QStringList names;
        for (const ui::Form* child : Frame().Children())
            if (child->Visible())
                names << child->Name();
        names.sort();
        return (names.join(", ") + (QApplication::activePopupWidget() ? " and a menu" : "")).toStdString();
    }
};

// Keys held where the focus is, the repeats marked or not.
class HeldKeysAtFocusTest : public HeldKeysBase, public ::testing::WithParamInterface<testsupport::Repeats> {
protected:
    void OpenActive(const QString& child) {
        OpenChild(child);
        ui::DoEvents();
        ASSERT_EQ(Frame().ActiveChildName(), child);
        ASSERT_TRUE(testsupport::MakeActive(*Frame().MainWindow()));
    }
    void Hold(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        testsupport::HoldAtFocus(key, Repeats, modifiers, GetParam());
        EXPECT_TRUE(testsupport::PressesLanded());
    }
};

TEST_P(HeldKeysAtFocusTest, AnAccessKeyActsOnceAndItsRepeatsNowhere) {
    OpenActive("frmClient");
    OpenActive("frmSelectTemplates");
    Hold(Qt::Key_O, Qt::AltModifier); // the picker's OK, then the debtor lists' Options menu
    EXPECT_EQ(Open(), "frmClient, frmDebtors, frmMain");
    Hold(Qt::Key_C, Qt::AltModifier); // the debtor lists' Cancel, then Control Centers
    EXPECT_EQ(Open(), "frmClient, frmMain");
    script.expectInput("Please Enter the", "");
    Hold(Qt::Key_N, Qt::AltModifier); // the debt page's New, and New again once the box is answered
    script.verify();
}

// Alt let go before the letter: the letter's repeats are still those of an Alt+letter, which types nothing.
TEST_P(HeldKeysAtFocusTest, AnAltLetterHeldOnWithoutAltTypesNothing) {
    OpenActive("frmClient");
    frmClient& w = Client();
    w.txtDescription.SetText("ab");
    w.txtDescription.widget()->setFocus(Qt::TabFocusReason);
    ui::DoEvents();
    {
        testsupport::HeldAtFocus z(Qt::Key_Z, Qt::AltModifier, GetParam());
        z.Repeat(Repeats);
        z.LetGoOfModifiers();
        z.Repeat(Repeats);
    }
    EXPECT_EQ(w.txtDescription.Text(), "ab");
}

TEST_P(HeldKeysAtFocusTest, EnterOnAButtonPressesItOnce) {
    OpenActive("frmClient");
    Client().cmdPaymentsNew.widget()->setFocus(Qt::TabFocusReason);
    ui::DoEvents();
    script.expectInput("Please Enter the", "");
    Hold(Qt::Key_Return);
    script.verify();
}

TEST_P(HeldKeysAtFocusTest, EscClosesGraphSetupAlone) {
    OpenActive("frmClient");
    OpenActive("frmGraphs");
    std::optional<testsupport::HeldAtFocus> esc;
    script.expectModal("frmGraphSetup", [&](ui::Form& setup) {
        ASSERT_TRUE(testsupport::MakeActive(*setup.Outer()->window()));
        esc.emplace(Qt::Key_Escape, Qt::NoModifier, GetParam());
    });
    static_cast<frmGraphs*>(ui::FindForm("frmGraphs"))->cmdSetup.Press();
    ASSERT_TRUE(esc) << "Graph Setup never came up";
    ASSERT_TRUE(testsupport::MakeActive(*Frame().MainWindow())); // as the window system does once it has gone
    esc->Repeat(Repeats);
    esc.reset();
    EXPECT_TRUE(testsupport::PressesLanded());
    EXPECT_EQ(Open(), "frmClient, frmGraphs, frmMain");
}

TEST_P(HeldKeysAtFocusTest, KeysHeldInABoxRepeatThere) {
    OpenActive("frmClient");
    frmClient& w = Client();
    const std::pair<Qt::Key, QString> keys[] = {
        {Qt::Key_X, "x"}, {Qt::Key_Space, " "}, {Qt::Key_Return, "\r\n"}};
    for (const auto& [key, typed] : keys) {
        SCOPED_TRACE(typed.toStdString());
        w.txtDescription.SetText("");
        w.txtDescription.widget()->setFocus(Qt::TabFocusReason);
        ui::DoEvents();
        Hold(key);
        EXPECT_EQ(w.txtDescription.Text(), typed.repeated(Repeats + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Repeats, HeldKeysAtFocusTest,
                         ::testing::Values(testsupport::Repeats::Marked, testsupport::Repeats::Unmarked),
                         [](const ::testing::TestParamInfo<testsupport::Repeats>& info) {
                             return std::string(info.param == testsupport::Repeats::Marked ? "Marked"
                                                                                           : "Unmarked");
                         });

// Keys held on a real display, which repeats them itself.
class HeldKeysTest : public HeldKeysBase {
protected:
    void SetUp() override {
        if (!testsupport::WindowManagerRuns()) {
            if (testsupport::WindowManagerWanted())
                FAIL() << "no window manager manages the display";
            GTEST_SKIP() << "the display's own repeat of a held key needs a window manager on a real display";
        }
        HeldKeysBase::SetUp();
    }

    // Opens the child and gives it the display's keys, as a click on it does.
    void TakeKeys(const QString& child) {
        OpenChild(child);
        Settle();
        ASSERT_EQ(Frame().ActiveChildName(), child);
        QWidget& frame = *Frame().MainWindow();
        ASSERT_TRUE(testsupport::MakeActive(frame));
        ASSERT_TRUE(testsupport::WindowManagerCaughtUp());
        ASSERT_TRUE(Eventually([&] { return testsupport::HasDisplayFocus(frame); }));
    }

    // Holds the keys until the display has repeated them, and waits until they are up again.
    static void Hold(const char* keys) {
        testsupport::HeldOnDisplay held(keys, Repeats);
        EXPECT_TRUE(Eventually([&] { return held.Released(); })) << keys << " was never repeated";
        EXPECT_TRUE(testsupport::PressesLanded());
        Settle();
    }
};

// The action picker's OK by Alt+O opens the debtor lists; its repeats open neither the Options menu nor the
// entry of it that Alt+O would run.
TEST_F(HeldKeysTest, AltOInThePickerOpensTheDebtorListsOnce) {
    TakeKeys("frmClient");
    TakeKeys("frmSelectTemplates");
    Hold("alt+o");
    EXPECT_EQ(Open(), "frmClient, frmDebtors, frmMain");
    EXPECT_EQ(Frame().ActiveChildName(), "frmDebtors");
    script.verify(); // no window opened from the Options menu
}

// The debtor lists' Cancel by Alt+C closes them; its repeats open neither Control Centers nor its Client
// Database entry.
TEST_F(HeldKeysTest, AltCInTheDebtorListsClosesThemOnce) {
    TakeKeys("frmMain");
    TakeKeys("frmDebtors");
    ASSERT_EQ(Open(), "frmDebtors, frmMain");
    Hold("alt+c");
    EXPECT_EQ(Open(), "frmMain");
}

// The debt page's New by Alt+N, or by Enter with the focus on it, asks once for the number, and the box
// comes up empty: the repeats neither type into it nor answer it.
TEST_F(HeldKeysTest, NewAsksOnceForTheNumberWhoseBoxTheRepeatsLeaveEmpty) {
    TakeKeys("frmClient");
    const std::pair<const char*, const char*> ways[] = {{"Alt+N", "alt+n"}, {"Enter on New", "Return"}};
    for (const auto& [what, keys] : ways) {
        SCOPED_TRACE(what);
        frmClient& w = Client();
        if (std::string(keys) == "Return") {
            w.cmdPaymentsNew.widget()->setFocus(Qt::TabFocusReason);
            ui::DoEvents();
        }
        testsupport::RealDialogs shown;
        QString typed = "(not asked)";
        {
            // The hold starts in the client database: the first press opens the box, the repeats reach it.
            const testsupport::HeldOnDisplay held(keys, Repeats);
            const testsupport::RealAnswers answers({[&](QWidget& box) {
                auto* input = qobject_cast<QInputDialog*>(&box);
                ASSERT_TRUE(input);
                EXPECT_TRUE(Eventually([&] { return held.Released(); })) << keys << " was never repeated";
                typed = input->textValue();
                EXPECT_TRUE(input->isVisible()) << "a repeat answered the box";
                input->reject();
            }});
            EXPECT_TRUE(Eventually([&] { return answers.Answered() == 1 && held.Released(); }));
            Settle();
        }
        EXPECT_EQ(typed.toStdString(), "");
        EXPECT_EQ(Count(UserDb(), "SELECT COUNT(*) FROM Debts"), 4) << "a debt was added";
    }
}

// Esc closes Graph Setup; its repeats close neither the graphs nor the client database behind them.
TEST_F(HeldKeysTest, EscClosesGraphSetupAlone) {
    TakeKeys("frmClient");
    TakeKeys("frmGraphs");
    script.expectModal("frmGraphSetup", [](ui::Form& setup) {
        ASSERT_TRUE(testsupport::MakeActive(*setup.Outer()->window()));
        ASSERT_TRUE(testsupport::WindowManagerCaughtUp());
        const QPointer<ui::Form> alive(&setup);
        Hold("Escape");
        EXPECT_TRUE(!alive || !alive->IsLoaded()) << "Esc left Graph Setup open";
    });
    static_cast<frmGraphs*>(ui::FindForm("frmGraphs"))->cmdSetup.Press();
    Settle();
    EXPECT_EQ(Open(), "frmClient, frmGraphs, frmMain");
}

// In a box the keys repeat as in any box: the first press and every repeat type.
TEST_F(HeldKeysTest, KeysHeldInABoxRepeatThere) {
    TakeKeys("frmClient");
    frmClient& w = Client();
    const std::pair<const char*, QString> keys[] = {{"x", "x"}, {"space", " "}, {"Return", "\r\n"}};
    for (const auto& [key, typed] : keys) {
        SCOPED_TRACE(key);
        w.txtDescription.SetText("");
        w.txtDescription.widget()->setFocus(Qt::TabFocusReason);
        ui::DoEvents();
        int repeats = 0;
        {
            testsupport::HeldOnDisplay held(key, Repeats);
            EXPECT_TRUE(Eventually([&] { return held.Released(); }));
            repeats = held.Repeats();
        }
        Settle();
        EXPECT_GE(repeats, Repeats);
        EXPECT_EQ(w.txtDescription.Text(), typed.repeated(repeats + 1));
    }
}

} // namespace
