#include "explorer/frmExplorerStyle.h"
#include "graphs/frmGraphs.h"
#include "tests/options/OptionsFixture.h"
#include "tracker/frmSelectTemplates.h"
#include <QTimer>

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
