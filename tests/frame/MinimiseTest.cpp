// A window of the program minimised by the window manager and brought back, again and again, while a
// question waits for its answer or while none does: the program goes on, and the windows come back as
// they were, a maximised child with its buttons on the menu bar and its name in the frame's title. A
// question's box is minimised together with the frame it belongs to, and bringing it back (a task bar,
// Alt+Tab) brings the frame back with it, its work area laid out again inside the question's own loop.
// Only a real window manager does this: ctest runs these tests as MinimiseUnderWindowManager, under
// openbox on a virtual display; elsewhere they skip.
#include "options/frmAbout1.h"
#include "options/frmTip.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/WindowManager.h"
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <map>

namespace {

using testsupport::AskToActivate;
using testsupport::AskToMinimise;
using testsupport::ManagedMinimised;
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

// Whether the program itself (and not the window manager) took one of the watched windows out of its
// minimised state: the window manager's changes come to the program as the window system's own events.
struct RestoredByTheProgram : QObject {
    explicit RestoredByTheProgram(std::initializer_list<QWidget*> windows) {
        for (QWidget* window : windows)
            window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange && !e->spontaneous() &&
            !static_cast<QWidget*>(watched)->isMinimized())
            restored = true;
        return false;
    }
    bool restored = false;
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
            if (!question || !question->isVisible() || !TakesKeys(*question))
                return;
            driver.stop();
            asked = true;
            if (minimiseTheFrame)
                MinimiseAndBringBack(FrameWindow(), FrameWindow());
            else
                MinimiseAndBringBack(*question, *question);
            ExpectTheTitleStill();
            PressEsc(*question);
        });
        driver.start(20);
        ask();
        EXPECT_TRUE(asked) << "no question was asked";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the question is still up";
    }

    // Whether the question takes keys: it is the active window, and the control with its focus is enabled.
    // The frame brought back hands the keys to the question over it in the window manager's time, and a
    // dialog that fills itself as it opens has its controls greyed meanwhile; a key typed before then would
    // go to the frame's shortcuts, or be lost.
    static bool TakesKeys(const QWidget& question) {
        const QWidget* focus = question.focusWidget();
        return QApplication::activeWindow() == &question && focus && focus->isEnabled() && focus->isVisible();
    }

    // Esc, once the question takes keys.
    static void PressEsc(QWidget& question) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return TakesKeys(question); }, Answered))
            << "the question does not take the keys";
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &question ? focus : &question, Qt::Key_Escape);
    }

    // The frame's title stays as it is while the question waits over the frame brought back: a change or two
    // at most (a name the work area put back), where a title that flips by itself changes hundreds of times
    // in the pause a user takes to read the question.
    void ExpectTheTitleStill() {
        const TitleWatch watch(FrameWindow());
        QTest::qWait(300);
        EXPECT_LE(watch.Changes(), 2) << "the title changed " << watch.Changes() << " times, to "
                                      << watch.titles.mid(0, 4).join(" | ").toStdString();
    }

    // The frame is on screen and the active window once its question has closed, for the window manager too,
    // and the display sends it the keys.
    void ExpectTheFrameBackAndActive() {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !FrameWindow().isMinimized() && ManagedNormal(FrameWindow()) &&
                       QApplication::activeWindow() == &FrameWindow() &&
                       testsupport::ManagedActive(FrameWindow()) &&
                       testsupport::HasDisplayFocus(FrameWindow());
            },
            Answered))
            << "the frame is not back, or not the active window, or the keys go elsewhere";
    }

    // Ctrl+M typed on the keyboard, once the frame is back and active, opens the Main Window.
    void ExpectTheFrameTakesKeys() {
        ExpectTheFrameBackAndActive();
        testsupport::TypeOnDisplay("ctrl+m");
        EXPECT_TRUE(QTest::qWaitFor([&] { return Frame().ActiveChildName() == "frmMain"; }, Answered))
            << "Ctrl+M typed did not open the Main Window";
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

// What the user does with a question once it is up and has the keys.
using Answer = std::function<void(QWidget& question)>;

class DialogsTest : public MinimiseTest {
protected:
    // Runs `ask`; each question that comes up is answered by the next of `answers`, in order: one asked from
    // inside an answer (a button of the dialog) comes up, and is answered, before that answer goes on.
    void AnswerEach(const std::function<void()>& ask, const std::vector<Answer>& answers) {
        testsupport::RealDialogs shown;
        size_t next = 0;
        QPointer<QWidget> answered;
        // A timer's handler is not run again while it runs: each look arms the next one first, so that a
        // question asked from inside an answer is looked at too.
        QObject driver;
        // A question that never takes the keys, or that its answer left up, fails the test and is closed,
        // so that the test goes on.
        QPointer<QWidget> seen;
        QElapsedTimer since;            // since the question came up, or since its answer returned
        std::vector<QWidget*> inAnswer; // questions whose answers run, the innermost last
        std::function<void()> look = [&] {
            QTimer::singleShot(20, &driver, look);
            QWidget* question = QApplication::activeModalWidget();
            if (!question || !question->isVisible() ||
                std::find(inAnswer.begin(), inAnswer.end(), question) != inAnswer.end())
                return;
            if (question != seen) {
                seen = question;
                since.start();
            }
            const bool left = question == answered || next >= answers.size();
            if (since.elapsed() > Answered) {
                ADD_FAILURE() << "the question \"" << question->windowTitle().toStdString() << "\" "
                              << (left ? "stayed up after its answer" : "never took the keys");
                since.start();
                question->close();
                return;
            }
            if (left)
                return;
            if (QApplication::activeWindow() != question)
                question->activateWindow(); // the user clicks it
            if (!TakesKeys(*question))
                return;
            answered = question;
            inAnswer.push_back(question);
            answers[next++](*question);
            inAnswer.pop_back();
            since.start();
        };
        QTimer::singleShot(20, &driver, look);
        ask();
        EXPECT_EQ(next, answers.size()) << "not every question was asked";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a question is still up";
    }

    // The question belongs to `owner`: the window manager minimises the two together with the frame's own
    // button, and the task bar brings them back by the frame as by the question; then `close` closes it.
    Answer GoesDownWithTheFrame(std::function<QWidget*()> owner, std::function<void(QWidget&)> close) {
        return [this, owner, close](QWidget& question) {
            const QWidget* belongsTo = owner();
            ASSERT_TRUE(belongsTo);
            EXPECT_EQ(testsupport::TransientFor(question), belongsTo->winId())
                << "the question does not belong to " << belongsTo->windowTitle().toStdString();
            ExpectItStaysDownWithTheFrame(question, FrameWindow());
            MinimiseAndBringBack(FrameWindow(), FrameWindow(), Tries / 2);
            ExpectTheTitleStill();
            MinimiseAndBringBack(FrameWindow(), question, Tries / 2);
            ExpectTheTitleStill();
            EXPECT_TRUE(question.isVisible() && !question.isMinimized());
            close(question);
        };
    }
    Answer GoesDownWithTheFrame(std::function<QWidget*()> owner) {
        return GoesDownWithTheFrame(std::move(owner), [](QWidget& question) { PressEsc(question); });
    }
    std::function<QWidget*()> TheFrame() {
        return [this] { return &FrameWindow(); };
    }
    static std::function<QWidget*()> TheWindow(const char* name) {
        return [name]() -> QWidget* { return ui::FindForm(name); };
    }
    // Presses a button of a message box.
    static void Choose(QWidget& box, QMessageBox::StandardButton button) {
        QAbstractButton* yes = static_cast<QMessageBox&>(box).button(button);
        ASSERT_TRUE(yes);
        yes->click();
    }

    // The frame (or the question) minimised by its own button takes the other down with it, and the program
    // brings neither back by itself: they come back with the frame, by the task bar.
    void ExpectItStaysDownWithTheFrame(QWidget& question, QWidget& minimised) {
        // As the window manager and the program both see them: the program reads the window manager's
        // state as it comes to each change, and one it has not read yet is not a change to it.
        const auto down = [](const QWidget& window) {
            return ManagedMinimised(window) && window.isMinimized();
        };
        const auto back = [](const QWidget& window) {
            return ManagedNormal(window) && !window.isMinimized();
        };
        ASSERT_TRUE(AskUntil([&] { AskToMinimise(minimised); },
                             [&] { return down(FrameWindow()) && down(question); }))
            << "the two did not go down";
        RestoredByTheProgram restored({&FrameWindow(), &question});
        QTest::qWait(300);
        EXPECT_FALSE(restored.restored) << "the program brought a window back by itself";
        ASSERT_TRUE(AskUntil([&] { AskToActivate(FrameWindow()); },
                             [&] { return back(FrameWindow()) && back(question); }))
            << "the two did not come back";
    }

    // Ten tries of each way to minimise and bring back.
    static constexpr int Tries = 10;
};

// Every dialog and box belongs to the frame (or to the dialog it is asked from), goes down and comes back
// with it, and once it closes the frame is on screen and the active window. Each dialog is a test of its own,
// over a program started afresh, so that one dialog's fault hides no other's.
class EveryDialog : public DialogsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryDialog, GoesDownAndComesBackWithTheFrame) {
    MDI& f = Frame();
    const auto esc = [](QWidget& question) { PressEsc(question); };
    const std::map<std::string, std::pair<std::function<void()>, std::vector<Answer>>> dialogs = {
        {"Options", {[&] { f.mnuOptionsOptions.DoClick(); }, {GoesDownWithTheFrame(TheFrame())}}},
        {"Properties", {[&] { f.mnufileProperties.DoClick(); }, {GoesDownWithTheFrame(TheFrame())}}},
        {"EnterClientDetails", {[&] { f.mnuFileNewDebtor.DoClick(); }, {GoesDownWithTheFrame(TheFrame())}}},
        {"SearchWindow",
         {[&] {
              f.DoTheToolBar();
              f.mnuOptionsFindPerson.DoClick();
          },
          {GoesDownWithTheFrame(TheFrame())}}},
        {"AboutAndItsSystemInfo",
         {[&] { f.mnuHelpABout.DoClick(); },
          {GoesDownWithTheFrame(TheFrame(),
                                [&](QWidget& about) {
                                    static_cast<frmAbout1&>(about).cmdSysInfo.Press();
                                    PressEsc(about);
                                }),
           GoesDownWithTheFrame(TheWindow("frmAbout1"))}}},
        {"TipOfTheDay",
         {[] {
              Registry::SaveSetting("Tips", "True"); // as the start shows it
              ui::Get<frmTip>().Show(ui::vbModal);
          },
          {GoesDownWithTheFrame(TheFrame())}}},
        {"TemplateSetupAndItsRange",
         {[&] { f.mnuOptionsTemplates.DoClick(); },
          {GoesDownWithTheFrame(TheFrame(),
                                [&](QWidget& setup) {
                                    f.mnuTemplateSetupMaxMin.DoClick();
                                    PressEsc(setup);
                                }),
           GoesDownWithTheFrame(TheWindow("frmTemplateSetup"))}}},
        {"Password", {[&] { f.mnuFilePassword.DoClick(); }, {GoesDownWithTheFrame(TheFrame())}}},
        {"BackupsFileDialog",
         {[&] { f.mnuBackupRestore.DoClick(); },
          {[](QWidget& box) { Choose(box, QMessageBox::Yes); }, GoesDownWithTheFrame(TheFrame(), esc)}}},
    };
    const auto& [ask, answers] = dialogs.at(GetParam());
    AnswerEach(ask, answers);
    Settle();
    ExpectTheFrameBackAndActive();
    ExpectTheClientDatabaseAsItWas(ui::vbMaximized);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryDialog,
                         ::testing::Values("Options", "Properties", "EnterClientDetails", "SearchWindow",
                                           "AboutAndItsSystemInfo", "TipOfTheDay", "TemplateSetupAndItsRange",
                                           "Password", "BackupsFileDialog"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The backup's file dialog minimised by its own button takes the frame down with it, and the frame brought
// back brings it back, with the keys.
TEST_F(DialogsTest, TheBackupsFileDialogMinimisedComesBackWithTheFrame) {
    AnswerEach([&] { Frame().mnuBackupRestore.DoClick(); },
               {[](QWidget& box) { Choose(box, QMessageBox::Yes); },
                [this](QWidget& files) {
                    ASSERT_TRUE(qobject_cast<QFileDialog*>(&files));
                    for (int round = 0; round < Tries && !HasFatalFailure(); ++round) {
                        SCOPED_TRACE("round " + std::to_string(round + 1));
                        ExpectItStaysDownWithTheFrame(files, files);
                    }
                    PressEsc(files);
                }});
    Settle();
    ExpectTheFrameBackAndActive();
    ExpectTheClientDatabaseAsItWas(ui::vbMaximized);
}

// File > Exit's "Save Changes?" minimised with the frame, by the frame's button or its own, and brought back
// by either: the title names the client database all along and stays still while the question waits, and once
// the question closes the frame is on screen and the active window, and takes the keys typed.
TEST_F(DialogsTest, TheTitleStaysStillUnderExitsQuestionMinimisedAndBroughtBack) {
    Client().txtDescription.SetText("Called about the invoice");
    const std::string named = "Kavo Solvanto - [Client Database]";
    const TitleWatch whole(FrameWindow());
    AnswerEach([&] { Frame().mnuFileExit.DoClick(); }, {[&](QWidget& question) {
                   const std::pair<const char*, QWidget*> ways[][2] = {
                       {{"the frame", &FrameWindow()}, {"the frame", &FrameWindow()}},
                       {{"the frame", &FrameWindow()}, {"the question", &question}},
                       {{"the question", &question}, {"the question", &question}},
                       {{"the question", &question}, {"the frame", &FrameWindow()}},
                   };
                   for (const auto& [minimised, back] : ways) {
                       SCOPED_TRACE(std::string("minimised by ") + minimised.first + ", brought back by " +
                                    back.first);
                       MinimiseAndBringBack(*minimised.second, *back.second, Tries / 2);
                       EXPECT_EQ(FrameWindow().windowTitle().toStdString(), named);
                       ExpectTheTitleStill();
                       EXPECT_EQ(FrameWindow().windowTitle().toStdString(), named);
                   }
                   Choose(question, QMessageBox::Cancel);
               }});
    Settle();
    EXPECT_EQ(FrameWindow().windowTitle().toStdString(), named);
    EXPECT_EQ(whole.NamingTwo().join(" | ").toStdString(), "");
    ExpectTheFrameTakesKeys();
}

} // namespace
