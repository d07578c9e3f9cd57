// The import window that comes back from its file choice has the focus on its first control, the field
// list, so that Esc cancels it at once, over the start window normal or maximised. The same test runs
// under a virtual display (ctest's ImportFocusUnderXvfb), where the window system activates the windows.
#include "import/frmImport.h"
#include "tests/frame/FrameFixture.h"
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

namespace {

using ImportFocusTest = FrameTest;

TEST_F(ImportFocusTest, AfterTheFileChoiceTheFieldListHasTheFocusAndEscCancels) {
    SeedBook();
    for (const int state : {ui::vbNormal, ui::vbMaximized}) {
        SCOPED_TRACE(state == ui::vbMaximized ? "over the start window maximised" : "over the start window");
        Reset();
        Registry::SaveSetting("frmMainWindowState", QString::number(state));
        StartWith("frmMain");
        Settle();
        ExpectImportOpening();
        Frame().mnuFileImport[0].DoClick();
        script.verify();
        ASSERT_TRUE(ui::IsLoaded<frmImport>());
        frmImport& w = ui::Get<frmImport>();
        // The display's part: the frame is the active window again once the file dialog is gone. The limit
        // is only for a display that never does so.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == Frame().MainWindow(); }, 60000));
        Settle();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(w.isAncestorOf(focus));
        EXPECT_EQ(focus, w.lstMatch.tree());
        QTest::keyClick(focus, Qt::Key_Escape);
        Settle();
        EXPECT_FALSE(ui::IsLoaded<frmImport>());
        EXPECT_EQ(Frame().ActiveChildName(), "frmMain");
    }
}

} // namespace
