#pragma once
// The one program-wide mouse pointer (the old Screen.MousePointer) and the pass of pending events
// (DoEvents) that long operations make between their steps.
namespace ui {

constexpr int vbDefault = 0; // the normal pointer
constexpr int vbArrow = 1;
constexpr int vbHourglass = 11;

// The pointer last set through SetMousePointer; 0 until then.
int MousePointer();
// Shows the pointer over every window of the program; 0 gives the normal pointer back.
void SetMousePointer(int pointer);

// Lets every pending window event run once, then returns.
void DoEvents();

} // namespace ui
