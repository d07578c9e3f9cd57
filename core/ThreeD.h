#pragma once
// The busy pointer and centring of windows and controls.
namespace ui {
class Control;
class Form;
} // namespace ui

namespace ThreeD {

void BusyPointer();    // the hourglass over the whole program
void DefaultPointer(); // the normal pointer

// Centre the window in the parent's inner area, a control in the window's inner area, a window on
// the screen. A step that fails is skipped.
void CenterInParent(ui::Form& parent, ui::Form& window);
void CenterControl(ui::Form& window, ui::Control& control);
void CenterOnScreen(ui::Form& window);

} // namespace ThreeD
