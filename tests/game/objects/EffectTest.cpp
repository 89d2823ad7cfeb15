/*
 * Checks Effect, a scene object that shows a sprite loaded from an asset or a copy of a given
 * graphic, then removes itself. The constructor places it in pixels or at a cell centre. initAsset
 * and initSource add graphic layers to its draw module. fadeMode or animationMode then decides
 * when onEffectEnd takes it out of the scene. The VisualsTest fixture supplies the scene, the fake
 * asset files, frame stepping and drawing. Within a test, effects are set up before enterEffect
 * adds them to the scene.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/modules/visuals/VisualsFixture.hpp"
#include "game/objects/Effect.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/GifFixture.hpp"
#include "platform/formats/LargestTexture.hpp"

using objects::Effect;
using platform::core::Value;
using platform::formats::testgif::pixelFramesGif;
using platform::formats::testgif::twoFrameGif;
using utils::ImageUtil;

namespace {

// ARGB pixel colours used in the GIF frames.
constexpr std::uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;

class EffectTest : public visualstest::VisualsTest {
protected:
    // x and y count as 16-pixel cells when inCells is set, and as pixels otherwise.
    std::shared_ptr<Effect> effectAt(double x, double y, bool inCells = false) {
        return std::make_shared<Effect>(x, y, inCells);
    }
    // Adding is queued; updateLists makes the effect a scene member at once.
    void enterEffect(const std::shared_ptr<Effect>& effect) {
        scene->add(effect);
        scene->updateLists();
    }
    bool inScene(const std::shared_ptr<Effect>& effect) const { return effect->get_scene() == scene.get(); }
};

// In cells, a coordinate c maps to c × 16 + 8, so (2, 3) becomes (40, 56) and (-1, 0.5) becomes
// (-8, 16).
TEST_F(EffectTest, PlacedInPixelsOrAtACellCentre) {
    struct Case {
        double x, y;
        bool inCells;
        double atX, atY;
    };
    const std::vector<Case> cases = {{2, 3, true, 40, 56}, {2, 3, false, 2, 3}, {-1, 0.5, true, -8, 16}, {5.5, -7, false, 5.5, -7}};
    for (const auto& c : cases) {
        auto effect = effectAt(c.x, c.y, c.inCells);
        EXPECT_EQ(effect->get_x(), c.atX);
        EXPECT_EQ(effect->get_y(), c.atY);
        ASSERT_NE(effect->draw, nullptr);
        EXPECT_FALSE(effect->draw->mirror_h);
        EXPECT_FALSE(effect->draw->mirror_v);
        // The effect's graphic is the draw module's list, so the fade offset moves every layer
        // together.
        EXPECT_EQ(effect->get_graphic(), effect->draw->list);
        EXPECT_EQ(effect->sprite, nullptr);
        EXPECT_EQ(effect->general, nullptr);
    }
    // The class is also registered by name, and construction through the registry places it the
    // same way.
    const auto* cls = platform::core::ClassRegistry::findClass("objects.Effect");
    ASSERT_NE(cls, nullptr);
    std::vector<Value> args = {Value(2), Value(3), Value(true)};
    auto byName = std::dynamic_pointer_cast<Effect>(cls->create(platform::core::Arguments(args)));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->get_x(), 40);
    EXPECT_EQ(byName->get_y(), 56);
}

TEST_F(EffectTest, AssetAndSourceLayers) {
    auto fromAsset = effectAt(20, 20);
    fromAsset->initAsset("assets/anim");   // found as "assets/anim.gif"
    ASSERT_NE(fromAsset->sprite, nullptr);
    // After initAsset the sprite is also the general graphic, the one the modes fade or watch.
    EXPECT_EQ(fromAsset->general, fromAsset->sprite);
    EXPECT_EQ(fromAsset->draw->getSprite("sprite"), fromAsset->sprite);
    EXPECT_EQ(fromAsset->sprite->player->_frames, ImageUtil::frames("assets/anim.gif"));
    // The origin is 4 in both directions, so the sprite is drawn centred on the effect's point: 20
    // - 4 = 16.
    EXPECT_EQ(fromAsset->sprite->originX, 4);
    EXPECT_EQ(fromAsset->sprite->originY, 4);
    enterEffect(fromAsset);
    EXPECT_EQ(drawnX(), (std::vector<float>{16})) << "centred on its point";

    auto original = ImageUtil::stamp("assets/icon.png", 2, 3);
    auto fromSource = effectAt(20, 20);
    fromSource->initSource(original);
    ASSERT_NE(fromSource->general, nullptr);
    // initSource stores a copy registered as "source", keeping the original's x of 2.
    EXPECT_NE(fromSource->general, original);
    EXPECT_EQ(fromSource->draw->getStamp("source"), fromSource->general);
    EXPECT_EQ(fromSource->general->x, 2);
    EXPECT_EQ(fromSource->sprite, nullptr);

    // A missing asset and a null source add nothing and throw nothing.
    auto missing = effectAt(20, 20);
    missing->initAsset("assets/effects/none");
    missing->initSource(nullptr);
    EXPECT_EQ(missing->general, nullptr);
    EXPECT_TRUE(missing->draw->graphics.empty());
}

TEST_F(EffectTest, FadeRisesSixteenPixelsAndFadesOutInOneSecond) {
    auto original = ImageUtil::stamp("assets/icon.png", 2, 3);
    auto effect = effectAt(2, 3, true);
    effect->initSource(original);
    // This second layer also replaces the copy as the general graphic.
    effect->initAsset("assets/box.png");   // a second layer rises with the first
    effect->fadeMode();
    enterEffect(effect);
    struct Step {
        double y;       // offset of the whole draw list: -16 x cubeOut(t)
        double alpha;   // of the shown graphic
        bool inScene;
    };
    // The offset is -16 × cubeOut(t) with cubeOut(t) = 1 - (1 - t)³. At t = 0.25 that is -16 ×
    // 0.578125 = -9.25; at 0.5 it is -14; at 0.75 it is -15.75. The alpha falls linearly as 1 - t,
    // and at one second the effect leaves the scene.
    const std::vector<Step> steps = {{-9.25, 0.75, true}, {-14, 0.5, true}, {-15.75, 0.25, true}, {-16, 0, false}};
    EXPECT_EQ(effect->draw->list->y, 0);
    for (const auto& s : steps) {
        frame(0.25);
        EXPECT_EQ(effect->draw->list->y, s.y);
        EXPECT_EQ(effect->draw->list->x, 0);
        EXPECT_EQ(effect->general->alpha, s.alpha);
        EXPECT_EQ(inScene(effect), s.inScene);
    }
    // The fade acts on the copy made by initSource, so the stamp that was passed in keeps alpha 1.
    EXPECT_EQ(original->alpha, 1) << "the copy fades, not the original";
    EXPECT_EQ(effect->draw->getImage("sprite")->alpha, 0) << "initAsset made the sprite the shown graphic";
}

TEST_F(EffectTest, FadeTakesTheDrawListWithIt) {
    auto effect = effectAt(40, 40);
    effect->initSource(ImageUtil::stamp("assets/icon.png"));
    effect->fadeMode();
    enterEffect(effect);
    frame(0.5);
    const auto quads = drawScene();
    ASSERT_EQ(quads.size(), 1u);
    // Half a second in, the list offset is -16 × 0.875 = -14, so the quad is drawn 14 pixels above
    // its point.
    EXPECT_EQ(quads[0].ty, 26);   // 40 - 14
    EXPECT_EQ(quads[0].alpha, 0.5f);
}

TEST_F(EffectTest, AnimationModeEndsWithTheFirstLoop) {
    struct Case {
        const char* asset;
        double dt;
        int framesInScene;   // frames after which the effect is still there; one more removes it
    };
    const std::vector<Case> cases = {
        {"assets/anim.gif", 1.0 / 32, 15},   // 500 ms of frames: 468.75 ms, then 500 ms
        {"assets/still.gif", 1.0 / 64, 3},   // one frame of 50 ms plays its one loop too
    };
    // anim.gif has 500 ms of frames; at 31.25 ms a step, 15 steps reach 468.75 ms and the 16th
    // reaches 500 ms and removes the effect. still.gif has one 50 ms frame; at 15.625 ms a step, 3
    // steps reach 46.875 ms and the 4th ends the loop.
    for (const auto& c : cases) {
        auto effect = effectAt(30, 30);
        effect->initAsset(c.asset);
        effect->animationMode();
        enterEffect(effect);
        for (int i = 0; i < c.framesInScene; ++i) {
            frame(c.dt);
            EXPECT_TRUE(inScene(effect)) << c.asset << " frame " << i;
        }
        frame(c.dt);
        EXPECT_FALSE(inScene(effect)) << c.asset;
    }
}

TEST_F(EffectTest, AnimationModeWithoutASpriteLeavesTheEffectInTheScene) {
    auto fromSource = effectAt(30, 30);
    fromSource->initSource(ImageUtil::stamp("assets/icon.png"));
    fromSource->animationMode();
    auto missing = effectAt(30, 30);
    missing->initAsset("assets/effects/none");
    missing->animationMode();
    for (const auto& effect : {fromSource, missing}) {
        enterEffect(effect);
        // Two seconds of frames pass without removal, because no sprite loop is there to end the
        // effect.
        for (int i = 0; i < 120; ++i) frame(1.0 / 60);
        EXPECT_TRUE(inScene(effect));
    }
    // Until others take it out.
    fromSource->onEffectEnd();
    // onEffectEnd takes the effect out of the scene, applied at the next list update.
    scene->updateLists();
    EXPECT_FALSE(inScene(fromSource));
}

TEST_F(EffectTest, FadeWithoutAGraphicStillEnds) {
    auto effect = effectAt(30, 30);
    effect->initAsset("assets/effects/none");
    effect->fadeMode();
    enterEffect(effect);
    // Three quarters of a second in 0.25 steps: the fade timer runs even with no graphic, and one
    // more step ends it.
    advance(0.75, 0.25);
    EXPECT_TRUE(inScene(effect));
    frame(0.25);
    EXPECT_FALSE(inScene(effect));
}

TEST_F(EffectTest, ASpriteThatOutlivesItsEffectNoLongerCallsIt) {
    std::shared_ptr<render::ExtSprite> kept;
    {
        auto effect = effectAt(30, 30);
        effect->initAsset("assets/still.gif");
        effect->animationMode();
        // The effect is destroyed at the end of this block while the sprite stays alive.
        kept = effect->sprite;
    }
    // Running the player past its loop end must not reach the destroyed effect.
    EXPECT_NO_THROW(kept->player->update(1.0));   // its loop ends with the effect gone
}

TEST_F(EffectTest, GifFileOutsideTheAtlasIndexPlaysItsFrames) {
    // A GIF outside the atlas index is decoded from the fake file, and the name is found without
    // its extension.
    assets->files["assets/effects/boom.gif"] = twoFrameGif();
    auto effect = effectAt(10, 10);
    effect->initAsset("assets/effects/boom");
    ASSERT_NE(effect->sprite, nullptr);
    const auto& frames = effect->sprite->player->get_frames();
    ASSERT_EQ(frames.size(), 2u);
    // Frame delays in milliseconds: 100 ms and 200 ms, 300 ms in all.
    EXPECT_EQ(frames[0]->delay, 100);
    EXPECT_EQ(frames[1]->delay, 200);
    EXPECT_EQ(frames[0]->region->texture(), frames[1]->region->texture());
    // The frames are 3 pixels wide with an origin of (1, 1), so at (10, 10) the top-left pixel is
    // drawn at (9, 9).
    EXPECT_EQ(effect->sprite->width, 3);
    EXPECT_EQ(effect->sprite->originX, 1);
    EXPECT_EQ(effect->sprite->originY, 1);

    effect->animationMode();
    enterEffect(effect);
    scene->render();
    auto shot = rasterise(16, 16);   // drawn with its top-left corner at (9, 9)
    EXPECT_EQ(shot->getPixel32(9, 9), RED);
    EXPECT_EQ(shot->getPixel32(10, 9), GREEN);
    EXPECT_EQ(shot->getPixel32(11, 9), RED);
    EXPECT_EQ(shot->getPixel32(9, 10), BLUE);
    // 100 ms moves to the second frame; its transparent pixel at (10, 9) keeps the first frame's
    // green.
    frame(0.1);
    scene->render();
    shot = rasterise(16, 16);
    EXPECT_EQ(shot->getPixel32(10, 9), GREEN) << "the transparent pixel shows the first frame";
    EXPECT_EQ(shot->getPixel32(11, 9), BLUE);
    EXPECT_EQ(shot->getPixel32(11, 10), RED);
    // 250 ms in, the effect is still shown; the next 50 ms completes the 300 ms loop.
    frame(0.15);
    EXPECT_TRUE(inScene(effect));
    frame(0.05);
    EXPECT_FALSE(inScene(effect)) << "300 ms of frames";

    // Read once: a second effect of the same name shares the frames.
    auto again = effectAt(0, 0);
    // The file is gone, yet the name with its extension still finds the frames already read for
    // "boom".
    assets->files.erase("assets/effects/boom.gif");
    again->initAsset("assets/effects/boom.gif");
    ASSERT_NE(again->sprite, nullptr);
    EXPECT_EQ(again->sprite->player->_frames, effect->sprite->player->_frames);
}

TEST_F(EffectTest, GifFramesTakeTheirRegionsFromTheLayoutOfTheirSheet) {
    // Three frames of 1100 x 800, the dots of frame i at (0, 0) to (i, 0), on a device whose
    // textures hold 2200 pixels a side: one to a row would need a sheet 2400 pixels tall, so
    // they lie two to a row.
    assets->files["assets/effects/wide.gif"] = pixelFramesGif(1100, 800, {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}});
    // The texture side limit is lowered only while the frames are laid out, and reset straight
    // after.
    platform::formats::LargestTexture::setSide(2200);
    auto effect = effectAt(0, 0);
    effect->initAsset("assets/effects/wide.gif");
    platform::formats::LargestTexture::reset();
    ASSERT_NE(effect->sprite, nullptr);
    const auto& frames = effect->sprite->player->get_frames();
    ASSERT_EQ(frames.size(), 3u);
    const auto& texture = frames[0]->region->texture();
    EXPECT_EQ(texture->width(), 2200);
    EXPECT_EQ(texture->height(), 1600);
    // The frames go left to right, two to a row, then down: the third frame starts at (0, 800).
    const std::vector<platform::display::Rect> cells = {{0, 0, 1100, 800}, {1100, 0, 1100, 800}, {0, 800, 1100, 800}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(frames[i]->region->texture(), texture);
        EXPECT_EQ(frames[i]->region->rect(), cells[i]) << "frame " << i;
        const int x = static_cast<int>(cells[i].x), y = static_cast<int>(cells[i].y);
        // Frame i has white dots at 0 to i along its top row; the dots after those are zero.
        for (int dot = 0; dot < 4; ++dot)
            EXPECT_EQ(texture->image()->getPixel32(x + dot, y), dot <= static_cast<int>(i) ? 0xFFFFFFFFu : 0u)
                << "frame " << i << ", dot " << dot;
    }
    EXPECT_EQ(effect->sprite->width, 1100);
    EXPECT_EQ(effect->sprite->height, 800);
}

TEST_F(EffectTest, BrokenGifFilesAreErrorsNamingTheFile) {
    auto truncated = twoFrameGif();
    // Twenty bytes of a valid GIF, cut before the frame data ends.
    truncated.resize(20);
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
        {"assets/effects/text.gif", {'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f'}},
        {"assets/effects/cut.gif", truncated},
    };
    // Both plain text and a cut GIF must raise an Error whose text holds the file path.
    for (const auto& [path, bytes] : files) {
        assets->files[path] = bytes;
        auto effect = effectAt(0, 0);
        try {
            effect->initAsset(path);
            ADD_FAILURE() << path << ": no error";
        } catch (const platform::core::Error& e) {
            EXPECT_NE(e.text().find(path), std::string::npos) << e.text();
        }
    }
}

TEST_F(EffectTest, ReachableByName) {
    auto effect = effectAt(10, 10);
    const Value self(effect);
    // Methods and fields are reached by name through a Value holding the effect.
    callByName(self, "initAsset", {Value("assets/anim.gif")});
    EXPECT_EQ(platform::core::FieldAccess::get(self, "sprite").as<render::ExtSprite>(), effect->sprite);
    EXPECT_EQ(platform::core::FieldAccess::get(self, "general").as<render::SizedGraphic>(), effect->general);
    EXPECT_NE(platform::core::FieldAccess::get(self, "draw").as<modules::visuals::RenderModule>(), nullptr);
    enterEffect(effect);
    callByName(self, "onEffectEnd");
    scene->updateLists();
    EXPECT_FALSE(inScene(effect));
    // Calling onEffectEnd again, with the effect already out of the scene, is expected to do
    // nothing.
    EXPECT_NO_THROW(callByName(self, "onEffectEnd")) << "out of any scene it does nothing";
}

}  // namespace
