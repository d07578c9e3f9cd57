#include "core/Msg.h"
#include "core/Globals.h"
#include "core/ThreeD.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <QCoreApplication>

namespace msg {

const QString ResourcesQuestion =
    QStringLiteral("There are Inadequate Resources Left to Run This Application\r\n"
                   "This Application Must be Shut Down, Do So Now?");

namespace {
std::function<void()>& splashCloser() {
    static std::function<void()> closer;
    return closer;
}
} // namespace

void SetSplashCloser(std::function<void()> closer) {
    splashCloser() = std::move(closer);
}

void ShowMessage(const QString& prompt, int buttons, const QString& title) {
    ThreeD::BusyPointer();
    QString caption = title.isEmpty() ? core::AppTitle : title;
    if (caption.isEmpty())
        caption = QCoreApplication::applicationName();
    if (splashCloser())
        splashCloser()();
    ThreeD::DefaultPointer();
    core::MsgResult = int16_t(ui::MsgBox(prompt, buttons, caption));
    ui::DoEvents();
}

void ReportError(const platform::Error& error) {
    platform::TrySilently([&] {
        if (error.number == platform::err::Resources1 || error.number == platform::err::Resources2) {
            ShowMessage(ResourcesQuestion, ui::vbYesNo, core::AppTitle);
            if (core::MsgResult == ui::vbYes)
                platform::EndProgram(0);
            return;
        }
        ShowMessage(QString::number(error.number) + ' ' + error.description, ui::vbOKOnly, core::AppTitle);
    });
}

void Install() {
    platform::SetReporter(ReportError);
}

} // namespace msg
