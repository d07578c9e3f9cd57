/*
 * Shows the program's message boxes and turns a failed step into a log line and a box. Install
 * hands ReportError to the platform as its reporter; ReportError writes the log first and then
 * goes through ShowMessage, which leaves the answer in core::MsgResult. The splash closer is state
 * shared by every box: SetSplashCloser stores it, and ShowMessage runs it before the box opens.
 */
#include "core/Msg.h"
#include "core/Globals.h"
#include "core/ThreeD.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace msg {

const QString ResourcesQuestion =
    QStringLiteral("There are Inadequate Resources Left to Run This Application\r\n"
                   "This Application Must be Shut Down, Do So Now?");

namespace {
// Held in a function-local static, so it is built on first use and does not depend on the order in
// which globals are initialised.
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
    // The closer is kept after the call and runs again for each later box, so it must cope with a
    // splash window that is already gone.
    if (splashCloser())
        splashCloser()();
    ThreeD::DefaultPointer();
    // Each box overwrites the same result, so a caller has to read it before another box is shown.
    core::MsgResult = int16_t(ui::MsgBox(prompt, buttons, caption));
    ui::DoEvents();
}

namespace {

QString Place(const platform::Where& where) {
    if (!where.file || !*where.file)
        return QStringLiteral("?");
    return QString::fromUtf8(where.file) + QLatin1Char(':') + QString::number(where.line);
}

} // namespace

QString LogPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Kavo/solvanto.log");
}

// The user sees the old message; where the error came from goes to the log, for whoever looks into it.
void LogError(const platform::Error& error) {
    const QString path = LogPath();
    // Opening for append creates a missing file but not a missing folder, so the folder is made
    // first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile log(path);
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') +
                         QString::number(error.number) + QLatin1Char(' ') + error.description +
                         QStringLiteral(" (raised at ") + Place(error.raisedAt) +
                         QStringLiteral(", reported at ") + Place(error.reportedAt) + QStringLiteral(")\n");
    log.write(line.toUtf8());
}

void ReportError(const platform::Error& error) {
    // Logging has its own guard, so a failure to write the log does not keep the box from the
    // user.
    platform::TrySilently([&] { LogError(error); });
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
