#include "platform/runtime/Memory.h"
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older systems refuse it and nothing is mapped ahead
#endif

namespace platform {
namespace {

std::uintptr_t PageSize() {
    static const auto size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
}

// The read makes each mapping known to the processor, which a virtual machine otherwise learns at the
// program's own first access. Only for memory that stays mapped while it runs.
void ReadOneBytePerPage(const char* begin, const char* end) {
    for (const char* p = begin; p < end; p += PageSize())
        (void)__atomic_load_n(p, __ATOMIC_RELAXED);
}

// The size of a large page the kernel can back anonymous memory with (2 MB on x86-64), or 0 where it
// has none to give.
std::uintptr_t LargePageSize() {
    std::uintptr_t size = 0;
    if (std::FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", "r")) {
        unsigned long long bytes = 0;
        if (std::fscanf(file, "%llu", &bytes) == 1)
            size = std::uintptr_t(bytes);
        std::fclose(file);
    }
    return size;
}

// Asks for large pages over the part of [begin, end) they can cover: mapping in a large page costs
// about what one small page does, so the heap comes in with a few hundred fewer faults.
void AskForLargePages(const char* begin, const char* end) {
    const std::uintptr_t large = LargePageSize();
    if (large == 0 || (large & (large - 1)) != 0)
        return;
    const std::uintptr_t first = (std::uintptr_t(begin) + large - 1) & ~(large - 1);
    const std::uintptr_t last = std::uintptr_t(end) & ~(large - 1);
    if (last > first)
        (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

void MapInPages(const void* begin, std::size_t size) {
    if (size == 0)
        return;
    const std::uintptr_t first = std::uintptr_t(begin) & ~(PageSize() - 1);
    const std::uintptr_t end = std::uintptr_t(begin) + size;
    (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

void ReserveHeapAside(std::size_t bytes, std::function<void()> first) {
    const int padding = int(bytes);
    // Every thread allocates from this one heap: an arena of a thread's own would be new pages again,
    // made and trimmed with changes of mapping that interrupt every processor the program runs on.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, padding);
    mallopt(M_TRIM_THRESHOLD, INT_MAX); // nothing given back while the pages are read
    mallopt(M_TOP_PAD, padding);
    char* const start = static_cast<char*>(sbrk(0));
    // A block larger than the heap's free top makes the heap grow, by the padding more than asked.
    void* volatile grow = std::malloc(mallinfo2().keepcost + PageSize());
    std::free(grow);
    char* const end = static_cast<char*>(sbrk(0));
    if (start == reinterpret_cast<char*>(-1) || end <= start) {
        mallopt(M_TRIM_THRESHOLD, 2 * padding);
        if (first)
            first();
        return;
    }
    std::thread([start, end, padding, first = std::move(first)] {
        if (first)
            first();
        AskForLargePages(start, end);
        MapInPages(start, std::size_t(end - start));
        ReadOneBytePerPage(start, end);
        mallopt(M_TRIM_THRESHOLD, 2 * padding);
    }).detach();
}

} // namespace platform
