// The atlas packer in a child process whose address space may grow only a little: a sheet too
// large for the memory left fails with an error naming the sheet, while it is built and while it
// is written, and the sheet file of the last run stays as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/memory/ShortOfMemory.hpp"
#include "tools/atlas/AtlasPacker.hpp"

using memory_test::readInChild;
using platform::core::FileAccess;
using tools::atlas::AtlasPacker;
namespace fs = std::filesystem;

namespace {

// 256 MB of pixels, twice the headroom the children get.
constexpr int kSide = 8192;
constexpr long kHeadroomMb = 128;

std::vector<std::uint32_t> sheetPixels() {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(kSide) * kSide, 0xFF336699u);
}

}  // namespace

TEST(AtlasMemory, ASheetTooLargeForTheMemoryLeftIsNamedWhileItIsBuilt) {
    AtlasPacker packer;
    packer.add({"assets/dot.png", {{1, 1, {0xFFFFFFFFu}, 0}}});
    packer.add({"assets/huge.png",
                {{kSide, kSide, platform::core::PixelBuffer(static_cast<std::size_t>(kSide) * kSide, 0xFF336699u), 0}}});
    const std::string outcome = readInChild(kHeadroomMb, [&] { packer.pack(); }).outcome;
    if (outcome == "unlimited") GTEST_SKIP() << "this allocator does not keep to an address-space limit";
    EXPECT_EQ(outcome, "error: not enough memory to build the sheet \"mobile/atlas0.png\" of 8192 x 8192");
}

TEST(AtlasMemory, ASheetTooLargeForTheMemoryLeftIsNamedWhileItIsWrittenAndTheOldOneKept) {
    std::string pattern = (fs::temp_directory_path() / "pm_atlas_memory_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;
    FileAccess::createDirectory(root + "/mobile");
    FileAccess::writeText(root + "/mobile/atlas0.png", "the sheet of the last run");

    AtlasPacker::Atlas atlas;
    atlas.sheets.push_back({"atlas0.png", kSide, kSide, sheetPixels()});
    const std::string outcome = readInChild(kHeadroomMb, [&] { AtlasPacker::write(atlas, root); }).outcome;
    const std::vector<std::string> left = FileAccess::listFiles(root + "/mobile");
    const std::string kept = FileAccess::readText(root + "/mobile/atlas0.png");
    fs::remove_all(root);
    if (outcome == "unlimited") GTEST_SKIP() << "this allocator does not keep to an address-space limit";
    EXPECT_EQ(outcome, "error: not enough memory to write \"" + root + "/mobile/atlas0.png\"");
    EXPECT_EQ(left, std::vector<std::string>{"atlas0.png"});
    EXPECT_EQ(kept, "the sheet of the last run");
}
