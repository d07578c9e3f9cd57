/*
 * Exercises menus, toolbar, status bar panels, timer and mouse pointer, mostly by standing in for
 * the user: triggering a Qt action, emitting a menu's signal or letting a DialogScript answer a
 * popup. Handlers record what ran, and the tests compare that record with the state the program
 * set. Menus and bars hang on the frame window that ShowFrame returns, so it is called before they
 * are built. Toolbar and panel lookups ignore the case of a key, count from 1, and raise an error
 * for what they do not find.
 */
#include "platform/ui/Menu.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Toolbar.h"
#include "tests/support/DialogScript.h"
#include "tests/support/Errors.h"
#include "tests/ui_forms/TestWindows.h"
#include <QAction>
#include <QFont>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

class BarsTest : public UiTest {};

TEST_F(BarsTest, MenuChecksStayWithTheProgramAndDisabledOrHiddenEntriesDoNotRun) {
    auto& frame = ShowFrame();
    ui::Menu mnuView(frame, "mnuView", "&View");
    ui::Menu mnuViewStatusBar(mnuView, "mnuViewStatusBar", "&Status Bar", QKeySequence("Ctrl+B"));
    int clicks = 0;
    mnuViewStatusBar.Click = [&] { ++clicks; };
    mnuViewStatusBar.SetChecked(true);

    // Qt flips a checkable action when it is triggered. Checked belongs to the program, so the
    // entry must be checked again afterwards.
    mnuViewStatusBar.Action()->trigger(); // the user's choice from the menu
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(mnuViewStatusBar.Checked());
    EXPECT_TRUE(mnuViewStatusBar.Action()->isChecked());
    EXPECT_EQ(mnuViewStatusBar.Caption(), "&Status Bar");
    EXPECT_EQ(mnuViewStatusBar.Shortcut(), QKeySequence("Ctrl+B"));

    mnuViewStatusBar.SetEnabled(false);
    mnuViewStatusBar.DoClick();
    // Enabled again before it is hidden, so that the second DoClick can be stopped by the hiding
    // alone.
    mnuViewStatusBar.SetEnabled(true);
    mnuViewStatusBar.SetVisible(false);
    mnuViewStatusBar.DoClick();
    EXPECT_EQ(clicks, 1);
    // Entries still lists the entry although it is hidden at this point.
    EXPECT_EQ(mnuView.Entries(), std::vector<ui::Menu*>{&mnuViewStatusBar});
}

TEST_F(BarsTest, OpeningAMenuRunsItsClickAndArraysPassTheIndex) {
    auto& frame = ShowFrame();
    ui::Menu mnuView(frame, "mnuView", "&View");
    ui::MenuArray mnuViewFocusStyle(mnuView, "mnuViewFocusStyle", {"Company's", "Client's"});
    QStringList log;
    mnuView.Click = [&] { log << "opened"; };
    mnuViewFocusStyle.Click = [&](int index) { log << QString::number(index); };
    // A menu that holds entries has its Click run as its submenu is about to open, which lets the
    // program set up the entries first.
    emit mnuView.Submenu()->aboutToShow();
    mnuViewFocusStyle[1].DoClick();
    EXPECT_EQ(log, QStringList({"opened", "1"}));
    EXPECT_EQ(mnuViewFocusStyle[0].Index(), 0);
    // Two captions give the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(testsupport::ErrorNumber([&] { mnuViewFocusStyle[2]; }), 381);
}

TEST_F(BarsTest, PopupMenuShowsItsDefaultEntryAndRunsTheChosenOne) {
    auto& frame = ShowFrame();
    ui::Menu mnuExplorerPopup(frame, "mnuExplorerPopup", "Popup");
    ui::Menu mnuExplorerPopupCD(mnuExplorerPopup, "mnuExplorerPopupCD", "&Open in Client Database");
    ui::Menu mnuExplorerPopupProperties(mnuExplorerPopup, "mnuExplorerPopupProperties", "&Properties");
    // Hidden in the menu bar, the menu can still be popped up, and popping it up does not make it
    // visible there.
    mnuExplorerPopup.SetVisible(false);
    QString chosen;
    mnuExplorerPopupCD.Click = [&] { chosen = "CD"; };
    mnuExplorerPopupProperties.Click = [&] { chosen = "Properties"; };

    testsupport::DialogScript script;
    // The answers are queued before PopupMenu is called: the first popup gets Properties chosen,
    // the second is left without a choice, so `chosen` keeps its old value.
    script.expectPopup("mnuExplorerPopup", "mnuExplorerPopupProperties").expectPopup("mnuExplorerPopup");
    mnuExplorerPopup.PopupMenu(&mnuExplorerPopupCD);
    EXPECT_EQ(chosen, "Properties");
    mnuExplorerPopup.PopupMenu();
    EXPECT_EQ(chosen, "Properties");
    ASSERT_EQ(script.asked().size(), 2u);
    // The script saw the default entry's name, yet being the default did not run it: Properties
    // was chosen.
    EXPECT_EQ(script.asked()[0].detail, "mnuExplorerPopupCD");
    EXPECT_FALSE(mnuExplorerPopup.Action()->isVisible());
}

TEST_F(BarsTest, ToolbarButtonsByKeyWithTagTipPictureAndEnabledState) {
    auto& frame = ShowFrame();
    ui::Toolbar Toolbar1(frame.MainWindow());
    QStringList images;
    Toolbar1.SetImageSource([&](int index) {
        images << QString::number(index);
        return QIcon();
    });
    Toolbar1.Add("CLOSE", "Close Active Window", 1);
    Toolbar1.Add("NEW", "New Debt / Person", 6);
    QStringList pressed;
    Toolbar1.ButtonClick = [&](ui::ToolbarButton& b) { pressed << b.Key(); };

    auto& close = Toolbar1.Buttons("close");
    close.SetTag("True");
    EXPECT_EQ(close.ToolTipText(), "Close Active Window");
    EXPECT_EQ(Toolbar1.Buttons(2).Image(), 6);
    // The source is asked once for each button, with the index given to Add.
    EXPECT_EQ(images, QStringList({"1", "6"}));
    close.Action()->trigger();
    Toolbar1.Buttons("NEW").SetEnabled(false);
    Toolbar1.Buttons("NEW").Press();
    EXPECT_EQ(pressed, QStringList({"CLOSE"}));
    EXPECT_EQ(Toolbar1.Buttons("CLOSE").Tag(), "True");

    EXPECT_EQ(testsupport::ErrorNumber([&] { Toolbar1.Buttons("FIND"); }), 35601);
    // With two buttons, position 3 is one past the end; a bad position and an unknown key have
    // different numbers.
    EXPECT_EQ(testsupport::ErrorNumber([&] { Toolbar1.Buttons(3); }), 35600);
    // "new" clashes with "NEW", since keys differing only in case are the same key.
    EXPECT_EQ(testsupport::ErrorNumber([&] { Toolbar1.Add("new"); }), 35602);
}

TEST_F(BarsTest, StatusPanelsByKeyWithTextWidthAndVisibility) {
    auto& frame = ShowFrame();
    auto& bar = frame.StatusBar1;
    bar.Add("CAPS", ui::sbrCaps, "", 900);
    bar.Panels("DOING").SetText("Loading...");
    EXPECT_EQ(bar.Panels(1).Text(), "Loading...");
    // A panel of this kind supplies its own text.
    EXPECT_EQ(bar.Panels("caps").Text(), "CAPS");
    EXPECT_DOUBLE_EQ(bar.Panels("CAPS").Width(), 900);
    bar.Panels("CAPS").SetVisible(false);
    EXPECT_FALSE(bar.Panels("CAPS").Visible());
    // Find answers a missing key with null, where Panels raises an error.
    EXPECT_EQ(bar.Find("DATE"), nullptr);
    EXPECT_EQ(testsupport::ErrorNumber([&] { bar.Panels("DATE"); }), 35601);
}

TEST_F(BarsTest, TimerRunsOnlyWhileEnabledWithAnInterval) {
    // Enabled from the start, but an interval of 0 keeps it still until SetInterval gives it one.
    ui::Timer timer(nullptr, 0, true);
    EXPECT_FALSE(timer.Running());
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 2000));
    timer.SetEnabled(false);
    const int paused = ticks;
    // 30 ms would hold six ticks of 5 ms if the timer were still running.
    QTest::qWait(30);
    EXPECT_EQ(ticks, paused);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Running());
    EXPECT_THROW(timer.SetInterval(-1), platform::Error);
}

TEST_F(BarsTest, MousePointerIsOneProgramWideState) {
    ui::SetMousePointer(ui::vbHourglass);
    // Qt stacks override cursors: a second one pushed here would remain after the single reset
    // below.
    ui::SetMousePointer(ui::vbHourglass);
    EXPECT_EQ(ui::MousePointer(), ui::vbHourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui::SetMousePointer(ui::vbDefault); // one call gives the normal pointer back, however often it was set
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

// A separator is a line only: some styles draw a separator's text beside it.
TEST_F(BarsTest, SeparatorsCarryNoText) {
    auto& frame = ShowFrame();
    ui::Menu mnuEdit(frame, "mnuEdit", "&Edit");
    // The caption "-" makes the entry a separator, and Caption still returns it although the
    // action's text is empty.
    ui::Menu mnuEditSep1(mnuEdit, "mnuEditSep1", "-");
    EXPECT_TRUE(mnuEditSep1.Action()->isSeparator());
    EXPECT_TRUE(mnuEditSep1.Action()->text().isEmpty());
    EXPECT_EQ(mnuEditSep1.Caption(), "-");
}

} // namespace
