#pragma once
// A key that presses, closes or opens something (Alt and a letter, Esc, Enter, Space) acts once however
// long it is held: the keyboard's repeats of it act nowhere, neither in the window of the first press nor in
// the one that takes the keys once that press has closed or opened a window. A letter held on once Alt is
// let go stays that key's repeat. A box that took the first press of Enter or Space takes their repeats,
// as any box does; every other key repeats as it always has.

namespace ui {

// Puts the watch on the program's keys in place (once); every window asks for it.
void WatchHeldKeys();

} // namespace ui
