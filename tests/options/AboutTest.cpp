/*
 * Opens the About window from the frame's menu and checks its texts, picture, layout, links and
 * system information button. A test calls StartWith first and then InAbout, which queues its
 * checks, opens the window and closes it again if they did not. Nothing is launched: the starter
 * installed in SetUp writes each command line to `started`. The lookup of the program for links
 * and the file of machine values are replaced in the same way, so each test decides what the
 * window can find.
 */
#include "platform/shell/Launch.h"
#include "platform/ui/Twips.h"
#include "tests/options/OptionsFixture.h"
#include "tests/support/UserInput.h"
#include <QApplication>
#include <QMouseEvent>

namespace {

class AboutTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        // Returning true reports a successful start to the window. Program and arguments are
        // joined with spaces, so a test can compare one string per launch.
        shell::SetStarter([this](const QString& program, const QStringList& args, const QString&) {
            started << (args.isEmpty() ? program : program + " " + args.join(' '));
            return true;
        });
        qputenv("SOLVANTO_MACHINE_INI", scratch("machine.ini").toLocal8Bit());
    }
    // The starter captures this fixture and is held outside it, so it must be removed before the
    // fixture is destroyed; otherwise a later launch would write to a list that no longer exists.
    void TearDown() override {
        shell::SetStarter(nullptr);
        shell::SetOpenerLookup(nullptr);
        qunsetenv("SOLVANTO_MACHINE_INI");
        OptionsTest::TearDown();
    }
    // The checks run inside DoClick, while the window is modal. It is unloaded here because
    // DoClick returns only once it has closed, and IsLoaded is asked first because a test may have
    // closed it already, as the one with Esc does.
    void InAbout(const std::function<void(frmAbout1&)>& act) {
        script.expectModal("frmAbout1", [act](ui::Form& f) {
            act(static_cast<frmAbout1&>(f));
            if (f.IsLoaded())
                f.Unload();
        });
        Frame().mnuHelpABout.DoClick();
        script.verify();
    }
    // Truncating lets each case replace the values of the one before, and an empty text leaves a
    // file without values.
    void MachineValues(const QString& text) {
        QFile f(scratch("machine.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    QString Executable(const QString& name) {
        // Names such as "tools/sysinfo" contain a folder that does not exist yet, and QFile does
        // not create folders.
        QDir().mkpath(QFileInfo(scratch(name)).absolutePath());
        QFile f(scratch(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        return f.fileName();
    }
    QStringList started;
};

TEST_F(AboutTest, ShowsTheTitleVersionDescriptionAndLinks) {
    StartWith();
    InAbout([](frmAbout1& a) {
        EXPECT_EQ(a.Caption(), "About Kavo Solvanto");
        // The line break here is a line feed followed by a carriage return, the reverse of the
        // usual Windows order, and the comparison depends on it.
        EXPECT_EQ(a.lblTitle.Caption(), "Kavo Solvanto for Windows\n\rVersion 1.0.2");
        EXPECT_TRUE(a.lblDescription.Caption().endsWith(
            "\n\r\n\rThis Program is Designed to assist you in the\n\rCollection of Your Debts"));
        EXPECT_EQ(a.lblEMail.Caption(), "Email:    " + frmAbout1::SupportAddress);
        EXPECT_EQ(a.lblEMail.ToolTipText(), "Send an E-Mail to '" + frmAbout1::SupportAddress + "'");
        EXPECT_EQ(a.lblInternet.Caption(), "Internet: " + frmAbout1::WebAddress);
        EXPECT_EQ(a.lblInternet.ToolTipText(), "Goto http://" + frmAbout1::WebAddress);
        EXPECT_TRUE(frmAbout1::SupportAddress.endsWith("example.com"));
        EXPECT_FALSE(a.lblVersion.Visible());
        EXPECT_TRUE(a.cmdOK.Default());
        EXPECT_TRUE(a.cmdOK.Cancel());
    });
}

TEST_F(AboutTest, TheUsersLogoTakesThePlaceOfTheEmbeddedPicture) {
    StartWith(); // the fixture puts a 32 x 32 "UserLogo.bmp" in the program folder
    // The size differs from the fixture's 32 x 32 logo, so it tells which picture was loaded, and
    // the colour confirms it.
    QImage logo(70, 40, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The fixture's file is removed and the new one is named in capitals, so on a file system that
    // tells case apart the logo is found only if the search ignores letter case.
    QFile::remove(appPath() + "UserLogo.bmp");
    logo.save(appPath() + "USERLOGO.BMP", "BMP");
    InAbout([](frmAbout1& a) {
        EXPECT_EQ(a.picIcon.Picture().size(), QSize(70, 40));
        EXPECT_EQ(a.picIcon.Picture().toImage().pixelColor(5, 5), QColor(Qt::red));
        // A logo wider than the embedded picture moves the texts right of it, never under it.
        for (const ui::Label* text : {&a.lblTitle, &a.lblDescription})
            EXPECT_GE(text->Left(), a.picIcon.Left() + a.picIcon.Width());
        // Moving the title to the right must not push it past the edge of the window, so its width
        // has to shrink to fit.
        EXPECT_LE(a.lblTitle.Left() + a.lblTitle.Width(), a.ScaleWidth());
    });
}

TEST_F(AboutTest, TheLowerLabelsFormABlockCentredBelowTheSeparator) {
    StartWith();
    InAbout([](frmAbout1& a) {
        const double y = a.Line1[0]->Top();
        const double block = a.lblDisclaimer.Height() + a.lblEMail.Height() + a.lblInternet.Height();
        // Placed to the nearest pixel.
        EXPECT_NEAR(a.lblDisclaimer.Top(), y + std::lrint(a.ScaleHeight() - y) / 2 - std::lrint(block) / 2,
                    ui::TwipsPerPixel / 2.0);
        EXPECT_EQ(a.lblEMail.Top(), a.lblDisclaimer.Top() + a.lblDisclaimer.Height());
        EXPECT_EQ(a.lblInternet.Top(), a.lblEMail.Top() + a.lblEMail.Height());
        EXPECT_EQ(a.lblEMail.Left(), a.lblDisclaimer.Left());
        EXPECT_EQ(a.lblInternet.Left(), a.lblDisclaimer.Left());
        EXPECT_EQ(a.cmdOK.Top(), a.lblDisclaimer.Top());
        // The buttons frame the block: OK lines up with its top edge, and System Info with its
        // bottom edge.
        EXPECT_EQ(a.cmdSysInfo.Top() + a.cmdSysInfo.Height(), a.lblInternet.Top() + a.lblInternet.Height());
        EXPECT_GT(a.Line1[0]->Top(), a.Line1[1]->Top());
        EXPECT_LE(a.lblInternet.Top() + a.lblInternet.Height(), a.ScaleHeight());
        // Saves a picture of the window for looking at when SHOT is set; no check depends on it.
        if (qEnvironmentVariableIsSet("SHOT"))
            a.grab().save("/tmp/about.png");
    });
}

TEST_F(AboutTest, TheLinksOpenOrSayThatNoProgramTakesThem) {
    StartWith();
    InAbout([&](frmAbout1& a) {
        shell::SetOpenerLookup([](const QString&) { return QString("/usr/bin/xdg-open"); });
        a.lblEMail.Click();
        a.lblInternet.Click();
        EXPECT_EQ(started, QStringList({"/usr/bin/xdg-open mailto:" + frmAbout1::SupportAddress,
                                        "/usr/bin/xdg-open http://" + frmAbout1::WebAddress}));
        // An empty path stands for no program found. Each message is queued before its click,
        // because it is answered while the click is still running.
        shell::SetOpenerLookup([](const QString&) { return QString(); });
        script.expectMessage("Unable to Find E-Mail Program!");
        a.lblEMail.Click();
        EXPECT_EQ(script.asked().back().style, ui::vbExclamation);
        script.expectMessage("Cannot Find Web Browser!");
        a.lblInternet.Click();
    });
}

TEST_F(AboutTest, MovingThePointerShowsTheLinksToolTipInTheStatusBar) {
    StartWith();
    InAbout([&](frmAbout1& a) {
        const auto status = [&] { return Frame().StatusBar1.Panels("DOING").Text(); };
        a.lblEMail.MouseMove(0, 0, 10, 10);
        EXPECT_EQ(status(), a.lblEMail.ToolTipText());
        // The point is in the top right corner, where the form itself gets the event. Leaving a
        // link for the bare window has to clear the status text, and so does moving onto the
        // disclaimer label.
        QMouseEvent move(QEvent::MouseMove, QPointF(a.width() - 3, 3), QPointF(), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&a, &move);
        EXPECT_EQ(status(), "");
        a.lblInternet.MouseMove(0, 0, 10, 10);
        EXPECT_EQ(status(), a.lblInternet.ToolTipText());
        a.lblDisclaimer.MouseMove(0, 0, 10, 10);
        EXPECT_EQ(status(), "");
    });
}

TEST_F(AboutTest, SystemInformationIsFoundInEitherMachineValueOrIsUnavailable) {
    StartWith();
    const QString program = Executable("tools/sysinfo");
    const QString folder = QFileInfo(Executable("shared/MSINFO32.EXE")).absolutePath();
    struct Case {
        QString values;
        QString startedProgram; // "" for the message
    };
    // The first value names the program itself, the second only a folder to which MSINFO32.EXE is
    // added. Each is tried once with a target that exists and once without: "gone" was never
    // created, and "tools" exists but holds only sysinfo. The last case has no values at all.
    const Case cases[] = {
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\nPATH=" + program + "\n", program},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\nPATH=" + scratch("gone") + "\n",
         ""},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\nMSINFO=" + folder + "\n",
         folder + "/MSINFO32.EXE"},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\nMSINFO=" + scratch("tools") +
             "\n",
         ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.toStdString());
        // The list keeps growing for as long as the fixture lives, so without this a launch from
        // one case would be counted in the next.
        started.clear();
        MachineValues(c.values);
        InAbout([&](frmAbout1& a) {
            if (c.startedProgram.isEmpty())
                script.expectMessage("System Information is Unavailable At This Time");
            a.cmdSysInfo.Press();
            EXPECT_EQ(started, c.startedProgram.isEmpty() ? QStringList() : QStringList{c.startedProgram});
            if (c.startedProgram.isEmpty()) {
                EXPECT_EQ(script.asked().back().style, ui::vbInformation);
            }
        });
    }
}

// OK is the window's default and cancel button. System Info keeps the focus once clicked and its message
// answered, and Esc then closes the window instead of telling the message again.
TEST_F(AboutTest, EscClosesTheWindowEvenWithTheFocusOnSystemInfo) {
    StartWith();
    InAbout([&](frmAbout1& a) {
        script.expectMessage("System Information is Unavailable At This Time");
        // A mouse click is used here instead of Press because the test needs the focus to move to
        // the button, which the next line confirms. No machine values are written, so the button
        // has nothing to start and shows its message.
        testsupport::ClickButton(a.cmdSysInfo);
        ASSERT_EQ(QApplication::focusWidget(), a.cmdSysInfo.widget());
        testsupport::TypeAtFocus(Qt::Key_Escape);
        EXPECT_FALSE(ui::IsLoaded<frmAbout1>());
    });
}

} // namespace
