#include "platform/ui/Twips.h"
#include "tests/tracker/MergeFixture.h"
#include "tracker/frmWP.h"
#include <QTest>
#include <QTextEdit>
#include <cstdlib>

namespace {

using Files_And_Stuff::MergeOutcome;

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
    QTest::qWait(1);
    const double inner = std::lround(wp.ScaleWidth());
    EXPECT_NEAR(wp.Toc1.Width(), std::floor(inner / 2), ui::TwipsPerPixel);
    EXPECT_EQ(wp.Toc2.Left(), wp.Toc1.Left() + wp.Toc1.Width());
    EXPECT_EQ(wp.Toc2.Width(), wp.Toc1.Width());
    wp.Hide();

    View(Shipped("Reminder.rtf"));
    wp.Show();
    wp.resize(500, 300);
    QTest::qWait(1);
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

    Tick({10, 20});
    ASSERT_EQ(Merge(Shipped("Overdue.rtf")).outcome, MergeOutcome::Merged);
    EXPECT_EQ(Letters().count("Dear "), 2);
    EXPECT_TRUE(wp.Toc1.ReadOnly());
}

TEST_F(EditorWindowTest, SliderMarginThatFailsIsReported) {
    frmWP& wp = Window();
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
    qputenv("PATH", STANDIN_DIR ":" + path);
    const Run run = Merge(word);
    qputenv("PATH", path);
    ASSERT_EQ(run.outcome, MergeOutcome::Merged);
    EXPECT_EQ(Letters(), "Converted letter to Ann Lee\n");
    QFile log(scratch("soffice.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(log.readAll()).trimmed().split('\n');
    ASSERT_EQ(args.size(), 7);
    EXPECT_TRUE(args[0].startsWith("-env:UserInstallation=file://"));
    EXPECT_EQ(args.mid(1, 3), (QStringList{"--headless", "--convert-to", "rtf"}));
    EXPECT_EQ(args[4], "--outdir");
    EXPECT_EQ(args[6], word);

    // Without the converter the binary file is not merged at all.
    QFile::remove(output);
    qputenv("PATH", scratch("").toLocal8Bit());
    script.expectSystemMessage("Failed to Read File");
    const Run none = Merge(word);
    qputenv("PATH", path);
    EXPECT_EQ(none.outcome, MergeOutcome::Failed);
    EXPECT_FALSE(QFile::exists(output));
}

} // namespace
