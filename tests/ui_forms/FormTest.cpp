/*
 * Follows a window through its life: loading on first use, showing, modal use, refused and
 * accepted closing, unloading and being created again, and with that its size, state, icon and
 * painting. ui::Get loads the window on demand and returns the same one until it is unloaded. The
 * test windows write their events to the shared Events list, and Behaviours, set before the event
 * concerned, makes a window refuse or unload itself. A test that uses the window in rounds unloads
 * it at the end of each, so that the next begins with a new one.
 */
#include "platform/ui/Look.h"
#include "platform/ui/Twips.h"
#include "tests/support/DialogScript.h"
#include "tests/ui_forms/TestWindows.h"
#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

class FormTest : public UiTest {};

TEST_F(FormTest, UseLoadsOnceWithoutShowingAndUnloadGivesAFreshWindowNextTime) {
    auto& first = ui::Get<frmDialog>();
    EXPECT_EQ(&first, &ui::Get<frmDialog>());
    EXPECT_EQ(first.loads, 1);
    EXPECT_FALSE(first.Visible());
    EXPECT_EQ(ui::FindForm("frmDialog"), &first);
    first.SetTag("old");

    EXPECT_TRUE(ui::Unload<frmDialog>());
    EXPECT_FALSE(ui::IsLoaded<frmDialog>());
    EXPECT_EQ(ui::FindForm("frmDialog"), nullptr);

    auto& second = ui::Get<frmDialog>();
    EXPECT_EQ(second.loads, 1);
    EXPECT_EQ(second.Tag(), "");
    // The digit after QueryUnload tells who asks: 1 for the program's Unload, 0 for the user's
    // close box.
    EXPECT_EQ(Events(), QStringList({"frmDialog:Load", "frmDialog:QueryUnload1", "frmDialog:Unload",
                                     "frmDialog:Load"}));
}

// A window that is not loaded (being built, or closed and being taken apart, when the focus passes
// between its controls as they go) raises no focus events: its handlers could reach controls that are
// gone. A loaded one does.
TEST_F(FormTest, OnlyALoadedWindowRaisesFocusEvents) {
    QStringList log;
    // Both windows go through the same steps, so only being loaded can make the difference between
    // the two logs.
    auto watch = [&log](frmDialog& w) {
        w.txtName.GotFocus = [&log] { log << "name+"; };
        w.cmdOK.GotFocus = [&log] { log << "ok+"; };
        w.show();
        QApplication::setActiveWindow(&w);
        for (QWidget* part : {w.txtName.widget(), w.cmdOK.widget()}) {
            part->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
    };
    {
        // Built directly instead of through ui::Get, which would load it.
        frmDialog unloaded; // never loaded
        watch(unloaded);
    }
    EXPECT_EQ(log, QStringList());
    watch(ui::Get<frmDialog>());
    EXPECT_EQ(log, QStringList({"name+", "ok+"}));
}

TEST_F(FormTest, WindowThatUnloadsInItsLoadFailsTheShowAndIsCreatedAfreshLater) {
    // Must be set before ui::Get, since Load runs inside that call.
    Behaviours()["frmDialog"].unloadInLoad = true;
    auto& gone = ui::Get<frmDialog>();
    EXPECT_FALSE(ui::IsLoaded<frmDialog>());
    try {
        // The reference can still be used: an unloaded window's object stays until
        // DeleteUnloadedForms removes it.
        gone.Show();
        ADD_FAILURE() << "show of an unloaded window succeeded";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, ui::formerr::Unloaded);
    }
    // Without this the next ui::Get would load a window that unloads itself again.
    Behaviours().clear();
    ui::DeleteUnloadedForms();
    EXPECT_TRUE(ui::Get<frmDialog>().IsLoaded());
}

TEST_F(FormTest, RefusedCloseKeepsTheWindow) {
    struct Case {
        const char* what;
        Behaviour behaviour;
        QStringList events;
    };
    // The second member refuses in QueryUnload, the third in Unload. A refusal in QueryUnload ends
    // the matter before Unload is raised, hence the single event in the first case.
    const Case cases[] = {
        {"query refuses", {false, 1, 0}, {"frmDialog:QueryUnload0"}},
        {"unload refuses", {false, 0, 1}, {"frmDialog:QueryUnload0", "frmDialog:Unload"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Behaviours()["frmDialog"] = c.behaviour;
        auto& form = ui::Get<frmDialog>();
        form.Show();
        // Drops the events of loading and showing, leaving only those of the close.
        Events().clear();
        EXPECT_FALSE(form.Outer()->close()); // the user's close box
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(Events(), c.events);
        // The refusal has to go first, or the Unload below would be refused too and the next case
        // would meet this window again.
        Behaviours().clear();
        EXPECT_TRUE(form.Unload());
    }
}

TEST_F(FormTest, ModalShowReturnsOnceTheScriptedUserHasClosedTheWindow) {
    testsupport::DialogScript script;
    // Queued before the modal Show, which does not return until the window has closed; the steps
    // run while it waits.
    script.expectModal("frmDialog", [](ui::Form& f) {
        auto& dialog = static_cast<frmDialog&>(f);
        EXPECT_TRUE(dialog.Visible());
        dialog.txtName.SetText("Smith");
        dialog.cmdOK.Press();
    });
    auto& dialog = ui::Get<frmDialog>();
    dialog.Show(ui::vbModal);
    // The tag is read after the window has unloaded, which is how a caller gets a dialog's answer.
    EXPECT_EQ(dialog.Tag(), "Smith");
    EXPECT_FALSE(ui::IsLoaded<frmDialog>());
    EXPECT_EQ(Events(), QStringList({"frmDialog:Load", "frmDialog:Activate", "frmDialog:QueryUnload1",
                                     "frmDialog:Unload"}));
}

TEST_F(FormTest, ModalShowOfAShownWindowRaises400) {
    auto& dialog = ui::Get<frmDialog>();
    dialog.Show();
    try {
        dialog.Show(ui::vbModal);
        ADD_FAILURE() << "modal show of a shown window succeeded";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, ui::formerr::AlreadyShown);
    }
}

TEST_F(FormTest, ClosingADialogActivatesTheWindowBelowAgain) {
    ShowFrame();
    auto& dialog = ui::Get<frmDialog>();
    dialog.Show();
    dialog.Hide();
    // Hide takes the activation away but does not unload, so there is no QueryUnload or Unload
    // here.
    EXPECT_EQ(Events(), QStringList({"MDI:Activate", "frmDialog:Load", "frmDialog:Activate",
                                     "frmDialog:Deactivate", "MDI:Activate"}));
    EXPECT_EQ(ui::ActiveForm(), ui::MainFrame());
}

// Every window that shows carries the program's icon, at each size a window manager asks for.
TEST_F(FormTest, ShownWindowCarriesTheProgramIcon) {
    auto& dialog = ui::Get<frmDialog>();
    dialog.Show();
    const QIcon icon = dialog.window()->windowIcon();
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    // 32 x 32 is among the sizes listed above, so single pixels can be compared with exact
    // colours.
    const QImage picture = icon.pixmap(32, 32).toImage();
    EXPECT_EQ(QColor(picture.pixel(3, 16)), QColor(0x00, 0xB4, 0xB4)) << "the tile";
    EXPECT_EQ(QColor(picture.pixel(10, 16)), QColor(Qt::white)) << "the stem of the K";
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "the rounded corner";
}

// A window closed at once as it shows, or shown again at another size, paints whole.
TEST_F(FormTest, WindowClosedOrResizedAsItShowsPaintsWhole) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto& dialog = ui::Get<frmDialog>();
        // The widths are 4000, 5500 and 7000 twips. No events are processed between Show and
        // Unload, so the window goes while its painting may still be pending.
        dialog.SetWidth(4000 + round * 1500);
        dialog.Show();
        ASSERT_TRUE(ui::Unload<frmDialog>());
    }
    auto& dialog = ui::Get<frmDialog>();
    dialog.Show();
    dialog.SetWidth(7000);
    QApplication::processEvents();
    const QImage shown = dialog.window()->grab().toImage();
    EXPECT_EQ(shown.width(), dialog.window()->width());
    // Pixel (1, 1) stands for the bare background; the button's centre must differ from it.
    EXPECT_NE(shown.pixel(dialog.cmdOK.widget()->geometry().center()), shown.pixel(1, 1))
        << "the button is painted over the window's background";
}

// Width and Height take in the title bar and borders also before the window first shows, and where no
// window manager frames it: then they are the ones the style draws.
TEST_F(FormTest, PlacementIsInTwipsOfTheOuterWindowWithItsTitleBarAndScaleIsTheInnerArea) {
    // Keeps the inner area of the first round; the second round must arrive at the same one by the
    // other route.
    std::vector<double> inner;
    for (bool shownFirst : {true, false}) {
        SCOPED_TRACE(shownFirst ? "placed once shown" : "placed before its first show");
        auto& form = ui::Get<frmDialog>();
        if (shownFirst)
            form.Show();
        // At 15 twips to the pixel these are whole pixels (100, 50, 400 and 300), so they read
        // back without rounding.
        form.SetLeft(1500);
        form.SetTop(750);
        form.SetWidth(6000);
        form.SetHeight(4500);
        form.Show();
        EXPECT_DOUBLE_EQ(form.Left(), 1500);
        EXPECT_DOUBLE_EQ(form.Top(), 750);
        EXPECT_DOUBLE_EQ(form.Width(), 6000);
        EXPECT_DOUBLE_EQ(form.Height(), 4500);
        QStyleOptionTitleBar bar;
        bar.initFrom(&form);
        // Height is the outer and ScaleHeight the inner one, so their difference must have room
        // for at least the style's title bar.
        EXPECT_GE(form.Height() - form.ScaleHeight(),
                  ui::toTwips(form.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &form)));
        EXPECT_GE(form.Width() - form.ScaleWidth(), 0);
        if (inner.empty())
            inner = {form.ScaleWidth(), form.ScaleHeight()};
        else
            EXPECT_EQ(std::vector<double>({form.ScaleWidth(), form.ScaleHeight()}), inner);
        ui::Unload<frmDialog>();
        // The second round needs a window that has never been shown, so the old object is removed
        // as well.
        ui::DeleteUnloadedForms();
    }
}

// A window whose code sets its size once it stands, to show only part of what it holds, keeps that size
// when it shows.
TEST_F(FormTest, SizeTheWindowsCodeSetStaysWhenItShows) {
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed dialog" : "sizeable window");
        auto& w = ui::Get<frmDialog>();
        if (fixed)
            w.SetFixedDialog();
        // The button now lies outside the 3000 by 1500 set below; a Show that fitted the window to
        // its contents would enlarge it.
        w.cmdOK.Move(6000, 4000, 1200, 375);
        w.SetWidth(3000);
        w.SetHeight(1500);
        const QSize set = w.size(); // the window system's frame comes around it once it shows
        w.Show();
        EXPECT_EQ(w.size(), set);
        ui::Unload<frmDialog>();
        ui::DeleteUnloadedForms();
    }
}

TEST_F(FormTest, StateOfAHiddenWindowAppliesWhenItShowsAndMaximisedWindowsCannotMove) {
    auto& form = ui::Get<frmDialog>();
    form.SetWindowState(ui::vbMaximized);
    EXPECT_FALSE(form.Visible());
    // The state reads back at once, though the window takes it on only when it shows.
    EXPECT_EQ(form.WindowState(), ui::vbMaximized);
    form.Show();
    EXPECT_TRUE(form.Outer()->isMaximized());
    try {
        form.SetLeft(0);
        ADD_FAILURE() << "a maximised window moved";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, ui::formerr::NotInNormalState);
    }
    EXPECT_THROW(form.SetWindowState(3), platform::Error);
}

} // namespace
