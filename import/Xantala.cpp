#include "import/Xantala.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/ThreeD.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <QFile>
#include <cstdint>
#include <dlfcn.h>
#include <map>

namespace Xantala {

namespace {

using LoadFunction = int32_t (*)(const char*);
using HandlerFunction = void (*)(void (*)(const char*, const char*));

// The library's own message box: modal, OK only, with the exclamation icon.
void ShowLibraryMessage(const char* text, const char* caption) {
    platform::TrySilently([&] {
        ui::MsgBox(QString::fromUtf8(text), ui::vbOKOnly + ui::vbExclamation, QString::fromUtf8(caption));
    });
}

// Loaded at the first call and kept to the end of the run; kept by its path, so that a library is only
// ever found loaded where it was loaded from.
LoadFunction Library() {
    static std::map<QByteArray, LoadFunction> loaded;
    const QByteArray path = QFile::encodeName(core::AppPath + QStringLiteral("libxamdb.so"));
    if (const auto found = loaded.find(path); found != loaded.end())
        return found->second;
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw platform::Error(platform::err::DllLoadFailed, QStringLiteral("Error in loading DLL"));
    auto entry = reinterpret_cast<LoadFunction>(dlsym(handle, "LoadXawData"));
    auto handler = reinterpret_cast<HandlerFunction>(dlsym(handle, "XamdbSetMessageHandler"));
    if (!entry || !handler) {
        dlclose(handle);
        throw platform::Error(platform::err::DllEntryNotFound,
                              QStringLiteral("Specified DLL function not found"));
    }
    handler(ShowLibraryMessage);
    loaded.emplace(path, entry);
    return entry;
}

} // namespace

bool ExtractXawData(const QString& Path) {
    msg::ShowMessage(
        QStringLiteral("This may take a long time to complete.\r\n\r\nAre you sure you want to continue?"),
        ui::vbYesNo + ui::vbQuestion, QString());
    if (core::MsgResult == ui::vbNo)
        return false;
    Solvanto_Source::SetStatusText(
        QStringLiteral("Extracting Information from Xantala Database, Please Wait..."));
    ui::DoEvents();
    ThreeD::BusyPointer();
    // The library runs the exporter from the current folder: from any folder but the program's own it
    // could start another program of that name, so a failed change of folder runs nothing.
    const bool inProgramFolder = platform::Step([] { WINDOWS::SetCurrentDir(core::AppPath); });
    int32_t result = -1;
    const bool called =
        inProgramFolder && platform::Step([&] { result = Library()(Path.toLocal8Bit().constData()); });
    bool ok = false;
    if (called) {
        switch (result) {
        case 0:
            ok = true;
            break;
        case 3:
            msg::ShowMessage(QStringLiteral("Can\u2019t Find Xantala."), ui::vbCritical, QString());
            break;
        case 4:
            msg::ShowMessage(QStringLiteral("The CreateProcess for the Export failed."), ui::vbCritical,
                             QString());
            break;
        default:
            msg::ShowMessage(QStringLiteral("An unknown error has occured (%1)").arg(result), ui::vbCritical,
                             QString());
        }
    }
    ui::DoEvents();
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
    return ok;
}

} // namespace Xantala
