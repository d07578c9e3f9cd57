/*
 * Shows documents in the editor window frmWP, with its editors Toc1 and Toc2, and merges templates
 * that need an outside converter. The window tests go through View, which loads a template and
 * returns once a scripted close has ended the modal loop; the window stays loaded, so later steps
 * inspect the same editors. The converter tests change PATH to decide which soffice the merge
 * finds, if any, and read what that program leaves in the scratch folder. PATH belongs to the
 * whole process, so it is put back after each such merge or by a guard.
 */
#include "platform/shell/TempFiles.h"
#include "platform/ui/Twips.h"
#include "platform/wp/editor/Editor.h"
#include "tests/support/Processes.h"
#include "tests/tracker/MergeFixture.h"
#include "tracker/frmWP.h"
#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <cstdlib>

namespace {

using Files_And_Stuff::MergeOutcome;

// Built on the merge fixture so that one test can view a template and then run a merge in the same
// process.
class EditorWindowTest : public MergeTest {
protected:
    frmWP& Window() { return ui::Get<frmWP>(); }
    // What the viewer does to show a template read-only.
    void View(const QString& path) {
        frmWP& wp = Window();
        wp.Toc1.SetFileName(path);
        wp.Toc2.SetVisible(false);
        wp::TerRepaint(wp.Toc1, true);
        wp::TerSetReadOnly(wp.Toc1, true);
        wp.Toc1.SetMember9(true);
        // The close has to be queued before Show, because a modal Show does not return until the
        // window is closed. It closes the way the window's control menu does, as a user would.
        script.expectModal("frmWP", [](ui::Form& f) { f.Unload(ui::vbFormControlMenu); });
        wp.Show(ui::vbModal);
        script.verify();
    }
};

TEST_F(EditorWindowTest, ClosingOrUnloadingOnlyHidesWhileTheProgramRuns) {
    ui::Get<MDI>();
    View(Shipped("Reminder.rtf"));
    EXPECT_TRUE(ui::IsLoaded<frmWP>());
    EXPECT_FALSE(Window().Visible());
    // A refused Unload returns false and leaves the form loaded. The result turns to true only
    // when Ending is set on the frame below.
    EXPECT_FALSE(Window().Unload());
    EXPECT_TRUE(ui::IsLoaded<frmWP>());
    EXPECT_TRUE(Window().Toc1.document().PlainText().contains("Dear")) << "the editors keep their documents";

    ui::Get<MDI>().Ending = true;
    EXPECT_TRUE(Window().Unload());
    EXPECT_FALSE(ui::IsLoaded<frmWP>());
}

TEST_F(EditorWindowTest, SideBySideUntilTheViewerHidesTheOutputEditor) {
    ui::Get<MDI>();
    frmWP& wp = Window();
    wp.Show();
    wp.resize(400, 300);
    // Gives the event loop a turn, so that the resize has reached the layout before positions are
    // read.
    QTest::qWait(1);
    // The inner width is rounded first and then halved downwards: 6001 would give each editor
    // 3000. One pixel of tolerance absorbs the conversion between pixels and twips.
    const double inner = std::lround(wp.ScaleWidth());
    EXPECT_NEAR(wp.Toc1.Width(), std::floor(inner / 2), ui::TwipsPerPixel);
    EXPECT_EQ(wp.Toc2.Left(), wp.Toc1.Left() + wp.Toc1.Width());
    EXPECT_EQ(wp.Toc2.Width(), wp.Toc1.Width());
    wp.Hide();

    View(Shipped("Reminder.rtf"));
    wp.Show();
    wp.resize(500, 300);
    QTest::qWait(1);
    // With Toc2 hidden, Toc1 takes the whole window less a border of 100 on each side, which is
    // why 200 comes off both the width and the height.
    EXPECT_NEAR(wp.Toc1.Left(), 100, ui::TwipsPerPixel);
    EXPECT_NEAR(wp.Toc1.Top(), 100, ui::TwipsPerPixel);
    EXPECT_NEAR(wp.Toc1.Width(), wp.ScaleWidth() - 200, ui::TwipsPerPixel);
    EXPECT_NEAR(wp.Toc1.Height(), wp.ScaleHeight() - 200, ui::TwipsPerPixel);
    EXPECT_FALSE(wp.Toc2.Visible());
}

TEST_F(EditorWindowTest, ViewerRefusesTypingAndTheProgramStillMerges) {
    ui::Get<MDI>();
    View(Shipped("Reminder.rtf"));
    frmWP& wp = Window();
    const QByteArray shown = wp.Toc1.Text();
    QTest::keyClicks(wp.Toc1.edit(), "typed");
    EXPECT_EQ(wp.Toc1.Text(), shown);

    // The merge runs while the viewer's editor is still read-only. It must neither be blocked by
    // that state nor clear it.
    Tick({10, 20});
    ASSERT_EQ(Merge(Shipped("Overdue.rtf")).outcome, MergeOutcome::Merged);
    EXPECT_EQ(Letters().count("Dear "), 2);
    EXPECT_TRUE(wp.Toc1.ReadOnly());
}

TEST_F(EditorWindowTest, SliderMarginThatFailsIsReported) {
    frmWP& wp = Window();
    // Two steps of the slider give a margin of 30, so a step is worth 15. The message below
    // therefore lists 30 from this slider and 15 from one step of the second.
    wp.Slider1.SetValue(2);
    EXPECT_EQ(wp.Toc1.PageMargins().left, 30);
    script.expectSystemMessage("Failed With 30,15,0,0");
    wp.Slider2.SetValue(1);
}

TEST_F(MergeTest, RtfInADocMergesAndABinaryDocGoesThroughTheConverter) {
    Tick({10});
    QFile::copy(Shipped("Reminder.rtf"), scratch("Reminder.doc"));
    ASSERT_EQ(Merge(scratch("Reminder.doc")).outcome, MergeOutcome::Merged);
    EXPECT_TRUE(Letters().contains("Dear Ann,"));

    const QString word = Written("Letter.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0word", 16));
    const QByteArray path = qgetenv("PATH");
    qputenv("SOFFICE_LOG", scratch("soffice.log").toLocal8Bit());
    // Put in front of the old PATH, so this converter is found before an installed one. The old
    // value returns before the first assert, since a failing assert leaves the test at once.
    qputenv("PATH", STANDIN_DIR ":" + path);
    const Run run = Merge(word);
    qputenv("PATH", path);
    ASSERT_EQ(run.outcome, MergeOutcome::Merged);
    EXPECT_EQ(Letters(), "Converted letter to Ann Lee\n");
    QFile log(scratch("soffice.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(log.readAll()).trimmed().split('\n');
    // The log holds one argument per line: the profile, three fixed options, --outdir with its
    // folder, and the source file last. The folder in args[5] is not compared.
    ASSERT_EQ(args.size(), 7);
    EXPECT_TRUE(args[0].startsWith("-env:UserInstallation=file://"));
    EXPECT_EQ(args.mid(1, 3), (QStringList{"--headless", "--convert-to", "rtf"}));
    EXPECT_EQ(args[4], "--outdir");
    EXPECT_EQ(args[6], word);

    // Without the converter the binary file is not merged at all.
    QFile::remove(output);
    // PATH now names only the scratch folder, which has no soffice in it, so the outcome does not
    // depend on what the machine has installed.
    qputenv("PATH", scratch("").toLocal8Bit());
    script.expectSystemMessage("Failed to Read File");
    const Run none = Merge(word);
    qputenv("PATH", path);
    EXPECT_EQ(none.outcome, MergeOutcome::Failed);
    EXPECT_FALSE(QFile::exists(output));
}

// A converter past its limit is killed with the program its launcher started, and what it made goes with
// it; the file is not read, as without a converter.
TEST_F(MergeTest, AConverterPastItsLimitLeavesNothingBehind) {
    Tick({10});
    const QString word = Written("Letter.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0word", 16));
    // Like the office suite's launcher, it makes its profile, then starts the converter and waits for it.
    QDir().mkpath(scratch("hung"));
    QFile launcher(scratch("hung/soffice"));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    // The script cuts the option's prefix off its first argument to get the profile folder. It
    // writes two process ids, its own ($$) and that of the background sleep ($!). The exec then
    // replaces the shell under the same id, so both recorded processes would run for 600 seconds
    // if nobody ended them.
    launcher.write("#!/bin/sh\n"
                   "mkdir -p \"${1#-env:UserInstallation=file://}/user\"\n"
                   "sleep 600 &\n"
                   "echo $$ $! > \"$SOFFICE_PIDS\"\n"
                   "exec sleep 600\n");
    launcher.setPermissions(launcher.permissions() | QFile::ExeOwner);
    launcher.close();
    const QString pids = scratch("soffice.pids");
    const QByteArray path = qgetenv("PATH");
    qputenv("SOFFICE_PIDS", pids.toLocal8Bit());
    qputenv("PATH", scratch("hung").toLocal8Bit() + ":" + path);
    // The call returns the limit in force, which the guard sets again however the test is left, a
    // failed assert included.
    const int programLimit = wp::SetConversionTimeout(-1);
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        qunsetenv("SOFFICE_PIDS");
        wp::SetConversionTimeout(programLimit);
    });

    // The limit has to pass once the converter runs, which a busy machine may be slow to start.
    for (int limitMs = 250; testsupport::PidsIn(pids).size() < 2; limitMs *= 4) {
        ASSERT_LT(limitMs, 60000) << "the stand-in never started its converter";
        wp::SetConversionTimeout(limitMs);
        script.expectSystemMessage("Failed to Read File");
        ASSERT_EQ(Merge(word).outcome, MergeOutcome::Failed);
        script.verify();
    }
    EXPECT_FALSE(QFile::exists(output));
    // Both ids count: ending only the launcher would leave its background process running.
    for (const pid_t pid : testsupport::PidsIn(pids)) {
        SCOPED_TRACE(pid);
        EXPECT_TRUE(testsupport::HasEnded(pid));
    }
    // Neither the converter's profile nor its output folder is left.
    const QStringList left =
        QDir(shell::ThisCopy().Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

} // namespace
