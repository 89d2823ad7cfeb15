#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/PixelBuffer.hpp"

using platform::core::PixelBuffer;

namespace {

constexpr std::size_t kMappedPixels = PixelBuffer::mappedFromBytes / sizeof(std::uint32_t);

bool allAre(const PixelBuffer& buffer, std::uint32_t value) {
    return std::all_of(buffer.begin(), buffer.end(), [&](std::uint32_t p) { return p == value; });
}

long residentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

// Heap storage, a mapping of whole pages, and a mapping whose end falls inside a page.
TEST(PixelBuffer, KeepsItsPixelsThroughCopiesMovesAndResizesInEveryStorage) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{5}, kMappedPixels - 1, kMappedPixels, kMappedPixels + 3}) {
        SCOPED_TRACE(count);
        PixelBuffer zeros(count);
        ASSERT_EQ(zeros.size(), count);
        EXPECT_TRUE(allAre(zeros, 0));

        PixelBuffer filled(count, 0xFF102030u);
        EXPECT_TRUE(allAre(filled, 0xFF102030u));
        if (count == 0) continue;
        filled[0] = 1;
        filled[count - 1] = 2;

        PixelBuffer copy(filled);
        EXPECT_TRUE(copy == filled);
        copy[count - 1] = 3;
        EXPECT_EQ(filled.back(), 2u);   // the copy has its own pixels

        PixelBuffer moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(moved.front(), 1u);
        EXPECT_EQ(moved.back(), 3u);

        // Shrunk and grown again, the added pixels are zero, not the old values.
        moved.resize(1);
        moved.resize(count + 7);
        EXPECT_EQ(moved.front(), 1u);
        EXPECT_TRUE(std::all_of(moved.begin() + 1, moved.end(), [](std::uint32_t p) { return p == 0; }));

        moved = filled;
        EXPECT_TRUE(moved == filled);
        moved.assign(3, 9u);
        EXPECT_TRUE(moved == (std::vector<std::uint32_t>{9, 9, 9}));
    }
}

TEST(PixelBuffer, ALargeBufferCostsThePagesWrittenToNotItsSize) {
    const long before = residentKb();
    PixelBuffer screen(std::size_t{4096} * 4096);   // 64 MB
    screen[screen.size() / 2] = 0xFFFFFFFFu;
    const long grown = residentKb() - before;
    EXPECT_LT(grown, 1024) << "kB";
    EXPECT_TRUE(allAre(PixelBuffer(16), 0));
}

// The guard pages stop it with a fault of their own: under the sanitizer a "SEGV" report rather than
// the overflow report a heap block's padding would give, and without it a bare segmentation fault.
TEST(PixelBuffer, RunningOffEitherEndOfALargeBufferStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const guardFault = "SEGV|^$";
    // Whole pages: the pixel before the first is on the guard page in front.
    EXPECT_DEATH(
        {
            PixelBuffer buffer(kMappedPixels);
            static_cast<volatile std::uint32_t*>(buffer.data())[-1] = 1;
        },
        guardFault);
    for (const std::size_t count : {kMappedPixels, kMappedPixels + 3}) {
        SCOPED_TRACE(count);
        EXPECT_DEATH(
            {
                PixelBuffer buffer(count);
                static_cast<volatile std::uint32_t*>(buffer.data())[count] = 1;
            },
            guardFault);
    }
}
