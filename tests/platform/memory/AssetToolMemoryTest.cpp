// The art generator and the font maker in a child process whose address space may grow only a
// little: memory running out while the picture list is read, or inside FreeType while a font is
// made, ends with an error that says what was being done, while a smaller task of the same kind
// still succeeds under the same limit.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/FileAccess.hpp"
#include "platform/memory/ShortOfMemory.hpp"
#include "tools/art/ArtGenerator.hpp"
#include "tools/fonts/FontSheetMaker.hpp"

using memory_test::readInChild;
using platform::core::FileAccess;
namespace fs = std::filesystem;

namespace {

class AssetToolMemory : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pm_tool_memory_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string root_;
};

/// A list of `count` pictures.
std::string pictureList(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i)
        list += std::string(i ? ",\n" : "\n") + "{\"path\": \"assets/pictures/p" + std::to_string(i) +
                ".png\", \"picture\": \"preloaderBackground\"}";
    return list + "\n]\n";
}

/// The outline font at `from` with the limits its hinting programs declare (twilight points,
/// storage, function and instruction definitions, stack) raised to the largest the format
/// allows: still a sound font, whose hinting FreeType gives some megabytes before a glyph is drawn.
std::vector<std::uint8_t> fontWithLargeHinting(const std::string& from) {
    std::vector<std::uint8_t> font = FileAccess::readBytes(from);
    const auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(font.at(at) << 8 | font.at(at + 1)); };
    const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    for (std::size_t table = 0; table < u16(4); ++table) {
        const std::size_t record = 12 + 16 * table;
        if (std::string(font.begin() + static_cast<std::ptrdiff_t>(record),
                        font.begin() + static_cast<std::ptrdiff_t>(record + 4)) != "maxp")
            continue;
        // maxTwilightPoints, maxStorage, maxFunctionDefs, maxInstructionDefs, maxStackElements
        const std::size_t maxp = u32(record + 8);
        for (std::size_t field = maxp + 16; field <= maxp + 24; field += 2) font.at(field) = font.at(field + 1) = 0xFF;
        return font;
    }
    ADD_FAILURE() << from << " has no maxp table";
    return font;
}

// Room for the sample font and its files, not for hinting programs of the largest size.
constexpr long kToolHeadroomMb = 4;

}  // namespace

TEST_F(AssetToolMemory, ReadingTheArtGeneratorsPictureListNamesTheList) {
    struct Case {
        const char* name;
        int pictures;
        std::string outcome;
    };
    const std::string file = root_ + "/pictures.json";
    const std::vector<Case> cases = {
        {"a list of three pictures", 3, "read"},
        // 20 MB of text, more than the memory left.
        {"a list of 300,000 pictures", 300000,
         "error: not enough memory to read the picture list \"" + file + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileAccess::writeText(file, pictureList(c.pictures));
        const std::string outcome =
            readInChild(kToolHeadroomMb, [&] { tools::art::ArtGenerator::readListFile(file); }).outcome;
        if (outcome == "unlimited") GTEST_SKIP() << "this allocator does not keep to an address-space limit";
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST_F(AssetToolMemory, FreeTypeRunningOutOfMemoryNamesTheFontBeingMade) {
    using tools::fonts::FontSheetMaker;
    const FontSheetMaker::Style sample = FontSheetMaker::sampleFonts(PM_OUTLINE_FONT_DIR).front();
    const std::string greedy = root_ + "/LargeHinting.ttf";
    FileAccess::writeBytes(greedy, fontWithLargeHinting(sample.outline));
    struct Case {
        const char* name;
        std::string outline;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {"the outline font as it is", sample.outline, "read"},
        {"an outline font whose hinting needs more memory than is left", greedy,
         "error: not enough memory to make the font \"" + sample.path + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontSheetMaker::Style style = sample;
        style.outline = c.outline;
        const std::string outcome = readInChild(kToolHeadroomMb, [&] { FontSheetMaker::write(style, root_); }).outcome;
        if (outcome == "unlimited") GTEST_SKIP() << "this allocator does not keep to an address-space limit";
        EXPECT_EQ(outcome, c.outcome);
    }
}
