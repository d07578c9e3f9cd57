// The program: the application object, the start, then the window events.
#include "core/Startup.h"
#include "frame/MDI.h"
#include "platform/runtime/Memory.h"
#include "platform/shell/SessionBus.h"
#include "platform/ui/Look.h"
#include "platform/ui/Picture.h"
#include <QApplication>

int main(int argc, char** argv) {
    shell::NoteMissingSessionBus(); // before any thread reads the environment
    // One helper reads the font configuration, then brings in the heap's new pages.
    ui::FontConfigurationAside fonts;
    platform::ReserveHeapAside(std::size_t(8) << 20, [&fonts] { fonts.Read(); });
    QApplication app(argc, argv);
    ui::KeepPoolSmall();
    ui::ConnectSessionBusAside();
    ui::LoadPictureFormatsAside();
    ui::DrawProgramIconAside();
    fonts.WaitUntilRead();
    ui::UseClassicFont();
    InstallStartWindows();
    Solvanto_Source::Main(Solvanto_Source::CommandLineOf(QApplication::arguments()),
                          QApplication::applicationFilePath());
    return app.exec();
}
