/*
 * Tunes glibc's allocator; with other C libraries it does nothing.
 */
#include "platform/shell/Memory.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace shell {

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // Setting either threshold also stops glibc adjusting both itself.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

} // namespace shell
