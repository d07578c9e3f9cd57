#pragma once
// How the program keeps the memory it frees.

namespace shell {

// The C library gives freed memory back to the system as soon as a little of it lies at the end of its
// heap, and maps large blocks fresh for each use. A window that reads tens of thousands of rows and
// fills a list of them then takes back every page at its next fill, one page fault at a time, which
// costs more than the reading on machines where a page fault is slow. From this call on, up to
// 128 MiB of freed memory stays with the program for its next use, and only blocks of 32 MiB and more
// are mapped on their own. Call it first thing in main.
void KeepFreedMemory();

} // namespace shell
