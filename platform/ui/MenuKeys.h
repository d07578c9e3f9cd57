#pragma once
// The shortcuts of a window's menus take precedence over the keys its controls use for themselves.

namespace ui {

// Puts the watch on the program's keys in place (once); a menu entry with a shortcut asks for it.
void WatchMenuKeys();

} // namespace ui
