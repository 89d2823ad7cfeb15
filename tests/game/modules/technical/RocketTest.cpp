// The rocket: setup, flight and wrap, explosions against what it meets, the blast, the "RIOT"
// round trip and the explosion sound.

#include <gtest/gtest.h>
#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/SceneSupport.hpp"
#include "game//modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/crates/WoodenCrate.hpp"
#include "game/modules/technical/Rocket.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineSound.hpp"

using modules::base::GravityModule;
using modules::base::GridModule;
using modules::base::MoveableModule;
using modules::base::PushableModule;
using modules::base::SolidModule;
using modules::technical::Rocket;
using platform::core::Value;
using platform::engine::EngineSound;

namespace {

using EntityPtr = std::shared_ptr<objects::ModularEntity>;

/// One frame of 60 a second: a step of one cell takes four.
constexpr double FRAME = 1.0 / 60;

// The fixture builds a game scene over a small atlas and installs one "RIOT" achievement. It
// records every sound the SfxModule player is asked to play in `played`, so tests can count
// explosion sounds without the audio engine. Tests then drive the scene frame by frame through the
// helpers below.
class RocketTest : public testsupport::GraphicsTest {
protected:
    // The atlas gives the rocket a two-frame picture and gives the explosion effect the two frames
    // of "crate_explosion.gif", which later tests compare against. "white.png" and "crate.png" are
    // registered beside them.
    void SetUp() override {
        GraphicsTest::SetUp();
        putSheet("sheet.png", 64, 32);
        putAtlas(R"({"sources": ["sheet.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "assets/objects/rocket.gif", "frames": [
                {"x": 0, "y": 8, "w": 10, "h": 5, "atlas": 0, "delay": 60},
                {"x": 10, "y": 8, "w": 10, "h": 5, "atlas": 0, "delay": 60}]},
            {"id": "assets/objects/crate.png", "frames": [{"x": 24, "y": 16, "w": 16, "h": 16, "atlas": 0}]},
            {"id": "assets/effects/crate_explosion.gif", "frames": [
                {"x": 24, "y": 0, "w": 16, "h": 16, "atlas": 0, "delay": 50},
                {"x": 40, "y": 0, "w": 16, "h": 16, "atlas": 0, "delay": 50}]}]})");
        utils::ImageUtil::init();
        scenetest::makeGameScene();
        scene = scenes::GameScene::i;
        scene->updateLists();
        map = scene->map;

        // riotUnlocked reads front(), so this list must hold exactly this one entry. TearDown
        // clears it again.
        scenes::AchievementsMenu::data = {std::make_shared<scenes::Achievement>("RIOT", "riot")};
        // The sound cache is emptied here and in TearDown, so the sound test sees only the entry
        // built by its own explosions.
        utils::SoundUtil::sfxCache2.clear();
        // The real player is kept and then replaced by a recorder capturing `this`. TearDown must
        // put the saved player back, or a later test would call into a dead fixture.
        savedPlayer = modules::visuals::SfxModule::playSound;
        modules::visuals::SfxModule::playSound = [this](const Value& sound, double volume) {
            played.push_back({sound.as<EngineSound>(), volume});
        };
    }
    // The steps run roughly in reverse of SetUp. The player is restored first, then entities are
    // removed and the lists flushed before the map and scene are dropped, so no tile types or
    // entities carry over into the next test.
    void TearDown() override {
        modules::visuals::SfxModule::playSound = savedPlayer;
        utils::SoundUtil::sfxCache2.clear();
        scenes::AchievementsMenu::data.clear();
        scene->removeAll();
        scene->updateLists();
        map->clear();
        scenetest::dropGameScene();
        GraphicsTest::TearDown();
    }

    /// What the launcher does: a fresh entity, the rocket requested and set up, the entity added
    /// to the scene (here applied at once).
    EntityPtr launch(int x, int y, int axis, int layer = 3) {
        // setup runs before the entity is in any scene. The setup test shows nothing moves until
        // then, so the updateLists below is what starts the flight.
        auto e = std::make_shared<objects::ModularEntity>();
        e->request<Rocket>()->setup(x, y, axis, layer);
        scene->add(e);
        scene->updateLists();
        return e;
    }
    static std::shared_ptr<Rocket> rocketOf(const EntityPtr& e) { return e->getFast<Rocket>(); }
    static std::shared_ptr<GridModule> gridOf(const EntityPtr& e) { return e->getFast<GridModule>(); }

    /// A pushable block on (x, y) that blocks the rocket ("crate") with the given pusher kinds.
    EntityPtr block(int x, int y, std::vector<int> kinds) {
        auto e = std::make_shared<objects::ModularEntity>();
        e->request<SolidModule>()->types().push_back("crate");
        e->request<PushableModule>()->pushableBy = std::move(kinds);
        gridOf(e)->setPos(x, y);
        enter(e);
        return e;
    }
    EntityPtr woodenCrate(int x, int y) {
        auto e = std::make_shared<objects::ModularEntity>();
        e->request<modules::crates::WoodenCrate>();
        gridOf(e)->setPos(x, y);
        enter(e);
        return e;
    }
    /// Ground under row y, so that pushed blocks do not fall.
    void floorUnder(int y) {
        // Only columns 0 to 15 get ground, which is the width the wrap tests treat as the room.
        for (int x = 0; x < 16; ++x) map->addTileType(x, y + 1, "ground");
    }

    void enter(const EntityPtr& e) {
        scene->add(e);
        scene->updateLists();
    }
    bool inScene(const EntityPtr& e) const { return e->get_scene() == scene.get(); }
    /// One engine frame: lists, entities, lists.
    void frame(double dt = FRAME) {
        platform::engine::EngineGlobals::elapsed = dt;
        scene->updateLists();
        scene->update();
        scene->updateLists();
    }
    void frames(int n, double dt = FRAME) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    /// Frames until the entity has left the scene; false when it is still there after `limit`.
    bool flyUntilGone(const EntityPtr& e, int limit = 600) {
        for (int i = 0; i < limit && inScene(e); ++i) frame();
        return !inScene(e);
    }
    // Explosions are found by scanning every scene entity for the Effect type, since the tests
    // hold no handle to them.
    std::vector<std::shared_ptr<objects::Effect>> effects() const {
        std::vector<std::shared_ptr<objects::Effect>> found;
        for (const auto& e : scene->getAll())
            if (auto effect = std::dynamic_pointer_cast<objects::Effect>(e)) found.push_back(effect);
        return found;
    }
    /// Whether any tile of the room grid lists the entity.
    bool listedAnywhere(const EntityPtr& e) const {
        // The scan runs from -4 to 19 across and -4 to 13 down, wider than the 16 columns. A
        // rocket still listed on column -1 or 16 after a wrap would still be caught.
        for (int y = -4; y < 14; ++y)
            for (int x = -4; x < 20; ++x)
                for (const auto& o : map->tile(x, y).objects)
                    if (o == e) return true;
        return false;
    }
    bool riotUnlocked() const { return scenes::AchievementsMenu::data.front()->achieved; }

    // One recorded call: the sound object and the volume it was played at.
    struct Played {
        std::shared_ptr<EngineSound> sound;
        double volume;
    };

    std::shared_ptr<scenes::GameScene> scene;
    std::shared_ptr<objects::GameMap> map;
    std::vector<Played> played;

private:
    modules::visuals::SfxModule::SoundPlayer savedPlayer;
};

// In every case, axis 1 gives a flipped picture at x -2 and axis -1 an unflipped one at x 8.
// fullLoop is set exactly when the start column is -1 or 16, whatever the axis.
TEST_F(RocketTest, SetupPlacesAndDressesTheRocket) {
    struct Case {
        int x, axis;
        double pictureX;
        bool flipped, fullLoop;
    };
    const std::vector<Case> cases = {
        {5, 1, -2, true, false}, {5, -1, 8, false, false}, {0, 1, -2, true, false},   {15, -1, 8, false, false},
        {-1, 1, -2, true, true}, {16, -1, 8, false, true}, {-1, -1, 8, false, true}, {16, 1, -2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " axis " + std::to_string(c.axis));
        auto e = std::make_shared<objects::ModularEntity>();
        auto rocket = e->request<Rocket>();
        EXPECT_EQ(rocket->grid, e->getFast<GridModule>());
        EXPECT_EQ(rocket->movement, e->getFast<MoveableModule>());
        EXPECT_EQ(rocket->draw, e->getFast<modules::visuals::RenderModule>());
        // The last type the rocket may pass through is "passable"; the passable-cells test relies
        // on this.
        const auto& pass = rocket->movement->canPassTroughTypes;
        EXPECT_EQ(pass.back(), "passable");

        rocket->setup(c.x, 4, c.axis, 7);
        EXPECT_EQ(rocket->axis, c.axis);
        EXPECT_EQ(rocket->fullLoop, c.fullLoop);
        EXPECT_EQ(gridOf(e)->get_gridX(), c.x);
        EXPECT_EQ(gridOf(e)->get_gridY(), 4);
        // Cells are 16 pixels wide, so row 4 is y 64 and column 5 is x 80.
        EXPECT_EQ(e->get_x(), 16.0 * c.x);
        EXPECT_EQ(e->get_y(), 64.0);
        EXPECT_EQ(e->get_layer(), 7);
        EXPECT_EQ(rocket->movement->speed, 240.0);
        const auto sprite = rocket->draw->getSprite("main");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->player->get_frameCount(), 2);
        EXPECT_EQ(sprite->x, c.pictureX);
        EXPECT_EQ(sprite->y, 7.0);
        EXPECT_EQ(sprite->flipped, c.flipped);
        EXPECT_FALSE(rocket->movement->moving) << "nothing flies before the entity is in a scene";
        EXPECT_TRUE(played.empty());
    }
}

// At 240 pixels a second and 1/60 s a frame, the rocket moves 4 pixels a frame. After 8 frames it
// is at 32 pixels, which is cell 2.
TEST_F(RocketTest, FliesFifteenCellsASecondFromTheMomentItEntersTheScene) {
    auto e = launch(0, 4, 1);
    EXPECT_TRUE(rocketOf(e)->movement->moving);
    // 240 pixels a second: four pixels a frame, also across the ends of the steps.
    for (int k = 1; k <= 8; ++k) {
        frame();
        EXPECT_DOUBLE_EQ(e->get_x(), 4.0 * k) << "frame " << k;
        EXPECT_EQ(e->get_y(), 64.0);
    }
    EXPECT_EQ(gridOf(e)->get_gridX(), 2);
    // 8 + 52 = 60 frames is one second: 240 pixels, column 15.
    frames(52);  // one second in all: fifteen cells
    EXPECT_EQ(gridOf(e)->get_gridX(), 15);
    EXPECT_DOUBLE_EQ(e->get_x(), 240.0);
    EXPECT_TRUE(inScene(e));
}

TEST_F(RocketTest, FlyingLeftWrapsFromColumnZeroToFifteen) {
    // Starting on column 2 and flying left for 16 frames covers 64 pixels, four cells. That ends
    // on column 14 (x 224) after the wrap, which also sets fullLoop.
    auto e = launch(2, 3, -1);
    std::vector<int> entered;
    gridOf(e)->onGridPosEnter.add([&](int x, int) { entered.push_back(x); });
    frames(16);  // four cells
    // Each step's cell is entered half way; the step past the edge ends on -1 and is put on 15.
    EXPECT_EQ(entered, (std::vector<int>{1, 0, 15, -1, 15, 14}));
    EXPECT_EQ(gridOf(e)->get_gridX(), 14);
    EXPECT_DOUBLE_EQ(e->get_x(), 224.0);
    EXPECT_TRUE(rocketOf(e)->fullLoop);
    EXPECT_TRUE(effects().empty());
}

// Each case puts a blocking tile on row 2 and flies a rocket at it. An unknown type such as
// "water" stops the rocket like ground does. The last case only meets its wall after wrapping from
// column 0 to 15.
TEST_F(RocketTest, ExplodesInTheFirstCellItCannotStayIn) {
    struct Case {
        const char* what;
        int start, axis, wall;
        const char* type;
    };
    const std::vector<Case> cases = {
        {"ground to the right", 5, 1, 9, "ground"},
        {"ground to the left", 5, -1, 1, "ground"},
        {"a door", 3, 1, 6, "door"},
        {"an unknown type", 3, 1, 4, "water"},
        {"ground past the left edge", 1, -1, 14, "ground"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->addTileType(c.wall, 2, c.type);
        auto e = launch(c.start, 2, c.axis);
        // -1000 marks that the wall column has not been entered yet, so only the first entry's x
        // is kept.
        double xAtWall = -1000;
        gridOf(e)->onGridPosEnter.add([&](int x, int) {
            if (x == c.wall && xAtWall == -1000) xAtWall = e->get_x();
        });
        ASSERT_TRUE(flyUntilGone(e));
        EXPECT_FALSE(listedAnywhere(e));
        EXPECT_FALSE(rocketOf(e)->movement->_motion->active) << "the flight ends with the explosion";
        ASSERT_EQ(effects().size(), 1u);
        const auto effect = effects().front();
        // The explosion shows where the rocket was when it entered the cell, plus 8 pixels.
        EXPECT_DOUBLE_EQ(effect->get_x(), xAtWall + 8);
        // Row 2 plus half a cell: 2 * 16 + 8 = 40.
        EXPECT_DOUBLE_EQ(effect->get_y(), 2 * 16 + 8);
        ASSERT_NE(effect->sprite, nullptr);
        EXPECT_EQ(effect->sprite->player->_frames, utils::ImageUtil::frames("assets/effects/crate_explosion.gif"));
        EXPECT_EQ(played.size(), 1u);
        EXPECT_FALSE(riotUnlocked());

        // The effect ends with its animation.
        frames(10);
        EXPECT_TRUE(effects().empty());
        // The tile is removed and the record cleared so the next case starts from an empty row and
        // no sounds.
        map->removeTileType(c.wall, 2, c.type);
        played.clear();
    }
}

TEST_F(RocketTest, PassableCellsAndLaddersDoNotStopIt) {
    // Passable and ladder cells are entered without stopping the rocket. The ground on column 8 is
    // the first cell that ends the flight, so the entered list runs 3 through 8.
    map->addTileType(4, 5, "passable");
    map->addTileType(6, 5, "ladder");
    map->addTileType(8, 5, "ground");
    auto e = launch(2, 5, 1);
    std::vector<int> entered;
    gridOf(e)->onGridPosEnter.add([&](int x, int) { entered.push_back(x); });
    ASSERT_TRUE(flyUntilGone(e));
    EXPECT_EQ(entered, (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(effects().size(), 1u);
}

TEST_F(RocketTest, AWoodenCrateInTheBlastIsDestroyed) {
    floorUnder(4);
    auto crate = woodenCrate(7, 4);
    auto e = launch(3, 4, 1);
    ASSERT_TRUE(flyUntilGone(e));
    EXPECT_FALSE(inScene(crate));
    EXPECT_FALSE(listedAnywhere(crate));
    EXPECT_FALSE(map->tile(7, 4).isType("crate")) << "its solidity left the cell with it";
    EXPECT_EQ(effects().size(), 1u);
    // The rocket enters column 7 when it is half a cell short of it, at x 104; the effect adds 8,
    // giving 112.
    EXPECT_DOUBLE_EQ(effects().front()->get_x(), 7 * 16 - 8 + 8) << "entered half way into the crate's cell";
}

TEST_F(RocketTest, TheBlastPushesAPushableObjectOneCellWhenItAdmitsRocketsAndHasRoom) {
    struct Case {
        const char* what;
        int axis;
        std::vector<int> kinds;
        bool wallBehind;
        int endColumn;
    };
    // The box sits on column 8 and the rocket starts four cells behind it: column 4 flying right,
    // column 12 flying left. The box moves one cell along the axis only when its kinds include 4
    // and the cell behind it is free; otherwise it stays on 8.
    const std::vector<Case> cases = {
        {"right, free behind", 1, {4}, false, 9},
        {"left, free behind", -1, {1, 2, 4}, false, 7},
        {"right, wall behind", 1, {4}, true, 8},
        {"left, wall behind", -1, {4}, true, 8},
        {"not pushed by rockets", 1, {1, 2}, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floorUnder(6);
        if (c.wallBehind) map->addTileType(8 + c.axis, 6, "ground");
        auto box = block(8, 6, c.kinds);
        // Another block resting on it does not hold the blast back.
        auto onTop = block(8, 5, {});
        auto e = launch(8 - 4 * c.axis, 6, c.axis);
        ASSERT_TRUE(flyUntilGone(e));
        EXPECT_TRUE(inScene(box));
        EXPECT_EQ(effects().size(), 1u);
        frames(10);  // a pushed block needs four frames for its cell
        EXPECT_EQ(gridOf(box)->get_gridX(), c.endColumn);
        EXPECT_EQ(gridOf(box)->get_gridY(), 6);
        EXPECT_FALSE(box->getFast<MoveableModule>()->moving);

        // Both blocks are removed and the map cleared, so the next case's floor, wall and cells
        // start empty.
        scene->remove(box);
        scene->remove(onTop);
        scene->updateLists();
        map->clear();
    }
}

TEST_F(RocketTest, BlastSpeedIsTheRocketsSpeed) {
    // After the explosion, one frame moves the box 4 pixels, the same 4 pixels a frame the rocket
    // flew at 240 pixels a second.
    floorUnder(6);
    auto box = block(8, 6, {4});
    auto e = launch(5, 6, 1);
    ASSERT_TRUE(flyUntilGone(e));
    const double start = box->get_x();
    frame();
    EXPECT_DOUBLE_EQ(box->get_x(), start + 4);
}

TEST_F(RocketTest, ARoundTripExplodesOnTheSecondCrossingAndUnlocksRiot) {
    struct Case {
        int start, axis, crossing;
    };
    // Going right, the rocket crosses column 16 twice. From column 5 that is 11 + 16 = 27 cells,
    // or 108 frames. Going left, it crosses column -1 twice: 6 + 16 = 22 cells, or 88 frames. The
    // explosion sits on the crossing column plus 8: x 264 or -8.
    for (const Case c : {Case{5, 1, 16}, Case{5, -1, -1}}) {
        SCOPED_TRACE("axis " + std::to_string(c.axis));
        // The achievement is reset each case so the second case must unlock it again. The first
        // case's notice is still standing at that point.
        scenes::AchievementsMenu::data.front()->achieved = false;
        auto e = launch(c.start, 8, c.axis);
        std::vector<int> crossings;
        gridOf(e)->onGridPosEnter.add([&](int x, int) {
            if (x == c.crossing) crossings.push_back(x);
        });
        int elapsed = 0;
        for (; elapsed < 600 && inScene(e); ++elapsed) frame();
        ASSERT_FALSE(inScene(e));
        EXPECT_EQ(crossings.size(), 2u);
        // Out of the start cell to the edge, sixteen cells round, four frames a cell.
        const int cells = (c.axis == 1 ? 16 - c.start : c.start + 1) + 16;
        EXPECT_EQ(elapsed, 4 * cells);
        EXPECT_TRUE(riotUnlocked());
        ASSERT_EQ(effects().size(), 1u);
        EXPECT_DOUBLE_EQ(effects().front()->get_x(), 16.0 * c.crossing + 8);
        // The explosion, and the unlock notice's sound while no other notice stands (the second
        // round's notice waits behind the first one's).
        const auto notices = std::count_if(played.begin(), played.end(), [](const Played& p) {
            return p.sound->path == "assets/sfx/achievement.ogg";
        });
        EXPECT_EQ(played.size() - notices, 1u);
        EXPECT_EQ(notices, c.axis == 1 ? 1 : 0);
        // The rocket's last step ended past the edge; none of its cells keeps it.
        EXPECT_FALSE(listedAnywhere(e));
        for (const auto& effect : effects()) scene->remove(effect);
        scene->updateLists();
        played.clear();
    }
}

// Starting on -1 or 16 already counts as one round, so RIOT unlocks at the first crossing. For
// example, start -1 flying right reaches 16 after 17 cells, which is 68 frames.
TEST_F(RocketTest, StartingOnColumnMinusOneOrSixteenAllowsOneRoundOnly) {
    struct Case {
        int start, axis, cells;
    };
    // Starting past the edge, the first crossing ends the flight; placing the rocket there is
    // no crossing of its own.
    for (const Case c : {Case{-1, 1, 17}, Case{16, 1, 16}, Case{16, -1, 17}, Case{-1, -1, 16}}) {
        SCOPED_TRACE("start " + std::to_string(c.start) + " axis " + std::to_string(c.axis));
        scenes::AchievementsMenu::data.front()->achieved = false;
        auto e = launch(c.start, 8, c.axis);
        EXPECT_TRUE(inScene(e));
        EXPECT_TRUE(effects().empty());
        EXPECT_FALSE(riotUnlocked());
        int elapsed = 0;
        for (; elapsed < 600 && inScene(e); ++elapsed) frame();
        ASSERT_FALSE(inScene(e));
        EXPECT_EQ(elapsed, 4 * c.cells);
        EXPECT_TRUE(riotUnlocked());
        EXPECT_EQ(effects().size(), 1u);
        EXPECT_FALSE(listedAnywhere(e));
        for (const auto& effect : effects()) scene->remove(effect);
        scene->updateLists();
        played.clear();
    }
}

TEST_F(RocketTest, EveryExplosionPlaysTheOneCachedSoundOnce) {
    // Both rockets fly right on row 1 toward the ground on column 10. The one from column 8 hits
    // it long before the one from column 3, so it is already gone when the second leaves.
    map->addTileType(10, 1, "ground");
    auto first = launch(8, 1, 1);
    auto second = launch(3, 1, 1);
    ASSERT_TRUE(flyUntilGone(second));
    ASSERT_FALSE(inScene(first));
    ASSERT_EQ(played.size(), 2u);
    // Both recorded sounds must be the same cached object, played at full volume.
    const auto cached = utils::SoundUtil::cachedSfx("rocket_explosion");
    for (const Played& p : played) {
        EXPECT_EQ(p.sound, cached);
        EXPECT_EQ(p.volume, 1.0);
    }
    EXPECT_EQ(cached->path, "assets/sfx/rocket_explosion.ogg");
    EXPECT_EQ(cached->type, "sfx");
}

TEST_F(RocketTest, ALongFrameAtTheEdgeStillExplodesOnce) {
    // The step past the edge enters column 0 half way and ends on column 16 in the same frame.
    map->addTileType(0, 3, "ground");
    // A single frame of 0.2 s, twelve times FRAME, carries the rocket over the edge in one update.
    // It must still give exactly one effect and one sound, and no RIOT.
    auto e = launch(15, 3, 1);
    frame(0.2);
    EXPECT_FALSE(inScene(e));
    EXPECT_EQ(effects().size(), 1u);
    EXPECT_EQ(played.size(), 1u);
    EXPECT_FALSE(riotUnlocked());
    EXPECT_FALSE(listedAnywhere(e));
}

TEST_F(RocketTest, ARocketThatExplodesOnItsStartCellNeverFlies) {
    // The door is on the start cell itself, so setup explodes at once, before the entity is in any
    // scene. The effect is at 6 * 16 + 8 = 104.
    map->addTileType(6, 2, "door");
    auto e = std::make_shared<objects::ModularEntity>();
    auto rocket = e->request<Rocket>();
    rocket->setup(6, 2, 1, 3);
    EXPECT_EQ(played.size(), 1u);
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_DOUBLE_EQ(effects().front()->get_x(), 6 * 16 + 8);

    // Entering the scene afterwards starts no flight. One frame removes the entity without a
    // second sound or effect.
    enter(e);
    EXPECT_FALSE(rocket->movement->moving);
    frame();
    EXPECT_FALSE(inScene(e));
    EXPECT_FALSE(listedAnywhere(e));
    EXPECT_EQ(gridOf(e)->get_gridX(), 6);
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(effects().size(), 1u);
}

TEST_F(RocketTest, AnExplodedRocketIgnoresFurtherCalls) {
    map->addTileType(5, 2, "ground");
    auto e = launch(3, 2, 1);
    ASSERT_TRUE(flyUntilGone(e));
    auto rocket = rocketOf(e);
    // After the explosion, destroy and checkExplosion add no sound and no effect.
    rocket->destroy();
    rocket->checkExplosion(5, 2);
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(effects().size(), 1u);
}

TEST_F(RocketTest, ScriptsReachItsMembersByName) {
    // Scripts read the fields and call destroy through FieldAccess by name. The class is found in
    // the ClassRegistry under its dotted name; destroy then takes effect at the next frame,
    // leaving one explosion.
    auto e = launch(4, 4, -1);
    const Value rocket = Value(rocketOf(e));
    EXPECT_EQ(platform::core::FieldAccess::get(rocket, "axis").toInt(), -1);
    EXPECT_FALSE(platform::core::FieldAccess::get(rocket, "fullLoop").toBool());
    EXPECT_EQ(platform::core::ClassRegistry::findClass("modules.technical.Rocket"), &Rocket::staticClass());
    EXPECT_EQ(platform::core::ClassRegistry::findClass("modules.crates.WoodenCrate"),
              &modules::crates::WoodenCrate::staticClass());
    platform::core::FieldAccess::call(rocket, "destroy");
    frame();
    EXPECT_FALSE(inScene(e));
    EXPECT_EQ(effects().size(), 1u);
}

}  // namespace
