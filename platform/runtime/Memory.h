#pragma once
// Memory brought in ahead of use. The first touch of a page costs a fault, and on a virtual machine
// that shadows the page tables the first access after it costs several microseconds more; the start-up
// touches thousands of new pages (its heap, the windows' buffers). A helper thread can take those costs
// while the program's own thread does other work.
#include <cstddef>
#include <functional>

namespace platform {

// Maps in the pages of [begin, begin + size) in one call, without touching their contents. Safe on
// memory that another thread may unmap meanwhile.
void MapInPages(const void* begin, std::size_t size);

// Grows the heap by `bytes` now and brings the new pages in on a thread of its own (large pages where the
// system gives them, mapped in, then one byte of each read and dropped), so that the allocations of the
// start-up find them ready. Large blocks then come from the heap too, every thread allocates from it, and
// freed memory stays with it rather than going back to the system and coming again as new pages; the heap is
// not shrunk while the thread reads. Call it first thing in main.
//
// `first`, when given, runs on that thread before its pages: other work of the start that needs no
// thread of its own. Each thread the start makes costs it, and makes every later change of the
// program's mappings interrupt one more processor. Where the heap cannot grow, `first` runs at once on
// the calling thread.
void ReserveHeapAside(std::size_t bytes, std::function<void()> first = {});

} // namespace platform
