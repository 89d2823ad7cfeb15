// A room built by the room builder from an in-memory map over the sample world's atlas, played in
// the headless host: two tile layers over the room's backdrop, compared pixel by pixel at zoom 1
// and zoom 3 with a picture composed from the tileset picture of the asset folder, and the front
// layer fading out over time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "SampleAssetsTest.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/utils/ImageUtil.hpp"
#include "LogicalScreen.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/formats/TiledMap.hpp"

namespace fs = std::filesystem;
using platform::display::AssetAccess;
using platform::display::PixelImage;
using platform::engine::EngineGlobals;
using platform::formats::TiledLayer;
using platform::formats::TiledMap;

namespace {

constexpr const char* kTileset = "assets/maps/tileset.png";
constexpr std::int32_t kRoomColor = 0x402030;
constexpr int kTile = 16;
// Gids of the room tileset.
constexpr int kBack = 1, kWall = 4, kStone = 6;
// The front layer's tiles.
const std::vector<std::tuple<int, int, int>> kFront = {{5, 0, kStone}, {10, 1, kWall}, {0, 1, kStone}};

/// A tile layer of `rows` rows of sixteen cells, all empty but the given (column, row, gid) ones.
TiledLayer tileLayer(const std::string& name, int rows, const std::vector<std::tuple<int, int, int>>& cells,
                     platform::formats::TiledProperties properties = {}) {
    TiledLayer layer;
    layer.name = name;
    layer.properties = std::move(properties);
    layer.data.emplace();
    layer.data->tiles.resize(static_cast<std::size_t>(16 * rows));
    for (const auto& [c, r, gid] : cells) layer.data->tiles[static_cast<std::size_t>(r * 16 + c)].gid = gid;
    return layer;
}

class RoomBuildSceneTest : public SampleAssetsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openSampleAssets());
        utils::ImageUtil::init();
        // The builder always makes the border; this test does not show it, so any picture serves
        // while the sample atlas has no border picture of its own.
        if (!utils::ImageUtil::hasImage(objects::MapLoader::BORDER_PICTURE))
            utils::ImageUtil::index.set(objects::MapLoader::BORDER_PICTURE,
                                        utils::ImageUtil::frames(utils::ImageUtil::WHITE_PICTURE));
        tileset_ = library_->getImage(kTileset);
        // A drawn layer's tile map is as large as the tileset picture, so the room's layers hold
        // as many rows as the picture has, at most ten.
        rows_ = std::min(10, tileset_->height() / kTile);
        ASSERT_GE(rows_, 2);
    }
    void TearDown() override {
        host_.reset();
        loader_.reset();
        scene_.reset();
        objects::MapLoader::tilesets->clear();
        SampleAssetsTest::TearDown();
    }

    /// The room: the back wall on every cell of its rows, a front layer of a few tiles that can
    /// be faded by hand.
    std::shared_ptr<TiledMap> room() const {
        auto map = std::make_shared<TiledMap>();
        map->width = 16;
        map->height = 10;
        map->tileWidth = kTile;
        map->tileHeight = kTile;
        map->backgroundColor = kRoomColor;
        auto& tiles = map->tilesets.emplace_back();
        tiles.firstGID = 1;
        tiles.image.emplace();
        tiles.image->source = "tileset.png";
        std::vector<std::tuple<int, int, int>> back;
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < 16; ++c) back.emplace_back(c, r, kBack);
        map->layers = {tileLayer("back", rows_, back),
                       tileLayer("front", rows_, kFront, {{"fading", ""}, {"manual", ""}})};
        return map;
    }

    /// Builds the room into a new scene shown by a host at that zoom, and runs one frame.
    void start(int zoom) {
        host_.reset();
        auto engine = std::make_shared<platform::engine::EngineCore>();
        host_ = std::make_unique<harness::HeadlessHost>(engine, 256 * zoom, 160 * zoom);
        scene_ = std::make_shared<platform::engine::EngineScene>();
        loader_ = std::make_shared<objects::MapLoader>(scene_);
        loader_->loadMap(room(), "test", false);
        loader_->addObjects();
        engine->set_scene(scene_);
        host_->run(1);
        zoom_ = zoom;
    }

    /// The tile of gid `gid` at pixel (x, y) of the tile.
    std::uint32_t tilePixel(int gid, int x, int y) const {
        const int index = gid - 1;
        const int columns = tileset_->width() / kTile;
        return tileset_->getPixel32(index % columns * kTile + x, index / columns * kTile + y);
    }

    /// The logical screen: the room colour, the back wall on its rows, the front tiles drawn with
    /// the given opacity over it.
    std::vector<std::uint32_t> expected(double frontAlpha) const {
        std::vector<std::uint32_t> screen(256 * 160, 0xFF000000u | kRoomColor);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < 16; ++c)
                for (int y = 0; y < kTile; ++y)
                    for (int x = 0; x < kTile; ++x) {
                        const std::uint32_t p = tilePixel(kBack, x, y);
                        EXPECT_EQ(p >> 24, 0xFFu) << "the back wall is opaque";
                        screen[(r * kTile + y) * 256 + c * kTile + x] = p;
                    }
        for (const auto& [c, r, gid] : kFront)
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) {
                    e2e::blendOver(screen[(r * kTile + y) * 256 + c * kTile + x], tilePixel(gid, x, y), frontAlpha);
                }
        return screen;
    }

    /// Window pixels that differ from the logical picture by more than `tolerance` in a channel.
    int compare(const std::vector<std::uint32_t>& logical, int tolerance, std::string& report) const {
        const PixelImage& shot = host_->screenshot();
        EXPECT_EQ(shot.width(), 256 * zoom_);
        EXPECT_EQ(shot.height(), 160 * zoom_);
        return e2e::differingPixels(shot, logical, zoom_, tolerance, report);
    }

    std::shared_ptr<PixelImage> tileset_;
    std::unique_ptr<harness::HeadlessHost> host_;
    std::shared_ptr<platform::engine::EngineScene> scene_;
    std::shared_ptr<objects::MapLoader> loader_;
    int rows_ = 0;
    int zoom_ = 1;
};

TEST_F(RoomBuildSceneTest, BuiltRoomIsDrawnAtZoomOneAndThree) {
    for (int zoom : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        start(zoom);
        ASSERT_EQ(loader_->layers.size(), 2u);
        EXPECT_EQ(scene_->getInstance("layer_front"), loader_->layers[1]);
        EXPECT_EQ(loader_->background->get_layer(), 17);
        std::string report;
        EXPECT_EQ(compare(expected(1), 1, report), 0) << report;
    }
}

TEST_F(RoomBuildSceneTest, FrontLayerFadesOutOverHalfASecond) {
    start(3);
    const auto front = loader_->layers[1];
    front->hide();
    host_->run(15);  // a quarter of a second: half faded
    EXPECT_NEAR(front->map->alpha, 0.5, 1e-6);
    std::string report;
    EXPECT_EQ(compare(expected(0.5), 2, report), 0) << report;
    // The half-faded stone differs from both the stone and the wall behind it.
    const int x = 5 * kTile * 3 + 20, y = 20;
    const std::uint32_t shown = host_->screenshot().getPixel32(x, y) | 0xFF000000u;
    EXPECT_NE(shown, tilePixel(kStone, 20 / 3 % kTile, y / 3) | 0xFF000000u);
    EXPECT_NE(shown, tilePixel(kBack, 20 / 3 % kTile, y / 3) | 0xFF000000u);

    host_->run(16);
    EXPECT_EQ(front->map->alpha, 0);
    EXPECT_FALSE(front->fadingTween->active);
    EXPECT_EQ(compare(expected(0), 0, report), 0) << report;
}

}  // namespace
