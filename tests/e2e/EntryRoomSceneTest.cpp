// The sample world's entry room, read at boot from its map file and built by the room builder into
// a scene played by the headless host: its tile layers over the room colour, compared pixel by
// pixel at zoom 1 and zoom 3 with a picture composed in the test from the room's own map and the
// tileset picture, while its glowing layer pulses on its opacity cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SampleAssetsTest.hpp"
#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/render/AtlasTilemap.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "LogicalScreen.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"

namespace fs = std::filesystem;
using platform::display::PixelImage;

namespace {

constexpr int kTile = 16;

class EntryRoomSceneTest : public SampleAssetsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openSampleAssets());
        utils::ImageUtil::init();
        Boot::bootTiles();
        Boot::bootObjects();
        room_ = std::make_shared<scenes::MapNode>("start");
        Boot::bootMap(room_);
        tileset_ = library_->getImage("assets/maps/tileset.png");
    }
    void TearDown() override {
        host_.reset();
        loader_.reset();
        scene_.reset();
        objects::MapLoader::tilesets->clear();
        Constants::TILE_TYPES.clear();
        Constants::OBJECT_DATA.clear();
        SampleAssetsTest::TearDown();
    }

    void start(int zoom) {
        host_.reset();
        auto engine = std::make_shared<platform::engine::EngineCore>();
        host_ = std::make_unique<harness::HeadlessHost>(engine, 256 * zoom, 160 * zoom);
        scene_ = std::make_shared<platform::engine::EngineScene>();
        loader_ = std::make_shared<objects::MapLoader>(scene_);
        loader_->loadMap(room_->tmx, "start", true);
        loader_->addObjects();
        // The screen is compared with the tile layers alone: the hero and the door are not drawn.
        loader_->playerOwner->visible = false;
        for (const auto& object : loader_->objects) object->visible = false;
        engine->set_scene(scene_);
        host_->run(1);
        zoom_ = zoom;
    }

    std::uint32_t tilePixel(int gid, int x, int y) const {
        const int columns = tileset_->width() / kTile;
        return tileset_->getPixel32((gid - 1) % columns * kTile + x, (gid - 1) / columns * kTile + y);
    }

    /// The logical screen from the map: the room colour, then every drawn tile layer from the
    /// first (deepest) on, each at its entity's current opacity.
    std::vector<std::uint32_t> expected() const {
        std::vector<std::uint32_t> screen(256 * 160, 0xFF000000u | static_cast<std::uint32_t>(
                                                                    objects::MapLoader::roomColor(*room_->tmx)));
        std::size_t drawn = 0;
        for (const auto& layer : room_->tmx->layers) {
            if (layer.kind != platform::formats::TiledLayerKind::Tile || !layer.visible) continue;
            const double alpha = loader_->layers.at(drawn++)->map->alpha;
            for (std::size_t i = 0; i < layer.data->tiles.size(); ++i) {
                const int gid = layer.data->tiles[i].gid;
                if (gid == 0) continue;
                const int c = static_cast<int>(i % 16), r = static_cast<int>(i / 16);
                for (int y = 0; y < kTile; ++y)
                    for (int x = 0; x < kTile; ++x) {
                        e2e::blendOver(screen[static_cast<std::size_t>((r * kTile + y) * 256 + c * kTile + x)],
                                       tilePixel(gid, x, y), alpha);
                    }
            }
        }
        EXPECT_EQ(drawn, loader_->layers.size());
        return screen;
    }

    int compare(int tolerance, std::string& report) const {
        const std::vector<std::uint32_t> logical = expected();
        const PixelImage& shot = host_->screenshot();
        EXPECT_EQ(shot.width(), 256 * zoom_);
        return e2e::differingPixels(shot, logical, zoom_, tolerance, report);
    }

    std::shared_ptr<scenes::MapNode> room_;
    std::shared_ptr<PixelImage> tileset_;
    std::unique_ptr<harness::HeadlessHost> host_;
    std::shared_ptr<platform::engine::EngineScene> scene_;
    std::shared_ptr<objects::MapLoader> loader_;
    int zoom_ = 1;
};

TEST_F(EntryRoomSceneTest, TheRoomIsBuiltWithItsLayersObjectsAndHero) {
    start(1);
    ASSERT_EQ(loader_->layers.size(), 3u);
    EXPECT_EQ(scene_->getInstance("layer_glow"), loader_->layers[2]);
    // Five map layers (three of tiles, the objects, the hero's start): depths 25, 22, 19, 16, 13 and
    // the backdrop 26; the hero is drawn on the last, in front of the objects.
    EXPECT_EQ(loader_->background->get_layer(), 26);
    EXPECT_EQ(loader_->layers[0]->get_layer(), 25);
    EXPECT_EQ(loader_->layers[2]->get_layer(), 19);
    EXPECT_EQ(loader_->playerOwner->get_layer(), 13);
    const auto heroGrid = loader_->playerOwner->getFast<modules::base::GridModule>();
    ASSERT_NE(heroGrid, nullptr);
    EXPECT_EQ(heroGrid->rawGridX, 3);
    EXPECT_EQ(heroGrid->rawGridY, 7);
    // The crate, the two doors and the key are built; the room has no ladder at its edges, so no exits.
    ASSERT_EQ(loader_->objects.size(), 4u);
    const auto crateGrid = loader_->objects[0]->getFast<modules::base::GridModule>();
    ASSERT_NE(crateGrid, nullptr);
    EXPECT_EQ(crateGrid->rawGridX, 6);
    EXPECT_EQ(crateGrid->rawGridY, 7);
    EXPECT_EQ(loader_->objects[1]->getFast("modules.levelBridges.Door") != nullptr, true);
    // The floor is ground in the room grid.
    EXPECT_TRUE(loader_->map->tile(4, 8).isType("ground"));
}

TEST_F(EntryRoomSceneTest, TheTileLayersAreDrawnAtZoomOneAndThree) {
    for (int zoom : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        start(zoom);
        std::string report;
        EXPECT_EQ(compare(2, report), 0) << report;
    }
}

TEST_F(EntryRoomSceneTest, TheGlowPulsesOnItsCycleAndTheScreenFollows) {
    start(3);
    const auto glow = loader_->layers.at(2);
    // Period 2 s between 0.2 and 0.8, in steps of 0.02: the middle value rising from the start.
    const auto cycleAlpha = [](double t) {
        const double v = 0.2 + 0.6 * (std::sin(2 * M_PI * t / 2) + 1) * 0.5;
        return std::floor(v * 50 + 0.5) / 50;
    };
    double last = glow->map->alpha;
    for (int frames : {29, 30, 30, 30}) {
        host_->run(frames);
        EXPECT_NEAR(glow->map->alpha, cycleAlpha(glow->_t), 1e-9);
        EXPECT_NE(glow->map->alpha, last);
        last = glow->map->alpha;
        std::string report;
        EXPECT_EQ(compare(2, report), 0) << report;
    }
}

}  // namespace
