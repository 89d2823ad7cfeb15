// The hero's state: lock reasons and controllability, the turn and idle timers, the resets, and
// the "player" configuration.

#include "HeroFixture.hpp"
#include "game/gui/GameGui.hpp"
#include "platform/core/FieldAccess.hpp"

using gui::GuiMode;
using platform::core::FieldAccess;
using platform::core::Value;

namespace herotest {
namespace {

// Adds nothing to the hero fixture; each test builds its own hero.
class PlayerStateTest : public HeroTest {};

TEST_F(PlayerStateTest, EachReasonIsHeldOnceAndReleasedByOneUnlock) {
    makeHero(3, 4);
    EXPECT_TRUE(hero->get_controllable());
    hero->lock("dialog");
    // A second lock with the same reason is not stored again, so one unlock releases it.
    hero->lock("dialog");
    hero->lock("sign");
    EXPECT_EQ(hero->inputLockReasons, (Texts{"dialog", "sign"}));
    EXPECT_FALSE(hero->get_controllable());
    hero->unlock("dialog");
    EXPECT_FALSE(hero->lockedBy("dialog"));
    EXPECT_TRUE(hero->lockedBy("sign"));
    // Unlocking a reason that is not held changes nothing.
    hero->unlock("never held");
    hero->unlock("sign");
    EXPECT_TRUE(hero->inputLockReasons.empty());
    EXPECT_TRUE(hero->get_controllable());
}

TEST_F(PlayerStateTest, ScriptLocksThroughTheirProperties) {
    makeHero(3, 4);
    // The hero is wrapped as a script value so that its properties are reached by name.
    const Value h(std::static_pointer_cast<platform::core::Object>(hero));
    // Setting such a property to true locks with the property's name as the reason, and false
    // unlocks; reading it reports whether that reason is held.
    FieldAccess::set(h, "userInput", Value(true));
    FieldAccess::set(h, "internalLock", Value(true));
    EXPECT_EQ(hero->inputLockReasons, (Texts{"userInput", "internalLock"}));
    EXPECT_TRUE(FieldAccess::get(h, "userInput").asBool());
    EXPECT_FALSE(FieldAccess::get(h, "controllable").asBool());
    FieldAccess::set(h, "userInput", Value(false));
    EXPECT_FALSE(FieldAccess::get(h, "userInput").asBool());
    EXPECT_TRUE(FieldAccess::call(h, "lockedBy", std::vector<Value>{Value("internalLock")}).asBool());
    FieldAccess::set(h, "internalLock", Value(false));
    EXPECT_TRUE(FieldAccess::get(h, "controllable").asBool());
    // `controllable` and `dying` can only be read.
    EXPECT_ANY_THROW(FieldAccess::set(h, "controllable", Value(false)));
    EXPECT_ANY_THROW(FieldAccess::set(h, "dying", Value(true)));
}

TEST_F(PlayerStateTest, TheOpenHudOrInventoryHoldsTheHeroAndStopsTheIdleTimer) {
    struct Case {
        GuiMode mode;
        bool controllable;
    };
    // The active HUD and the inventory hold the hero; the inactive and hidden modes leave it free.
    const Case cases[] = {{GuiMode::GInactive, true},
                          {GuiMode::GActive, false},
                          {GuiMode::GInventory, false},
                          {GuiMode::GHidden, true}};
    makeHero(3, 4);
    for (const Case& c : cases) {
        scene->gui->setMode(c.mode);
        // The timer is set to 1.0 in each case: after 0.5 s a free hero has 0.5 left, while a held
        // one still has 1.0.
        hero->idleMapTimer = 1.0;
        advance(0.5);
        EXPECT_EQ(hero->get_controllable(), c.controllable) << static_cast<int>(c.mode);
        EXPECT_NEAR(hero->idleMapTimer, c.controllable ? 0.5 : 1.0, 1e-9) << static_cast<int>(c.mode);
    }
}

TEST_F(PlayerStateTest, TheHeroLooksAtTheMapAfterFiveSecondsOfStandingStill) {
    makeHero(3, 4, false);
    // Right after init the timer is 0: the first update of a free, idle hero plays the look.
    EXPECT_EQ(hero->idleMapTimer, 0.0);
    EXPECT_EQ(shown(), "idle");
    frame();
    EXPECT_EQ(shown(), "idle_map");
    // While the look plays, the timer holds this marker value instead of counting down.
    EXPECT_DOUBLE_EQ(hero->idleMapTimer, Hero::IDLE_MAP_PLAYING);
    // "idle_map" lasts 0.3 s; its loop end sets 5.0 and asks for "idle" at the next drawing.
    ASSERT_TRUE(runUntil([&] { return shown() == "idle"; }));
    // Within about one frame step of 5.0, since the loop end falls partway through a frame.
    EXPECT_NEAR(hero->idleMapTimer, 5.0, 0.011);
    // 0.1 s remains on the timer, so the look must not have started yet.
    advance(4.9);
    EXPECT_EQ(shown(), "idle");
    ASSERT_TRUE(runUntil([&] { return shown() == "idle_map"; }, 0.2));
    // A held hero keeps the timer where it is.
    ASSERT_TRUE(runUntil([&] { return shown() == "idle"; }));
    const double left = hero->idleMapTimer;
    hero->lock("dialog");
    advance(6);
    EXPECT_EQ(shown(), "idle");
    // Exact equality: a held hero's timer is not touched at all.
    EXPECT_EQ(hero->idleMapTimer, left);
}

TEST_F(PlayerStateTest, TheTurnDelayRunsDownToZeroAndStaysThere) {
    makeHero(3, 4);
    hero->flip();
    // flip starts the delay; it is 0.07 after 0.05 s, so it started at 0.12.
    EXPECT_DOUBLE_EQ(hero->turnTimeout, Hero::TURN_DELAY);
    advance(0.05);
    EXPECT_NEAR(hero->turnTimeout, 0.07, 1e-9);
    // About 0.1 s in three frames overshoots the remaining 0.07; the value is clamped to exactly 0
    // rather than going negative.
    for (int i = 0; i < 3; ++i) frame(0.0333);
    EXPECT_EQ(hero->turnTimeout, 0.0);
    advance(0.1);
    EXPECT_EQ(hero->turnTimeout, 0.0);
}

TEST_F(PlayerStateTest, MildResetReleasesEverythingAndStandsTheHeroUp) {
    makeHero(3, 4);
    // Reverse gravity also flips the drawing, which the reset must undo: gravityVector back to 1,
    // not upside down, and the y offset back to 16.
    hero->grav->set_reverseGravity(true);
    for (const char* reason : {"death", "ladder", "transit"}) hero->lock(reason);
    hero->ladderAxis = -1;
    hero->grav->falling = true;
    hero->movement->locked = true;
    hero->turnTimeout = 0.1;
    hero->idleMapTimer = 0.2;
    hero->active = false;
    hero->weapon = modules::structs::PlayerWeapon::Hook;
    hero->deathLoop = 2;
    hero->fallLoop = 3;
    hero->anim->play("die", true);

    hero->reset();
    EXPECT_TRUE(hero->inputLockReasons.empty());
    EXPECT_EQ(hero->ladderAxis, 0);
    EXPECT_FALSE(hero->grav->get_reverseGravity());
    EXPECT_EQ(hero->grav->gravityVector, 1);
    EXPECT_FALSE(hero->anim->upsided);
    EXPECT_EQ(hero->anim->y, 16);
    EXPECT_FALSE(hero->grav->falling);
    EXPECT_FALSE(hero->movement->locked);
    EXPECT_EQ(hero->turnTimeout, 0.0);
    EXPECT_EQ(hero->idleMapTimer, Hero::IDLE_MAP_TIMER);
    EXPECT_EQ(shown(), "idle");
    EXPECT_TRUE(hero->active);
    // Neither the weapon nor the loop counters change.
    EXPECT_EQ(hero->weapon, modules::structs::PlayerWeapon::Hook);
    EXPECT_EQ(hero->deathLoop, 2);
    EXPECT_EQ(hero->fallLoop, 3);

    // The hero is made active once more at the start of the next frame.
    hero->active = false;
    frame();
    EXPECT_TRUE(hero->active);
}

TEST_F(PlayerStateTest, SpeedsComeFromThePlayerSection) {
    struct Case {
        const char* config;
        double speed;
        bool traced;
    };
    // An explicit walkSpeed is used as given; without one the movement component's default of 60
    // is kept and a "walkSpeed" line is traced.
    const Case cases[] = {
        {"{player: {walkSpeed: 0.25, walkSpeedIsTime: true}}", 0.25, false},
        {"{player: {walkSpeed: 90}}", 90.0, false},   // a number without a point is taken as a Float
        {"{player: {}}", 60.0, true},                 // the movement component's own speed
        {"{other: 1}", 60.0, true},
    };
    for (const Case& c : cases) {
        // Set before the hero is requested, because the speed is read when the hero is built.
        Main::globalConfig = platform::formats::RelaxedJson::parse(c.config);
        // Only console lines written after this count are searched, so traces from earlier cases
        // are not counted.
        const std::size_t before = consoleLines().size();
        auto e = std::make_shared<objects::ModularEntity>();
        auto h = e->request<Hero>();
        EXPECT_DOUBLE_EQ(h->movement->speed, c.speed) << c.config;
        bool traced = false;
        const auto lines = consoleLines();
        for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i].find("\"walkSpeed\"") != std::string::npos) traced = true;
        EXPECT_EQ(traced, c.traced) << c.config;
    }
}

}  // namespace
}  // namespace herotest
