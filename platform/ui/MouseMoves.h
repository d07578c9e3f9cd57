#pragma once
// Between the controls and the windows that hold them: a move of the mouse belongs to the first control
// on its way that raised its own MouseMove for it; the window under them has it only when none did.
class QMouseEvent;

namespace ui {

// Whether a control raised its MouseMove for this move (or for the move Qt copied this one from).
bool MoveTakenByControl(const QMouseEvent* e);

} // namespace ui
