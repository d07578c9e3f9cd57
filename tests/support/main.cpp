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
    return RUN_ALL_TESTS();
}
