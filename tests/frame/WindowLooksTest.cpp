// What a new user sees when windows open: pages laid out in every state, placement that comes back as
// it was left.
#include "frame/frmMain.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Pointer.h"
#include "tests/frame/FrameFixture.h"

namespace {

// A control is really there for the user: shown, with a size, inside what its window shows.
bool Drawn(const QWidget* control, const QWidget* window) {
    if (!control->isVisible() || control->width() < 2 || control->height() < 2)
        return false;
    const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->rect().intersects(inWindow);
}

TEST_F(FrameTest, ClientDatabaseOpenedOverAMaximisedWindowShowsItsPages) {
    SeedBook();
    StartWith("frmMain");
    ASSERT_EQ(ui::Get<frmMain>().WindowState(), ui::vbMaximized);
    Settle();
    Frame().mnuWindowDatabase.DoClick();
    Settle();
    frmClient& w = Client();
    ASSERT_EQ(Frame().ActiveChildName(), "frmClient");
    for (int page : {1, 0}) {
        SCOPED_TRACE(page);
        w.Option1(page).SetValue(true);
        Settle();
        EXPECT_TRUE(Drawn(w.Picture1(page).widget(), &w));
        EXPECT_FALSE(w.Picture1(1 - page).widget()->isVisibleTo(&w));
        EXPECT_TRUE(Drawn(w.cboClient(page).widget(), &w));
    }
}

} // namespace

namespace {

TEST_F(FrameTest, StartWindowComesBackAsItWasClosed) {
    StartWith("frmMain");
    Settle();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ui::IsLoaded<frmMain>());
        ASSERT_EQ(ui::Get<frmMain>().WindowState(), ui::vbMaximized);
        Frame().mnuFileClose.DoClick();
        Settle();
        EXPECT_FALSE(ui::IsLoaded<frmMain>());
        EXPECT_EQ(Registry::GetSetting("frmMainWindowState"), "2");
        Frame().mnuWindowMain.DoClick();
        Settle();
        frmMain& again = ui::Get<frmMain>();
        EXPECT_EQ(again.WindowState(), ui::vbMaximized);
        EXPECT_GT(again.width(), 400);
        EXPECT_GT(again.height(), 300);
    }
}

} // namespace

namespace {

TEST_F(FrameTest, ClosingAMaximisedWindowLeavesTheNextOneMaximisedAndNeverAStub) {
    StartWith("frmMain");
    Settle();
    Frame().mnuWindowDatabase.DoClick();
    Settle();
    ASSERT_EQ(Client().WindowState(), ui::vbMaximized);
    Frame().mnuFileClose.DoClick();
    Settle();
    ASSERT_FALSE(ui::IsLoaded<frmClient>());
    frmMain& start = ui::Get<frmMain>();
    EXPECT_EQ(Frame().ActiveChildName(), "frmMain");
    EXPECT_EQ(start.WindowState(), ui::vbMaximized);
    // Restored, it is as large as what it holds.
    start.SetWindowState(ui::vbNormal);
    Settle();
    EXPECT_GE(start.width(), start.childrenRect().right());
    EXPECT_GE(start.height(), start.childrenRect().bottom());
}

} // namespace
