#pragma once
// Writing through a file descriptor, for the places that work below Qt's files (a child's pipe, a file
// that must be flushed or written without truncating it).
#include <cstddef>

namespace platform {

// Writes all `size` bytes, going on after an interrupted or partial write; false when the system
// refuses part of them.
bool WriteAll(int fd, const char* data, size_t size);

} // namespace platform
