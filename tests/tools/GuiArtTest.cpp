// The pictures of the GUI widgets: sizes that the widgets' hit boxes and layouts assume, and their
// presence in the built atlas under the names the widgets ask for.

#include <gtest/gtest.h>

#include <set>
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
