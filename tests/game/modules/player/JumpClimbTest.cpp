// The jump input: one- and two-cell climbs and the jump in place, with normal and reversed
// gravity.

#include "HeroFixture.hpp"

using modules::base::GravityModule;

namespace herotest {
namespace {

class JumpClimbTest : public HeroTest {
protected:
    /// The rows the hero's cell passes through, recorded every frame until the hero is free.
    std::vector<int> rowsUntilFree(double limit = 2) {
        std::vector<int> rows{heroCell().second};
        for (int i = 0; i < static_cast<int>(limit / DT); ++i) {
            frame();
            if (rows.back() != heroCell().second) rows.push_back(heroCell().second);
            if (!hero->movement->moving && hero->inputLockReasons.empty()) break;
        }
        return rows;
    }
};

TEST_F(JumpClimbTest, TheJumpInputClimbsOntoTheBlockInFront) {
    for (const bool hasJump : {false, true}) {
        SCOPED_TRACE(hasJump);
        Progress::hasJump = hasJump;
        map->clear();
        ground(5, 2);
        ground(6, 1);   // the block; (5, 0) and (6, 0) are free
        makeHero(5, 1);
        hero->anim->flipped = true;
        hero->jump();
        EXPECT_TRUE(hero->movement->moving);
        EXPECT_TRUE(hero->movement->simMoving);
        frame();
        EXPECT_EQ(shown(), "climbing");
        // The cell goes up at frame 5 (0.25 s) and forward at the loop end (0.45 s).
        advance(0.2);
        EXPECT_EQ(heroCell(), std::make_pair(5, 1));
        advance(0.06);
        EXPECT_EQ(heroCell(), std::make_pair(5, 0));
        EXPECT_EQ(owner->get_y(), 16);   // the picture has not moved
        ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));
        EXPECT_EQ(heroCell(), std::make_pair(6, 0));
        EXPECT_EQ(owner->get_x(), 96);
        EXPECT_EQ(owner->get_y(), 0);
        frame();
        EXPECT_EQ(shown(), "idle");
        EXPECT_TRUE(hero->get_controllable());
        scene->removeAll();
        scene->updateLists();
    }
}

TEST_F(JumpClimbTest, AClimbStartedWhileTheHeroLooksAtTheMapStillEnds) {
    // A climb moves the hero's cell without a motion: only its animation's end ends the move. The
    // look at the map may end in the very frame in which the climb asks for its animation; the
    // climb must play and end all the same, whichever frame of the look it starts in, or the hero
    // stays "moving" and no input moves him again.
    Progress::hasJump = false;
    for (int offset = 0; offset < 30; ++offset) {
        SCOPED_TRACE(offset);
        map->clear();
        ground(5, 2);
        ground(6, 1);
        makeHero(5, 1, false);
        hero->anim->flipped = true;
        frame();
        ASSERT_EQ(shown(), "idle_map");
        for (int i = 0; i < offset; ++i) frame();
        hero->jump();
        ASSERT_TRUE(hero->movement->simMoving);
        EXPECT_TRUE(runUntil([&] { return !hero->movement->moving; }, 2.0));
        EXPECT_EQ(heroCell(), std::make_pair(6, 0));
        scene->removeAll();
        scene->updateLists();
    }
}

TEST_F(JumpClimbTest, WhereTheOneCellClimbIsRefused) {
    struct Case {
        const char* what;
        int heroY;
        std::vector<std::pair<int, int>> blocks;
        bool fallingCrate;
        bool climbs;
    };
    const std::vector<Case> cases = {
        {"open", 4, {{6, 4}}, false, true},
        {"the room's top row", 0, {{6, 0}}, false, false},
        {"a ceiling", 4, {{6, 4}, {5, 3}}, false, false},
        {"a block two high", 4, {{6, 4}, {6, 3}}, false, false},
        {"nothing to stand on", 4, {}, false, false},
        {"a falling crate", 4, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->clear();
        ground(5, c.heroY + 1);
        for (const auto& [x, y] : c.blocks) ground(x, y);
        if (c.fallingCrate) crate(6, 4)->getFast<GravityModule>()->falling = true;
        makeHero(5, c.heroY);
        EXPECT_EQ(hero->canClimbHorizontally(1), c.climbs);
        scene->removeAll();
        scene->updateLists();
    }
}

TEST_F(JumpClimbTest, WithReversedGravityEverythingIsMirrored) {
    ground(5, 3);   // the ceiling the hero stands on
    ground(6, 4);   // the block in front, hanging below
    makeHero(5, 4);
    hero->grav->set_reverseGravity(true);
    hero->anim->flipped = true;
    EXPECT_TRUE(hero->canClimbHorizontally(1));
    EXPECT_FALSE(hero->canClimbHorizontally(-1));
    hero->jump();
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));
    EXPECT_EQ(heroCell(), std::make_pair(6, 5));
    // Row 9 is the last: a climb from it would leave the room.
    hero->grid->setPos(5, 9);
    ground(6, 9);
    EXPECT_FALSE(hero->canClimbHorizontally(1));
}

TEST_F(JumpClimbTest, TheTwoCellClimbNeedsTheJumpAbility) {
    ground(5, 5);
    ground(6, 4);
    ground(6, 3);
    makeHero(5, 4);
    hero->anim->flipped = true;
    hero->jump();
    EXPECT_FALSE(hero->movement->moving) << "without the ability nothing happens";

    Progress::hasJump = true;
    EXPECT_TRUE(hero->canClimbHigh(1));
    hero->jump();
    frame();
    EXPECT_EQ(shown(), "climb_high");
    // Up one cell at frame 3 and again at frame 5; forward at the loop end.
    EXPECT_EQ(rowsUntilFree(), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(heroCell(), std::make_pair(6, 2));

    // A falling crate in front cannot be climbed onto two cells high either.
    hero->grid->setPos(5, 4);
    map->removeTileType(6, 3, "ground");
    crate(6, 3)->getFast<GravityModule>()->falling = true;
    EXPECT_FALSE(hero->canClimbHigh(1));
}

TEST_F(JumpClimbTest, TheJumpInPlaceLiftsTheCellForItsMiddleFrames) {
    Progress::hasJump = true;
    floorRow(5);
    makeHero(5, 4);
    std::vector<int> rowsAtSteps;
    modules::visuals::SfxModule::playSound = [this, &rowsAtSteps](const platform::core::Value&, double) {
        rowsAtSteps.push_back(heroCell().second);
    };
    hero->jump();
    EXPECT_TRUE(hero->lockedBy("jump"));
    EXPECT_FALSE(hero->movement->moving);
    frame();
    EXPECT_EQ(shown(), "jump");
    EXPECT_EQ(rowsUntilFree(), (std::vector<int>{4, 3, 4}));
    // The footstep of frame 3 comes after the cell went up.
    EXPECT_EQ(rowsAtSteps, (std::vector<int>{3}));
    EXPECT_FALSE(hero->lockedBy("jump"));
    EXPECT_EQ(owner->get_y(), 64);
    frame();
    EXPECT_EQ(shown(), "idle");
}

TEST_F(JumpClimbTest, NothingToDo) {
    struct Case {
        const char* what;
        bool hasJump;
        std::vector<std::pair<int, int>> blocks;
    };
    const std::vector<Case> cases = {
        {"no ability and nothing in front", false, {}},
        {"a ceiling right above", true, {{5, 3}}},
        {"a ceiling two cells above", true, {{5, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Progress::hasJump = c.hasJump;
        map->clear();
        floorRow(5);
        for (const auto& [x, y] : c.blocks) ground(x, y);
        makeHero(5, 4);
        hero->jump();
        EXPECT_FALSE(hero->movement->moving);
        EXPECT_TRUE(hero->inputLockReasons.empty());
        EXPECT_EQ(hero->anim->defferedAnim, std::nullopt);
        scene->removeAll();
        scene->updateLists();
    }
}

TEST_F(JumpClimbTest, AHeldOrMovingHeroDoesNotJump) {
    Progress::hasJump = true;
    floorRow(5);
    makeHero(5, 4);
    hero->lock("sign");
    hero->jump();
    EXPECT_FALSE(hero->lockedBy("jump"));
    hero->unlock("sign");
    hero->walkLeft();
    hero->jump();
    EXPECT_FALSE(hero->lockedBy("jump"));
    // The climb's last-but-one frame does nothing.
    const auto cell = heroCell();
    hero->onClimbAlmostDone();
    EXPECT_EQ(heroCell(), cell);
}

}  // namespace
}  // namespace herotest
