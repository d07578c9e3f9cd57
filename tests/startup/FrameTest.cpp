/*
 * Runs the whole program from its start to the closing of the main frame and checks what the frame
 * does on the way: the questions of the first activation, a failed login, the saving of the view,
 * a child window that refuses to close, and the state of the toolbar. Each test calls Start()
 * before it uses the frame. Answers to modal windows and messages are queued on the script before
 * the step that raises them. OpenChild puts up a ChildWindow under a chosen name, because the
 * toolbar goes by the name of the active window.
 */
#include "core/Files.h"
#include "options/frmDetails.h"
#include "options/frmReminder.h"
#include "options/frmTip.h"
#include "platform/ui/Pointer.h"
#include "tests/startup/ProgramFixture.h"
#include "tracker/frmWP.h"
#include <QFile>

namespace {

// A child window of the frame with a name of the test's choosing, which may refuse to close.
class ChildWindow : public ui::Form {
public:
    // The name is read once, as the window is built, so nextName has to be set before ui::Get
    // makes the window.
    ChildWindow() : Form(nextName, Kind::MdiChild) {}
    static inline QString nextName = "frmOther";
    bool refuse = false;

protected:
    // Any cancel other than 0 keeps the window open, and with it the frame that asked it to close.
    void Form_QueryUnload(int& cancel, int) override { cancel = refuse ? 1 : 0; }
};

ChildWindow& OpenChild(const QString& name) {
    // The last child must go first: ui::Get would hand back a window still loaded, which keeps its
    // old name.
    ui::Unload<ChildWindow>();
    ChildWindow::nextName = name;
    ChildWindow& child = ui::Get<ChildWindow>();
    child.Show();
    return child;
}

TEST_F(ProgramTest, FirstActivationRunsTheRestOfTheStartOnce) {
    // The fixture switches both settings off; turned on again, they bring the tip, the details
    // window and the offer of a tour.
    Registry::SaveSetting("FirstTime", "True");
    Registry::SaveSetting("Tips", "True");
    // A debt whose client is gone (the recalculation removes it) and a client due for contact.
    Sql(UserDb(), "INSERT INTO Debts (ContactID, DebtAmount, \"Amount Due\") VALUES (9999, 10, 10)");
    Sql(UserDb(), "INSERT INTO Contacts (FirstName, LastName, CompanyName, NextDate) "
                  "VALUES ('Ada', 'Byron', 'Engines', '2004-06-01')");
    // The script is filled before Start() because these windows come up while it runs; each
    // handler must close its window, or the start could not go on.
    script.expectModal("frmTip", [](ui::Form& tip) {
        EXPECT_FALSE(static_cast<frmTip&>(tip).lblTipText.Text().isEmpty());
        tip.Unload();
    });
    script.expectModal("frmDetails", [](ui::Form& details) {
        auto& d = static_cast<frmDetails&>(details);
        d.txtYourName.SetText("Sam Sender");
        d.cmdOK.Press();
    });
    script.expectMessage("Would you like a tour of the program?", ui::vbNo);

    // False means that the program did not end on the way; by then the first activation is over
    // and its results can be checked.
    ASSERT_FALSE(Start());
    EXPECT_EQ(Frame().Tag(), "Kavo Solvanto");
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts WHERE ContactID = 9999"), 0);
    ASSERT_TRUE(ui::IsLoaded<frmReminder>());
    EXPECT_EQ(ui::Get<frmReminder>().lstReminder.List(0), "Engines");
    EXPECT_EQ(script.asked().back().style, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(script.asked().back().text, "This is the first time that you have run the program\r\n\r\n"
                                          "Would you like a tour of the program?");
    EXPECT_EQ(Registry::GetSetting("YourName"), "Sam Sender");
    EXPECT_EQ(Registry::GetSetting("FirstTime"), "False");
    // The database already had a client, so the first run adds no sample data.
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts"), 0);

    // Later activations only clear the status text and the pointer: no question comes again.
    ui::SetMousePointer(ui::vbHourglass);
    ui::Get<frmReminder>().Unload();
    Frame().ZOrder();
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(ProgramTest, FailedLoginShutsTheFrameDownAndEnds) {
    Sql(UserDb(), "INSERT INTO pwd (Pwd) VALUES ('letmein')");
    // Closing the login window without pressing OK counts as a failed login.
    script.expectModal("frmLogin", [](ui::Form& login) { login.Unload(); });
    EXPECT_TRUE(Start());
    // The toolbar size is written as the frame closes, so finding it here shows that the frame was
    // shut down in the regular way before the program ended.
    EXPECT_EQ(Registry::GetSetting("ToolBarSize"), "1");
    EXPECT_FALSE(ui::IsLoaded<frmWP>());
}

TEST_F(ProgramTest, ClosingTheFrameSavesTheViewAndTidiesUp) {
    ASSERT_FALSE(Start());
    // These three clicks change the view, so that the saved settings and the next start can be
    // told from an untouched view.
    Frame().mnuViewStatusBar.DoClick();
    Frame().mnuViewFocusStyle[1].DoClick();
    Frame().mnuWindowAutoCenter.DoClick();
    const QString temp = Files_And_Stuff::MakeTempFile();
    ASSERT_TRUE(QFile::exists(temp));
    ui::Timer& endTimer = Frame().Timer2;

    ASSERT_TRUE(Frame().Unload());
    const std::pair<const char*, const char*> saved[] = {
        {"StatusBar", "False"}, {"ToolBar", "True"},    {"Show Debt Clients", "False"},
        {"UseClient", "False"}, {"AutoCenter", "True"}, {"ToolBarSize", "1"},
    };
    for (const auto& [key, value] : saved)
        EXPECT_EQ(Registry::GetSetting(key), value) << key;
    EXPECT_FALSE(ui::IsLoaded<frmWP>());
    EXPECT_FALSE(QFile::exists(temp));
    // Closing the frame does not end the program at once: it starts a timer of 15 seconds whose
    // tick does. The tick is called by hand here, and the fixture turns the end into an exception.
    EXPECT_TRUE(endTimer.Running());
    EXPECT_EQ(endTimer.Interval(), 15000);
    EXPECT_THROW(endTimer.OnTimer(), platform::ProgramEnded);

    // The next start shows the view as it was left.
    Reset();
    ASSERT_FALSE(Start());
    EXPECT_FALSE(Frame().mnuViewStatusBar.Checked());
    EXPECT_FALSE(Frame().StatusBar1.Visible());
    EXPECT_TRUE(Frame().mnuViewToolBar.Checked());
    // The two focus styles exclude each other: choosing the second cleared the first.
    EXPECT_FALSE(Frame().mnuViewFocusStyle[0].Checked());
    EXPECT_TRUE(Frame().mnuViewFocusStyle[1].Checked());
    EXPECT_TRUE(Frame().mnuWindowAutoCenter.Checked());
    EXPECT_FALSE(Frame().mnuViewDebtClients.Checked());
}

TEST_F(ProgramTest, ChildRefusingToCloseStopsTheShutDown) {
    ASSERT_FALSE(Start());
    OpenChild("frmClient").refuse = true;
    EXPECT_FALSE(Frame().Unload());
    EXPECT_TRUE(Frame().Visible());
    // A refusal must leave the frame as if nobody had tried to close it: visible, not marked as
    // ending, the editor loaded and the end timer off.
    EXPECT_FALSE(Frame().Ending);
    EXPECT_EQ(Registry::GetSetting("ToolBarSize"), "");
    EXPECT_TRUE(ui::IsLoaded<frmWP>());
    EXPECT_FALSE(Frame().Timer2.Running());
}

TEST_F(ProgramTest, EditorWindowOnlyHidesUntilTheFrameEnds) {
    ASSERT_FALSE(Start());
    frmWP& wp = ui::Get<frmWP>();
    wp.Show();
    // The editor turns its own closing down and hides instead; it is unloaded only when the frame
    // itself closes.
    EXPECT_FALSE(wp.Unload());
    EXPECT_TRUE(ui::IsLoaded<frmWP>());
    EXPECT_FALSE(wp.Visible());
}

TEST_F(ProgramTest, ToolbarFollowsTheActiveChildWindow) {
    ASSERT_FALSE(Start());
    struct Case {
        QString child; // "" for none
        QStringList enabled;
    };
    // Each case lists all the buttons that are on, and every other one must be off. The program's
    // own windows switch off the button that would open them, so "frmMain" lacks MAIN. The import
    // windows switch everything off. Names are compared with regard to case: "frmclient" gets the
    // plain set of an unknown window.
    const Case cases[] = {
        {"", {"GRAPHS", "MAIN", "CLIENT", "DEBTORS", "EXPLORER"}},
        // No person within a company yet, so Find Person stays off.
        {"frmClient",
         {"CLOSE", "NEW", "SAVE", "CUT", "COPY", "PASTE", "DELETE", "FIND_DEBT", "MAIN", "EXPLORER",
          "DEBTORS", "GRAPHS"}},
        {"frmDebtors", {"GRAPHS", "MAIN", "CLIENT", "CLOSE", "EXPLORER"}},
        {"frmSelectTemplates", {"GRAPHS", "MAIN", "CLIENT", "CLOSE", "EXPLORER"}},
        {"frmGraphs", {"MAIN", "CLIENT", "DEBTORS", "CLOSE", "COPY", "PASTE", "EXPLORER"}},
        {"frmMain", {"GRAPHS", "CLIENT", "DEBTORS", "CLOSE", "EXPLORER"}},
        {"frmExplorerStyle", {"GRAPHS", "MAIN", "CLIENT", "DEBTORS", "CLOSE"}},
        {"frmImport", {}},
        {"frmImportXA", {}},
        {"frmclient", {"GRAPHS", "MAIN", "CLIENT", "DEBTORS", "CLOSE", "EXPLORER"}},
    };
    MDI& frame = Frame();
    // These menu items must agree with their toolbar buttons in every case, so that a command is
    // never on in one place and off in the other.
    const std::pair<ui::Menu*, const char*> follow[] = {
        {&frame.mnuEditCut, "CUT"},           {&frame.mnuEditCopy, "COPY"},
        {&frame.mnuEditPaste, "PASTE"},       {&frame.mnuEditDelete, "DELETE"},
        {&frame.mnuFileNew, "NEW"},           {&frame.mnuFileSave, "SAVE"},
        {&frame.mnuOptionsFind, "FIND_DEBT"}, {&frame.mnuOptionsFindPerson, "FIND_PERSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child.toStdString());
        ui::Unload<ChildWindow>();
        if (!c.child.isEmpty())
            OpenChild(c.child);
        frame.DoTheToolBar();
        // Toolbar buttons are counted from 1.
        for (int i = 1; i <= frame.Toolbar1.Count(); ++i) {
            const ui::ToolbarButton& button = frame.Toolbar1.Buttons(i);
            EXPECT_EQ(button.Enabled(), c.enabled.contains(button.Key())) << button.Key().toStdString();
        }
        for (const auto& [menu, key] : follow)
            EXPECT_EQ(menu->Enabled(), c.enabled.contains(key)) << key;
    }
    EXPECT_EQ(frame.Toolbar1.Buttons("FIND_PERSON").Tag(), "False");
}

TEST_F(ProgramTest, CloseButtonWaitsForARunningOperation) {
    ASSERT_FALSE(Start());
    OpenChild("frmOther");
    Frame().DoTheToolBar();
    ui::ToolbarButton& close = Frame().Toolbar1.Buttons("CLOSE");
    // A progress bar above 0 stands for a running operation. The press then leaves the child open
    // and turns the button off.
    Frame().ProgressBar1.SetValue(40);
    close.Press();
    EXPECT_TRUE(ui::IsLoaded<ChildWindow>());
    EXPECT_FALSE(close.Enabled());
    Frame().ProgressBar1.SetValue(0);
    // The refused press left the button off, so the toolbar has to be worked out again before the
    // second press can close the child.
    Frame().DoTheToolBar();
    close.Press();
    EXPECT_FALSE(ui::IsLoaded<ChildWindow>());
}

} // namespace
