// Every child window of the frame may be unloaded while it is being shown: from inside its own load, from
// inside its first activation (which comes while the work area shows it, maximised or not), and by the
// frame's Close while it is maximised. The program goes on, the window opens again, and the frame's title,
// the buttons of a maximised child on its menu bar, its Window menu and its toolbar follow, also when the
// window system activates the frame again right after the window closed, and after each closed window is
// deleted as the event loop deletes it. The same table runs under a virtual display, where activation
// comes from the window system.
#include "explorer/frmExplorerStyle.h"
#include "graphs/frmGraphs.h"
#include "import/frmImport.h"
#include "tests/frame/FrameFixture.h"
#include "tracker/frmDebtors.h"
#include "tracker/frmSelectTemplates.h"
#include <algorithm>
#include <functional>

namespace {

enum class Way { InLoad, InFirstActivate, ClosedMaximised };

const char* WayName(Way way) {
    switch (way) {
    case Way::InLoad:
        return "unloaded in its load";
    case Way::InFirstActivate:
        return "unloaded in its first activation";
    case Way::ClosedMaximised:
        return "closed by the frame while maximised";
    }
    return "";
}

const char* const Children[] = {"frmMain",    "frmClient", "frmExplorerStyle", "frmSelectTemplates",
                                "frmDebtors", "frmGraphs", "frmImport"};

// The state and normal place of a window, as it stored them when it last closed.
void StorePlacement(const QString& name, int state, const ui::Form::Placement& at) {
    Registry::SaveSetting(name + "WindowState", QString::number(state));
    Registry::SaveSetting(name + "Left", QString::number(at.left));
    Registry::SaveSetting(name + "Top", QString::number(at.top));
    Registry::SaveSetting(name + "Width", QString::number(at.width));
    Registry::SaveSetting(name + "Height", QString::number(at.height));
}

class ChildLifetimeTest : public FrameTest, public testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        ui::detail::SetStageWatcher({});
        FrameTest::TearDown();
    }

    // Lets the window system catch up, as the fixture's Settle does, and deletes the closed windows as the
    // program's event loop does between two events: the frame follows after each deletion too.
    void Settle() {
        for (int i = 0; i < 10; ++i) {
            ui::DoEvents();
            ui::DeleteUnloadedForms();
            if (!Frame().IsLoaded())
                return;
            ExpectFrameShowsOpenChildren();
            QThread::msleep(20);
        }
    }

    // A fresh run over the small book with one action, every child placed in this state, and the start
    // window open unless it is the window under test.
    void StartOver(int state, const QString& child = QString()) {
        Reset();
        SeedBookOnce();
        for (const QString name : Children)
            StorePlacement(name, state, {300, 300, 9000, 6500});
        Registry::SaveSetting("Sample", "False");
        StartWith(child == "frmMain" ? QString() : QString("frmMain"));
        Settle();
    }

    void SeedBookOnce() {
        if (seeded_)
            return;
        SeedBook();
        SeedAction();
        seeded_ = true;
    }

    // Opens the window as the user does, and lets the display catch up.
    void Open(const QString& name, FileDialog file = FileDialog::ChooseSource) {
        OpenChild(name, file);
        Settle();
    }

    // Unloads the window named `name` once, at the given stage of its life, and keeps which it was; the
    // window system then activates the frame again, still inside that stage.
    void UnloadAt(const QString& name, ui::detail::Stage stage) {
        ui::detail::SetStageWatcher([this, name, stage](ui::Form& form, ui::detail::Stage now) {
            if (unloadedOnce_ || now != stage || form.Name() != name)
                return;
            unloadedOnce_ = true;
            unloaded_ = &form;
            form.Unload();
            FrameActivatedAgain();
            ExpectNoButtonsOfAClosedWindow();
        });
    }

    // Whatever buttons the menu bar shows belong to an open child that is shown maximised.
    void ExpectNoButtonsOfAClosedWindow() {
        const QWidget* buttons = ShownButtons();
        if (!buttons)
            return;
        const auto children = Frame().Children();
        EXPECT_TRUE(std::any_of(children.begin(), children.end(), [&](const ui::Form* child) {
            return child->Visible() && ButtonsOf(*child) == buttons;
        })) << "the menu bar shows the buttons of a window that is closed";
    }

    // As above, and the toolbar offers Close only while a child is active, and the control centres again
    // once the import is gone.
    void ExpectFrameFollows() {
        ExpectFrameShowsOpenChildren();
        MDI& f = Frame();
        const ui::Form* active = f.ActiveChild();
        f.DoTheToolBar();
        EXPECT_EQ(f.Toolbar1.Buttons("CLOSE").Enabled(), active != nullptr);
        if (f.ActiveChildName() != "frmImport") {
            EXPECT_TRUE(f.Toolbar1.Buttons("GRAPHS").Enabled() || f.ActiveChildName() == "frmGraphs");
        }
    }

    // The window opens again and is the active child; the import is then cancelled.
    void ExpectOpensAgain(const QString& name) {
        Open(name);
        script.verify();
        ui::Form* again = ui::FindForm(name);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->Visible());
        EXPECT_EQ(Frame().ActiveChildName(), name);
        if (name == "frmImport")
            static_cast<frmImport*>(again)->cmdCancel.Press();
    }

    void RunCase(const QString& name, int state, Way way) {
        SCOPED_TRACE(QString("%1, %2, %3")
                         .arg(name, state == ui::vbMaximized ? "maximised" : "normal", WayName(way))
                         .toStdString());
        StartOver(state, name);
        unloaded_ = nullptr;
        unloadedOnce_ = false;
        if (way == Way::ClosedMaximised) {
            Open(name);
            ui::Form* window = ui::FindForm(name);
            ASSERT_NE(window, nullptr);
            unloaded_ = window;
            unloadedOnce_ = true;
            window->SetWindowState(ui::vbMaximized);
            Settle();
            ASSERT_EQ(Frame().ActiveChildName(), name);
            Frame().mnuFileClose.DoClick();
            FrameActivatedAgain();
            ExpectNoButtonsOfAClosedWindow();
        } else {
            UnloadAt(name, way == Way::InLoad ? ui::detail::Stage::Loaded : ui::detail::Stage::Activated);
            // Unloaded in its load, the import never gets to its file dialog.
            Open(name, way == Way::InLoad ? FileDialog::NotAsked : FileDialog::ChooseSource);
            ui::detail::SetStageWatcher({});
        }
        Settle();
        script.verify();
        // That window is gone, deleted as the event loop deletes it; the tracker may open a new action
        // picker after its picker unloaded.
        ASSERT_TRUE(unloadedOnce_);
        EXPECT_TRUE(unloaded_.isNull()) << "the closed window was never deleted";
        ExpectFrameFollows();
        ExpectOpensAgain(name);
        Settle();
        ExpectFrameFollows();
    }

    bool seeded_ = false;
    bool unloadedOnce_ = false;
    QPointer<ui::Form> unloaded_;
};

// One test per window, so that the windows' runs go side by side.
TEST_P(ChildLifetimeTest, UnloadedWhileItIsShownTheProgramGoesOn) {
    for (const int state : {ui::vbNormal, ui::vbMaximized})
        for (const Way way : {Way::InLoad, Way::InFirstActivate, Way::ClosedMaximised})
            if (way != Way::ClosedMaximised || state == ui::vbMaximized)
                RunCase(GetParam(), state, way);
}

// A window the user minimised and closed (the close button on its minimised bar) opens again in its normal
// state where it stood before it was minimised, at its normal size, not as a bar of its title: one the user
// had moved, and one that was maximised when it was minimised alike.
// Where a case puts a window in its normal state, in twips (whole pixels): away from where it opens.
constexpr ui::Form::Placement Moved{600, 150, 9600, 6600};

std::string PlacementText(double left, double top, double width, double height) {
    return QString("%1,%2 %3x%4").arg(left).arg(top).arg(width).arg(height).toStdString();
}

// The window stands where the case moved it, at the size the case gave it.
void ExpectMovedPlacement(const ui::Form& window) {
    EXPECT_EQ(PlacementText(window.Left(), window.Top(), window.Width(), window.Height()),
              PlacementText(Moved.left, Moved.top, Moved.width, Moved.height));
    EXPECT_GT(window.ScaleHeight(), 100 * 15) << "only a bar of its title shows";
}

TEST_P(ChildLifetimeTest, ClosedWhileMinimisedItOpensAgainInItsNormalPlace) {
    const QString name = GetParam();
    if (name == "frmImport")
        GTEST_SKIP() << "the import keeps no place of its own";
    for (const int state : {ui::vbNormal, ui::vbMaximized}) {
        SCOPED_TRACE(state == ui::vbMaximized ? "minimised from maximised"
                                              : "minimised from where it was moved");
        StartOver(ui::vbNormal, name);
        Open(name);
        ui::Form* window = ui::FindForm(name);
        ASSERT_NE(window, nullptr);
        window->SetLeft(Moved.left);
        window->SetTop(Moved.top);
        window->SetWidth(Moved.width);
        window->SetHeight(Moved.height);
        Settle();
        window->SetWindowState(state);
        Settle();
        window->SetWindowState(ui::vbMinimized);
        Settle();
        ASSERT_EQ(window->WindowState(), ui::vbMinimized);
        window->Outer()->close();
        Settle();
        ASSERT_FALSE(ui::FindForm(name)) << "the window did not close";

        Open(name);
        ui::Form* again = ui::FindForm(name);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->WindowState(), ui::vbNormal);
        ExpectMovedPlacement(*again);
    }
}

// A window closed maximised opens maximised; restored (the menu bar's restore button), it goes to the normal
// place stored when it last closed in its normal state, not to the work area's corner.
TEST_P(ChildLifetimeTest, OpenedMaximisedItIsRestoredToItsStoredNormalPlace) {
    const QString name = GetParam();
    if (name == "frmImport")
        GTEST_SKIP() << "the import keeps no place of its own";
    StartOver(ui::vbMaximized, name);
    StorePlacement(name, ui::vbMaximized, Moved);
    Open(name);
    ui::Form* window = ui::FindForm(name);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->WindowState(), ui::vbMaximized);
    window->SetWindowState(ui::vbNormal);
    Settle();
    ExpectMovedPlacement(*window);
}

// A window stored narrow at the work area's right edge (as Tile Vertically leaves the last of them) opens
// there at its stored size; one stored partly beyond the edge (on a larger screen) is moved inside it.
TEST_P(ChildLifetimeTest, StoredAtTheRightEdgeItOpensAtItsSizeInsideTheWorkArea) {
    const QString name = GetParam();
    if (name == "frmImport")
        GTEST_SKIP() << "the import keeps no place of its own";
    StartOver(ui::vbNormal, name);
    Open(name);
    ASSERT_TRUE(ui::FindForm(name));
    const QSize area = ui::FindForm(name)->Outer()->parentWidget()->size();
    constexpr int Narrow = 320; // pixels
    struct Case {
        const char* what;
        int storedLeft; // pixels
    } const cases[] = {{"at the edge", area.width() - Narrow},
                       {"beyond the edge", area.width() - Narrow / 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ui::FindForm(name)->Unload());
        Settle();
        StorePlacement(name, ui::vbNormal, {c.storedLeft * 15.0, 0, Narrow * 15.0, area.height() * 15.0});
        Open(name);
        const ui::Form* window = ui::FindForm(name);
        ASSERT_TRUE(window);
        // The start window shows its whole panel and the client database its pages: they can't be that
        // narrow.
        if (name == "frmMain" || name == "frmClient")
            EXPECT_GT(window->Width(), Narrow * 15);
        else
            EXPECT_EQ(window->Width(), Narrow * 15) << "not its stored width";
        EXPECT_EQ(window->Left() + window->Width(), area.width() * 15) << "not at the work area's right edge";
        EXPECT_LE(window->Top() + window->Height(), area.height() * 15) << "beyond the work area's bottom";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChild, ChildLifetimeTest, testing::ValuesIn(Children),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The user opens the import and changes his mind at its file dialog, twice: the window closes without
// showing its controls, the frame is as before, with the start window back.
using ImportCancelTest = ChildLifetimeTest;

TEST_F(ImportCancelTest, CancellingTheImportsFileChoiceClosesTheWindowEveryTime) {
    for (const int state : {ui::vbNormal, ui::vbMaximized}) {
        SCOPED_TRACE(state == ui::vbMaximized ? "maximised" : "normal");
        StartOver(state);
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            Open("frmImport", FileDialog::Cancel);
            script.verify();
            EXPECT_FALSE(ui::IsLoaded<frmImport>());
            EXPECT_EQ(Frame().ActiveChildName(), "frmMain");
            // Shown while the maximised import closed, it fills the frame as the import did.
            EXPECT_EQ(ui::FindForm("frmMain")->WindowState(), ui::vbMaximized);
            ExpectFrameFollows();
        }
    }
}

} // namespace
