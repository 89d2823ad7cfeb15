// A scene built from the sample world's built asset folder, played in the headless host: a room
// of tiles from the room tileset, the hero walking (its collection file, which shares another),
// and the crate explosion effect. Each screenshot is compared, pixel for pixel at zoom 3, with a
// picture composed in the test from the source pictures of the asset folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LogicalScreen.hpp"
#include "SampleAssetsTest.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/objects/Effect.hpp"
#include "game/render/AtlasTilemap.hpp"
#include "game/render/ComplexAnimation.hpp"
#include "game/utils/ImageUtil.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineTileAtlas.hpp"

namespace fs = std::filesystem;
using platform::display::AssetAccess;
using platform::display::PixelImage;
using platform::engine::EngineEntity;
using platform::engine::EngineGlobals;
using platform::engine::TextureRegion;

namespace {

constexpr const char* kTileset = "assets/maps/tileset.png";
constexpr const char* kWalk = "assets/player/walk.gif";
constexpr const char* kIdle = "assets/player/idle.gif";
constexpr const char* kExplosion = "assets/effects/crate_explosion.gif";
constexpr const char* kHeroAnimations = "assets/player/animation.json";
constexpr std::uint32_t kScreenColor = 0xFF203040;
constexpr int kZoom = 3;
constexpr int kTile = 16;

// Tiles of the room tileset.
constexpr int kBack = 0, kGrass = 1, kGround = 2, kWall = 3, kLadder = 4, kStone = 5, kEmpty = -1;

/// A tile atlas cut from one picture of the shared atlas: the tiles are numbered row by row
/// inside the picture's rectangle on its sheet.
class PictureTileAtlas : public platform::engine::EngineTileAtlas {
public:
    explicit PictureTileAtlas(std::shared_ptr<TextureRegion> picture)
        : EngineTileAtlas(picture->texture()), picture_(std::move(picture)) {}
    int get_width() const override { return picture_->width(); }
    int get_height() const override { return picture_->height(); }
    void prepare(int tileWidth, int tileHeight, int, int) override {
        tiles_.clear();
        for (int y = 0; y + tileHeight <= get_height(); y += tileHeight)
            for (int x = 0; x + tileWidth <= get_width(); x += tileWidth)
                tiles_.push_back(picture_->clip({static_cast<double>(x), static_cast<double>(y),
                                                 static_cast<double>(tileWidth), static_cast<double>(tileHeight)}));
    }

private:
    std::shared_ptr<TextureRegion> picture_;
};

/// The room, ten rows of sixteen tiles: an open sky band on top, brick side walls, the back wall,
/// a ladder standing on the grass, a stone block and the ground.
const std::vector<std::vector<int>>& room() {
    static const std::vector<std::vector<int>> rows = {
        {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
        {kWall, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kWall},
        {kWall, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kWall},
        {kWall, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kWall},
        {kWall, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kLadder, kBack, kBack, kWall},
        {kWall, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kLadder, kBack, kBack, kWall},
        {kWall, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kLadder, kBack, kBack, kWall},
        {kWall, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kBack, kStone, kBack, kLadder, kBack, kBack, kWall},
        {kWall, kGrass, kGrass, kGrass, kGrass, kGrass, kGrass, kGrass, kGrass, kGrass, kGrass, kGrass, kGrass, kGrass, kGrass, kWall},
        {kGround, kGround, kGround, kGround, kGround, kGround, kGround, kGround, kGround, kGround, kGround, kGround, kGround, kGround, kGround, kGround},
    };
    return rows;
}

/// The hero's entity at the left of cell (3, 7); its picture is placed at (8, 16) in the entity.
constexpr double kHeroX = 48, kHeroY = 112;
/// The explosion at the centre of cell (7, 7).
constexpr int kEffectColumn = 7, kEffectRow = 7;

/// The index of the frame an animation of these delays (ms) shows after `ms` of play (looping).
int frameAt(const std::vector<int>& delays, double ms) {
    double loop = 0;
    for (int d : delays) loop += d;
    double t = std::fmod(ms, loop);
    for (std::size_t i = 0; i < delays.size(); ++i) {
        if (t < delays[i]) return static_cast<int>(i);
        t -= delays[i];
    }
    return static_cast<int>(delays.size()) - 1;
}

struct SourceFrames {
    std::vector<std::shared_ptr<PixelImage>> pictures;
    std::vector<int> delays;
};

class GraphicsSceneTest : public SampleAssetsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openSampleAssets());
        utils::ImageUtil::init();
    }
    void TearDown() override {
        host_.reset();
        scene_.reset();
        SampleAssetsTest::TearDown();
    }

    /// The frames of a picture file of the asset folder, read without the atlas.
    SourceFrames source(const std::string& path) const {
        SourceFrames out;
        for (const auto& frame : library_->getFrames(path)) {
            out.pictures.push_back(frame.image);
            out.delays.push_back(frame.delay);
        }
        return out;
    }

    /// The frame an animation shows after `frames` host frames. The engine may or may not count
    /// the first frame as played time; the frames chosen by the test must give the same answer
    /// either way.
    static int frameAfter(const SourceFrames& frames, int hostFrames) {
        const double ms = hostFrames * 1000.0 / 60.0;
        const int shown = frameAt(frames.delays, ms);
        EXPECT_EQ(shown, frameAt(frames.delays, ms - 1000.0 / 60.0)) << "frame " << hostFrames << " is on a boundary";
        return shown;
    }

    /// Builds the scene and starts the host on it (nothing is drawn yet).
    void startScene() {
        auto engine = std::make_shared<platform::engine::EngineCore>();
        EngineGlobals::screen().color = kScreenColor & 0xFFFFFF;
        host_ = std::make_unique<harness::HeadlessHost>(engine, 256 * kZoom, 160 * kZoom);
        scene_ = std::make_shared<platform::engine::EngineScene>();

        const auto tileset = utils::ImageUtil::frames(kTileset);
        ASSERT_TRUE(tileset && tileset->size() == 1u);
        map_ = std::make_shared<render::AtlasTilemap>(
            std::make_shared<PictureTileAtlas>(tileset->front()->region), 256, 160, kTile, kTile);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 16; ++c)
                if (room()[r][c] != kEmpty) map_->setTile(c, r, room()[r][c]);
        auto layer = std::make_shared<EngineEntity>(0, 0, map_);
        layer->set_layer(10);
        scene_->add(layer);

        hero_ = std::make_shared<render::ComplexAnimation>();
        hero_->addCollection(kHeroAnimations, "none");
        hero_->setCollection("none");
        hero_->play("walk", true);
        hero_->x = 8;
        hero_->y = 16;
        scene_->add(std::make_shared<EngineEntity>(kHeroX, kHeroY, hero_));

        effect_ = std::make_shared<objects::Effect>(kEffectColumn, kEffectRow, true);
        effect_->initAsset(kExplosion);
        ASSERT_NE(effect_->sprite, nullptr);
        effect_->animationMode();
        scene_->add(effect_);

        engine->set_scene(scene_);
    }

    /// The logical screen composed from the source pictures: the screen colour, the room's tiles,
    /// the hero's frame and, when given, the explosion's frame. Every source pixel is either
    /// opaque or clear, so drawing one over another is a copy of its opaque pixels.
    std::shared_ptr<PixelImage> expectedScreen(const PixelImage& heroFrame, const PixelImage* effectFrame) const {
        auto screen = std::make_shared<PixelImage>(256, 160, false, kScreenColor);
        const auto put = [&](const PixelImage& picture, int sx, int sy, int w, int h, int left, int top) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t pixel = picture.getPixel32(sx + x, sy + y);
                    const std::uint32_t alpha = pixel >> 24;
                    EXPECT_TRUE(alpha == 0 || alpha == 255) << "a half-clear source pixel";
                    if (alpha == 255) screen->setPixel32(left + x, top + y, pixel);
                }
            }
        };
        const auto tileset = library_->getImage(kTileset);
        const int columns = tileset->width() / kTile;
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 16; ++c) {
                const int tile = room()[r][c];
                if (tile == kEmpty) continue;
                put(*tileset, tile % columns * kTile, tile / columns * kTile, kTile, kTile, c * kTile, r * kTile);
            }
        }
        // The hero's origin (the middle of its feet) sits at (8, 16) in its entity.
        put(heroFrame, 0, 0, heroFrame.width(), heroFrame.height(), static_cast<int>(kHeroX) + 8 - 8,
            static_cast<int>(kHeroY) + 16 - heroFrame.height());
        if (effectFrame) {
            // The explosion is centred on its cell's centre.
            put(*effectFrame, 0, 0, effectFrame->width(), effectFrame->height(),
                kEffectColumn * kTile + 8 - effectFrame->width() / 2, kEffectRow * kTile + 8 - effectFrame->height() / 2);
        }
        return screen;
    }

    /// Every window pixel of the last screenshot against the logical picture at zoom 3; the
    /// number of pixels that differ, with the first few described.
    int compare(const PixelImage& expected, std::string& report) const {
        const PixelImage& shot = host_->screenshot();
        EXPECT_EQ(shot.width(), 256 * kZoom);
        EXPECT_EQ(shot.height(), 160 * kZoom);
        return e2e::differingPixels(shot, expected.getPixels(), kZoom, 0, report);
    }

    /// Runs the host up to `frame` frames in all.
    void runTo(int frame) { host_->run(frame - host_->frame()); }

    std::unique_ptr<harness::HeadlessHost> host_;
    std::shared_ptr<platform::engine::EngineScene> scene_;
    std::shared_ptr<render::AtlasTilemap> map_;
    std::shared_ptr<render::ComplexAnimation> hero_;
    std::shared_ptr<objects::Effect> effect_;
};

TEST_F(GraphicsSceneTest, HeroCollectionSharesTheStandingAnimations) {
    render::ComplexAnimation hero;
    hero.addCollection(kHeroAnimations, "none");
    const auto idle = hero.getPlayer("none", "idle");
    const auto idleMap = hero.getPlayer("none", "idle_map");
    const auto walk = hero.getPlayer("none", "walk");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(idleMap, nullptr);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(idle->get_frameCount(), static_cast<int>(source(kIdle).pictures.size()));
    // The collection's own walk replaces the shared one (which walks with the standing picture).
    EXPECT_EQ(walk->get_frameCount(), static_cast<int>(source(kWalk).pictures.size()));
    EXPECT_GE(walk->get_frameCount(), 3);
    EXPECT_EQ(walk->_frames, utils::ImageUtil::frames(kWalk));
}

TEST_F(GraphicsSceneTest, ScreenshotsShowTheRoomTheWalkingHeroAndTheExplosion) {
    startScene();
    const SourceFrames walk = source(kWalk);
    const SourceFrames explosion = source(kExplosion);
    ASSERT_GE(walk.pictures.size(), 2u);
    ASSERT_GE(explosion.pictures.size(), 3u);

    struct Shot {
        int frame;
        bool effectShown;
    };
    // 3 and 9 frames in, both animations are on different frames; 33 frames in (0.55 s) the
    // explosion has played its one loop (0.32 s) and left the scene.
    const std::vector<Shot> shots = {{3, true}, {9, true}, {33, false}};
    std::vector<int> heroFrames, effectFrames;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(testing::Message() << "frame " << shot.frame);
        runTo(shot.frame);
        const int heroFrame = frameAfter(walk, shot.frame);
        EXPECT_EQ(hero_->activePlayer->get_frame(), heroFrame);
        heroFrames.push_back(heroFrame);
        const PixelImage* effectPicture = nullptr;
        if (shot.effectShown) {
            const int effectFrame = frameAfter(explosion, shot.frame);
            EXPECT_EQ(effect_->sprite->player->get_frame(), effectFrame);
            EXPECT_EQ(effect_->get_scene(), scene_.get());
            effectFrames.push_back(effectFrame);
            effectPicture = explosion.pictures[static_cast<std::size_t>(effectFrame)].get();
        } else {
            EXPECT_EQ(effect_->get_scene(), nullptr);
        }
        std::string report;
        const int wrong =
            compare(*expectedScreen(*walk.pictures[static_cast<std::size_t>(heroFrame)], effectPicture), report);
        EXPECT_EQ(wrong, 0) << report;
    }
    // Both animations moved on between the first two screenshots.
    EXPECT_NE(heroFrames[0], heroFrames[1]);
    EXPECT_NE(effectFrames[0], effectFrames[1]);
    EXPECT_NE(walk.pictures[static_cast<std::size_t>(heroFrames[0])]->getPixels(),
              walk.pictures[static_cast<std::size_t>(heroFrames[1])]->getPixels());
}

}  // namespace
