/*
 * Checks how CompactTileAtlas cuts a texture region into equal tiles. The constructor keeps the
 * region and reports the region's size. prepare cuts whole tiles in row-major order, with optional
 * extra spacing. getRegion returns a tile's sub-region, or null past the end. The tests cover
 * partial edges, spacing, preparation by AtlasTilemap and refused input.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RoomFixture.hpp"
#include "game/objects/CompactTileAtlas.hpp"
#include "game/render/AtlasTilemap.hpp"
#include "platform/core/Error.hpp"

using objects::CompactTileAtlas;
using platform::display::Rect;
using platform::engine::AtlasTexture;
using platform::engine::TextureRegion;

namespace {

// A blank sheet of the given pixel size to cut regions from.
std::shared_ptr<AtlasTexture> sheetOf(int w, int h) {
    return std::make_shared<AtlasTexture>(std::make_shared<platform::display::PixelImage>(w, h));
}

// A region of the sheet; the tile rectangles are expected in sheet coordinates.
std::shared_ptr<TextureRegion> regionOn(const std::shared_ptr<AtlasTexture>& sheet, Rect r) {
    return std::make_shared<TextureRegion>(sheet, r);
}

TEST(CompactTileAtlasTest, CutsWholeTilesRowByRowFromTheRegionsCorner) {
    auto sheet = sheetOf(300, 200);
    CompactTileAtlas atlas(regionOn(sheet, {20, 30, 256, 160}));
    EXPECT_EQ(atlas.texture(), sheet);
    EXPECT_EQ(atlas.get_width(), 256);
    EXPECT_EQ(atlas.get_height(), 160);
    atlas.prepare(16, 16);
    // A 256 by 160 region with 16-pixel tiles gives 16 columns and 10 rows, 160 tiles.
    ASSERT_EQ(atlas.tiles().size(), 160u);
    // Index 17: row 1, column 1, measured from the region's corner on the sheet.
    EXPECT_EQ(atlas.getRegion(17)->rect(), (Rect{20 + 16, 30 + 16, 16, 16}));
    // Index 159 is row 9, column 15: offsets 15 × 16 = 240 and 9 × 16 = 144.
    EXPECT_EQ(atlas.getRegion(159)->rect(), (Rect{20 + 240, 30 + 144, 16, 16}));
    // One past the last tile gives null, not an error.
    EXPECT_EQ(atlas.getRegion(160), nullptr);

    // The first preparation wins.
    atlas.prepare(8, 8);
    EXPECT_EQ(atlas.tiles().size(), 160u);
    EXPECT_EQ(atlas.getRegion(17)->rect(), (Rect{36, 46, 16, 16}));
}

TEST(CompactTileAtlasTest, PartialTilesAtTheEdgesAreNotCut) {
    struct Case {
        Rect region;
        int columns, rows;
    };
    // The column and row counts are the truncated size divided by 16, dropping the remainder. For
    // example, 250 / 16 leaves 15 columns, and a width of 15 leaves none at all.
    const Case cases[] = {
        {{0, 0, 250, 160}, 15, 10},
        {{0, 0, 256, 170}, 16, 10},
        {{0, 0, 250.9, 31.9}, 15, 1},  // sizes are truncated first
        {{0, 0, 15, 160}, 0, 10},
    };
    auto sheet = sheetOf(300, 200);
    for (const Case& c : cases) {
        CompactTileAtlas atlas(regionOn(sheet, c.region));
        atlas.prepare(16, 16);
        EXPECT_EQ(atlas.tiles().size(), static_cast<std::size_t>(c.columns * c.rows)) << c.region.width;
        // The position checks apply only when a second column or a second row exists.
        if (c.columns > 1) {
            EXPECT_EQ(atlas.getRegion(1)->rect().x, 16);
        }
        if (c.columns > 0 && c.rows > 1) {
            EXPECT_EQ(atlas.getRegion(c.columns)->rect().y, 16);
        }
    }
}

TEST(CompactTileAtlasTest, MarginsSpaceTheTilesOut) {
    auto sheet = sheetOf(300, 200);
    CompactTileAtlas atlas(regionOn(sheet, {10, 10, 64, 64}));
    atlas.prepare(16, 16, 2, 4);
    ASSERT_EQ(atlas.tiles().size(), 16u);
    // Index 5 lands 18 across and 20 down from the corner: one tile plus the extra 2 horizontally
    // and 4 vertically.
    EXPECT_EQ(atlas.getRegion(5)->rect(), (Rect{10 + 18, 10 + 20, 16, 16}));
}

TEST(CompactTileAtlasTest, ATileMapPreparesItWithTheTileSize) {
    auto sheet = sheetOf(600, 200);
    auto atlas = std::make_shared<CompactTileAtlas>(regionOn(sheet, {4, 2, 512, 160}));
    // The map's cell counts are 512 / 16 = 32 and 160 / 16 = 10, and building the map prepares the
    // atlas with the 16-pixel tile size.
    render::AtlasTilemap map(atlas, atlas->get_width(), atlas->get_height(), 16, 16);
    EXPECT_EQ(map._width, 32);
    EXPECT_EQ(map._height, 10);
    EXPECT_EQ(atlas->tiles().size(), 320u);
    // With 32 columns, index 33 is row 1, column 1, so the cell at (1, 0) gets the tile offset 16
    // in both directions.
    map.setTile(1, 0, 33);
    EXPECT_EQ(map._map[1]->rect(), (Rect{4 + 16, 2 + 16, 16, 16}));
}

TEST(CompactTileAtlasTest, RefusesAMissingRegionAndBadTileSizes) {
    EXPECT_THROW(CompactTileAtlas(nullptr), platform::core::Error);
    CompactTileAtlas atlas(regionOn(sheetOf(64, 64), {0, 0, 64, 64}));
    // A zero tile size and a negative spacing are refused. Neither failed call cuts any tiles,
    // which leaves prepare free for a later call.
    EXPECT_THROW(atlas.prepare(0, 16), platform::core::Error);
    EXPECT_THROW(atlas.prepare(16, 16, -1, 0), platform::core::Error);
    EXPECT_TRUE(atlas.tiles().empty());
}

}  // namespace
