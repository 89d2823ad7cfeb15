// The world map's pictures: the link pictures fit the gaps and margins of a world-map page, the
// room border frames the screen, and every picture the world-map configuration needs is in the
// built atlas.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/FileAccess.hpp"
#include "platform/formats/JsonReader.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "tools/art/SamplePictures.hpp"

using platform::core::FileAccess;
using platform::core::Value;
using tools::art::Canvas;
using tools::art::SamplePictures;

namespace {

Canvas picture(const std::string& name) {
    auto frames = SamplePictures::draw(name);
    EXPECT_EQ(frames.size(), 1u) << name;
    return frames.front().canvas;
}

TEST(WorldMapArt, LinkPicturesFitBetweenTheCellsOfAPage) {
    // Cells are 15 x 15 at 95 + 30 x, 49 + 30 y. A connector starts where a cell ends plus one
    // pixel and must end before the next cell; a page arrow lies in the margin beside the page.
    struct Fit {
        const char* name;
        int left, top;      // where the connector or arrow is placed for cell (0, 0)
        int roomLeft, roomRight, roomTop, roomBottom;   // the free band it must keep to
    };
    const Fit fits[] = {
        {"mapConnectionH", 111, 55, 110, 125, 49, 64},   // between cells (0, 0) and (1, 0)
        {"mapConnectionV", 101, 65, 95, 110, 64, 79},    // between cells (0, 0) and (0, 1)
        {"mapPrevPage", 84, 52, 0, 95, 49, 64},          // left of column 0
        {"mapNextPage", 230, 52, 230, 256, 49, 64},      // right of column 4
        {"mapPageUp", 98, 38, 95, 110, 0, 49},           // above row 0
        {"mapPageDown", 98, 125, 95, 110, 124, 160},     // below row 2
    };
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.name);
        const Canvas c = picture(f.name);
        EXPECT_GE(f.left, f.roomLeft);
        EXPECT_LE(f.left + c.width(), f.roomRight);
        EXPECT_GE(f.top, f.roomTop);
        EXPECT_LE(f.top + c.height(), f.roomBottom);
        int opaque = 0;
        for (std::uint32_t pixel : c.pixels()) opaque += (pixel >> 24) == 255;
        EXPECT_GT(opaque, 0);
    }
    // The four arrows point four ways: no two are the same picture.
    std::set<std::vector<std::uint32_t>> arrows;
    for (const char* name : {"mapPrevPage", "mapNextPage", "mapPageUp", "mapPageDown"}) arrows.insert(picture(name).pixels());
    EXPECT_EQ(arrows.size(), 4u);
}

TEST(WorldMapArt, TheBorderFramesTheScreenAndIsClearInside) {
    const Canvas c = picture("border");
    ASSERT_EQ(c.width(), 256);
    ASSERT_EQ(c.height(), 160);
    for (int x = 0; x < 256; ++x) {
        EXPECT_EQ(c.get(x, 0) >> 24, 255u) << x;
        EXPECT_EQ(c.get(x, 159) >> 24, 255u) << x;
    }
    for (int y = 0; y < 160; ++y) {
        EXPECT_EQ(c.get(0, y) >> 24, 255u) << y;
        EXPECT_EQ(c.get(255, y) >> 24, 255u) << y;
    }
    for (int y = 8; y < 152; ++y)
        for (int x = 8; x < 248; ++x) ASSERT_EQ(c.get(x, y), 0u) << x << ", " << y;
}

TEST(WorldMapArt, TheAtlasHoldsThePicturesTheWorldMapNames) {
    const std::string root = PM_ASSET_DIR;
    const Value index = platform::formats::JsonReader::parse(FileAccess::readText(root + "/mobile/atlas.json"));
    std::set<std::string> pictures;
    const Value images = index.get("images");
    for (std::size_t i = 0; i < images.size(); ++i) pictures.insert(images[i].get("id").asText());

    for (const char* name : {"assets/gui/map/node.png", "assets/gui/map/node_visited.png",
                             "assets/gui/map/connection_h.png", "assets/gui/map/connection_v.png",
                             "assets/gui/map/prev_page.png", "assets/gui/map/next_page.png",
                             "assets/gui/map/page_up.png", "assets/gui/map/page_down.png", "assets/gui/border.png"})
        EXPECT_TRUE(pictures.count(name)) << name;

    // Room previews are found as named, or with ".gif" or ".png" added.
    const Value config = platform::formats::RelaxedJson::parse(FileAccess::readText(root + "/assets/map.json"));
    const Value maps = config.get("maps");
    int previews = 0;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const Value preview = maps[i].get("preview");
        if (preview.isNull()) continue;
        ++previews;
        const std::string name = preview.asText();
        EXPECT_TRUE(pictures.count(name) || pictures.count(name + ".gif") || pictures.count(name + ".png")) << name;
    }
    EXPECT_GE(previews, 2);
}

}  // namespace
