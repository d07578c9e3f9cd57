/*
 * Tests where windows and controls end up: status text in its panel, children, dialogs and
 * controls centred, and placement restored from stored settings. The fixture collects the numbers
 * of reported platform errors, so a test can tell a reported failure from a silent one. ui::Get
 * loads a window, and that load restores its placement when keepsPlacement was set under its name;
 * ui::Unload saves it again. Behaviours and stored settings must therefore be in place before the
 * Get that is to use them.
 */
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "tests/ui_forms/TestWindows.h"
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

class PlacementTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The lambda holds a pointer to this fixture, so it has to be taken out again before the
        // fixture goes.
        platform::SetReporter([this](const platform::Error& e) { reported.push_back(e.number); });
    }
    void TearDown() override {
        // Removed before the base class destroys the windows, so nothing reported during that
        // clean-up reaches this fixture's list.
        platform::SetReporter(nullptr);
        UiTest::TearDown();
    }
    std::vector<int> reported;
};

// Centred means the window's middle within a pixel of the area's middle.
void expectCentred(double left, double width, double areaWidth) {
    // A left of 4500 with a width of 3000 has its middle at 6000, the middle of an area 12000
    // wide. The tolerance of one pixel allows for positions rounded to whole pixels.
    EXPECT_NEAR(left + width / 2, areaWidth / 2, ui::TwipsPerPixel);
}

void placeNormally(ui::Form& f, double left, double top, double width, double height) {
    // The state comes first because a child may have opened maximised, and the position and size
    // are meant for a normal window.
    f.SetWindowState(ui::vbNormal);
    f.SetLeft(left);
    f.SetTop(top);
    f.SetWidth(width);
    f.SetHeight(height);
}

TEST_F(PlacementTest, StatusTextGoesToTheDoingPanelAndAnEmptyOneWaitsForTheNormalPointer) {
    Solvanto_Source::SetStatusText("Loading..."); // no frame yet: nothing happens
    auto& panel = ShowFrame().StatusBar1.Panels("DOING");
    Solvanto_Source::SetStatusText("Loading...");
    EXPECT_EQ(panel.Text(), "Loading...");
    // The same empty text is sent under both pointers: under the busy one "Loading..." stays,
    // under the default one the panel is cleared.
    ThreeD::BusyPointer();
    Solvanto_Source::SetStatusText("");
    EXPECT_EQ(panel.Text(), "Loading...");
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText("");
    EXPECT_EQ(panel.Text(), "");
}

TEST_F(PlacementTest, CenterChildOnlyWithAutoCentringAndAFrameThatIsNotMinimised) {
    struct Case {
        const char* what;
        bool autoCenter;
        int frameState;
        bool centres;
    };
    const Case cases[] = {
        {"auto centring off", false, ui::vbNormal, false},
        {"frame minimised", true, ui::vbMinimized, false},
        {"auto centring on", true, ui::vbNormal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& frame = ShowFrame();
        // The frame is much larger than the child, so a centred child lands far from 0 and the two
        // outcomes cannot be confused.
        frame.SetWidth(12000);
        frame.SetHeight(9000);
        auto& child = ui::Get<frmChildA>();
        placeNormally(child, 0, 0, 3000, 1500);
        // Set after the child is put at 0, 0, so each case starts from the same place and the
        // frame is still normal while the child is laid out.
        frame.autoCenter = c.autoCenter;
        frame.SetWindowState(c.frameState);
        Solvanto_Source::CenterChild(child);
        if (c.centres) {
            // Measured against the frame's inner area, which can be smaller than the 12000 by 9000
            // set above.
            expectCentred(child.Left(), child.Width(), frame.ScaleWidth());
            expectCentred(child.Top(), child.Height(), frame.ScaleHeight());
        } else {
            EXPECT_EQ(child.Left(), 0);
            EXPECT_EQ(child.Top(), 0);
        }
        // The next case needs a new frame and child, since the flag, the window state and the
        // position would otherwise carry over.
        ui::DestroyAllForms();
    }
}

TEST_F(PlacementTest, CentringAControlAndAWindowOnTheScreen) {
    auto& dialog = ui::Get<frmDialog>();
    dialog.Show();
    placeNormally(dialog, 0, 0, 6000, 4500);
    dialog.cmdOK.Move(0, 0, 1200, 375);
    ThreeD::CenterControl(dialog, dialog.cmdOK);
    expectCentred(dialog.cmdOK.Left(), dialog.cmdOK.Width(), dialog.ScaleWidth());
    expectCentred(dialog.cmdOK.Top(), dialog.cmdOK.Height(), dialog.ScaleHeight());

    ThreeD::CenterOnScreen(dialog);
    // Qt gives the screen in pixels while forms are placed in twips, hence the conversion below.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    expectCentred(dialog.Left(), dialog.Width(), ui::toTwips(screen.width()));
    expectCentred(dialog.Top(), dialog.Height(), ui::toTwips(screen.height()));
}

// Follows one child through three loads: with nothing stored, after closing maximised, and after
// closing in normal state. The number stored is the window state itself, 2 for maximised and 0 for
// normal.
TEST_F(PlacementTest, ChildOpensMaximisedUntilClosedInNormalStateThenWhereItWas) {
    Behaviours()["frmChildA"].keepsPlacement = true;
    ShowFrame();
    auto& first = ui::Get<frmChildA>();
    EXPECT_EQ(first.WindowState(), ui::vbMaximized); // never closed before
    ui::Unload<frmChildA>();
    EXPECT_EQ(Registry::GetSetting("frmChildAWindowState"), "2");
    EXPECT_EQ(Registry::GetSetting("frmChildATop"), ""); // a maximised window stores no position

    placeNormally(ui::Get<frmChildA>(), 1500, 750, 4500, 3000);
    ui::Unload<frmChildA>();
    EXPECT_EQ(Registry::GetSetting("frmChildAWindowState"), "0");
    EXPECT_EQ(Registry::GetSetting("frmChildATop"), "750");

    auto& again = ui::Get<frmChildA>();
    EXPECT_EQ(again.WindowState(), ui::vbNormal);
    EXPECT_EQ(std::vector<double>({again.Left(), again.Top(), again.Width(), again.Height()}),
              std::vector<double>({1500, 750, 4500, 3000}));
    EXPECT_TRUE(reported.empty());
}

TEST_F(PlacementTest, OtherWindowsAreMaximisedOnlyByAStoredTwoAndOtherwiseCentred) {
    Behaviours()["frmDialog"].keepsPlacement = true;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    auto& fresh = ui::Get<frmDialog>();
    EXPECT_EQ(fresh.WindowState(), ui::vbNormal);
    expectCentred(fresh.Left(), fresh.Width(), ui::toTwips(screen.width()));
    // Without this the window already loaded would remain, and the setting stored next would not
    // be read by a new load.
    ui::DestroyAllForms();

    Registry::SaveSetting("frmDialogWindowState", "2");
    EXPECT_EQ(ui::Get<frmDialog>().WindowState(), ui::vbMaximized);
    // Settings that were never stored count as absent, not as errors.
    EXPECT_TRUE(reported.empty());
}

TEST_F(PlacementTest, UnreadableKeysAreReportedAndTheOtherStepsStillRun) {
    Behaviours()["frmChildA"].keepsPlacement = true;
    ShowFrame();
    Registry::SaveSetting("frmChildAWindowState", "abc");
    // Text that is no number is treated like a missing state, so the child opens maximised, with a
    // single report.
    EXPECT_EQ(ui::Get<frmChildA>().WindowState(), ui::vbMaximized);
    EXPECT_EQ(reported, std::vector<int>({platform::err::TypeMismatch}));
    ui::DestroyAllForms();

    reported.clear();
    Registry::SaveSetting("frmChildAWindowState", "0");
    for (const char* key : {"Top", "Width", "Height"})
        Registry::SaveSetting(QStringLiteral("frmChildA") + key, "3000");
    // Left is the one unreadable key of the five; one report is expected, and the top, width and
    // height read beside it must still be applied.
    Registry::SaveSetting("frmChildALeft", "left");
    ShowFrame();
    auto& child = ui::Get<frmChildA>();
    EXPECT_EQ(reported, std::vector<int>({platform::err::TypeMismatch}));
    EXPECT_EQ(std::vector<double>({child.Top(), child.Width(), child.Height()}),
              std::vector<double>({3000, 3000, 3000}));
}

} // namespace
