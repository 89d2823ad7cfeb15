/*
 * Checks ExtSprite, which draws a shared list of frames through its AnimationPlayer. It covers
 * when the sprite animates, how engine frame time advances frames, how each frame is drawn and
 * clipped, the saved record, a player that outlives its sprite, and access by name. Frames come
 * from frames() on a 64 x 32 pattern sheet, each lasting 100 ms.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/render/ExtSprite.hpp"
#include "game/render/RecordBytes.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/AtlasTexture.hpp"

using platform::core::ByteBuffer;
using platform::core::FieldAccess;
using platform::core::Value;
using platform::display::Rect;
using platform::engine::AtlasTexture;
using platform::engine::TextureRegion;
using render::ExtSprite;
using testsupport::RecordBytes;

namespace {

class ExtSpriteTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        sheet = std::make_shared<AtlasTexture>(
            testsupport::patternSheet(64, 32));
    }

    /// Frames of the given rectangles, each shown for 100 ms.
    utils::SharedFrames frames(const std::vector<Rect>& rects) {
        auto list = std::make_shared<utils::ImageFrameArray>();
        for (const Rect& r : rects) list->push_back(std::make_shared<utils::ImageFrame>(std::make_shared<TextureRegion>(sheet, r), 100));
        return list;
    }
    utils::SharedFrames threeFrames() { return frames({{0, 0, 8, 8}, {8, 0, 8, 8}, {16, 0, 12, 6}}); }

    // Drives the sprite like a game loop: it sets the engine's frame time once, then calls update
    // only while the sprite is active, so an inactive sprite never advances.
    static void runFrames(ExtSprite& sprite, int count, double seconds) {
        platform::engine::EngineGlobals::elapsed = seconds;
        for (int i = 0; i < count; ++i) {
            if (sprite.active) sprite.update();
        }
    }

    std::shared_ptr<AtlasTexture> sheet;
};

TEST_F(ExtSpriteTest, OneFrameIsStillAndInactive) {
    auto list = frames({{8, 8, 4, 4}});
    ExtSprite sprite(list);
    // A single frame leaves the sprite neither animated nor active, so its region stays frame 0's;
    // an empty list throws.
    EXPECT_FALSE(sprite.animated);
    EXPECT_FALSE(sprite.active);
    runFrames(sprite, 30, 0.05);
    EXPECT_EQ(sprite._region, (*list)[0]->region);
    EXPECT_THROW(ExtSprite(frames({})), platform::core::Error);
}

TEST_F(ExtSpriteTest, SeveralFramesAdvanceWithTheEngineFrameTime) {
    auto list = threeFrames();
    ExtSprite sprite(list);
    EXPECT_TRUE(sprite.animated);
    EXPECT_TRUE(sprite.active);
    EXPECT_EQ(sprite.player->_frames, list);   // shared, not copied
    runFrames(sprite, 5, 0.05);                // 250 ms
    // Five frames of 50 ms make 250 ms, which at 100 ms per frame is frame 2.
    EXPECT_EQ(sprite._region, (*list)[2]->region);

    // set_playing forwards to the player, and a stopped player keeps frame 2 however much time
    // passes.
    sprite.set_playing(false);
    EXPECT_FALSE(sprite.get_playing());
    EXPECT_FALSE(sprite.player->playing);
    runFrames(sprite, 10, 0.05);
    EXPECT_EQ(sprite._region, (*list)[2]->region);
}

TEST_F(ExtSpriteTest, KeepsFrameZerosSizeWhileEachFrameDrawsAtItsOwn) {
    ExtSprite sprite(threeFrames());
    sprite.flipped = true;
    sprite.x = 10;
    // Width and height stay at frame 0's 8 x 8 while the drawn source is frame 2's 12 x 6, so
    // get_right is x + 8 = 18.
    sprite.player->set_frame(2);
    EXPECT_EQ(sprite.width, 8);
    EXPECT_EQ(sprite.height, 8);
    EXPECT_EQ(sprite.get_right(), 18);
    sprite.renderAtlas(0, {}, {});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].srcX, 16);
    EXPECT_EQ(quads[0].srcWidth, 12);
    EXPECT_EQ(quads[0].srcHeight, 6);
    EXPECT_EQ(quads[0].tx, 18);   // flipped inside frame 0's 8-pixel box
    EXPECT_EQ(quads[0].a, -1);
}

TEST_F(ExtSpriteTest, AClipCutsEveryFrameAtTheSamePlace) {
    ExtSprite sprite(threeFrames());
    sprite.setClip(1, 2, 3, 4);
    for (int frame = 0; frame < 3; ++frame) {
        sprite.player->set_frame(frame);
        sprite.renderAtlas(0, {}, {});
        const auto quads = takeQuads();
        ASSERT_EQ(quads.size(), 1u);
        // The clip is relative to each frame's corner: frame n starts at 8 * n, so the source x is
        // 8n + 1.
        EXPECT_EQ((Rect{quads[0].srcX, quads[0].srcY, quads[0].srcWidth, quads[0].srcHeight}),
                  (Rect{8.0 * frame + 1, 2, 3, 4}))
            << frame;
    }
}

TEST_F(ExtSpriteTest, RecordIs112BytesAndShowsTheSavedFrameAtOnce) {
    auto list = threeFrames();
    ExtSprite source(list);
    runFrames(source, 5, 0.05);
    ByteBuffer buffer;
    source.save(buffer);
    ASSERT_EQ(buffer.length(), 112u);
    const auto bytes = testsupport::bytesOf(buffer);
    // The 24 bytes after the 88-byte image record begin with the current frame, 2.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 88, bytes.end()),
              RecordBytes().i(2).i(0).i(0).f(50).i(0).i(1).bytes);

    ExtSprite target(list);
    buffer.setPosition(0);
    target.load(buffer);
    EXPECT_EQ(buffer.position(), 112u);
    // Loading shows the saved frame's region at once, without an update.
    EXPECT_EQ(target._region, (*list)[2]->region);
    EXPECT_EQ(target.player->_currFrame, 2);
}

TEST_F(ExtSpriteTest, APlayerKeptAfterItsSpriteNoLongerCallsItBack) {
    std::shared_ptr<render::AnimationPlayer> player;
    {
        // The sprite lives only in this block, while the shared player outlives it.
        ExtSprite sprite(threeFrames());
        player = sprite.player;
    }
    EXPECT_EQ(player->set_frame(1), 1);   // no call into the destroyed sprite
    EXPECT_EQ(player->onFrameChange.size(), 0u);
}

TEST_F(ExtSpriteTest, ReachableByName) {
    auto sprite = std::make_shared<ExtSprite>(threeFrames());
    const Value target(sprite);
    FieldAccess::set(target, "playing", Value(false));
    EXPECT_FALSE(sprite->player->playing);
    EXPECT_FALSE(FieldAccess::get(target, "playing").toBool());
    EXPECT_TRUE(FieldAccess::get(target, "animated").toBool());
    EXPECT_EQ(FieldAccess::get(target, "player").as<render::AnimationPlayer>(), sprite->player);
    // player can be read by name, but setting it throws.
    EXPECT_THROW(FieldAccess::set(target, "player", Value()), platform::core::Error);
    // updateRegion copies the player's region into the sprite; here that region is set by hand to
    // frame 1 first.
    sprite->player->region = (*sprite->player->_frames)[1]->region;
    FieldAccess::call(target, "updateRegion");
    EXPECT_EQ(sprite->_region, (*sprite->player->_frames)[1]->region);
}

}  // namespace
