// Using objects and the HUD notice, the death with its death-loop record, and the warp.

#include "HeroFixture.hpp"

#include <algorithm>

#include "game/gui/GameGui.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/scenes/MapNode.hpp"

using modules::base::InteractionModule;

namespace herotest {
namespace {

class UseDeathWarpTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        floorRow(5);
        scene->activeMap = room("cellar");
    }
    /// An object on (x, y) with a use hook; its uses are traced as "<name> use" / "<name> alt".
    std::shared_ptr<InteractionModule> usable(int x, int y, const std::string& name, bool use, bool alt,
                                              bool refuse = false) {
        auto e = marker(x, y);
        auto hook = e->request<InteractionModule>();
        hook->usable = use;
        hook->altUsable = alt;
        InteractionModule* self = hook.get();
        hook->onUse.add([this, name, refuse, self] {
            trace.push_back(name + " use");
            if (refuse) self->onUse.cancel();
        });
        hook->onAltUse.add([this, name] { trace.push_back(name + " alt"); });
        return hook;
    }
    /// The hero dies: kill, then frames until the end of "die" starts the scene's fade.
    void dieOnce() {
        hero->kill();
        ASSERT_TRUE(runUntil([&] { return scene->fadingOverlayAlpha->active; }));
    }
    /// Frames until the death's fade has covered the screen and cleared again: the scene has
    /// reset the hero.
    void endDeath() {
        ASSERT_TRUE(runUntil([&] { return !scene->reloading && !scene->fadingOverlayAlpha->active; }));
        frame();
    }
    int fadeColour() const { return scene->fadingOverlay->get_color(); }
    Texts trace;
};

TEST_F(UseDeathWarpTest, FireUsesTheObjectsUnderTheHeroInsteadOfTheWeapon) {
    ground(0, 4);
    usable(3, 4, "door", true, false);
    usable(3, 4, "chest", true, true);
    usable(3, 4, "sign", false, true);
    makeHero(3, 4);
    hero->changeWeapon(modules::structs::PlayerWeapon::Hook);
    press(KeyCodes::K);
    frame();
    EXPECT_EQ(trace, (Texts{"door use", "chest use"}));
    EXPECT_FALSE(hero->lockedBy("fire"));
    release(KeyCodes::K);
    frame();

    trace.clear();
    press(KeyCodes::J);
    frame();
    EXPECT_EQ(trace, (Texts{"chest alt", "sign alt"}));
    EXPECT_FALSE(hero->lockedBy("jump"));
}

TEST_F(UseDeathWarpTest, AUseThatIsRefusedLetsTheWeaponFire) {
    ground(0, 4);
    usable(3, 4, "locked door", true, false, true);
    makeHero(3, 4);
    hero->changeWeapon(modules::structs::PlayerWeapon::Hook);
    EXPECT_FALSE(hero->interact(false));
    hero->fire();
    EXPECT_EQ(trace, (Texts{"locked door use", "locked door use"}));
    EXPECT_TRUE(hero->lockedBy("fire"));
}

TEST_F(UseDeathWarpTest, AHudNoticeTakesTheUseInputs) {
    usable(3, 4, "door", true, true);
    makeHero(3, 4);
    int clicks = 0;
    scene->gui->showNotice("Got it", platform::core::Callback<>([&clicks] { ++clicks; }));
    frame();
    ASSERT_TRUE(scene->gui->noticeShown());
    EXPECT_TRUE(hero->interact(true));   // the jump input runs the notice's handler
    EXPECT_EQ(clicks, 1);
    frame();
    EXPECT_FALSE(scene->gui->noticeShown());

    scene->gui->showNotice("Again", platform::core::Callback<>([&clicks] { ++clicks; }));
    frame();
    EXPECT_TRUE(hero->interact(false));   // the fire input closes it
    EXPECT_EQ(clicks, 1);
    frame();
    EXPECT_FALSE(scene->gui->noticeShown());
    EXPECT_TRUE(trace.empty());
}

TEST_F(UseDeathWarpTest, CanUseFollowsTheFirstObjectAndItsPrompt) {
    makeHero(3, 4);
    EXPECT_FALSE(hero->canUse());
    auto plain = marker(4, 4);
    plain->request<InteractionModule>();
    hero->grid->setPos(4, 4);
    EXPECT_TRUE(hero->canUse());
    auto prompted = marker(5, 4);
    auto prompt = prompted->request<modules::visuals::InteractionVisualModule>();
    hero->grid->setPos(5, 4);
    EXPECT_TRUE(hero->canUse());
    prompt->set_enabled(false);
    EXPECT_FALSE(hero->canUse());
}

TEST_F(UseDeathWarpTest, AKillPlaysTheDeathAndHoldsTheHero) {
    makeHero(3, 4);
    hero->walkLeft();
    frame();
    ASSERT_TRUE(hero->movement->moving);
    hero->kill();
    EXPECT_FALSE(hero->movement->moving);
    EXPECT_TRUE(hero->lockedBy("death"));
    EXPECT_TRUE(hero->grav->antiGravity);
    EXPECT_EQ(sounds, (Texts{"dd"}));
    EXPECT_FALSE(hero->get_dying());
    frame();
    EXPECT_TRUE(hero->get_dying());
    // At the end of "die" the picture stays on its last frame and the scene takes over.
    ASSERT_TRUE(runUntil([&] { return scene->reloading; }));
    EXPECT_FALSE(hero->anim->activePlayer->playing);
    EXPECT_EQ(hero->anim->activePlayer->get_frame(), 3);
    EXPECT_FALSE(hero->grav->antiGravity);
    EXPECT_FALSE(hero->active);
    endDeath();
    EXPECT_TRUE(hero->get_controllable());
    EXPECT_FALSE(hero->get_dying());
    EXPECT_TRUE(hero->active);
}

TEST_F(UseDeathWarpTest, NoDeathDuringAClimbOrAReload) {
    ground(2, 4);
    makeHero(3, 4);
    hero->walkLeft();   // climbs onto the block
    frame();
    ASSERT_EQ(shown(), "climbing");
    hero->kill();
    EXPECT_FALSE(hero->lockedBy("death"));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "dd"), 0);
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));

    scene->reloading = true;
    hero->kill();
    EXPECT_FALSE(hero->lockedBy("death"));
    EXPECT_EQ(hero->deathLoopMap, std::nullopt);
}

TEST_F(UseDeathWarpTest, TheFifthDeathInARowOnOneCellWarpsInstead) {
    makeHero(3, 4);
    for (int death = 0; death < 4; ++death) {
        SCOPED_TRACE(death);
        dieOnce();
        EXPECT_EQ(hero->deathLoop, death);
        EXPECT_EQ(fadeColour(), 0x1C374E);
        endDeath();
    }
    dieOnce();
    // The warp's fade, the hero warping into the same room, and the count starting again.
    EXPECT_EQ(fadeColour(), 0x000000);
    EXPECT_FALSE(scene->reloading);
    EXPECT_EQ(hero->deathLoop, 0);
    EXPECT_TRUE(hero->lockedBy("warp"));
    EXPECT_FALSE(hero->lockedBy("death"));
    EXPECT_EQ(shown(), "warp");
    EXPECT_EQ(scene->activeMap->name, "cellar");
}

TEST_F(UseDeathWarpTest, ADeathElsewhereStartsTheRecordAgain) {
    struct Case {
        const char* what;
        int x;
        const char* room;
        int loop;
    };
    const Case cases[] = {{"same cell", 3, "cellar", 1}, {"another cell", 4, "cellar", 0},
                          {"back on it", 4, "cellar", 1}, {"another room", 4, "hall", 0}};
    makeHero(3, 4);
    dieOnce();
    endDeath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->activeMap = std::make_shared<scenes::MapNode>(c.room);
        hero->grid->setPos(c.x, 4);
        dieOnce();
        EXPECT_EQ(hero->deathLoop, c.loop);
        EXPECT_EQ(hero->deathLoopX, c.x);
        EXPECT_EQ(hero->deathLoopMap, std::optional<std::string>(c.room));
        endDeath();
    }
}

TEST_F(UseDeathWarpTest, EveryKillCallDuringOneDeathCountsTowardsTheWarp) {
    // A killer that keeps calling kill while the hero dies: the first call starts the record on
    // the new cell, each further one adds 1, so six calls reach 5 and this one death warps.
    makeHero(3, 4);
    for (int call = 0; call < 6; ++call) {
        hero->kill();
        EXPECT_EQ(hero->deathLoop, call);
        frame();
        frame();
    }
    EXPECT_EQ(sounds, (Texts{"dd"})) << "one death, one dying sound";
    ASSERT_TRUE(runUntil([&] { return scene->fadingOverlayAlpha->active; }));
    EXPECT_EQ(fadeColour(), 0x000000);  // the warp's fade, not the death's
    EXPECT_FALSE(scene->reloading);
    EXPECT_TRUE(hero->lockedBy("warp"));
    EXPECT_EQ(hero->deathLoop, 0);
}

TEST_F(UseDeathWarpTest, AWarpFreezesTheHeroUntilItsEnd) {
    for (int y = 5; y < 10; ++y) map->removeTileType(2, y, "ground");
    makeHero(3, 4);
    hero->walkLeft();
    advance(0.15);
    ASSERT_TRUE(hero->movement->moving);
    ASSERT_EQ(heroCell(), std::make_pair(2, 4));   // past the middle of the step, over the gap
    const double x = owner->get_x();
    hero->warp();
    sounds.clear();
    EXPECT_FALSE(hero->movement->moving);
    EXPECT_TRUE(hero->movement->locked);
    EXPECT_TRUE(hero->grav->antiGravity);
    EXPECT_FALSE(hero->grav->falling);
    EXPECT_EQ(shown(), "warp");   // at once, and again from its start at the next drawing
    frame();
    EXPECT_EQ(hero->anim->activePlayer->get_frame(), 0);
    advance(0.15);
    EXPECT_EQ(sounds, (Texts{"warp"}));
    EXPECT_EQ(owner->get_x(), x);
    hero->walkLeft(true);
    EXPECT_FALSE(hero->movement->moving);
    EXPECT_FALSE(hero->get_controllable());
    // At the end of "warp" the hero is free again and falls into the gap.
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("warp"); }));
    EXPECT_FALSE(hero->movement->locked);
    EXPECT_TRUE(hero->grav->falling);
    EXPECT_TRUE(hero->active);
}

}  // namespace
}  // namespace herotest
