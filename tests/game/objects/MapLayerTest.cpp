/*
 * Covers MapLayer, the entity that draws one tile layer of a room. The tests check its naming, the
 * Tiled properties that switch effects on, fades driven by a single tween, automatic fading while
 * the hero stands on one of its tiles, opacity cycling, horizontal scrolling that wraps and draws
 * twice, and the save record. The fixture builds layers over an AtlasTilemap of the shared tileset
 * picture with two tiles set. It runs frames by setting EngineGlobals::elapsed and then calling
 * updateTweens before update. placeHero creates the game scene once per test and afterwards only
 * moves the hero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "RoomFixture.hpp"
#include "game/scenes/SceneSupport.hpp"
#include "game//modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/core/ByteBuffer.hpp"

using objects::MapLayer;
using platform::core::ByteBuffer;
using platform::engine::EngineGlobals;
using roomtest::TiledProperties;

namespace {

class MapLayerTest : public roomtest::RoomTest {
protected:
    /// A layer named "glow" whose tile map shows a tile at cell (2, 3) and at (15, 2).
    std::shared_ptr<MapLayer> makeLayer(const TiledProperties& properties = {}) {
        // getAtlas caches atlases by picture file name, so every layer here shares one atlas.
        auto atlas = objects::MapLoader::getAtlas("assets/maps/tileset.png");
        auto tiles = std::make_shared<render::AtlasTilemap>(atlas, atlas->get_width(), atlas->get_height(), 16, 16);
        // Tile index 5 at cell (2, 3). The drawing test recognises each copy of the layer by this
        // tile's source x.
        tiles->setTile(2, 3, 5);
        tiles->setTile(15, 2, 0);
        auto layer = std::make_shared<MapLayer>(tiles, "glow");
        // Without loadProperties, show and hide throw, as LayerWithoutPropertiesCannotFade shows.
        layer->loadProperties(properties);
        return layer;
    }

    /// One engine frame of the layer: its tweens, then its update.
    static void frame(MapLayer& layer, double seconds) {
        // The tween and the layer update both read this global frame time.
        EngineGlobals::elapsed = seconds;
        // The tween steps before update, so a fade that update starts only begins to move on the
        // next frame. In the hidden-layer test, alpha is still 0 after the first frame.
        layer.updateTweens();
        layer.update();
    }

    /// Makes the in-game scene with a hero on cell (x, y).
    void placeHero(int x, int y) {
        // The scene is created only on the first call. Later calls, including those made inside
        // case loops, reuse it and just move the hero.
        if (!scenes::GameScene::i) {
            scenetest::makeGameScene();
            hero = std::make_shared<objects::ModularEntity>();
            scenes::GameScene::i->player = hero->request<modules::PlayerModule>();
            hero->request<modules::base::GridModule>();
        }
        // setGrid puts the hero on the cell whose tile the layer's automatic fading checks.
        hero->getFast<modules::base::GridModule>()->setGrid(x, y);
    }

    void TearDown() override {
        // Releases the fixture's hero before the base fixture tears the room down.
        hero.reset();
        RoomTest::TearDown();
    }

    std::shared_ptr<objects::ModularEntity> hero;
};

// The entity's name is "layer_" plus the Tiled layer name, and the tile map is its graphic. The
// fade tween exists from construction, is inactive, and has the layer as its tweener. A null tile
// map is refused with platform::core::Error.
TEST_F(MapLayerTest, IsNamedAfterTheMapLayerAndShowsItsTileMap) {
    auto layer = makeLayer();
    EXPECT_EQ(layer->name, "layer_glow");
    EXPECT_EQ(layer->get_graphic(), layer->map);
    EXPECT_EQ(layer->get_x(), 0);
    EXPECT_EQ(layer->get_y(), 0);
    ASSERT_NE(layer->fadingTween, nullptr);
    EXPECT_FALSE(layer->fadingTween->active);  // started without a target, it ended at once
    EXPECT_EQ(layer->fadingTween->tweener(), layer.get());
    EXPECT_EQ(layer->map->alpha, 1);
    EXPECT_THROW(MapLayer(nullptr, "x"), platform::core::Error);
}

// Defaults are no cycle, bounds 0 and 1, alpha 1, and no scroll. "hidden" sets alpha to 0. The
// scroll value is read as a number with leading spaces and trailing text ignored, so " 1.5e1px"
// gives 15.
TEST_F(MapLayerTest, PropertiesSwitchTheEffectsOn) {
    struct Case {
        TiledProperties properties;
        double opacityCycle, maxOpacity, minOpacity, alpha, scroll;
        bool fading, persistent, manual;
    };
    const Case cases[] = {
        {{}, 0, 1, 0, 1, 0, false, false, false},
        {{{"opacityCycle", "2"}, {"maxOpacity", "0.8"}, {"minOpacity", "0.2"}}, 2, 0.8, 0.2, 1, 0, false, false, false},
        // The bounds count only with a cycle; "persistent" and "manual" only with "fading".
        {{{"maxOpacity", "0.5"}, {"minOpacity", "0.5"}}, 0, 1, 0, 1, 0, false, false, false},
        {{{"persistent", "1"}, {"manual", "1"}}, 0, 1, 0, 1, 0, false, false, false},
        // Presence keys act whatever their value.
        {{{"hidden", "false"}}, 0, 1, 0, 0, 0, false, false, false},
        {{{"fading", ""}, {"persistent", "0"}}, 0, 1, 0, 1, 0, true, true, false},
        {{{"fading", "no"}, {"manual", "false"}}, 0, 1, 0, 1, 0, true, false, true},
        {{{"scroll", "-24"}}, 0, 1, 0, 1, -24, false, false, false},
        {{{"scroll", " 1.5e1px"}}, 0, 1, 0, 1, 15, false, false, false},
    };
    for (const Case& c : cases) {
        auto layer = makeLayer(c.properties);
        SCOPED_TRACE(testing::Message() << c.properties.size() << " keys, first " <<
                     (c.properties.empty() ? "" : c.properties.begin()->first));
        EXPECT_EQ(layer->opacityCycle, c.opacityCycle);
        EXPECT_EQ(layer->maxOpacity, c.maxOpacity);
        EXPECT_EQ(layer->minOpacity, c.minOpacity);
        EXPECT_EQ(layer->map->alpha, c.alpha);
        EXPECT_EQ(layer->scroll, c.scroll);
        EXPECT_EQ(layer->fading, c.fading);
        EXPECT_EQ(layer->fadingPersistent, c.persistent);
        EXPECT_EQ(layer->noAutofade, c.manual);
    }
    // A number that does not read is NaN; a NaN cycle is still a cycle.
    auto layer = makeLayer({{"opacityCycle", "slow"}});
    EXPECT_TRUE(std::isnan(layer->opacityCycle));
}

TEST_F(MapLayerTest, HiddenFadingLayerFadesInFromZeroWhileTheHeroIsOffItsTiles) {
    placeHero(7, 7);
    auto layer = makeLayer({{"hidden", ""}, {"fading", ""}});
    EXPECT_EQ(layer->map->alpha, 0);
    frame(*layer, 1.0 / 60);  // the update starts the fade
    EXPECT_TRUE(layer->fadingTween->active);
    EXPECT_EQ(layer->fadingTween->from, 0);
    EXPECT_EQ(layer->map->alpha, 0);
    frame(*layer, 0.25);
    EXPECT_DOUBLE_EQ(layer->map->alpha, 0.5);
    frame(*layer, 0.25);
    EXPECT_EQ(layer->map->alpha, 1);
    EXPECT_FALSE(layer->fadingTween->active);
    EXPECT_FALSE(layer->faded);
}

// Show runs at 2 alpha units per second, so 0.2 s gives 0.4. A running fade is reversed in place:
// `from` switches to the other end while alpha keeps its value, so the rate does not change. A
// second show or hide in the same direction does not restart the fade. The last hide carries alpha
// 0.6 down to 0.4, 0.2 and finally 0, where the tween ends.
TEST_F(MapLayerTest, FadesReverseFromWhereTheyAre) {
    auto layer = makeLayer({{"hidden", ""}});
    layer->show();
    frame(*layer, 0.2);
    EXPECT_NEAR(layer->map->alpha, 0.4, 1e-9);
    // A fade-in under way turns into a fade-out from the current opacity...
    layer->hide();
    EXPECT_TRUE(layer->faded);
    EXPECT_EQ(layer->fadingTween->from, 1);
    EXPECT_NEAR(layer->map->alpha, 0.4, 1e-9);
    frame(*layer, 0.1);
    EXPECT_NEAR(layer->map->alpha, 0.2, 1e-9);
    // ...and back again.
    layer->show();
    EXPECT_EQ(layer->fadingTween->from, 0);
    frame(*layer, 0.1);
    EXPECT_NEAR(layer->map->alpha, 0.4, 1e-9);
    // show during a fade-in and hide during a fade-out leave the fade alone.
    layer->show();
    frame(*layer, 0.1);
    EXPECT_NEAR(layer->map->alpha, 0.6, 1e-9);
    layer->hide();
    frame(*layer, 0.1);
    layer->hide();
    frame(*layer, 0.1);
    EXPECT_NEAR(layer->map->alpha, 0.2, 1e-9);
    frame(*layer, 0.2);
    EXPECT_EQ(layer->map->alpha, 0);
    EXPECT_FALSE(layer->fadingTween->active);
}

// With no fade running, alpha first jumps to the end opposite the target. Show from 0.5 drops to
// 0, then reaches 0.25 after 0.125 s. showTimed(2) halves the rate, giving 0.5 after 1 s. Hide
// from 0.5 jumps to 1, then reaches 0.75 after 0.125 s. A layer already at its target starts no
// tween, though hide still sets `faded`.
TEST_F(MapLayerTest, FadesStartFromTheEndOppositeTheirTarget) {
    // show at alpha 0.5 with nothing running drops to 0 first and rises over 0.5 s.
    auto layer = makeLayer();
    layer->map->alpha = 0.5;
    layer->show();
    frame(*layer, 0);
    EXPECT_EQ(layer->map->alpha, 0);
    frame(*layer, 0.125);
    EXPECT_DOUBLE_EQ(layer->map->alpha, 0.25);
    // showTimed takes its own duration.
    layer = makeLayer({{"hidden", ""}});
    layer->showTimed(2);
    frame(*layer, 1);
    EXPECT_DOUBLE_EQ(layer->map->alpha, 0.5);
    // hide at alpha 0.5 jumps to 1 first.
    layer = makeLayer();
    layer->map->alpha = 0.5;
    layer->hide();
    frame(*layer, 0.125);
    EXPECT_DOUBLE_EQ(layer->map->alpha, 0.75);
    // At the target already, nothing runs.
    layer = makeLayer();
    layer->show();
    EXPECT_FALSE(layer->fadingTween->active);
    layer->map->alpha = 0;
    layer->hide();
    EXPECT_FALSE(layer->fadingTween->active);
    EXPECT_TRUE(layer->faded);
}

// This layer is built without loadProperties, so both fade calls throw.
TEST_F(MapLayerTest, LayerWithoutPropertiesCannotFade) {
    auto atlas = objects::MapLoader::getAtlas("assets/maps/tileset.png");
    MapLayer layer(std::make_shared<render::AtlasTilemap>(atlas, 256, 160, 16, 16), "bare");
    EXPECT_THROW(layer.show(), platform::core::Error);
    EXPECT_THROW(layer.hide(), platform::core::Error);
}

// The hero's cell is wrapped into the 16 x 10 room before the tile check. (18, 13) reads as (2, 3)
// and (-1, 12) as (15, 2), while (-4, 3) becomes (12, 3) and misses. After two 0.25 s frames, a
// layer on a tile is half faded out, while one off the tiles stays at 1.
TEST_F(MapLayerTest, AutomaticFadingFollowsTheHerosFoldedCell) {
    struct Case {
        int x, y;
        bool onTile;
    };
    // Tiles at (2, 3) and (15, 2).
    const Case cases[] = {{2, 3, true}, {-1, 12, true}, {18, 13, true}, {15, 2, true},
                          {3, 3, false}, {-4, 3, false}, {2, -4, false}, {-2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero at " << c.x << ", " << c.y);
        placeHero(c.x, c.y);
        auto layer = makeLayer({{"fading", ""}});
        frame(*layer, 0.25);
        frame(*layer, 0.25);
        EXPECT_EQ(layer->faded, c.onTile);
        EXPECT_EQ(layer->map->alpha, c.onTile ? 0.5 : 1.0);
    }
}

// Forty frames of 1/60 s make about 0.67 s, longer than the 0.5 s fade, so each fade has finished.
// A persistent layer stays at 0 after the hero leaves the tile, a plain layer returns to 1, and a
// manual layer never fades by itself.
TEST_F(MapLayerTest, PersistentLayerStaysOutOnceFaded) {
    placeHero(2, 3);
    auto layer = makeLayer({{"fading", ""}, {"persistent", ""}});
    for (int i = 0; i < 40; ++i) frame(*layer, 1.0 / 60);
    EXPECT_EQ(layer->map->alpha, 0);
    placeHero(5, 5);
    for (int i = 0; i < 40; ++i) frame(*layer, 1.0 / 60);
    EXPECT_EQ(layer->map->alpha, 0);

    // A non-persistent layer comes back; a manual one never fades by itself.
    auto plain = makeLayer({{"fading", ""}});
    placeHero(2, 3);
    for (int i = 0; i < 40; ++i) frame(*plain, 1.0 / 60);
    EXPECT_EQ(plain->map->alpha, 0);
    placeHero(5, 5);
    for (int i = 0; i < 40; ++i) frame(*plain, 1.0 / 60);
    EXPECT_EQ(plain->map->alpha, 1);
    auto manual = makeLayer({{"fading", ""}, {"manual", ""}});
    placeHero(2, 3);
    for (int i = 0; i < 40; ++i) frame(*manual, 1.0 / 60);
    EXPECT_EQ(manual->map->alpha, 1);

    // After a room save with `faded` set is applied, a persistent layer stays out.
    ByteBuffer record;
    layer->save(record);
    auto restored = makeLayer({{"fading", ""}, {"persistent", ""}});
    // Rewinds the buffer so that load reads the record from its start.
    record.setPosition(0);
    restored->load(record);
    placeHero(5, 5);
    for (int i = 0; i < 40; ++i) frame(*restored, 1.0 / 60);
    EXPECT_EQ(restored->map->alpha, 0);
    EXPECT_TRUE(restored->faded);
}

// Alpha is the midpoint of the bounds plus half their range times sin(2 pi t / cycle), rounded to
// a multiple of 0.02. With cycle 2 and bounds 0.2 to 0.8, t = 0.5 gives 0.8 and t = 1.5 gives 0.2.
TEST_F(MapLayerTest, OpacityCyclesInStepsOfTwoHundredths) {
    auto layer = makeLayer({{"opacityCycle", "2"}, {"minOpacity", "0.2"}, {"maxOpacity", "0.8"}});
    struct Case {
        double t, alpha;
    };
    // 0.1 s: 0.5 + 0.3 sin(0.1 pi) = 0.5927, shown as 0.6.
    const Case cases[] = {{0, 0.5}, {0.5, 0.8}, {1, 0.5}, {1.5, 0.2}, {0.1, 0.6}, {2, 0.5}};
    for (const Case& c : cases) {
        // _t is set directly, and a zero-second frame applies it without advancing the clock.
        layer->_t = c.t;
        frame(*layer, 0);
        EXPECT_NEAR(layer->map->alpha, c.alpha, 1e-12) << c.t;
    }
    // The clock stays within one period.
    layer->_t = 1.8;
    frame(*layer, 0.5);
    EXPECT_NEAR(layer->_t, 0.3, 1e-12);
    // Without bounds the cycle runs from 0 to 1.
    auto full = makeLayer({{"opacityCycle", "1.5"}});
    // 0.375 is a quarter of 1.5, so the sine is 1 and alpha reaches the default top bound of 1.
    full->_t = 0.375;
    frame(*full, 0);
    EXPECT_EQ(full->map->alpha, 1);
}

// Each frame adds speed x seconds to x and then wraps once by 256. 250 + 8 = 258 becomes 2, and
// -250 - 12 = -262 becomes -6. A move of 600 becomes 344, not 88, because only one wrap is applied
// per frame.
TEST_F(MapLayerTest, ScrollingWrapsOnceAFrame) {
    struct Case {
        double speed, x, seconds, expected;
    };
    const Case cases[] = {
        {32, 0, 1, 32},       {32, 250, 0.25, 2},   {32, 224, 1, 0},     {-24, -250, 0.5, -6},
        {-24, -232, 1, 0},    {1000, 0, 0.6, 344},  {32, 255, 0, 255},
    };
    for (const Case& c : cases) {
        auto layer = makeLayer({{"scroll", std::to_string(c.speed)}});
        layer->set_x(c.x);
        frame(*layer, c.seconds);
        EXPECT_DOUBLE_EQ(layer->get_x(), c.expected) << c.speed << " from " << c.x;
    }
}

// A scrolling layer is drawn a second time 256 pixels behind its scroll direction, to the left for
// positive speeds and to the right for negative ones. Subtracting the marker cell's offset of 2 x
// 16 recovers the left edge of each copy.
TEST_F(MapLayerTest, ScrollingLayerIsDrawnTwiceAScreenApart) {
    struct Case {
        const char* speed;
        std::vector<float> lefts;
    };
    const Case cases[] = {{"0", {10}}, {"32", {10, 10 - 256}}, {"-24", {10, 10 + 256}}};
    for (const Case& c : cases) {
        auto layer = makeLayer({{"scroll", c.speed}});
        layer->set_x(10);
        platform::engine::DrawList::current().clear();
        layer->render();
        std::vector<float> lefts;
        for (const auto& batch : platform::engine::DrawList::current().batches())
            for (const auto& quad : batch.quads)
                // The tile of cell (2, 3) (tile 5 of the tileset) marks each drawing.
                if (quad.srcX == roomtest::TILESET_X + 5 * 16) lefts.push_back(quad.tx - 2 * 16);
        EXPECT_EQ(lefts, c.lefts) << c.speed;
    }
    // Empties the shared draw list so that later tests see no quads from these layers.
    platform::engine::DrawList::current().clear();
}

// The record holds two four-byte ints, the fadingPersistent flag followed by the faded flag, and
// then the alpha as a float: 12 bytes in all. Here hide on a fading persistent layer sets `faded`,
// so both flags are 1.
TEST_F(MapLayerTest, StateRecordIsTwoFlagsAndTheAlpha) {
    auto layer = makeLayer({{"fading", ""}, {"persistent", ""}});
    layer->hide();
    layer->map->alpha = 0;
    ByteBuffer record;
    layer->save(record);
    EXPECT_EQ(std::vector<std::uint8_t>(record.data().begin(), record.data().end()),
              (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));

    auto plain = makeLayer();
    plain->map->alpha = 0.5;
    ByteBuffer half;
    plain->save(half);
    EXPECT_EQ(std::vector<std::uint8_t>(half.data().begin(), half.data().end()),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F}));

    // A flag is set only by the value 1; the alpha applies at once.
    ByteBuffer odd;
    // Writes a persistent flag of 2, which is not 1, so load clears fadingPersistent even though
    // it was set beforehand.
    odd.writeInt(2);
    odd.writeInt(1);
    odd.writeFloat(0.25);
    odd.setPosition(0);
    plain->fadingPersistent = true;
    plain->load(odd);
    EXPECT_FALSE(plain->fadingPersistent);
    EXPECT_TRUE(plain->faded);
    EXPECT_EQ(plain->map->alpha, 0.25);
    // All three fields are read, leaving the position at 12.
    EXPECT_EQ(odd.position(), 12u);
}

}  // namespace
