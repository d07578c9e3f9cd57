// The minimise, restore and close buttons of a maximised child stand at the right of the frame's menu bar
// only while that child is open. A child that closes hides itself and lets the display catch up before it
// goes; the window system may activate the frame again meanwhile, and the work area then activates the
// child it activated last, closed or not. Opening the import again closes the maximised import (and the
// start window its closing opens) and asks "Backup Database?" over an empty work area: no button of a
// closed window stands on the menu bar then, nor once the frame is activated again, nor once the question
// is answered, and the buttons that stand act on their own window.
#include "tests/frame/FrameFixture.h"
#include <QMetaObject>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QTest>

namespace {

class MaximisedButtonsTest : public FrameTest {
protected:
    void TearDown() override {
        ui::detail::SetStageWatcher({});
        FrameTest::TearDown();
    }

    // From now on, whenever a child of the frame hides itself (closing, it hides itself first and lets the
    // display catch up), the window system activates the frame again as soon as the program lets events
    // through.
    void ActivateAgainWhenAChildHides() {
        for (ui::Form* child : Frame().Children())
            activateAgainWhenHidden(*child);
        ui::detail::SetStageWatcher([this](ui::Form& window, ui::detail::Stage stage) {
            if (stage == ui::detail::Stage::Loaded && window.MDIChild())
                activateAgainWhenHidden(window);
        });
    }

    // The user clicks one of the buttons on the menu bar (SC_MdiMinButton, SC_MdiNormalButton,
    // SC_MdiCloseButton).
    void Press(QStyle::SubControl button) {
        QWidget* buttons = ShownButtons();
        ASSERT_NE(buttons, nullptr);
        QStyleOptionComplex shown;
        shown.initFrom(buttons);
        shown.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect where = buttons->style()->subControlRect(QStyle::CC_MdiControls, &shown, button, buttons);
        QTest::mouseClick(buttons, Qt::LeftButton, {}, where.center());
    }

private:
    void activateAgainWhenHidden(ui::Form& child) {
        QObject::connect(&child, &ui::Form::hidden, &child, [this] {
            // Nothing is left to activate once the frame itself is gone.
            QMetaObject::invokeMethod(
                Frame().MainWindow(),
                [this] {
                    if (ui::MainFrame())
                        FrameActivatedAgain();
                },
                Qt::QueuedConnection);
        });
    }
};

TEST_F(MaximisedButtonsTest, OpeningTheImportAgainLeavesNoButtonsOfTheWindowsItClosed) {
    struct Case {
        const char* startWindow;
        const char* openAfterwards; // the start window comes back once the import is cancelled
    } const cases[] = {{"", ""}, {"frmMain", "Main Window"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("start window '") + c.startWindow + "'");
        Reset();
        StartWith(c.startWindow);
        Settle();
        ExpectImportOpening();
        Frame().mnuFileImport[0].DoClick();
        Settle();
        script.verify();
        ui::Form* import = ui::FindForm("frmImport");
        ASSERT_NE(import, nullptr);
        ASSERT_EQ(import->WindowState(), ui::vbMaximized);
        ASSERT_EQ(ShownButtons(), ButtonsOf(*import));

        // The second opening closes the import, and the start window that the import's closing opens.
        ActivateAgainWhenAChildHides();
        script.expectMessage("Backup Database?", ui::vbCancel, [&] {
            EXPECT_EQ(OpenChildren().join(", ").toStdString(), "") << "the work area is empty";
            ExpectFrameShowsOpenChildren();
            FrameActivatedAgain();
            ExpectFrameShowsOpenChildren();
        });
        Frame().mnuFileImport[0].DoClick();
        script.verify();
        ui::detail::SetStageWatcher({});
        EXPECT_EQ(OpenChildren().join(", ").toStdString(), c.openAfterwards);
        ExpectFrameShowsOpenChildren();
        Settle();
        ui::DeleteUnloadedForms();
        ExpectFrameShowsOpenChildren();
        // The start window's own buttons act on it: its close button closes it.
        if (ui::FindForm("frmMain")) {
            Press(QStyle::SC_MdiCloseButton);
            Settle();
            EXPECT_EQ(ui::FindForm("frmMain"), nullptr);
            EXPECT_EQ(OpenChildren().join(", ").toStdString(), "");
            ExpectFrameShowsOpenChildren();
        }
    }
}

// As the import closes the windows one by one, the title names the active child while it is maximised, one
// child at a time: the client database while it asks "Save Changes?", never it and the start window at once,
// whichever of the two is in front.
TEST_F(MaximisedButtonsTest, TheTitleNamesOneChildAtATimeAsTheImportClosesTheWindows) {
    SeedBook();
    for (const bool clientInFront : {true, false}) {
        SCOPED_TRACE(clientInFront ? "the client database in front" : "the start window in front");
        Reset();
        StartWith("frmMain");
        Frame().mnuWindowDatabase.DoClick();
        Settle();
        Client().SetWindowState(ui::vbMaximized);
        Client().txtDescription.SetText("Called about the invoice");
        if (!clientInFront)
            Frame().mnuWindowMain.DoClick();
        Settle();
        QWidget& frame = *Frame().MainWindow();
        ASSERT_EQ(frame.windowTitle().toStdString(),
                  clientInFront ? "Kavo Solvanto - [Client Database]" : "Kavo Solvanto - [Main Window]");

        const TitleWatch watch(frame);
        QString askedUnder;
        script.expectMessage("Save Changes?", ui::vbNo, [&] { askedUnder = frame.windowTitle(); });
        ExpectImportOpening();
        Frame().mnuFileImport[0].DoClick();
        Settle();
        script.verify();
        EXPECT_EQ(askedUnder.toStdString(), "Kavo Solvanto - [Client Database]");
        EXPECT_EQ(watch.NamingTwo().join(" | ").toStdString(), "");
        ExpectFrameShowsOpenChildren();
    }
}

} // namespace
