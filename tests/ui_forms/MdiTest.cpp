#include "platform/ui/Menu.h"
#include "tests/support/DialogScript.h"
#include "tests/ui_forms/TestWindows.h"
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

class MdiTest : public UiTest {};

TEST_F(MdiTest, ChildWithoutAFrameCannotLoad) {
    try {
        ui::Get<frmChildA>();
        ADD_FAILURE() << "a child loaded without a frame";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, ui::formerr::NoFrame);
    }
    EXPECT_FALSE(ui::IsLoaded<frmChildA>());
}

TEST_F(MdiTest, ActiveChildFollowsShowsAndUnloadsByExactName) {
    auto& frame = ShowFrame();
    EXPECT_EQ(frame.ActiveChildName(), "");
    auto& a = ui::Get<frmChildA>(); // a child shows itself when loaded
    EXPECT_TRUE(a.Visible());
    EXPECT_TRUE(a.MDIChild());
    ui::Get<frmChildB>();
    EXPECT_EQ(frame.ActiveChildName(), "frmChildB");
    a.Show();
    EXPECT_EQ(frame.ActiveChildName(), "frmChildA");
    ui::Unload<frmChildA>();
    EXPECT_EQ(frame.ActiveChildName(), "frmChildB");
    ui::Unload<frmChildB>();
    EXPECT_EQ(frame.ActiveChild(), nullptr);
    EXPECT_EQ(Events(), QStringList({"MDI:Activate", "frmChildA:Load", "frmChildA:Activate", "frmChildB:Load",
                                     "frmChildA:Deactivate", "frmChildB:Activate", "frmChildB:Deactivate",
                                     "frmChildA:Activate", "frmChildA:QueryUnload1", "frmChildA:Unload",
                                     "frmChildB:Activate", "frmChildB:QueryUnload1", "frmChildB:Unload"}));
}

TEST_F(MdiTest, ActiveChildStaysWhileADialogIsOpenWithoutDeactivating) {
    auto& frame = ShowFrame();
    ui::Get<frmChildA>();
    Events().clear();
    testsupport::DialogScript script;
    QString seen;
    script.expectModal("frmDialog", [&](ui::Form& f) {
        seen = frame.ActiveChildName();
        f.Unload();
    });
    ui::Get<frmDialog>().Show(ui::vbModal);
    EXPECT_EQ(seen, "frmChildA");
    EXPECT_FALSE(Events().contains("frmChildA:Deactivate"));
    EXPECT_TRUE(Events().contains("MDI:Activate")); // the frame is active again once the dialog closed
}

TEST_F(MdiTest, ClosingTheFrameAsksEveryChildAndOneRefusalStopsTheShutDown) {
    struct Case {
        const char* what;
        QString refuser;
        Behaviour behaviour;
        bool closes;
        QStringList events;
    };
    const QStringList asked = {"MDI:QueryUnload0", "frmChildA:QueryUnload4", "frmChildB:QueryUnload4"};
    const Case cases[] = {
        {"nobody refuses",
         "",
         {},
         true,
         asked + QStringList{"frmChildA:Unload", "frmChildB:Unload", "MDI:Unload"}},
        {"second child's query refuses", "frmChildB", {false, 1, 0}, false, asked},
        {"second child's unload refuses",
         "frmChildB",
         {false, 0, 1},
         false,
         asked + QStringList{"frmChildA:Unload", "frmChildB:Unload"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Behaviours()[c.refuser] = c.behaviour;
        auto& frame = ShowFrame();
        ui::Get<frmChildA>();
        ui::Get<frmChildB>();
        Events().clear();
        EXPECT_EQ(frame.MainWindow()->close(), c.closes);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(ui::IsLoaded<TestFrame>(), !c.closes);
        EXPECT_EQ(ui::IsLoaded<frmChildB>(), !c.closes);
        ui::DestroyAllForms();
        Behaviours().clear();
    }
}

TEST_F(MdiTest, ArrangeTilesTheShownChildren) {
    auto& frame = ShowFrame();
    ui::Get<frmChildA>();
    ui::Get<frmChildB>();
    const QSize area = frame.Area()->viewport()->size();
    const auto subs = frame.Area()->subWindowList();
    struct Case {
        int arrangement;
        QRect first, second;
    };
    const Case cases[] = {
        {ui::vbTileHorizontal,
         {0, 0, area.width(), area.height() / 2},
         {0, area.height() / 2, area.width(), area.height() / 2}},
        {ui::vbTileVertical,
         {0, 0, area.width() / 2, area.height()},
         {area.width() / 2, 0, area.width() / 2, area.height()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        frame.Arrange(c.arrangement);
        EXPECT_EQ(subs[0]->geometry(), c.first) << c.arrangement;
        EXPECT_EQ(subs[1]->geometry(), c.second) << c.arrangement;
    }
    EXPECT_THROW(frame.Arrange(4), platform::Error);
}

TEST_F(MdiTest, WindowListNamesTheShownChildrenAndMarksTheActiveOne) {
    auto& frame = ShowFrame();
    ui::Menu mnuWindow(frame, "mnuWindow", "&Window");
    ui::Menu mnuWindowCascade(mnuWindow, "mnuWindowCascade", "&Cascade");
    mnuWindow.SetWindowList(frame);
    EXPECT_TRUE(mnuWindow.RefreshWindowList().isEmpty());
    ui::Get<frmChildA>().SetCaption("Client Database");
    ui::Get<frmChildB>().SetCaption("Graphs");
    EXPECT_EQ(mnuWindow.RefreshWindowList(), QStringList({"&1 Client Database", "&2 Graphs"}));
    const auto actions = mnuWindow.Submenu()->actions();
    EXPECT_TRUE(actions.last()->isChecked());
    actions[actions.size() - 2]->trigger(); // choosing a listed window activates it
    EXPECT_EQ(frame.ActiveChildName(), "frmChildA");
}

// Maximising a child moves the focus in it and in its sibling children, which is no user's doing and
// raises no focus events; a dialog is not part of the change. A child that opens maximised brings
// several state events before it shows; once the event loop is back every change has ended, and every
// window's controls raise their focus events again.
TEST_F(MdiTest, ChangeOfAChildsStateSilencesTheFocusItMovesUntilItEnds) {
    auto& frame = ShowFrame();
    auto& changing = ui::Get<frmChildA>();
    auto& sibling = ui::Get<frmChildB>();
    auto& dialog = ui::Get<frmDialog>();
    QStringList log;
    sibling.txtNote.GotFocus = [&log] { log << "note+"; };
    sibling.txtNote.LostFocus = [&log] { log << "note-"; };
    dialog.txtName.GotFocus = [&log] { log << "name+"; };
    dialog.txtName.LostFocus = [&log] { log << "name-"; };
    // The user tabs into a box and on to the button after it; the event loop runs between the keys.
    const auto tabThrough = [](ui::Control& box, ui::Control& next) {
        QApplication::setActiveWindow(box.widget()->window());
        for (ui::Control* control : {&box, &next}) {
            control->widget()->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
    };
    QApplication::processEvents();
    QApplication::setActiveWindow(frame.MainWindow());
    sibling.txtNote.widget()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(log, QStringList({"note+"}));
    log.clear();

    changing.SetWindowState(ui::vbMaximized);
    ASSERT_FALSE(sibling.txtNote.widget()->hasFocus());
    EXPECT_EQ(log, QStringList());

    changing.Unload();
    frame.AutoShowChildren = false;
    auto& reopened = ui::Get<frmChildA>();
    reopened.SetWindowState(ui::vbNormal);
    reopened.Show();
    reopened.Hide();
    reopened.SetWindowState(ui::vbMaximized);
    reopened.Show();
    QApplication::processEvents();
    for (ui::Form* f : ui::LoadedForms())
        EXPECT_FALSE(f->StateChanging()) << f->Name().toStdString();
    log.clear();
    tabThrough(dialog.txtName, dialog.cmdOK);
    // The sibling lies behind the maximised child: the user brings it to the front (the Window menu) before
    // tabbing through it.
    sibling.Show();
    QApplication::processEvents();
    tabThrough(sibling.txtNote, sibling.cmdOK);
    EXPECT_EQ(log, QStringList({"name+", "name-", "note+", "note-"}));
}

// Under a real display (ctest's MdiStackingUnderXvfb): a child that draws through a window of the
// system's own (as a 3D chart does) gives every child one, and the display, not the area, then decides
// which child shows and takes the clicks where they overlap.
class MdiStackingTest : public UiTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs a real display";
        UiTest::SetUp();
    }

    static void Paint(ui::Form& form, const QColor& colour) {
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, colour);
        form.setPalette(palette);
        form.setAutoFillBackground(true);
    }

    // The colour the display shows at a point of the area, as the user sees it.
    static QColor ShownAt(QMdiArea* area, const QPoint& at) {
        const QPoint global = area->viewport()->mapToGlobal(at);
        return area->screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
    }
};

// The user's steps: the start window maximised, the chart child opened, then another, the chart child
// brought back to choose its 3D view, the children tiled and the chart child maximised. The display
// keeps the child opened after it above it unless told the frame's order: the maximised child covers the
// others, where they stood too.
TEST_F(MdiStackingTest, AMaximisedChildWithANativeWindowCoversTheOthers) {
    auto& frame = ShowFrame();
    auto& start = ui::Get<frmChildA>();
    auto& chart = ui::Get<frmChildB>();
    auto& later = ui::Get<frmChildC>();
    const struct {
        ui::Form& child;
        QColor colour;
    } children[] = {{start, Qt::blue}, {chart, Qt::magenta}, {later, Qt::green}};
    for (const auto& c : children)
        Paint(c.child, c.colour);
    start.Show();
    start.SetWindowState(ui::vbMaximized); // the start window opens maximised, the others after it so
    chart.Show();
    later.Show();
    chart.Show(); // back to the chart child, made before the last one
    QWidget* view = QWidget::createWindowContainer(new QWindow, &chart); // as the 3D view is
    view->setGeometry(0, 0, 20, 20);
    view->show();
    frame.Arrange(ui::vbTileVertical);
    QMdiArea* area = frame.Area();
    const auto shownSoon = [&](const QPoint& where, const QColor& want) {
        QColor shown;
        for (int i = 0; i < 100 && shown != want; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            shown = ShownAt(area, where);
        }
        return shown.name().toStdString();
    };
    std::vector<QPoint> stood;
    for (const auto& c : children) {
        SCOPED_TRACE(c.child.Name().toStdString() + " tiled");
        stood.push_back(c.child.parentWidget()->geometry().center());
        EXPECT_EQ(shownSoon(stood.back(), c.colour), c.colour.name().toStdString());
    }
    chart.SetWindowState(ui::vbMaximized);
    for (size_t i = 0; i < stood.size(); ++i) {
        SCOPED_TRACE("where " + children[i].child.Name().toStdString() + " stood");
        EXPECT_EQ(shownSoon(stood[i], Qt::magenta), "#ff00ff"); // no other child shows through
    }
}

} // namespace
