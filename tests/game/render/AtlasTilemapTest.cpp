/*
 * Tests for a tilemap layer that cuts a shared tile atlas into equal tiles and draws its cells as
 * atlas quads. The fixture builds a 64 x 32 pattern sheet holding eight 16 x 16 tiles, four to a
 * row. Each test renders through renderAtlas or renderMasked and reads the recorded quads back
 * with takeQuads. The cases cover grid sizing, cell access and bounds, position snapping and
 * camera scrolling, gap-free steps at zooms that are not whole, mask culling by whole rows and
 * columns, and the saved record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/render/AtlasTilemap.hpp"
#include "game/render/RecordBytes.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/AtlasTexture.hpp"

using platform::core::ByteBuffer;
using platform::core::Error;
using platform::display::Point2D;
using platform::display::Rect;
using platform::engine::AtlasTexture;
using platform::engine::DrawQuad;
using platform::engine::EngineTileAtlas;
using render::AtlasTilemap;
using testsupport::RecordBytes;

namespace {

class AtlasTilemapTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // 64 x 32 pixels: eight 16 x 16 tiles, numbered row by row.
        atlas = std::make_shared<EngineTileAtlas>(std::make_shared<AtlasTexture>(testsupport::patternSheet(64, 32)));
    }

    /// A map with every cell holding tile (column + row) % 8.
    std::shared_ptr<AtlasTilemap> filled(int width, int height) {
        // Cells are set through the map's own column and row counts, so a layer size that is not a
        // multiple of 16 fills only the whole cells.
        auto map = std::make_shared<AtlasTilemap>(atlas, width, height, 16, 16);
        for (int r = 0; r < map->_height; ++r) {
            for (int c = 0; c < map->_width; ++c) map->setTile(c, r, (c + r) % 8);
        }
        return map;
    }

    static Rect sourceOf(const DrawQuad& q) { return {q.srcX, q.srcY, q.srcWidth, q.srcHeight}; }
    // Source rect of an atlas tile in a sheet four tiles wide: tile 5 is column 1, row 1, so {16,
    // 16, 16, 16}.
    static Rect tile(int index) { return {16.0 * (index % 4), 16.0 * (index / 4), 16, 16}; }

    // Shared by every map a test builds; each AtlasTilemap constructor cuts it again at that map's
    // tile size, as the first test checks.
    std::shared_ptr<EngineTileAtlas> atlas;
};

TEST_F(AtlasTilemapTest, CellsAreWholeTilesOfTheLayerSize) {
    struct Case {
        int width, height, tileWidth, tileHeight;
        int columns, rows;
    };
    // Columns and rows are the layer size divided by the tile size, rounded down: 250 / 16 = 15.6
    // gives 15, and 10 / 16 gives no cells, while width and height keep the pixel size given.
    const std::vector<Case> cases = {
        {256, 160, 16, 16, 16, 10},
        {250, 160, 16, 16, 15, 10},
        {64, 48, 16, 8, 4, 6},
        {10, 10, 16, 16, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        AtlasTilemap map(atlas, c.width, c.height, c.tileWidth, c.tileHeight);
        EXPECT_EQ(map._width, c.columns);
        EXPECT_EQ(map._height, c.rows);
        EXPECT_EQ(map.width, c.width);
        EXPECT_EQ(map.height, c.height);
        EXPECT_EQ(map._map.size(), static_cast<std::size_t>(c.columns * c.rows));
        for (int r = 0; r < c.rows; ++r) {
            for (int col = 0; col < c.columns; ++col) EXPECT_EQ(map.getTile(col, r), 0);
        }
        // Building the map re-cuts the shared atlas, so its first tile follows each case's tile
        // width and height.
        EXPECT_EQ(atlas->tiles().front()->rect(), (Rect{0, 0, static_cast<double>(c.tileWidth),
                                                        static_cast<double>(c.tileHeight)}));
        // A fresh map draws nothing even though every cell reads 0, unlike a cell explicitly set
        // to tile 0.
        map.renderAtlas(0, {}, {});
        EXPECT_TRUE(takeQuads().empty());
    }
    // A null atlas, a zero tile width and a negative layer width are each refused.
    EXPECT_THROW(AtlasTilemap(nullptr, 64, 32, 16, 16), Error);
    EXPECT_THROW(AtlasTilemap(atlas, 64, 32, 0, 16), Error);
    EXPECT_THROW(AtlasTilemap(atlas, -16, 32, 16, 16), Error);
}

TEST_F(AtlasTilemapTest, SetGetAndClearCells) {
    AtlasTilemap map(atlas, 64, 32, 16, 16);
    map.setTile(1, 0, 5);
    map.setTile(2, 0, -1);
    map.setTile(3, 0);
    map.setTile(0, 1, 99);   // no such tile in the atlas
    map.setTile(1, 1, 7);
    map.clearTile(1, 1);
    EXPECT_EQ(map.getTile(1, 0), 5);
    EXPECT_EQ(map.getTile(2, 0), -1);
    EXPECT_EQ(map.getTile(3, 0), 0);
    EXPECT_EQ(map.getTile(0, 1), 99);
    EXPECT_EQ(map.getTile(1, 1), 0);
    // _grid is indexed row by row over four columns: cell (1, 1) is 1 * 4 + 1 = 5 and cell (0, 1)
    // is 4.
    EXPECT_EQ(map._grid[5], 0);
    EXPECT_EQ(map._grid[4], 99);

    // Only two cells give quads: (1, 0) with tile 5, and (3, 0), set without an index, which draws
    // tile 0. The values -1 and 99 name no atlas tile, and the cleared cell is skipped.
    map.renderAtlas(0, {}, {});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(sourceOf(quads[0]), tile(5));
    EXPECT_EQ(quads[0].tx, 16);
    EXPECT_EQ(sourceOf(quads[1]), tile(0));
    EXPECT_EQ(quads[1].tx, 48);

    // Cells outside the grid are refused instead of writing past the arrays.
    EXPECT_THROW(map.setTile(4, 0, 1), Error);
    EXPECT_THROW(map.getTile(0, 2), Error);
    EXPECT_THROW(map.clearTile(-1, 0), Error);
    // Calls made by name through FieldAccess reach the same setTile and getTile, with the
    // arguments packed as Values.
    const platform::core::Value byName(std::make_shared<AtlasTilemap>(atlas, 64, 32, 16, 16));
    platform::core::FieldAccess::call(byName, "setTile", std::vector<platform::core::Value>{1, 1, 6});
    EXPECT_EQ(platform::core::FieldAccess::call(byName, "getTile", std::vector<platform::core::Value>{1, 1}),
              platform::core::Value(6));
}

TEST_F(AtlasTilemapTest, FullDrawingSnapsScrollsAndLeavesNoGaps) {
    struct Case {
        const char* label;
        double zoomX;       // window pixels per logical pixel
        int zoom;
        double x, y;
        Point2D point, camera;
        double scrollX, scrollY;
        double left, top;   // the first cell's corner in window pixels
    };
    // The position is snapped to half a logical pixel before zooming. x 0.3 becomes floor(0.6 +
    // 0.5) / 2 = 0.5, which is window x 1 at zoom 2, while 0.2 becomes 0. In the camera case, left
    // = 4 + 10 - 100 x 0.5 = -36 and top = 3 + 20 - 40 x 0 = 23.
    const std::vector<Case> cases = {
        {"at x 0.3 the layer snaps to 0.5", 1, 2, 0.3, 0, {}, {}, 1, 1, 1, 0},
        {"at x 0.2 it snaps to 0", 1, 2, 0.2, 0.2, {}, {}, 1, 1, 0, 0},
        {"zoom 3 from x 0.5", 1, 3, 0.5, 0, {}, {}, 1, 1, 1, 0},
        {"zoom 1 against a camera, half and not scrolled", 1, 1, 4, 3, {10, 20}, {100, 40}, 0.5, 0, -36, 23},
        {"a zoom that is not whole", 1.1, 1, 0, 0, {}, {}, 1, 1, 0, 0},
        {"a zoom that is not whole, off the pixel grid", 1.1, 1, 0.5, 1.5, {}, {}, 1, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        setZoom(c.zoom);
        platform::engine::EngineGlobals::screen().scaleX = c.zoomX;
        platform::engine::EngineGlobals::screen().scaleY = c.zoomX;
        // Window pixels per layer pixel, combining the window scale and the zoom.
        const double scale = c.zoomX * c.zoom;
        // 96 x 48 gives six columns and three rows, so 18 quads in row order.
        auto map = filled(96, 48);
        map->x = c.x;
        map->y = c.y;
        map->scrollX = c.scrollX;
        map->scrollY = c.scrollY;
        map->scaleX = -1;   // the graphic's scale (and so a mirrored one) plays no part
        map->scaleY = 2;
        map->set_color(0x336699);
        map->alpha = 0.5;
        map->renderAtlas(0, c.point, c.camera);
        const auto quads = takeQuads();
        ASSERT_EQ(quads.size(), 18u);
        EXPECT_EQ(quads[0].tx, c.left);
        EXPECT_EQ(quads[0].ty, c.top);
        for (std::size_t i = 0; i < quads.size(); ++i) {
            const auto& q = quads[i];
            const int column = static_cast<int>(i % 6);
            const int row = static_cast<int>(i / 6);
            EXPECT_EQ(sourceOf(q), tile((column + row) % 8));
            EXPECT_EQ(q.tx, std::floor(q.tx));   // whole window pixels
            EXPECT_GT(q.a, 0);
            // At scale 1.1 the 17.6-pixel step is drawn as 17 or 18, so that each tile ends
            // exactly where the next begins.
            const float drawnWidth = q.a * 16;   // the step, rounded down or up to whole pixels
            EXPECT_TRUE(drawnWidth == std::floor(scale * 16) || drawnWidth == std::ceil(scale * 16)) << drawnWidth;
            EXPECT_EQ(q.b, 0);
            EXPECT_EQ(q.c, 0);
            EXPECT_FLOAT_EQ(q.red, 0x33 / 255.0f);
            EXPECT_FLOAT_EQ(q.blue, 0x99 / 255.0f);
            EXPECT_FLOAT_EQ(q.alpha, 0.5f);
            if (column < 5) {
                EXPECT_FLOAT_EQ(quads[i + 1].tx, q.tx + q.a * 16) << "cell " << i;   // no gap
            }
            if (row == 0) {
                EXPECT_FLOAT_EQ(quads[i + 6].ty, q.ty + q.d * 16) << "cell " << i;
            }
        }
        // Only at a whole window scale is every step exactly 16 window pixels per zoom level.
        if (c.zoomX == 1) {
            EXPECT_EQ(quads[1].tx, c.left + 16 * c.zoom);
        }
    }
}

TEST_F(AtlasTilemapTest, ANonWholeZoomCoversEveryWindowPixel) {
    // Cells 16.4 window pixels apart: the third starts at 32.8, drawn from 32, and the fourth
    // at 49.2, drawn from 49; a tile of 16.4 pixels from 32 would leave column 48 empty.
    platform::engine::EngineGlobals::screen().scaleX = 1.025;
    platform::engine::EngineGlobals::screen().scaleY = 1.025;
    auto map = filled(64, 48);
    map->renderAtlas(0, {}, {});
    // The recorded quads are drawn into an 80 x 60 image; a pixel still at opaque black is one no
    // tile reached.
    const auto image = rasterise(80, 60);
    // Four columns end at floor(65.6) = 65, three rows at floor(49.2) = 49.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool covered = x < 65 && y < 49;
            EXPECT_EQ(image->getPixel32(x, y) != 0xFF000000u, covered) << x << ", " << y;
        }
    }
}

TEST_F(AtlasTilemapTest, MaskedDrawingDropsOnlyWholeRowsAndColumnsOutsideTheMask) {
    struct Case {
        const char* label;
        int zoom;
        double x;
        Rect mask;
        int firstColumn, endColumn, firstRow, endRow;
    };
    // The mask is in layer pixels. Across these cases the first column is floor((left - x) / 16)
    // and the end column is ceil((right - x) / 16), clamped to 0..16. So 8 to 72 gives floor(0.5)
    // = 0 and ceil(4.5) = 5; rows 20 to 50 give 1 and ceil(3.125) = 4; with x snapped to 0.5, 16
    // to 80 gives floor(0.97) = 0 and 5.
    const std::vector<Case> cases = {
        {"a mask from 16 to 80", 1, 0, {16, 0, 64, 160}, 1, 5, 0, 10},
        {"a mask from 8 to 72: the straddling tiles are drawn whole", 1, 0, {8, 0, 64, 160}, 0, 5, 0, 10},
        {"rows: a mask from 20 to 50", 1, 0, {0, 20, 256, 30}, 0, 16, 1, 4},
        {"the same at zoom 3", 3, 0, {16, 0, 64, 160}, 1, 5, 0, 10},
        {"a layer at x 0.3 snaps to 0.5 first", 2, 0.3, {16, 0, 64, 160}, 0, 5, 0, 10},
        {"a mask wider than the layer", 1, 0, {-50, -50, 400, 300}, 0, 16, 0, 10},
        {"a mask beside the layer", 1, 0, {300, 0, 64, 160}, 16, 16, 0, 10},
        {"an empty mask past the top left", 1, 0, {-300, -300, 0, 0}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        setZoom(c.zoom);
        auto map = filled(256, 160);
        map->x = c.x;
        map->renderMasked(0, {}, {}, c.mask);
        const auto quads = takeQuads();
        // An empty or off-layer range expects zero quads rather than a negative count.
        const int columns = std::max(0, c.endColumn - c.firstColumn);
        const int rows = std::max(0, c.endRow - c.firstRow);
        ASSERT_EQ(quads.size(), static_cast<std::size_t>(columns * rows));
        // The same half-pixel snap as renderAtlas, applied before the zoom.
        const double snapped = std::floor(2 * c.x + 0.5) / 2;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            const int column = c.firstColumn + static_cast<int>(i) % columns;
            const int row = c.firstRow + static_cast<int>(i) / columns;
            EXPECT_EQ(sourceOf(quads[i]), tile((column + row) % 8)) << i;
            // Masked drawing places each cell at the floor of its own zoomed position and scales
            // it by the zoom alone.
            EXPECT_EQ(quads[i].tx, std::floor((snapped + 16 * column) * c.zoom)) << i;
            EXPECT_EQ(quads[i].ty, 16 * row * c.zoom) << i;
            EXPECT_EQ(quads[i].a, c.zoom);
        }
    }

    // Not gap-adjusted: each tile at the plain window scale.
    platform::engine::EngineGlobals::screen().scaleX = 1.1;
    setZoom(1);
    auto map = filled(256, 160);
    map->renderMasked(0, {}, {}, {0, 0, 256, 160});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 160u);
    EXPECT_FLOAT_EQ(quads[1].a, 1.1f);
    // Column 1 lands at floor(17.6) = 17 and column 2 at floor(35.2) = 35, each scaled by 1.1, so
    // tile edges are not forced to meet.
    EXPECT_EQ(quads[1].tx, 17);
    EXPECT_EQ(quads[2].tx, 35);

    // A mask without numbers drops nothing and keeps within the grid.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The map's NaN position rect is expected to cull nothing, so all 160 cells are still drawn.
    map->renderMasked(0, {}, {}, {nan, nan, nan, nan});
    EXPECT_EQ(takeQuads().size(), 160u);
}

TEST_F(AtlasTilemapTest, RecordIsTheBaseRecordAlone) {
    auto map = filled(64, 32);
    map->x = 2.5;
    map->alpha = 0.25;
    map->visible = false;
    ByteBuffer buffer;
    // The expected bytes are the base graphic's record alone, with no cell data after it.
    map->save(buffer);
    EXPECT_EQ(testsupport::bytesOf(buffer), RecordBytes().base(2.5f, 0, 1, 1, 1, 0.25f, 1, 1, 64, 32, false, false).bytes);
    AtlasTilemap other(atlas, 64, 32, 16, 16);
    buffer.setPosition(0);
    // Loading restores the base fields into a map whose cells keep their own values.
    other.load(buffer);
    EXPECT_EQ(other.x, 2.5);
    EXPECT_FALSE(other.visible);
    EXPECT_EQ(other.getTile(1, 1), 0);   // cells are not in the record
}

}  // namespace
