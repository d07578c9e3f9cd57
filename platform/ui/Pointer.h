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

// Installs what the lower layers do while they wait on something slow (the reader program, a copy of a
// database): the hourglass is shown and the windows paint, but the user's input waits until the wait is
// over. Only the window thread's waits do that.
void InstallWaitingHook();

} // namespace ui
