#include "platform/runtime/Memory.h"
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The heap's new pages are read by a helper thread while this one allocates, writes and frees in them:
// nothing written is lost, and the heap stays usable. Work given to the helper runs once, on it.
TEST(Memory, HeapReservedAsideKeepsWhatTheProgramWrites) {
    std::atomic<int> runs{0};
    std::atomic<bool> done{false};
    std::thread::id ranOn;
    platform::ReserveHeapAside(std::size_t(2) << 20, [&] {
        ranOn = std::this_thread::get_id();
        ++runs;
        done = true;
        done.notify_all();
    });
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 2000; ++i) {
        auto* block = static_cast<unsigned char*>(std::malloc(1000 + i % 7 * 300));
        std::memset(block, i % 251, 1000);
        blocks.push_back(block);
    }
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(blocks[i][0], i % 251);
        ASSERT_EQ(blocks[i][999], i % 251);
    }
    for (unsigned char* block : blocks)
        std::free(block);
    void* large = std::malloc(std::size_t(1) << 20);
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, std::size_t(1) << 20);
    std::free(large);
    done.wait(false);
    EXPECT_EQ(runs, 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

// Mapping in memory another thread has just given back is refused quietly, never a crash; memory still
// mapped keeps its contents.
TEST(Memory, MappingInLeavesContentsAndToleratesMemoryGone) {
    const std::size_t size = std::size_t(16) * sysconf(_SC_PAGESIZE);
    void* gone = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(gone, MAP_FAILED);
    munmap(gone, size);
    platform::MapInPages(gone, size);

    std::vector<char> kept(size, 'k');
    platform::MapInPages(kept.data() + 1, size - 2);
    platform::MapInPages(kept.data(), 0);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), std::string(size, 'k'));
}

} // namespace
