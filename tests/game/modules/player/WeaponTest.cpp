// The weapons: taking a weapon and its look, the hook's scan, catch sounds and pulls, and the
// rocket launcher's shot (the rocket itself is another component's).

#include "game/modules/technical/Rocket.hpp"
#include "HeroFixture.hpp"
#include "game/modules/interactive/Fence.hpp"
#include "game/modules/interactive/Gate.hpp"
#include "game/modules/levelBridges/Door.hpp"

using modules::base::MoveableModule;
using modules::structs::PlayerWeapon;

namespace herotest {
namespace {

// Every test starts from a ground row along y 5, so the hero and crates stand on row 4.
class WeaponTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        floorRow(5);
    }
    /// The hero on (3, 4) facing right with the hook.
    void hookHero() {
        makeHero(3, 4);
        hero->anim->flipped = true;
        hero->changeWeapon(PlayerWeapon::Hook);
    }
    /// Fires and returns the shot requested for the next drawing ("" for none).
    std::string shoot() {
        hero->fire();
        return hero->anim->defferedAnim.value_or("");
    }
};

// In mario mode the look takes the "alt_" prefix. Choosing the weapon already held changes nothing
// unless forced, which is why the third case keeps "rocket" and the fourth, forced, gets
// "alt_rocket".
TEST_F(WeaponTest, TheWeaponChoosesTheLook) {
    makeHero(3, 4);
    struct Case {
        PlayerWeapon weapon;
        bool mario;
        bool force;
        const char* look;
    };
    const Case cases[] = {
        {PlayerWeapon::Hook, false, false, "hook"},
        {PlayerWeapon::RocketLauncher, false, false, "rocket"},
        {PlayerWeapon::RocketLauncher, true, false, "rocket"},   // the same weapon: nothing
        {PlayerWeapon::RocketLauncher, true, true, "alt_rocket"},
        {PlayerWeapon::None, true, false, "alt_none"},
        {PlayerWeapon::Hook, true, false, "alt_hook"},
        {PlayerWeapon::Hook, false, true, "hook"},
    };
    for (const Case& c : cases) {
        hero->marioMode = c.mario;
        hero->changeWeapon(c.weapon, c.force);
        EXPECT_EQ(hero->weapon, c.weapon) << c.look;
        EXPECT_EQ(look(), c.look);
    }
    // The animation shown goes on at the same frame in the new look.
    hero->anim->play("walk", true);
    hero->anim->activePlayer->set_frame(3);
    hero->changeWeapon(PlayerWeapon::None);
    EXPECT_EQ(look(), "none");
    EXPECT_EQ(shown(), "walk");
    EXPECT_EQ(hero->anim->activePlayer->get_frame(), 3);
}

TEST_F(WeaponTest, TheHookPullsTheHeroToAWall) {
    // The wall on x 6 leaves two free cells, x 4 and x 5, so the shot is "fire_2" and the hook
    // pulls the hero 2 cells with the two-tile pull time.
    ground(6, 4);
    hookHero();
    EXPECT_EQ(shoot(), "fire_2");
    EXPECT_TRUE(hero->lockedBy("fire"));
    EXPECT_EQ(hero->hookedObject, nullptr);
    EXPECT_EQ(hero->hookSize, 2);
    EXPECT_DOUBLE_EQ(hero->hookPullDuration, hero->hookPull2Tiles);
    frame();
    EXPECT_EQ(shown(), "fire_2");
    // The throw sounds at frame 2, the catch at frame 5; the pull starts at frame 13 (0.65 s).
    advance(0.3);
    EXPECT_EQ(sounds, (Texts{"ha", "hb"}));
    advance(0.3);
    EXPECT_FALSE(hero->movement->moving);
    advance(0.06);
    EXPECT_TRUE(hero->movement->moving);
    EXPECT_EQ(hero->movement->_targetX, 5);
    // The pull lasts the rest of the shot; it ends within a frame of the shot's end.
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("fire"); }));
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }, 0.02));
    EXPECT_EQ(heroCell(), std::make_pair(5, 4));
    frame();
    EXPECT_EQ(shown(), "idle");
}

// A wall on the very next cell stops the shot before it starts: no animation, no lock and no
// sound.
TEST_F(WeaponTest, AWallRightInFrontStopsTheHookAtOnce) {
    ground(4, 4);
    hookHero();
    EXPECT_EQ(shoot(), "");
    EXPECT_TRUE(hero->inputLockReasons.empty());
    frame();
    EXPECT_TRUE(sounds.empty());
}

// A positive hookSize is how many cells the hook pulls the hero; a negative one is how many cells
// it pulls the caught crate back (-2 takes a crate on x 6 to x 4). A failed shot pulls nothing and
// plays only the throw sound.
TEST_F(WeaponTest, HookShots) {
    struct Case {
        const char* what;
        std::function<void(WeaponTest&)> arrange;
        const char* shot;
        int hookSize;
        bool pullsAnObject;
        const char* catchSound;
    };
    const std::vector<Case> cases = {
        {"an iron crate that cannot move, two ahead",
         [](WeaponTest& t) { t.crate(5, 4, {"crate", "crate_iron"}, {1}); }, "fire_1", 1, false, "hd"},
        {"a wooden crate the hook may pull, three ahead",
         [](WeaponTest& t) { t.crate(6, 4, {"crate", "crate_wood"}, {2}); }, "fire_2", -2, true, "hw"},
        {"an ice crate, four ahead", [](WeaponTest& t) { t.crate(7, 4, {"crate", "crate_ice"}, {2}); }, "fire_3", -3, true,
         "hc"},
        {"a crate neither pulled nor caught", [](WeaponTest& t) { t.crate(6, 4, {"crate"}, {}); }, "fire_2_fail", 0, false,
         nullptr},
        {"nothing within four cells", [](WeaponTest&) {}, "fire_3_fail", 0, false, nullptr},
        {"a hook target in an open cell",
         [](WeaponTest& t) { t.marker(6, 4, {"hook_target"}); }, "fire_2", 2, false, "hb"},
        {"a passable gap and a wall behind it",
         [](WeaponTest& t) {
             t.ground(4, 4, "passable");
             t.ground(6, 4);
         },
         "fire_2_fail", 0, false, nullptr},
        {"a passable ground cell and nothing behind it",
         [](WeaponTest& t) {
             t.ground(5, 4, "passable");
             t.ground(5, 4);
         },
         "fire_3", 1, false, "hb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->clear();
        floorRow(5);
        c.arrange(*this);
        hookHero();
        EXPECT_EQ(shoot(), c.shot);
        EXPECT_TRUE(hero->lockedBy("fire"));
        if (c.catchSound) {
            EXPECT_EQ(hero->hookSize, c.hookSize);
            EXPECT_EQ(hero->hookedObject != nullptr, c.pullsAnObject);
            // Only a fire_3 shot that moves the hero has its pull time checked: 1.0 s.
            if (std::string(c.shot) == "fire_3" && !c.pullsAnObject) {
                EXPECT_DOUBLE_EQ(hero->hookPullDuration, 1.0);
            }
            frame();
            advance(0.3);
            EXPECT_EQ(sounds, (Texts{"ha", c.catchSound}));
        } else {
            frame();
            advance(0.3);
            EXPECT_EQ(sounds, (Texts{"ha"}));
        }
        // Each case waits for the shot to end, so the next case's hero starts free of the "fire"
        // lock.
        ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("fire"); }));
        scene->removeAll();
        scene->updateLists();
    }
}

// A wooden crate three cells ahead is pulled back two cells to x 4, next to the hero, which itself
// stays on x 3.
TEST_F(WeaponTest, ThePulledCrateSlidesToTheHero) {
    auto box = crate(6, 4, {"crate", "crate_wood"}, {2});
    hookHero();
    EXPECT_EQ(shoot(), "fire_2");
    EXPECT_EQ(hero->hookedObject, box->getFast<modules::base::PushableModule>());
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("fire"); }));
    EXPECT_EQ(cellOf(box), std::make_pair(4, 4));
    EXPECT_EQ(heroCell(), std::make_pair(3, 4));
    // The hooked object stays recorded after the shot.
    EXPECT_EQ(hero->hookedObject, box->getFast<modules::base::PushableModule>());
}

// A barrier on x 5 and a wall on x 7. A barrier the hook passes lets it reach the wall and pull
// the hero 3 cells to x 6; a blocking one stops it one cell short on x 4; a closed door makes the
// shot fail and the hero stays on x 3.
TEST_F(WeaponTest, OpenedFencesHiddenGatesAndDoorsLetTheHookPass) {
    enum class Barrier { Fence, Gate, Door };
    struct Case {
        const char* what;
        Barrier barrier;
        bool open;
        const char* shot;
        int hookSize;
    };
    // A closed door is no hook surface: the hook falls back from it and the hero stays.
    const Case cases[] = {
        {"closed fence", Barrier::Fence, false, "fire_1", 1},
        {"opened fence", Barrier::Fence, true, "fire_3", 3},
        {"shown gate", Barrier::Gate, true, "fire_1", 1},
        {"hidden gate", Barrier::Gate, false, "fire_3", 3},
        {"closed door", Barrier::Door, false, "fire_1_fail", 0},
        {"open door", Barrier::Door, true, "fire_3", 3},
    };
    // Any picture serves the gate and the door here.
    for (const char* name : {"assets/objects/block/down.gif", modules::levelBridges::Door::OPEN_PICTURE,
                             modules::levelBridges::Door::CLOSED_PICTURE, modules::levelBridges::Door::FRAME_PICTURE,
                             modules::levelBridges::Door::KEY_PICTURE, "assets/objects/decor_mark.png"})
        utils::ImageUtil::index.set(name, utils::ImageUtil::frames("assets/gui/white.png"));
    // Turns a Direction into the Value form that the gate and door take among their parameters.
    const auto direction = [](utils::structs::Direction d) {
        return platform::core::ValueConvert<utils::structs::Direction>::to(d);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->clear();
        floorRow(5);
        ground(7, 4);
        switch (c.barrier) {
            case Barrier::Fence: {
                const auto fence = marker(5, 4, {"box"})->request<modules::interactive::Fence>();
                if (c.open) fence->open(true);
                break;
            }
            case Barrier::Gate:
                // A gate shown by default while no button is pressed, or hidden.
                marker(5, 4, {"box"})->request<modules::interactive::Gate>(
                    {direction(utils::structs::Direction::Down), platform::core::Value(c.open)});
                break;
            case Barrier::Door: {
                const auto door = marker(5, 4)->request<modules::levelBridges::Door>(
                    {direction(utils::structs::Direction::Left), platform::core::Value(c.open)});
                door->loadProperties({});
                break;
            }
        }
        hookHero();
        EXPECT_EQ(shoot(), c.shot);
        EXPECT_EQ(hero->hookSize, c.hookSize);
        ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("fire"); }));
        ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));
        // The hero ends hookSize cells ahead of where it started, on x 3.
        EXPECT_EQ(heroCell(), std::make_pair(3 + c.hookSize, 4));
        scene->removeAll();
        scene->updateLists();
    }
}

TEST_F(WeaponTest, FireNeedsAFreeHeroAndAWeapon) {
    ground(6, 4);
    makeHero(3, 4);
    hero->anim->flipped = true;
    EXPECT_EQ(shoot(), "");   // no weapon
    hero->changeWeapon(PlayerWeapon::Hook);
    hero->lock("dialog");
    EXPECT_EQ(shoot(), "");
    hero->unlock("dialog");
    // The hero faces right from the start, so the first forced step only turns it and the second
    // starts a move. Fire during that move takes no "fire" lock.
    hero->walkLeft(true);
    hero->walkLeft(true);
    ASSERT_TRUE(hero->movement->moving);
    hero->fire();
    EXPECT_FALSE(hero->lockedBy("fire"));
}

TEST_F(WeaponTest, TheRocketLauncherFiresUnlessAWallIsRightInFront) {
    makeHero(3, 4);
    hero->anim->flipped = true;
    hero->changeWeapon(PlayerWeapon::RocketLauncher);
    ground(4, 4);
    // As with the hook, a wall right in front means no shot and no lock.
    EXPECT_EQ(shoot(), "");
    EXPECT_FALSE(hero->lockedBy("fire"));

    map->removeTileType(4, 4, "ground");
    EXPECT_EQ(shoot(), "fire");
    // The "fire" shot is deferred with defferedReset left false.
    EXPECT_FALSE(hero->anim->defferedReset);
    EXPECT_TRUE(hero->lockedBy("fire"));
    frame();
    EXPECT_EQ(shown(), "fire");
    // The launch sounds at frame 2 and puts a rocket on the hero's cell, flying the way the hero
    // faces, on the hero's layer; the shot ends with the loop.
    advance(0.11);
    EXPECT_EQ(sounds, (Texts{"rs"}));
    std::vector<std::shared_ptr<modules::technical::Rocket>> rockets;
    // Collects every Rocket module in the scene through the entities that are ModularEntity.
    for (const auto& e : scene->getAll())
        if (auto m = std::dynamic_pointer_cast<objects::ModularEntity>(e))
            if (auto r = m->getFast<modules::technical::Rocket>()) rockets.push_back(r);
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_EQ(hero->facing(), 1);
    EXPECT_EQ(rockets[0]->axis, 1);
    EXPECT_EQ(rockets[0]->parent->get_layer(), hero->parent->get_layer());
    EXPECT_EQ(rockets[0]->grid->rawGridY, 4);
    // Only a lower bound, since by now the rocket may have flown on from the hero's cell.
    EXPECT_GE(rockets[0]->grid->rawGridX, 3) << "it starts on the hero's cell and flies right";
    // The shot must end within one second; one more frame shows "idle" again.
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("fire"); }, 1));
    frame();
    EXPECT_EQ(shown(), "idle");
}

}  // namespace
}  // namespace herotest
