#pragma once
// Starting other programs and opening documents. Programs are always started with an argument list,
// never through a shell command line. Both the starting and the look-up of the program that opens a
// document can be replaced, so tests record the calls instead of starting anything.
#include <QString>
#include <QStringList>
#include <functional>

namespace shell {

// Results of OpenDocument, after the old shell's codes: above 32 means started.
constexpr int SE_ERR_FNF = 2;          // the document is not there
constexpr int SE_ERR_ACCESSDENIED = 5; // the opening program could not be started
constexpr int SE_ERR_NOASSOC = 31;     // no program opens documents of this type
constexpr int ShellStarted = 42;

// Starts `program` detached with `args` in `workingDir` ("" keeps the current one); true when started.
using Starter =
    std::function<bool(const QString& program, const QStringList& args, const QString& workingDir)>;
// The program that opens `file` (or a link) through the desktop (e.g. the path of xdg-open); "" when no
// program handles its type (or the link's scheme).
using OpenerLookup = std::function<QString(const QString& file)>;

// Put in place of the real ones; an empty function restores the real one.
void SetStarter(Starter starter);
void SetOpenerLookup(OpenerLookup lookup);

// Starts a program: a bare name is looked for on PATH. Raises platform::Error 53 when the program is
// not there and 5 when it cannot be started.
void StartProgram(const QString& program, const QStringList& args = {}, const QString& workingDir = {});

// Runs a program (a bare name is looked for on PATH) with an argument list and waits for it to end, at
// most `timeoutMs` milliseconds (-1: no limit). It runs in a session, and process group, of its own: when
// it runs out of time it is killed with every program it started that is still in its group. What a
// program that ends in time leaves running is left be. Its exit code, or -1 when it is not there, could not
// be started, crashed or ran out of time. Never raises.
int RunProgram(const QString& program, const QStringList& args, int timeoutMs);

// Opens a document with the chosen program (the configured word processor, or the user's pick when
// no program is associated): StartProgram(program, {document}) in the document's folder.
void OpenWithProgram(const QString& program, const QString& document);

// Opens a document with the program the desktop associates with its type. Returns ShellStarted, or
// SE_ERR_FNF, SE_ERR_NOASSOC or SE_ERR_ACCESSDENIED.
int OpenDocument(const QString& document, const QString& workingDir = {});

// Opens a link ("mailto:someone@example.com", "http://www.example.com") with the program the desktop
// has for its scheme. Returns ShellStarted, SE_ERR_NOASSOC when no program handles the scheme, or
// SE_ERR_ACCESSDENIED when the program could not be started. The opener lookup is asked with the link.
int OpenLink(const QString& link);

// The page that stands for an old help file: "Solvanto.hlp" is shipped as "Solvanto.html" beside it,
// or as a folder "Solvanto" with "index.html"; "" when neither is there.
QString HelpDocument(const QString& helpFile);

// Help commands the program passes.
constexpr int HELP_CONTEXT = 1;
constexpr int HELP_QUIT = 2;
constexpr int HELP_CONTENTS = 3;

// Opens the help pages of `helpFile` through the desktop (HELP_QUIT does nothing). Raises
// platform::Error 53 when there are none and 5 when nothing could show them.
void ShowHelp(const QString& helpFile, int command = HELP_CONTENTS);

// Starts playing a sound file and returns at once, with the first player found on PATH (paplay, aplay,
// pw-play); does nothing when the file or every player is missing. Never raises.
void PlaySoundFile(const QString& file);

} // namespace shell
