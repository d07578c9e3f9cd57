#pragma once

namespace ui {

// Keeps the toolkit's active window in step with the window system's focus (see WindowFocus.cpp).
void FollowWindowSystemFocus();

} // namespace ui
