/*
 * Checks that full and minor collect requests are counted separately, and that memoryInUse rises
 * and falls with a large heap block. Counts are compared as differences from the values read at
 * the start of the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/core/MemoryControl.hpp"

using namespace platform::core;

namespace {

TEST(MemoryControl, CollectionsAreCountedRequests) {
    const auto full = MemoryControl::collectionRequests(true);
    const auto minor = MemoryControl::collectionRequests(false);
    MemoryControl::collect(true);
    MemoryControl::collect(false);
    MemoryControl::collect(true);
    EXPECT_EQ(MemoryControl::collectionRequests(true), full + 2);
    EXPECT_EQ(MemoryControl::collectionRequests(false), minor + 1);
}

TEST(MemoryControl, MemoryInUseFollowsALargeAllocation) {
    // 48 << 20 bytes is 48 MiB, large enough to stand out from other allocations.
    constexpr std::int64_t size = 48 << 20;
    MemoryControl::collect(true);
    const std::int64_t before = MemoryControl::memoryInUse();
    EXPECT_GT(before, 0);

    auto block = std::make_unique<char[]>(size);
    // Writing every byte, together with the volatile read below, makes the pages really used and
    // stops the compiler from dropping the writes.
    std::memset(block.get(), 1, size);
    const volatile char* touch = block.get();
    EXPECT_EQ(touch[size - 1], 1);
    const std::int64_t during = MemoryControl::memoryInUse();
    EXPECT_GE(during - before, size);

    block.reset();
    MemoryControl::collect(true);
    // After the block is freed, usage must fall by at least the block size from the peak.
    EXPECT_LE(MemoryControl::memoryInUse(), during - size);
}

}  // namespace
