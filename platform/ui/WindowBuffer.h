#pragma once
// A window's buffer (the image its widgets are painted into before the display shows them) is made at
// the window's first paint, all of it new memory; the first paint of a large window spends much of
// its time taking the faults of those pages.

class QWidget;

namespace ui {

// Makes the buffer of `window` (a top-level window just shown) at its present size, and has a pool
// thread map its pages in while the window waits for the display to show it. Does nothing for a child
// window or where the buffer is not a plain image.
void PrepareWindowBufferAside(QWidget* window);

} // namespace ui
