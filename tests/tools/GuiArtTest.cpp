// The pictures of the GUI widgets: sizes that the widgets' hit boxes and layouts assume, and their
// presence in the built atlas under the names the widgets ask for.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/FileAccess.hpp"
#include "platform/formats/JsonReader.hpp"
#include "tools/art/SamplePictures.hpp"

using platform::core::Value;
using tools::art::SamplePictures;

namespace {

TEST(GuiArt, WidgetPicturesHaveTheSizesTheWidgetsAssume) {
    // Arrows fill the carousel's 8 x 9 hit boxes, the frame surrounds a 16-pixel cell from 5 pixels
    // out, the volume lines span the bar's 110 pixels.
    const std::vector<std::tuple<std::string, int, int, std::size_t>> cases = {
        {"guiArrowLeft", 8, 9, 1},        {"guiArrowRight", 8, 9, 1},  {"guiSelection", 26, 26, 2},
        {"guiVolumeLine", 110, 8, 1},     {"guiVolumeFill", 110, 8, 1}, {"guiVolumeFillZoom", 110, 8, 1}};
    for (const auto& [name, width, height, frameCount] : cases) {
        const auto frames = SamplePictures::draw(name);
        ASSERT_EQ(frames.size(), frameCount) << name;
        EXPECT_EQ(frames.front().canvas.width(), width) << name;
        EXPECT_EQ(frames.front().canvas.height(), height) << name;
    }
    // The two arrows mirror each other.
    const auto left = SamplePictures::draw("guiArrowLeft").front().canvas;
    const auto right = SamplePictures::draw("guiArrowRight").front().canvas;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(left.get(x, y), right.get(7 - x, y)) << x << ", " << y;
}

// The conversation's close mark is also the idle look of a question's "no": a cross in a frame,
// its corners and centre inked, the middles of its sides not.
TEST(GuiArt, TheCloseMarkShowsACross) {
    const auto mark = SamplePictures::draw("dialogClose").front().canvas;
    const std::uint32_t ink = mark.get(6, 6);
    EXPECT_EQ(mark.get(7, 7), ink);
    for (auto [x, y] : {std::pair{4, 4}, {9, 4}, {4, 9}, {9, 9}}) EXPECT_EQ(mark.get(x, y), ink) << x << ", " << y;
    for (auto [x, y] : {std::pair{6, 3}, {3, 6}, {10, 7}, {7, 10}}) EXPECT_NE(mark.get(x, y), ink) << x << ", " << y;
}

// The two web-link buttons of the settings screen are told apart by their emblems, not only by
// their colour: the white pixels of the two pictures lie in different places.
TEST(GuiArt, TheWebLinkButtonsCarryEmblemsOfTheirOwn) {
    const auto first = SamplePictures::draw("menuLinkA").front().canvas;
    const auto second = SamplePictures::draw("menuLinkB").front().canvas;
    ASSERT_EQ(first.width(), second.width());
    ASSERT_EQ(first.height(), second.height());
    int white = 0, differ = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const bool a = first.get(x, y) == 0xFFFFFFFFu, b = second.get(x, y) == 0xFFFFFFFFu;
            white += a;
            differ += a != b;
        }
    EXPECT_GT(white, 20) << "an emblem is drawn";
    EXPECT_GT(differ, white / 3) << "the emblems differ";
}

TEST(GuiArt, TheAtlasHoldsTheWidgetPictures) {
    const std::string root = PM_ASSET_DIR;
    const Value index =
        platform::formats::JsonReader::parse(platform::core::FileAccess::readText(root + "/mobile/atlas.json"));
    std::set<std::string> pictures;
    const Value images = index.get("images");
    for (std::size_t i = 0; i < images.size(); ++i) pictures.insert(images[i].get("id").asText());
    for (const char* name : {"assets/gui/hints/left.png", "assets/gui/hints/right.png",
                             "assets/gui/hints/selection.gif", "assets/gui/options/line.png",
                             "assets/gui/options/line2.png", "assets/gui/options/line_zoom.png"})
        EXPECT_TRUE(pictures.count(name)) << name;
}

}  // namespace
