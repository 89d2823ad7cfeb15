// The pictures the room and the hero are made of: the room tileset follows the room maps' tile
// numbering, the hero's pictures survive GIF encoding, and every picture a collection file of the
// asset folder names is in the atlas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/DynamicObject.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/formats/JsonReader.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "tools/AssetFolder.hpp"
#include "tools/art/SamplePictures.hpp"

using platform::core::FileAccess;
using platform::core::Value;
using tools::art::Canvas;
using tools::art::SamplePictures;

namespace {

/// How many pixels of the tile at (column, row) are opaque, out of 256.
int opaquePixels(const Canvas& c, int column, int row) {
    int count = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) count += (c.get(column * 16 + x, row * 16 + y) >> 24) == 255;
    return count;
}

TEST(SampleArt, RoomTilesetIsThirtyTwoTilesWide) {
    const auto frames = SamplePictures::draw("roomTileset");
    ASSERT_EQ(frames.size(), 1u);
    const Canvas& tileset = frames.front().canvas;
    // Room maps number the tiles x + 32 y + 1: the picture is exactly 32 tiles of 16 pixels wide.
    EXPECT_EQ(tileset.width(), 32 * 16);
    EXPECT_EQ(tileset.height() % 16, 0);
    for (std::uint32_t pixel : tileset.pixels()) {
        const std::uint32_t alpha = pixel >> 24;
        EXPECT_TRUE(alpha == 0 || alpha == 255) << std::hex << pixel;
    }
    // Back wall, grass, ground, brick wall and stone fill their tiles; the ladder is clear
    // between its rails; the tiles after them are empty.
    for (int tile : {0, 1, 2, 3, 5}) EXPECT_EQ(opaquePixels(tileset, tile, 0), 256) << "tile " << tile;
    const int ladder = opaquePixels(tileset, 4, 0);
    EXPECT_GT(ladder, 0);
    EXPECT_LT(ladder, 256);
    for (int row = 0; row < tileset.height() / 16; ++row)
        for (int column = row == 0 ? 6 : 0; column < 32; ++column)
            EXPECT_EQ(opaquePixels(tileset, column, row), 0) << "tile " << column << ", " << row;
}

TEST(SampleArt, HeroPicturesAreOneSizeAndChangeEveryFrame) {
    for (const char* name : {"heroIdle", "heroWalk"}) {
        SCOPED_TRACE(name);
        const auto frames = SamplePictures::draw(name);
        ASSERT_GE(frames.size(), 2u);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const Canvas& c = frames[f].canvas;
            EXPECT_EQ(c.width(), 16);
            EXPECT_EQ(c.height(), 20);
            EXPECT_EQ(frames[f].delay % 10, 0);
            // Only clear and opaque pixels, so the GIF file keeps every pixel as drawn.
            for (std::uint32_t pixel : c.pixels()) EXPECT_TRUE((pixel >> 24) == 0 || (pixel >> 24) == 255);
            // The feet stand on the bottom row, where the collection files put the origin.
            int bottom = 0;
            for (int x = 0; x < c.width(); ++x) bottom += c.get(x, c.height() - 1) != 0;
            EXPECT_GT(bottom, 0) << "frame " << f;
            EXPECT_NE(c.pixels(), frames[(f + 1) % frames.size()].canvas.pixels()) << "frame " << f;
        }
    }
}

TEST(SampleArt, CollectionFilesNamePicturesOfTheAtlas) {
    const std::string root = PM_ASSET_DIR;
    const Value index = platform::formats::JsonReader::parse(FileAccess::readText(root + "/mobile/atlas.json"));
    std::vector<std::string> pictures;
    const Value images = index.get("images");
    for (std::size_t i = 0; i < images.size(); ++i) pictures.push_back(images[i].get("id").asText());

    int files = 0;
    for (const auto& path : tools::AssetFolder::list(root, "assets/player")) {
        if (!path.ends_with(".json")) continue;
        SCOPED_TRACE(path);
        ++files;
        const Value collection = platform::formats::RelaxedJson::parse(FileAccess::readText(root + "/" + path));
        ASSERT_TRUE(collection.isObject());
        for (const std::string& key : collection.asObject()->keys()) {
            if (key.starts_with("@")) continue;
            const Value sprite = collection.get(key).get("sprite");
            ASSERT_TRUE(sprite.isText()) << key;
            EXPECT_NE(std::find(pictures.begin(), pictures.end(), sprite.asText()), pictures.end())
                << key << ": " << sprite.asText();
        }
    }
    EXPECT_GE(files, 2) << "the hero's collection file and the file it shares";
}

}  // namespace
