// The program: the application object, the start, then the window events.
#include "core/Startup.h"
#include "frame/MDI.h"
#include "platform/shell/SessionBus.h"
#include "platform/ui/Look.h"
#include "platform/ui/Pointer.h"
#include <QApplication>

int main(int argc, char** argv) {
    shell::NoteMissingSessionBus(); // before any thread reads the environment
    QApplication app(argc, argv);
    ui::ConnectSessionBusAside();
    ui::UseClassicFont();
    ui::InstallWaitingHook();
    InstallStartWindows();
    Solvanto_Source::Main(Solvanto_Source::CommandLineOf(QApplication::arguments()),
                          QApplication::applicationFilePath());
    return app.exec();
}
