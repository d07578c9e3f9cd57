#pragma once
// Access keys (Alt and the underlined letter of a caption) belong to the window the user types in. A key
// that one shown, enabled button or tab of that window owns presses it at once; where several of them
// share the letter, each press moves the focus on to the next of them; only a letter that none of them
// owns reaches the menu bar, whose title with that letter opens.

namespace ui {

// Puts the watch on the program's keys in place (once); every window asks for it.
void WatchAccessKeys();

} // namespace ui
