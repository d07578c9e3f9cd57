#pragma once
// Status text in the frame, centring a child window, hiding a window before its slower closing work,
// and keeping a window's placement in the settings between runs.
#include <QString>

namespace ui {
class Form;
}

namespace Solvanto_Source {

// Shows the text in the frame's status panel "DOING" and lets the panel repaint. An empty text while
// the hourglass shows is ignored: the panel clears only once the operation has set the normal pointer.
void SetStatusText(const QString& text);
// Centres a child window in the frame, unless the frame is minimised or automatic centring is off.
void CenterChild(ui::Form& window);
// Hides the window at once and lets the screen repaint.
void HideForm(ui::Form& window);

} // namespace Solvanto_Source

namespace WINDOWS {

// Save: stores the window's state and, unless it is maximised, its Top, Left, Width and Height under
// the keys <name>WindowState, <name>Top, ... Restore: a child of the frame opens maximised unless a
// state other than 2 is stored; any other window only when "2" is stored; with no stored Top the
// window is centred on the screen. Each failing step is reported and the next one runs.
void SaveRestoreFormPosition(ui::Form& window, bool save);

} // namespace WINDOWS
