#include "platform/shell/Launch.h"
#include "platform/runtime/Error.h"
#include "platform/shell/Files.h"
#include "platform/shell/SessionBus.h"
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <csignal>
#include <unistd.h>

namespace shell {
namespace {

constexpr int CannotStart = 5;
constexpr int QueryTimeoutMs = 5000;

bool StartDetached(const QString& program, const QStringList& args, const QString& workingDir) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(workingDir);
    process.setProcessEnvironment(ChildEnvironment());
    return process.startDetached();
}

// A link's scheme ("mailto", "http"); "" for a file path.
QString SchemeOf(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch m = scheme.match(text);
    return m.hasMatch() && !FileExists(text) ? m.captured(1).toLower() : QString();
}

// True when the desktop says that no application handles the file's type or the link's scheme; false
// also when it cannot be asked, so that the opener gets its chance.
bool NoDesktopHandler(const QString& file) {
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (xdgMime.isEmpty())
        return false;
    const QString scheme = SchemeOf(file);
    const QString type = scheme.isEmpty() ? QMimeDatabase().mimeTypeForFile(file).name()
                                          : QStringLiteral("x-scheme-handler/") + scheme;
    QProcess query;
    query.setProcessEnvironment(ChildEnvironment());
    query.start(xdgMime, {"query", "default", type});
    if (!query.waitForFinished(QueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit)
        return false;
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty();
}

QString DesktopOpener(const QString& file) {
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    return opener.isEmpty() || NoDesktopHandler(file) ? QString() : opener;
}

Starter& CurrentStarter() {
    static Starter starter = StartDetached;
    return starter;
}

OpenerLookup& CurrentLookup() {
    static OpenerLookup lookup = DesktopOpener;
    return lookup;
}

QString FindProgram(const QString& program) {
    if (program.contains('/'))
        return QFileInfo(program).isFile() && QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

QString FolderOf(const QString& file) {
    return QFileInfo(file).absolutePath();
}

// Ends a program that RunProgram gave up on with every program it started, which would go on otherwise (a
// launcher script's real program, say): they are in the process group that the program made for itself,
// whose number is the program's own.
void EndWithItsGroup(QProcess& process) {
    const qint64 pid = process.processId();
    if (pid > 0) // 0 would name our own group
        ::kill(-pid_t(pid), SIGKILL);
    process.kill(); // given up on before it had made its group
    process.waitForFinished(1000);
}

} // namespace

void SetStarter(Starter starter) {
    CurrentStarter() = starter ? std::move(starter) : StartDetached;
}

void SetOpenerLookup(OpenerLookup lookup) {
    CurrentLookup() = lookup ? std::move(lookup) : DesktopOpener;
}

int RunProgram(const QString& program, const QStringList& args, int timeoutMs) {
    const QString found = FindProgram(program);
    if (found.isEmpty())
        return -1;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessEnvironment(ChildEnvironment());
    // A session, rather than only a process group, of its own: a background group would be stopped
    // when it writes to a terminal that stops such writers.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(found, args);
    if (!process.waitForStarted(timeoutMs) || !process.waitForFinished(timeoutMs)) {
        EndWithItsGroup(process);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void StartProgram(const QString& program, const QStringList& args, const QString& workingDir) {
    const QString found = FindProgram(program);
    if (found.isEmpty())
        throw platform::Error(err::FileNotFound, "File not found");
    if (!CurrentStarter()(found, args, workingDir))
        throw platform::Error(CannotStart, "Invalid procedure call or argument");
}

void OpenWithProgram(const QString& program, const QString& document) {
    StartProgram(program, {document}, FolderOf(document));
}

int OpenDocument(const QString& document, const QString& workingDir) {
    if (!FileExists(document) && !FolderExists(document))
        return SE_ERR_FNF;
    const QString opener = CurrentLookup()(document);
    if (opener.isEmpty())
        return SE_ERR_NOASSOC;
    const QString folder = workingDir.isEmpty() ? FolderOf(document) : workingDir;
    return CurrentStarter()(opener, {document}, folder) ? ShellStarted : SE_ERR_ACCESSDENIED;
}

int OpenLink(const QString& link) {
    const QString opener = CurrentLookup()(link);
    if (opener.isEmpty())
        return SE_ERR_NOASSOC;
    return CurrentStarter()(opener, {link}, QString()) ? ShellStarted : SE_ERR_ACCESSDENIED;
}

QString HelpDocument(const QString& helpFile) {
    const QFileInfo info(QString(helpFile).replace('\\', '/'));
    const QString base = info.absolutePath() + "/" + info.completeBaseName();
    for (const QString& candidate : {base + ".html", base + ".htm", base + "/index.html"}) {
        const QString found = ResolvePath(candidate);
        if (FileExists(found))
            return found;
    }
    return QString();
}

void ShowHelp(const QString& helpFile, int command) {
    if (command == HELP_QUIT)
        return;
    const QString page = HelpDocument(helpFile);
    if (page.isEmpty())
        throw platform::Error(err::FileNotFound, "File not found");
    if (OpenDocument(page) <= 32)
        throw platform::Error(CannotStart, "Invalid procedure call or argument");
}

void PlaySoundFile(const QString& file) {
    if (!FileExists(file))
        return;
    for (const char* player : {"paplay", "aplay", "pw-play"}) {
        const QString found = QStandardPaths::findExecutable(player);
        if (!found.isEmpty()) {
            CurrentStarter()(found, {file}, QString());
            return;
        }
    }
}

} // namespace shell
