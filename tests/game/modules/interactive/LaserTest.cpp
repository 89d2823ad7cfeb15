// Lasers: the ground line over the room's tiles, and the per-frame trace along it: what stops the
// beam and how long it is drawn, burning wooden crates, killing the hero on the second frame of
// contact or at once while falling, gates that block while closed or just opening, and the door's
// question whether the beam ends on the hero.

#include "ObjectFixture.hpp"

#include "game/modules/crates/IronCrate.hpp"
#include "game/modules/crates/WoodenCrate.hpp"
#include "game/modules/interactive/Gate.hpp"
#include "game/modules/interactive/Laser.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/objects/Effect.hpp"
#include "game/render/ExtSprite.hpp"

namespace {

using namespace objecttest;
using modules::crates::IronCrate;
using modules::crates::WoodenCrate;
using modules::interactive::Gate;
using modules::interactive::GateButton;
using modules::interactive::Laser;

// Builds lasers on the shared object fixture and reads back how long each beam is drawn.
class LaserTest : public ObjectTest {
public:
    std::shared_ptr<Laser> laser(int x, int y, Direction dir) { return make<Laser>(x, y, {dirValue(dir)}); }
    /// The drawn length of the beam.
    static int drawn(const std::shared_ptr<Laser>& l) {
        // Vertical beams grow in height, horizontal ones in width.
        return static_cast<int>(l->drawLengthIsY ? l->ray->height : l->ray->width);
    }
    int effectsInScene(const std::string& picture) const {
        int n = 0;
        // An effect counts when it has a sprite whose frames are the same as those loaded for
        // picture.
        for (const auto& e : scene->getAll())
            if (const auto effect = std::dynamic_pointer_cast<objects::Effect>(e))
                n += effect->sprite && utils::ImageUtil::frames(picture) == effect->sprite->player->_frames;
        return n;
    }
};

TEST_F(LaserTest, TheGroundLineRunsToTheFirstGroundTileThatIsNotGlass) {
    struct Case {
        const char* name;
        Direction dir;
        int x, y;
        std::vector<std::pair<int, int>> ground, glass;
        int groundX, groundY, ray;
    };
    // groundX,groundY is the last free cell before ground or the room's edge, and ray is 16 pixels
    // per cell from the emitter to it. Right from 2 with a wall at 7 gives 6 and (6-2)*16 = 64. A
    // wall at 9 behind glass gives 8 and 96. Pointing out from the edge cell 15 gives 0.
    const Case cases[] = {
        {"right to a wall", Direction::Right, 2, 4, {{7, 4}}, {}, 6, 4, 64},
        {"glass lets the beam through", Direction::Right, 2, 4, {{5, 4}, {9, 4}}, {{5, 4}}, 8, 4, 96},
        {"left to the room's edge", Direction::Left, 2, 4, {}, {}, 0, 4, 32},
        {"up to the room's edge", Direction::Up, 5, 3, {}, {}, 5, 0, 48},
        {"down to the floor", Direction::Down, 5, 3, {{5, 8}}, {}, 5, 7, 64},
        {"pointing out of the room from its edge", Direction::Right, 15, 4, {}, {}, 15, 4, 0},
        {"ground in the first cell", Direction::Left, 3, 4, {{2, 4}}, {}, 3, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is cleared so each case's tiles stand alone.
        map->clear();
        for (const auto& [x, y] : c.ground) ground(x, y);
        for (const auto& [x, y] : c.glass) ground(x, y, "glass");
        const auto l = laser(c.x, c.y, c.dir);
        EXPECT_EQ(l->groundX, c.groundX);
        EXPECT_EQ(l->groundY, c.groundY);
        EXPECT_EQ(l->groundRay, c.ray);
        // With nothing in the beam, the first frame draws the whole ground ray.
        frame();
        EXPECT_EQ(drawn(l), c.ray);
        scene->remove(l->parent->self());
        scene->updateLists();
    }
}

TEST_F(LaserTest, AMovedEmitterScansAgain) {
    ground(10, 4);
    const auto l = laser(2, 4, Direction::Right);
    EXPECT_EQ(l->groundRay, 112);
    // setGrid alone triggers the new scan. Ground at 10 still ends the beam at 9, now (9-6)*16 =
    // 48 instead of (9-2)*16 = 112.
    l->grid->setGrid(6, 4);
    EXPECT_EQ(l->groundX, 9);
    EXPECT_EQ(l->groundRay, 48);
}

TEST_F(LaserTest, AWoodenCrateInTheBeamBurnsInTheSameFrameOthersShortenIt) {
    floorRow(8);
    const auto l = laser(2, 7, Direction::Right);
    frame();
    // With the floor at row 8, the beam runs along row 7 to the edge at 15: (15-2)*16 = 208.
    ASSERT_EQ(drawn(l), 13 * 16);

    const auto iron = build(IronCrate::staticClass(), 5, 7);
    frame();
    EXPECT_EQ(drawn(l), 32) << "48 pixels apart, less the emitter's cell";
    EXPECT_EQ(iron->get_scene(), scene.get());

    // The wooden crate at 4 stands before the iron one at 5, so the beam reaches it first.
    const auto wood = build(WoodenCrate::staticClass(), 4, 7);
    frame();
    EXPECT_EQ(wood->get_scene(), nullptr);
    EXPECT_EQ(played(Laser::EXPLOSION_SOUND), 1);
    EXPECT_EQ(effectsInScene(Laser::EXPLOSION), 1);
    EXPECT_EQ(drawn(l), 32) << "the burning frame keeps the beam as it was";
    // The crate is gone after its burning frame, so no second explosion sound follows.
    frame();
    EXPECT_EQ(played(Laser::EXPLOSION_SOUND), 1);
}

TEST_F(LaserTest, TheHeroDiesOnTheSecondFrameInTheBeamOrAtOnceWhileFalling) {
    floorRow(8);
    struct Case {
        const char* name;
        Direction beam;
        int heroX, heroY;
        int framesToDeath;
    };
    // Standing in a level beam; falling down a column through a beam that points down.
    const Case cases[] = {{"standing", Direction::Right, 6, 7, 2}, {"falling", Direction::Down, 2, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The achievements are reset each case so achieved reflects this case alone.
        scenes::AchievementsMenu::data = {std::make_shared<scenes::Achievement>("LASERS")};
        const auto l = laser(2, c.beam == Direction::Down ? 0 : 7, c.beam);
        frame();
        const int before = drawn(l);
        makeHero(c.heroX, c.heroY, false);
        // checkFalling sets falling before the first frame, which selects the one-frame case.
        hero->grav->checkFalling();
        ASSERT_EQ(hero->grav->falling, c.beam == Direction::Down);
        int frames = 0;
        while (!heroKilled() && frames < 5) {
            EXPECT_TRUE(l->checkPlayerContact()) << "also on the frame before the kill";
            frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToDeath);
        EXPECT_TRUE(achieved("LASERS"));
        // The contact count is back at 0 once the hero is killed.
        EXPECT_EQ(l->playerContact, 0);
        EXPECT_EQ(drawn(l), before) << "frames that count the hero do not clip the beam";
        scene->remove(l->parent->self());
        scene->updateLists();
    }
}

TEST_F(LaserTest, ADyingHeroLetsTheBeamThroughAndIsNotCountedAgain) {
    floorRow(8);
    const auto l = laser(2, 7, Direction::Right);
    build(IronCrate::staticClass(), 9, 7);
    makeHero(6, 7);
    frame();
    frame();
    ASSERT_TRUE(heroKilled());
    frame();  // the death picture shows from this drawing on
    ASSERT_EQ(shown(), "die");
    frame();
    EXPECT_FALSE(l->checkPlayerContact());
    EXPECT_EQ(l->playerContact, 0);
    // With the dying hero ignored, the beam runs to the iron crate at 9: (9-2)*16 = 112, less the
    // emitter's cell of 16, gives 96.
    EXPECT_EQ(drawn(l), 9 * 16 - 32 - 16);
}

TEST_F(LaserTest, ACrateBetweenTheEmitterAndTheHeroShieldsHim) {
    floorRow(8);
    const auto l = laser(2, 7, Direction::Right);
    build(IronCrate::staticClass(), 4, 7);
    makeHero(6, 7);
    // The iron crate at 4 stops the beam before the hero at 6, so no contact is ever counted.
    EXPECT_FALSE(l->checkPlayerContact());
    advance(0.1);
    EXPECT_FALSE(heroKilled());
    EXPECT_EQ(l->playerContact, 0);
}

TEST_F(LaserTest, AClosedGateBlocksTheBeamAnOpeningOneForItsFirstFourFrames) {
    floorRow(8);
    const auto l = laser(2, 7, Direction::Right);
    const auto b = make<GateButton>(12, 7, {dirValue(Direction::Down)});
    const auto g = make<Gate>(5, 7, {dirValue(Direction::Down), Value(true)});
    frame();
    // The closed gate at 5 cuts the beam to (5-2)*16 less the emitter's cell: 32.
    EXPECT_EQ(drawn(l), 32);
    b->press();
    advance(0.02);
    EXPECT_EQ(drawn(l), 32) << "still blocked while the opening starts";
    // 0.06 s after the press, the opening gate no longer blocks and the beam runs its full ground
    // length.
    advance(0.04);
    EXPECT_EQ(drawn(l), l->groundRay);
    advance(0.1);
    b->release();  // closing: solid from its first frame
    frame();
    EXPECT_EQ(drawn(l), 32);
}

}  // namespace
