#include "explorer/frmExplorerStyle.h"
#include "graphs/frmGraphs.h"
#include "tests/options/OptionsFixture.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tracker/frmSelectTemplates.h"
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <utility>

namespace {

class TourTest : public OptionsTest {
protected:
    frmTour& Tour() { return ui::Get<frmTour>(); }
    void OpenTour() { Frame().mnuHelpTour.DoClick(); }
    void Next(int times = 1) {
        for (int i = 0; i < times; ++i)
            Tour().cmdNext.Press();
    }
    static bool Loaded(const char* name) { return ui::FindForm(name) != nullptr; }
};

TEST_F(TourTest, OpensAtStageOneInTheCornerInFrontOfEverything) {
    StartWith();
    OpenTour();
    frmTour& t = Tour();
    EXPECT_EQ(t.TheStage, 1);
    EXPECT_EQ(t.Caption(), "Kavo Solvanto Tour");
    EXPECT_TRUE(t.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(t.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(t.pos(), QPoint(0, 0));
    EXPECT_EQ(Frame().ActiveChildName(), "frmMain");
    EXPECT_TRUE(t.Label1.Caption().startsWith("This is the 'Main Window'\r\n\r\nFrom this window"));
    EXPECT_FALSE(t.cmdBack.Enabled());
    EXPECT_TRUE(t.cmdNext.Enabled());
    EXPECT_TRUE(t.cmdCancel.Enabled());
    EXPECT_TRUE(t.cmdNext.Default());
    EXPECT_TRUE(t.cmdCancel.Cancel());
}

TEST_F(TourTest, EachStageDrivesItsWindowAndTheLastClosesThemAndShowsTheStartWindow) {
    script.expectMessage("No Templates Have Been Created!"); // the debt tracker's picker on an empty book
    StartWith();
    OpenTour();
    struct Stage {
        int stage;
        const char* active;
        const char* text;
    };
    const Stage stages[] = {
        {2, "frmClient", "This is the 'Client Database'"},
        {3, "frmClient", "In the 'Client Database' you can also"},
        {4, "frmExplorerStyle", "This is the 'Debt Explorer'"},
        {5, "frmGraphs", "This is the 'Graphs'"},
        {6, "frmSelectTemplates", "This is the first screen of the 'Debt Tracker'"},
        {7, "frmDebtors", "This is the second screen of the 'Debt Tracker'"},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.stage);
        Next();
        EXPECT_EQ(Tour().TheStage, s.stage);
        EXPECT_EQ(Frame().ActiveChildName(), s.active);
        EXPECT_TRUE(Tour().Label1.Caption().startsWith(s.text));
        EXPECT_TRUE(Tour().cmdBack.Enabled());
        if (s.stage == 3) {
            EXPECT_TRUE(Client().Option1(1).Value());
        }
    }
    Next();
    EXPECT_EQ(Tour().TheStage, 8);
    EXPECT_TRUE(Tour().Label1.Caption().endsWith("Now Start Collecting!"));
    for (const char* gone :
         {"frmMain", "frmClient", "frmExplorerStyle", "frmGraphs", "frmDebtors", "frmSelectTemplates"})
        EXPECT_FALSE(Loaded(gone)) << gone;
    EXPECT_TRUE(Tour().cmdNext.Enabled());

    Registry::SaveSetting("StartWindow", "frmGraphs");
    Next();
    EXPECT_FALSE(ui::IsLoaded<frmTour>());
    EXPECT_EQ(Frame().ActiveChildName(), "frmGraphs");
    OpenTour(); // a new tour starts again at stage 1
    EXPECT_EQ(Tour().TheStage, 1);
}

TEST_F(TourTest, BackLeavesTheClientDatabaseOnItsClientPage) {
    StartWith();
    OpenTour();
    Next(2);
    Tour().cmdBack.Press();
    EXPECT_EQ(Tour().TheStage, 2);
    EXPECT_TRUE(Client().Option1(1).Value());
    Tour().cmdBack.Press();
    EXPECT_EQ(Tour().TheStage, 1);
    EXPECT_FALSE(Tour().cmdBack.Enabled());
}

TEST_F(TourTest, CloseAtStageFourLeavesTheOpenedWindowsOpen) {
    StartWith();
    OpenTour();
    Next(3);
    if (qEnvironmentVariableIsSet("SHOT"))
        Tour().grab().save("/tmp/tour.png");
    Tour().cmdCancel.Press();
    EXPECT_FALSE(ui::IsLoaded<frmTour>());
    for (const char* open : {"frmMain", "frmClient", "frmExplorerStyle"})
        EXPECT_TRUE(Loaded(open)) << open;
    EXPECT_TRUE(Client().Option1(1).Value());
}

TEST_F(TourTest, HelpTourWhileTheTourIsOpenKeepsItsStage) {
    StartWith();
    OpenTour();
    Next(4);
    OpenTour();
    EXPECT_EQ(Tour().TheStage, 5);
    EXPECT_EQ(ui::ActiveForm(), &Tour());
}

TEST_F(TourTest, LosingTheActivationBringsTheTourToTheFrontAgain) {
    StartWith();
    OpenTour();
    const int before = Tour().TimesBroughtToFront();
    Frame().ZOrder();
    EXPECT_GT(Tour().TimesBroughtToFront(), before);
}

TEST_F(TourTest, AClosingDuringAStageChangeEndsItWithoutTouchingTheWindow) {
    StartWith();
    OpenTour();
    QTimer::singleShot(0, [this] { Tour().cmdCancel.Press(); });
    Tour().cmdNext.Press(); // the close comes while the change lets pending events run
    EXPECT_FALSE(ui::IsLoaded<frmTour>());
    EXPECT_FALSE(Loaded("frmClient"));
    ui::DeleteUnloadedForms();
    OpenTour();
    EXPECT_EQ(Tour().TheStage, 1);
}

} // namespace

namespace {

using testsupport::Eventually;

// The tour walked by the keyboard alone. Enter presses the focused button, which is Next as the tour opens
// and after each Next; Space presses the focused button; each moves one stage as a click does, a held key
// too, and once the stage's windows have opened the tour has the keys again, on the button just pressed.
// Under a window manager the keys go through the display to the window that has its focus, as the user's
// keyboard sends them.
class TourKeysTest : public TourTest {
public:
    using TourTest::Tour;

protected:
    void SetUp() override {
        TourTest::SetUp();
        if (testsupport::WindowManagerWanted() && !testsupport::WindowManagerRuns())
            FAIL() << "no window manager manages the display";
        SeedBook();
        SeedAction(); // the debt tracker's screens open without a question
        StartWith("frmMain");
        focusWatch_ =
            QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [this] { ++focusChanges_; });
        OpenTour();
    }

    int focusChanges_ = 0;
    QMetaObject::Connection focusWatch_;

    void TearDown() override {
        QObject::disconnect(focusWatch_);
        TourTest::TearDown();
    }

    static bool OnDisplay() {
        static const bool managed = testsupport::WindowManagerRuns();
        return managed;
    }

public:
    // The tour shows the stage (an access key presses its button a moment after the key), the change is
    // over and the tour has the keys, with the focus on `button` where one is named: it is the program's
    // active window, and under a window manager also the one the window manager and the display name.
    ::testing::AssertionResult HasTheKeysOn(ui::CommandButton frmTour::*button, int stage) {
        const QPointer<frmTour> tour = static_cast<frmTour*>(ui::FindForm("frmTour"));
        if (!Eventually([&] { return !tour || (tour->TheStage == stage && tour->cmdNext.Enabled()); }) ||
            !tour)
            return ::testing::AssertionFailure()
                   << (tour ? "the tour shows stage " + std::to_string(tour->TheStage)
                            : "the tour has ended");
        if (OnDisplay() && !testsupport::WindowManagerCaughtUp())
            return ::testing::AssertionFailure() << "the window manager did not answer";
        const bool has = Eventually([&] {
            return tour && QApplication::activeWindow() == tour &&
                   (!button || QApplication::focusWidget() == (tour->*button).widget()) &&
                   (!OnDisplay() ||
                    (testsupport::ManagedActive(*tour) && testsupport::HasDisplayFocus(*tour)));
        });
        if (!has)
            return ::testing::AssertionFailure() << "the focus is on " << testsupport::FocusName();
        return ::testing::AssertionSuccess();
    }

    // How often the window with the keys changed since the last call; -1 when it still changes once the
    // window manager has dealt with everything asked of it so far (a window that takes the keys back each
    // time it loses them would go on forever).
    int FocusChanges() {
        const auto caughtUp = [this] {
            if (OnDisplay() && !testsupport::WindowManagerCaughtUp())
                return false;
            ui::DoEvents();
            return true;
        };
        if (!caughtUp())
            return -1;
        const int settled = std::exchange(focusChanges_, 0);
        if (!caughtUp() || focusChanges_ != 0)
            return -1;
        return settled;
    }

    // Types the key (by its name on the display, and as the toolkit names it) to whatever has the keys.
    void Type(const char* onDisplay, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (OnDisplay())
            testsupport::TypeOnDisplay(onDisplay);
        else
            testsupport::TypeWhereKeysGo(key, modifiers);
    }
};

struct KeyStep {
    const char* what;
    std::function<void(TourKeysTest&)> press;
    int stage;                         // the stage shown after it
    ui::CommandButton frmTour::*focus; // the button with the focus after it
};

TEST_F(TourKeysTest, EnterAndSpaceMoveOneStageAsAClickDoesAndTheTourKeepsTheKeys) {
    // As the user sees the tour open, Next is drawn as the default button, and Enter is what they press.
    ASSERT_TRUE(HasTheKeysOn(nullptr, 1));
    const auto type = [](const char* onDisplay, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        return [=](TourKeysTest& t) { t.Type(onDisplay, key, modifiers); };
    };
    const KeyStep steps[] = {
        {"Enter on Next", type("Return", Qt::Key_Return), 2, &frmTour::cmdNext},
        {"Space on Next", type("space", Qt::Key_Space), 3, &frmTour::cmdNext},
        {"Shift+Tab", type("shift+Tab", Qt::Key_Tab, Qt::ShiftModifier), 3, &frmTour::cmdBack},
        {"Space on Back", type("space", Qt::Key_Space), 2, &frmTour::cmdBack},
        {"Enter on Back", type("Return", Qt::Key_Return), 1, &frmTour::cmdNext}, // Back is disabled at 1
        {"Enter on Next again", type("Return", Qt::Key_Return), 2, &frmTour::cmdNext},
        {"a click on Next", [](TourKeysTest& t) { testsupport::ClickButton(t.Tour().cmdNext); }, 3,
         &frmTour::cmdNext},
        {"Alt+N", type("alt+n", Qt::Key_N, Qt::AltModifier), 4, &frmTour::cmdNext},
        {"Enter held while the keyboard repeats it",
         [](TourKeysTest&) { testsupport::HoldAtFocus(Qt::Key_Return, 3); }, 5, &frmTour::cmdNext},
        {"Space held", [](TourKeysTest&) { testsupport::HoldAtFocus(Qt::Key_Space, 3); }, 6,
         &frmTour::cmdNext},
        {"Enter at stage 6", type("Return", Qt::Key_Return), 7, &frmTour::cmdNext},
        {"Enter at stage 7", type("Return", Qt::Key_Return), 8, &frmTour::cmdNext},
    };
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(step.what);
        FocusChanges();
        step.press(*this);
        ASSERT_TRUE(HasTheKeysOn(step.focus, step.stage));
        // The stage's window may take the keys on its way (a maximised child activates the frame), and the
        // tour takes them back, once.
        const int changes = FocusChanges();
        EXPECT_TRUE(changes >= 0 && changes <= 2) << changes << " changes of the window with the keys";
    }
    for (const char* gone : {"frmMain", "frmClient", "frmExplorerStyle", "frmGraphs", "frmDebtors"})
        EXPECT_FALSE(Loaded(gone)) << gone;

    Type("Return", Qt::Key_Return); // Next at the last stage ends the tour on the start window
    EXPECT_TRUE(Eventually([] { return !ui::IsLoaded<frmTour>(); })) << "the tour is still open";
    EXPECT_EQ(Frame().ActiveChildName(), "frmMain");
}

// Close (by Enter, Space or its access key) and Esc end the tour wherever the focus is in it; the windows
// that its stages opened stay open.
TEST_F(TourKeysTest, CloseAndEscEndTheTourAndLeaveItsWindowsOpen) {
    const std::pair<const char*, std::function<void(TourKeysTest&)>> ends[] = {
        {"Esc with the focus on Next", [](TourKeysTest& t) { t.Type("Escape", Qt::Key_Escape); }},
        {"Enter on Close",
         [](TourKeysTest& t) {
             t.Type("Tab", Qt::Key_Tab); // from Next round to Close
             ASSERT_TRUE(t.HasTheKeysOn(&frmTour::cmdCancel, 2));
             t.Type("Return", Qt::Key_Return);
         }},
        {"Space on Close",
         [](TourKeysTest& t) {
             t.Type("Tab", Qt::Key_Tab);
             ASSERT_TRUE(t.HasTheKeysOn(&frmTour::cmdCancel, 2));
             t.Type("space", Qt::Key_Space);
         }},
        {"Alt+C", [](TourKeysTest& t) { t.Type("alt+c", Qt::Key_C, Qt::AltModifier); }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        if (!ui::IsLoaded<frmTour>())
            OpenTour();
        ASSERT_TRUE(HasTheKeysOn(&frmTour::cmdNext, 1));
        Type("Return", Qt::Key_Return);
        ASSERT_TRUE(HasTheKeysOn(&frmTour::cmdNext, 2));
        end(*this);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(Eventually([] { return !ui::IsLoaded<frmTour>(); })) << "the tour is still open";
        for (const char* open : {"frmMain", "frmClient"})
            EXPECT_TRUE(Loaded(open)) << open;
    }
}

} // namespace
