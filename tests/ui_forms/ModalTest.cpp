#include "platform/ui/Modal.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TitleBar.h"
#include "tests/ui_forms/TestWindows.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

class ModalTest : public UiTest {};

// Runs the step with gtest failures captured; returns their messages.
std::vector<std::string> failuresOf(const std::function<void()>& step) {
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter catcher(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        step();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

TEST_F(ModalTest, ButtonGroupsAndTheAnswerOfAClosedBox) {
    struct Case {
        int style;
        std::vector<int> answers;
        int cancel;
    };
    const Case cases[] = {
        {0, {1}, 1},          {1, {1, 2}, 2},      {2 + 48, {3, 4, 5}, 3}, {3 + 32 + 256, {6, 7, 2}, 2},
        {4 + 512, {6, 7}, 7}, {5 + 16, {4, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(ui::AnswersOf(c.style), c.answers) << c.style;
        EXPECT_EQ(ui::CancelAnswerOf(c.style), c.cancel) << c.style;
    }
    EXPECT_THROW(ui::MsgBox("x", 6, "t"), platform::Error);
}

TEST_F(ModalTest, ScriptAnswersInOrderAndRecordsWhatWasAsked) {
    testsupport::DialogScript script;
    script.expectMessage("Save Changes?", ui::vbNo).expectInput("Number", "42").expectSystemMessage("Failed");
    EXPECT_EQ(ui::MsgBox("Save Changes?", 35, "Kavo Solvanto"), ui::vbNo);
    EXPECT_EQ(ui::InputBox("Enter New Number", "New", "7"), "42");
    ui::SystemMsgBox("Operation Failed", "Kavo Solvanto");
    ASSERT_EQ(script.asked().size(), 3u);
    EXPECT_EQ(script.asked()[0].style, 35);
    EXPECT_EQ(script.asked()[0].title, "Kavo Solvanto");
    EXPECT_EQ(script.asked()[1].detail, "7");
}

TEST_F(ModalTest, QuestionsNobodyScriptedFailTheTestAndAreCancelled) {
    struct Case {
        const char* what;
        std::function<void()> ask;
        size_t failures;
    };
    const Case cases[] = {
        {"no script at all", [] { EXPECT_EQ(ui::MsgBox("Delete?", ui::vbYesNo, "t"), ui::vbNo); }, 1},
        {"unexpected box",
         [] {
             testsupport::DialogScript script;
             EXPECT_EQ(ui::MsgBox("Delete?", ui::vbYesNoCancel, "t"), ui::vbCancel);
         },
         1},
        {"answer the box does not offer",
         [] {
             testsupport::DialogScript script;
             script.expectMessage("Delete?", ui::vbYes);
             EXPECT_EQ(ui::MsgBox("Delete?", ui::vbOKCancel, "t"), ui::vbCancel);
         },
         1},
        {"wrong question first",
         [] {
             testsupport::DialogScript script;
             script.expectOpenFile("/x");
             EXPECT_EQ(ui::InputBox("Name?", "t"), "");
         },
         2}, // the input box, and the open dialog never asked
        {"modal window left open",
         [] {
             testsupport::DialogScript script;
             script.expectModal("frmDialog", [](ui::Form&) {});
             ui::Get<frmDialog>().Show(ui::vbModal);
             EXPECT_FALSE(ui::IsLoaded<frmDialog>()); // closed for the test
         },
         1},
        {"unscripted modal window", [] { ui::Get<frmDialog>().Show(ui::vbModal); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(failuresOf(c.ask).size(), c.failures) << c.what;
    }
}

TEST_F(ModalTest, FileDialogKeepsItsSettingsAndReportsCancelAsRequested) {
    ui::CommonDialog dialog;
    dialog.DialogTitle = "Backup Database";
    dialog.Filter = "Backup Files|*.mdb";
    dialog.DefaultExt = ".mdb";
    dialog.Flags = 526342;
    dialog.FileName = "Backup On 14-06-2004";
    testsupport::DialogScript script;
    script.expectSaveFile("/tmp/b/Backup").expectSaveFile("").expectOpenFile("");

    dialog.ShowSave();
    EXPECT_EQ(dialog.FileName, "/tmp/b/Backup.mdb");
    EXPECT_EQ(dialog.FileTitle(), "Backup.mdb");
    EXPECT_EQ(script.asked()[0].file.fileName, "Backup On 14-06-2004");
    EXPECT_EQ(script.asked()[0].file.flags, 526342);

    dialog.ShowSave(); // Cancel without CancelError: the name stays
    EXPECT_EQ(dialog.FileName, "/tmp/b/Backup.mdb");

    dialog.CancelError = true;
    try {
        dialog.ShowOpen();
        ADD_FAILURE() << "Cancel was not reported";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, ui::CancelErrorNumber);
    }
    dialog.FileName = "a|b";
    EXPECT_THROW(dialog.ShowOpen(), platform::Error); // a name the dialog cannot use, asked nothing
}

TEST_F(ModalTest, FiltersBecomeQtFilters) {
    EXPECT_EQ(ui::QtFilters("Solvanto Databases|*.mdb|All Files|*.*"),
              (std::vector<QString>{"Solvanto Databases (*.mdb)", "All Files (*)"}));
    EXPECT_EQ(ui::QtFilters("Text|*.txt;*.csv|"), (std::vector<QString>{"Text (*.txt *.csv)"}));
    EXPECT_TRUE(ui::QtFilters("").empty());
    // A description that shows its patterns already shows them once; other brackets stay.
    EXPECT_EQ(ui::QtFilters("Rich Text Format (*.rtf)|*.rtf|Word Document (*.DOC)|*.doc|All Files (*.*)|*.*"),
              (std::vector<QString>{"Rich Text Format (*.rtf)", "Word Document (*.doc)", "All Files (*)"}));
    EXPECT_EQ(ui::QtFilters("Letters (old)|*.rtf"), (std::vector<QString>{"Letters (old) (*.rtf)"}));
}

// A save dialog gives a name without an extension the chosen filter's, as a default extension does.
TEST_F(ModalTest, SavedNameWithoutAnExtensionGetsTheChosenFiltersOne) {
    struct Case {
        const char* filter;
        int filterIndex;
        QString answer;
        QString saved;
    };
    const QString merge = "/tmp/m/Mail Merge For 'Acme' on 15 Dec 2026";
    const QString dotted = "/tmp/m/Mail Merge For 'A.B. Ltd' on 15 Dec 2026";
    const Case cases[] = {
        {"Rich Text Format (*.rtf)|*.rtf", 1, merge, merge + ".rtf"},
        {"Rich Text Format (*.rtf)|*.rtf", 1, dotted, dotted + ".rtf"},
        {"Rich Text Format (*.rtf)|*.rtf", 1, "/tmp/m/Letter.RTF", "/tmp/m/Letter.RTF"},
        {"Rich Text Format (*.rtf)|*.rtf", 1, "/tmp/m/Letter.doc", "/tmp/m/Letter.doc"},
        {"Text|*.txt;*.csv|Rich Text Format|*.rtf", 2, "/tmp/m/Letter", "/tmp/m/Letter.rtf"},
        {"Text|*.txt;*.csv|Rich Text Format|*.rtf", 1, "/tmp/m/Letter", "/tmp/m/Letter.txt"},
        {"All Files|*.*", 1, "/tmp/m/Letter", "/tmp/m/Letter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        ui::CommonDialog dialog;
        dialog.Filter = c.filter;
        dialog.FilterIndex = c.filterIndex;
        testsupport::DialogScript script;
        script.expectSaveFile(c.answer).expectOpenFile(c.answer);
        dialog.ShowSave();
        EXPECT_EQ(dialog.FileName, c.saved);
        dialog.ShowOpen(); // a file opened is the one named
        EXPECT_EQ(dialog.FileName, c.answer);
    }
}

// A short message under a long title: the real box, as shown, is at least as wide as a window manager
// needs for the whole title, for the program's box and the plain one alike: the title in the title bar's
// font (the window's, in bold), beside an icon and three buttons each as wide as the bar is high.
TEST_F(ModalTest, AShortMessageBoxShowsItsWholeTitle) {
    testsupport::RealDialogs shown;
    const struct {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"message",
         [] { ui::MsgBox("Saved!", ui::vbOKOnly + ui::vbCritical, "Kavo Solvanto Company Import"); }},
        {"system message", [] { ui::SystemMsgBox("Done.", "Kavo Solvanto Company Import"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int width = 0, needed = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            width = box->width();
            QFont bold = box->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) +
                     4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
            box->done(0);
        });
        answer.start(10);
        c.ask();
        EXPECT_GT(needed, 0);
        EXPECT_GE(width, needed);
    }
}

// The real boxes, as shown: a title bar with the close button alone, at a size of their own, also for
// the input box. A window manager that draws a minimise button all the same minimises nothing: the box
// comes straight back.
TEST_F(ModalTest, BoxesShowOnlyACloseButton) {
    testsupport::RealDialogs shown;
    const struct {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"message", [] { ui::MsgBox("Delete this debt?", ui::vbYesNo + ui::vbQuestion, "Kavo Solvanto"); }},
        {"system message", [] { ui::SystemMsgBox("Done.", "Kavo Solvanto"); }},
        {"input box", [] { ui::InputBox("Debt number:", "New Debt", "12"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString shown;
        bool cameBack = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            answer.stop();
            shown = testsupport::TitleBar(*box);
            box->showMinimized();
            QElapsedTimer waited; // far longer than a window manager takes to answer
            waited.start();
            while (box->isMinimized() && waited.elapsed() < 10000)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            cameBack = !box->isMinimized() && box->isVisible();
            box->done(0);
        });
        answer.start(10);
        c.ask();
        EXPECT_EQ(shown.toStdString(), "dialog customised title close fixed");
        EXPECT_TRUE(cameBack) << "minimised, the box stays minimised";
    }
}

} // namespace
