/*
 * Checks how messages and errors reach the user: a scripted dialog stands in for the user, and
 * each test compares the box's text, style and title with what was expected. Answers come back
 * through the global core::MsgResult, not a return value. Errors arrive either by a direct call to
 * ReportError or through platform::Step, which needs msg::Install to have run first. The splash
 * closer, the end action and the reporter are shared by the whole process, so the fixture clears
 * them after each test.
 */
#include "core/Msg.h"
#include "core/Globals.h"
#include "core/ThreeD.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "tests/support/DialogScript.h"
#include "tests/ui_forms/TestWindows.h"
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

class MsgTest : public UiTest {
protected:
    void TearDown() override {
        // The splash closer captures a test's local variables by reference, so it must not outlive
        // that test.
        msg::SetSplashCloser(nullptr);
        platform::SetEndAction(nullptr);
        platform::SetReporter(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(MsgTest, ShowMessageClosesTheSplashBeforeTheBoxAndLeavesTheAnswerAndANormalPointer) {
    testsupport::DialogScript script;
    script.expectMessage("Save Changes?", ui::vbCancel);
    // -1 can't be a count of boxes, so a closer that never ran fails the check below as surely as
    // one that ran after the box.
    int boxesBeforeSplashClosed = -1;
    msg::SetSplashCloser([&] { boxesBeforeSplashClosed = int(script.asked().size()); });
    ThreeD::BusyPointer();
    // 35 is 3 + 32: button group 3 offers 6, 7 and 2, so the scripted Cancel is an answer this box
    // can give.
    msg::ShowMessage("Save Changes?", 35, "");
    EXPECT_EQ(boxesBeforeSplashClosed, 0);
    EXPECT_EQ(core::MsgResult, ui::vbCancel);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault); // the caller's hourglass is not restored
    EXPECT_EQ(script.asked().at(0).style, 35);
}

TEST_F(MsgTest, EmptyTitleFallsBackToAppTitleThenTheProgramName) {
    struct Case {
        QString appTitle, title, shown;
    };
    const Case cases[] = {
        {"Kavo Solvanto", "", "Kavo Solvanto"},
        {"Kavo Solvanto", "Own Title", "Own Title"},
        {"", "", QCoreApplication::applicationName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        core::AppTitle = c.appTitle;
        // A fresh script for each case keeps at(0) the box of this case.
        testsupport::DialogScript script;
        script.expectMessage("Hello");
        msg::ShowMessage("Hello", 64, c.title);
        EXPECT_EQ(script.asked().at(0).title, c.shown);
    }
}

TEST_F(MsgTest, ReportShowsNumberBlankDescriptionWithOkAndNoIcon) {
    testsupport::DialogScript script;
    script.expectMessage("3021 No current record.");
    msg::ReportError(platform::Error(3021, "No current record."));
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text, "3021 No current record.");
    EXPECT_EQ(script.asked()[0].style, 0);
    EXPECT_EQ(script.asked()[0].title, "Kavo Solvanto");
}

TEST_F(MsgTest, ExhaustedResourcesAskToShutDownAndYesEndsAtOnce) {
    // Throwing turns the end of the program into something EXPECT_THROW can catch, so the test
    // process lives on.
    platform::SetEndAction([](int code) { throw platform::ProgramEnded(code); });
    for (int number : {platform::err::Resources1, platform::err::Resources2}) {
        testsupport::DialogScript script;
        // The answers are used in order: No lets the first report return, Yes makes the second one
        // throw.
        script.expectMessage("Inadequate Resources", ui::vbNo)
            .expectMessage("Inadequate Resources", ui::vbYes);
        msg::ReportError(platform::Error(number, "Out of memory"));
        EXPECT_EQ(core::MsgResult, ui::vbNo);
        EXPECT_THROW(msg::ReportError(platform::Error(number, "Out of memory")), platform::ProgramEnded);
        EXPECT_EQ(script.asked()[0].text, msg::ResourcesQuestion);
        EXPECT_EQ(script.asked()[0].style, ui::vbYesNo);
        EXPECT_FALSE(script.asked()[0].text.contains("Out of memory"));
    }
}

TEST_F(MsgTest, InstalledReportCarriesTheFailuresOfSteps) {
    msg::Install();
    testsupport::DialogScript script;
    script.expectMessage("53 File not found");
    EXPECT_FALSE(platform::Step([] { throw platform::Error(53, "File not found"); }));
}

} // namespace

namespace {

// The user sees the old "<number> <description>"; the log keeps where it was raised and reported.
TEST_F(MsgTest, ReportedErrorIsLoggedWithWhereItCameFrom) {
    msg::Install();
    testsupport::DialogScript script;
    script.expectMessage("3021 No current record.");
    // The throw must stay on the very next line, or the logged line number no longer matches.
    const int raisedLine = __LINE__ + 1;
    platform::Step([] { throw platform::Error(3021, "No current record."); });
    script.verify();
    QFile log(msg::LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("3021 No current record.")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("MsgTest.cpp:%1").arg(raisedLine))) << text.toStdString();
    // The count is exact: any other log entry naming this source file would break it.
    EXPECT_EQ(text.count("MsgTest.cpp:"), 2) << "raised and reported: " << text.toStdString();
}

} // namespace
