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

namespace {

// The panel lies whole inside what the window shows.
void ExpectWholePanel(frmMain& start) {
    EXPECT_GE(start.ScaleWidth(), start.Picture2.Width());
    EXPECT_GE(start.ScaleHeight(), start.Picture2.Height());
    EXPECT_TRUE(start.rect().contains(start.Picture2.widget()->geometry()));
}

// File > Exit with the client database in front: the start window behind it was maximised too, and the
// next run's Ctrl+M opens it so; restored, it shows its whole panel.
TEST_F(FrameTest, StartWindowClosedBehindTheClientDatabaseComesBackMaximisedAndWhole) {
    SeedBook();
    StartWith("frmMain");
    Settle();
    Frame().mnuWindowDatabase.DoClick();
    Settle();
    ASSERT_EQ(Frame().ActiveChildName(), "frmClient");
    EXPECT_THROW(Frame().mnuFileExit.DoClick(), platform::ProgramEnded);
    EXPECT_EQ(Registry::GetSetting("frmMainWindowState"), "2");
    Reset();

    StartWith("");
    Frame().mnuWindowMain.DoClick();
    Settle();
    frmMain& start = ui::Get<frmMain>();
    EXPECT_EQ(start.WindowState(), ui::vbMaximized);
    // The client database in front again: the work area lays the start window out in its normal size
    // behind it, and then Window > Cascade gives both windows a size of their own.
    Frame().mnuWindowDatabase.DoClick();
    Settle();
    {
        SCOPED_TRACE("behind the client database");
        ExpectWholePanel(start);
    }
    Frame().mnuWindowsArrange[ui::vbCascade].DoClick();
    Settle();
    SCOPED_TRACE("cascaded");
    EXPECT_EQ(start.WindowState(), ui::vbNormal);
    ExpectWholePanel(start);
}

// A size stored too small for the panel (the sliver an earlier run left) is not taken.
TEST_F(FrameTest, StartWindowRefusesAStoredSizeTooSmallForItsPanel) {
    const std::pair<const char*, const char*> stored[] = {
        {"WindowState", "0"}, {"Top", "0"}, {"Left", "0"}, {"Width", "1800"}, {"Height", "420"}};
    for (const auto& [key, value] : stored)
        Registry::SaveSetting(QStringLiteral("frmMain") + key, value);
    StartWith("frmMain");
    Settle();
    frmMain& start = ui::Get<frmMain>();
    EXPECT_EQ(start.WindowState(), ui::vbNormal);
    ExpectWholePanel(start);
}

} // namespace
