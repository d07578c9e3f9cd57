// The test main: an offscreen QApplication for the whole run, the pinned locale, then GoogleTest.
#include "platform/runtime/Runtime.h"
#include "platform/ui/Look.h"
#include "platform/ui/Modal.h"
#include <QApplication>
#include <QLocale>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    // Offscreen unless a run asks for a real display (SOLVANTO_TEST_PLATFORM=xcb under xvfb-run), to see
    // what only a window manager does to windows.
    const QByteArray platform = qgetenv("SOLVANTO_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QApplication app(argc, argv);
    ui::UseClassicFont(); // the windows are measured in the font the program shows them in
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ::testing::InitGoogleMock(&argc, argv);
    // A question no script answers fails the test that asked it, in every test program.
    ui::SetUnansweredReporter(
        [](const QString& question) { ADD_FAILURE() << "Nobody answered the " << question.toStdString(); });
    const int result = RUN_ALL_TESTS();
    // A run of several tests (the virtual display's) says it skipped, with the code ctest takes for that,
    // only when every test it ran skipped: a failure beside a skip fails it.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    bool codeSet = false;
    const int allSkipped = qEnvironmentVariableIntValue("SOLVANTO_ALL_SKIPPED_CODE", &codeSet);
    if (result == 0 && codeSet && run.successful_test_count() == 0 && run.skipped_test_count() > 0)
        return allSkipped;
    return result;
}
