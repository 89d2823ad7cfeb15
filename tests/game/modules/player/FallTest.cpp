// Falling: the "falling" hold, the fall picture, the fall loop through a bottomless shaft, and
// reversed gravity.

#include "HeroFixture.hpp"
#include "game/scenes/AchievementsMenu.hpp"

#include <algorithm>

namespace herotest {
namespace {

class FallTest : public HeroTest {
protected:
    /// The hero on a ledge at (3, 4); the cells to its left are as the test leaves them.
    void onLedge() {
        ground(3, 5);
        makeHero(3, 4);
        hero->grav->onFallBegin.add([this] { events.push_back("begin " + std::to_string(hero->grav->fallingDistance)); });
        hero->grav->onFallEnd.add([this] { events.push_back("end"); });
    }
    Texts events;
};

TEST_F(FallTest, AOneCellFallHoldsTheHeroAndKeepsThePicture) {
    ground(2, 6);
    onLedge();
    hero->walkLeft();
    bool sawFalling = false;
    ASSERT_TRUE(runUntil([&] {
        sawFalling = sawFalling || hero->lockedBy("falling");
        if (hero->grav->falling) {
            EXPECT_NE(shown(), "fall");
        }
        return !events.empty() && events.back() == "end";
    }));
    EXPECT_EQ(events, (Texts{"begin 1", "end"}));
    EXPECT_TRUE(sawFalling);
    EXPECT_FALSE(hero->lockedBy("falling"));
    frame();
    EXPECT_EQ(heroCell(), std::make_pair(2, 5));
    EXPECT_EQ(shown(), "idle");
    EXPECT_EQ(hero->fallLoop, 0);
    EXPECT_TRUE(hero->get_controllable());
}

TEST_F(FallTest, ALongerFallShowsTheFallPicture) {
    ground(2, 8);
    onLedge();
    hero->walkLeft();
    ASSERT_TRUE(runUntil([&] { return hero->grav->falling; }));
    frame();
    EXPECT_EQ(shown(), "fall");
    EXPECT_EQ(events, (Texts{"begin 3"}));
    ASSERT_TRUE(runUntil([&] { return !hero->grav->falling; }));
    frame();
    EXPECT_EQ(heroCell(), std::make_pair(2, 7));
    EXPECT_EQ(shown(), "idle");
}

TEST_F(FallTest, FourFallsInARowThroughABottomlessShaftRestartTheRoom) {
    onLedge();
    std::vector<int> counts;
    hero->walkLeft();
    // The check one frame after each fall's end counts 1, 2, 3; at 4 the room restarts.
    ASSERT_TRUE(runUntil(
        [&] {
            if (counts.empty() || counts.back() != hero->fallLoop) counts.push_back(hero->fallLoop);
            return scene->reloading;
        },
        20));
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(events.size(), 9u);   // four falls began and ended, and the fifth began
    EXPECT_TRUE(scenes::AchievementsMenu::data[0]->achieved);
    EXPECT_TRUE(scene->fadingOverlayAlpha->active);
    EXPECT_EQ(scene->fadingOverlay->get_color(), 0x1C374E);
    EXPECT_FALSE(hero->active);
    // The restart's fade covers the screen and ends with the hero reset and warping in.
    ASSERT_TRUE(runUntil([&] { return !scene->reloading; }, 1));
    EXPECT_TRUE(hero->active);
    EXPECT_TRUE(hero->lockedBy("warp"));
}

TEST_F(FallTest, ALandingStartsTheCountAgain) {
    onLedge();
    hero->fallLoop = 2;
    ground(2, 6);
    hero->walkLeft();
    ASSERT_TRUE(runUntil([&] { return !events.empty() && events.back() == "end"; }));
    frame();
    EXPECT_EQ(hero->fallLoop, 0);
}

TEST_F(FallTest, AResetRightAfterAFallEndsFindsTheHeroStanding) {
    onLedge();
    hero->walkLeft();
    ASSERT_TRUE(runUntil([&] { return std::count(events.begin(), events.end(), "end") == 1; }, 3));
    ASSERT_EQ(hero->fallLoop, 0);
    hero->fallLoop = 2;
    // The next fall has begun in the same step; the reset stops it before the queued check.
    ASSERT_TRUE(hero->grav->falling);
    hero->mildReset();
    frame();
    EXPECT_EQ(hero->fallLoop, 0);
}

TEST_F(FallTest, AFallEndsAWeaponHold) {
    onLedge();
    hero->changeWeapon(modules::structs::PlayerWeapon::Hook);
    hero->lock("fire");
    hero->anim->play("fire_3_fail", true);
    map->removeTileType(3, 5, "ground");
    hero->grav->checkFalling();
    EXPECT_TRUE(hero->grav->falling);
    EXPECT_FALSE(hero->lockedBy("fire"));
    EXPECT_TRUE(hero->lockedBy("falling"));
}

TEST_F(FallTest, ReversedGravityTurnsThePictureUpsideDown) {
    floorRow(5);
    floorRow(0);
    makeHero(3, 4);
    hero->grav->set_reverseGravity(true);
    EXPECT_TRUE(hero->anim->upsided);
    EXPECT_EQ(hero->anim->y, 0);
    // The hero falls up to the ceiling.
    hero->grav->checkFalling();
    ASSERT_TRUE(runUntil([&] { return heroCell().second == 1 && !hero->movement->moving; }));
    hero->mildReset();
    EXPECT_FALSE(hero->anim->upsided);
    EXPECT_EQ(hero->anim->y, 16);
}

}  // namespace
}  // namespace herotest
