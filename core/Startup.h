#pragma once
// The program's start: the program-wide values, the engine's log-on, the splash, the windows that live
// for the whole run, and the choice and check of the user database.
#include "platform/runtime/Error.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ui {
class CommonDialog;
}

namespace Solvanto_Source {

// The program's version, shown by the splash ("Version 1.0").
constexpr int VersionMajor = 1;
constexpr int VersionMinor = 0;
constexpr int VersionRevision = 2;

using platform::Object;

// The program's help file, set by Main.
extern QString HelpFile;

// The windows of the start that belong to higher layers. The program hands them in before Main runs.
struct StartWindows {
    std::function<void()> LoadEditor;              // loads the hidden editor window for the run
    std::function<void()> ShowFrame;               // shows the frame; its load and first activation follow
    std::function<ui::CommonDialog&()> FileDialog; // the frame's shared open and save dialog
};
void SetStartWindows(StartWindows windows);
// The frame's shared open and save dialog (a dialog of the program's own before the frame is made); its
// file name, filter and filter index stay from one use to the next.
ui::CommonDialog& FrameFileDialog();

// The command line as the program takes it: the arguments after the program's name joined by blanks,
// to be used whole as one path.
QString CommandLineOf(const QStringList& arguments);

// The start. `programFile` is the program's own file, whose folder becomes AppPath.
void Main(const QString& commandLine, const QString& programFile);

// Makes sure DatabasePath names a user database of this program, or ends the program.
void CheckDataFile();
// Asks for a database file; Cancel ends the program with EndOnCancel, else leaves DatabasePath alone.
void SelectDataFile(bool EndOnCancel);
// Rewrites the two oldest-debt queries of the user database once, keeping their earlier texts.
void EnsureOldestDebtQueries();

} // namespace Solvanto_Source
