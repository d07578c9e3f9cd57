// A window of the program minimised by the window manager and brought back, again and again, while a
// question waits for its answer or while none does: the program goes on, and the windows come back as
// they were, a maximised child with its buttons on the menu bar and its name in the frame's title. A
// question's box is minimised together with the frame it belongs to, and bringing it back (a task bar,
// Alt+Tab) brings the frame back with it, its work area laid out again inside the question's own loop.
// Only a real window manager does this: ctest runs these tests as MinimiseUnderWindowManager, under
// openbox on a virtual display; elsewhere they skip.
#include "tests/frame/FrameFixture.h"
#include "tests/support/WindowManager.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

using testsupport::AskToActivate;
using testsupport::AskToMinimise;
using testsupport::ManagedNormal;

// Far longer than a window manager takes to answer, also on a busy machine; only one that never answers
// waits it out.
constexpr int Answered = 30000;
// The fault this guards against is a race between the program and the window manager: each case goes
// round often enough to meet it, also on a machine busy with other work.
constexpr int Rounds = 12;

// Whether one of the watched windows was minimised: a dialog minimised alone may be back before the test
// looks.
struct MinimisedSeen : QObject {
    explicit MinimisedSeen(std::initializer_list<QWidget*> windows) {
        for (QWidget* window : windows)
            window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange && static_cast<QWidget*>(watched)->isMinimized())
            minimised = true;
        return false;
    }
    bool minimised = false;
};

// Asks the window manager until it has done what was asked: one still busy with the request before may
// let a request go, as a user then presses the button again.
bool AskUntil(const std::function<void()>& ask, const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < Answered) {
        ask();
        if (QTest::qWaitFor(done, 1000))
            return true;
    }
    return false;
}

class MinimiseTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (!testsupport::WindowManagerRuns()) {
            if (testsupport::WindowManagerWanted())
                FAIL() << "no window manager manages the display";
            GTEST_SKIP() << "only a window manager minimises a window with its family";
        }
        SeedBook();
        SeedAction();
        Registry::SaveSetting("Sample", "False");
        StartWith();
        Frame().mnuWindowDatabase.DoClick();
        Settle();
        ASSERT_EQ(Frame().ActiveChildName(), "frmClient");
    }

    QWidget& FrameWindow() { return *Frame().MainWindow(); }

    // The window manager minimises `window` (with its family, where it has one), then brings `back` to the
    // front, Rounds times unless told. A dialog minimised alone may come straight back by itself.
    void MinimiseAndBringBack(QWidget& window, QWidget& back, int rounds = Rounds) {
        MinimisedSeen seen({&window, &FrameWindow()});
        for (int round = 0; round < rounds && !HasFatalFailure(); ++round) {
            SCOPED_TRACE("round " + std::to_string(round + 1));
            seen.minimised = false;
            ASSERT_TRUE(AskUntil([&] { AskToMinimise(window); }, [&] { return seen.minimised; }))
                << "the window manager did not minimise the window";
            ASSERT_TRUE(AskUntil([&] { AskToActivate(back); },
                                 [&] {
                                     return !FrameWindow().isMinimized() && !window.isMinimized() &&
                                            back.isVisible() && QApplication::activeWindow() &&
                                            ManagedNormal(window) && ManagedNormal(FrameWindow());
                                 }))
                << "the window did not come back";
        }
    }

    // Opens a question with `ask`; while it waits for its answer, its window (or the frame under it, which
    // the task bar then brings back) is minimised and brought back, then the question is closed with Esc.
    void WhileTheQuestionWaits(const std::function<void()>& ask, bool minimiseTheFrame = false) {
        testsupport::RealDialogs shown;
        bool asked = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* question = QApplication::activeModalWidget();
            if (!question || !question->isVisible() || !question->isActiveWindow())
                return;
            driver.stop();
            asked = true;
            if (minimiseTheFrame)
                MinimiseAndBringBack(FrameWindow(), FrameWindow());
            else
                MinimiseAndBringBack(*question, *question);
            QTest::keyClick(question, Qt::Key_Escape);
        });
        driver.start(20);
        ask();
        EXPECT_TRUE(asked) << "no question was asked";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the question is still up";
    }

    // The client database shows as it was, with the frame's title, buttons and Window menu, and no debt
    // was added or removed on the way.
    void ExpectTheClientDatabaseAsItWas(int state) {
        ASSERT_TRUE(ui::FindForm("frmClient"));
        EXPECT_TRUE(Client().Visible());
        EXPECT_EQ(Client().WindowState(), state);
        EXPECT_EQ(Frame().ActiveChildName(), "frmClient");
        EXPECT_FALSE(FrameWindow().isMinimized());
        ExpectFrameShowsOpenChildren();
        EXPECT_EQ(Count(UserDb(), "SELECT COUNT(*) FROM Debts"), 4);
    }
};

// The frame lays out its work area and its toolbars at once, with no animation of their geometry: the
// program moves no window by animation.
TEST_F(MinimiseTest, TheFrameLaysOutItsWindowsWithoutAnimation) {
    std::vector<QWidget*> laidOut{Frame().MainWindow()->centralWidget()};
    for (QToolBar* bar : Frame().MainWindow()->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        laidOut.push_back(bar);
    ASSERT_GE(laidOut.size(), 2u);
    for (QWidget* widget : laidOut) {
        SCOPED_TRACE(widget->metaObject()->className());
        EXPECT_EQ(widget->style()->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, widget), 0);
    }
}

TEST_F(MinimiseTest, AWindowMinimisedAndBroughtBackComesBackAsItWas) {
    const auto newDebt = [&] { Frame().mnuFileNewDebt.DoClick(); };
    const auto removeDebt = [&] { Client().cmdPaymentsDelete.SetValue(true); };
    const auto properties = [&] { Frame().mnufileProperties.DoClick(); };
    struct Case {
        const char* what;
        std::function<void()> run;
        int clientState; // the client database's state afterwards
    } const cases[] = {
        {"the input box of a new debt", [&] { WhileTheQuestionWaits(newDebt); }, ui::vbMaximized},
        {"the message box of a debt's removal", [&] { WhileTheQuestionWaits(removeDebt); }, ui::vbMaximized},
        {"a dialog, the database's properties", [&] { WhileTheQuestionWaits(properties); }, ui::vbMaximized},
        {"the frame under the input box", [&] { WhileTheQuestionWaits(newDebt, true); }, ui::vbMaximized},
        {"the frame under the dialog", [&] { WhileTheQuestionWaits(properties, true); }, ui::vbMaximized},
        {"the frame over a maximised child", [&] { MinimiseAndBringBack(FrameWindow(), FrameWindow()); },
         ui::vbMaximized},
        {"the frame over a child in its normal size",
         [&] {
             Client().SetWindowState(ui::vbNormal);
             Settle();
             MinimiseAndBringBack(FrameWindow(), FrameWindow());
         },
         ui::vbNormal},
        {"a child minimised in the work area, then the frame",
         [&] {
             Client().SetWindowState(ui::vbMinimized);
             Settle();
             MinimiseAndBringBack(FrameWindow(), FrameWindow());
             EXPECT_EQ(Client().WindowState(), ui::vbMinimized);
             Client().SetWindowState(ui::vbNormal);
             Settle();
         },
         ui::vbNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Client().SetWindowState(ui::vbMaximized);
        Client().ZOrder();
        Settle();
        c.run();
        Settle();
        ExpectTheClientDatabaseAsItWas(c.clientState);
    }
}

// Every child window, maximised, comes back with the frame, with its buttons on the menu bar and its name
// in the frame's title.
TEST_F(MinimiseTest, EveryMaximisedChildComesBackWithTheFrame) {
    for (const char* name : {"frmMain", "frmClient", "frmExplorerStyle", "frmSelectTemplates", "frmDebtors",
                             "frmGraphs", "frmImport"}) {
        SCOPED_TRACE(name);
        OpenChild(name);
        Settle();
        script.verify();
        ui::Form* child = ui::FindForm(name);
        ASSERT_NE(child, nullptr);
        child->SetWindowState(ui::vbMaximized);
        child->ZOrder();
        Settle();
        MinimiseAndBringBack(FrameWindow(), FrameWindow(), 4);
        Settle();
        EXPECT_EQ(Frame().ActiveChildName(), name);
        EXPECT_EQ(child->WindowState(), ui::vbMaximized);
        ExpectFrameShowsOpenChildren();
    }
}

} // namespace
