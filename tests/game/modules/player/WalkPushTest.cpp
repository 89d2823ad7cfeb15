// Walking with the turn delay, pushing, the hook's pull measure, the ladder and door floor
// filter, and the end of moves and actions.

#include "HeroFixture.hpp"

using modules::base::MoveableModule;
using modules::base::PushableModule;

namespace herotest {
namespace {

// Every test starts from a ground row along y 5, so the hero and crates stand on row 4; tests that
// rebuild the room call floorRow(5) again after map->clear().
class WalkPushTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        floorRow(5);
    }
    /// Frames until the hero's movement starts (at most one second); -1 when it never does.
    int framesUntilMoving() {
        // Polls before each frame, so 0 means the hero was already moving; with 100 polls standing
        // for one second each frame is 0.01 s.
        for (int n = 0; n < 100; ++n) {
            if (hero->movement->moving) return n;
            frame();
        }
        return -1;
    }
};

// The hero starts facing left (facing -1), so D is the other way: the first frame only turns the
// hero and leaves it on (3, 4).
TEST_F(WalkPushTest, PressingTheOtherWayTurnsFirstThenWalksAfterTheTurnDelay) {
    makeHero(3, 4);
    ASSERT_EQ(hero->facing(), -1);
    press(KeyCodes::D);
    frame();
    EXPECT_EQ(hero->facing(), 1);
    EXPECT_FALSE(hero->movement->moving);
    EXPECT_EQ(heroCell(), std::make_pair(3, 4));
    // Held: the step starts once 0.12 s have passed since the turn.
    const int frames = framesUntilMoving();
    // A 0.12 s delay at 0.01 s per frame is about 12 frames; 11 to 13 allows one frame of rounding
    // either way.
    EXPECT_GE(frames, 11);
    EXPECT_LE(frames, 13);
    release(KeyCodes::D);
    // Releasing D does not cancel the step already under way: it still ends one cell to the right,
    // on (4, 4).
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));
    EXPECT_EQ(heroCell(), std::make_pair(4, 4));
}

// The hero already faces left, so A needs no turn and no turn delay: the step starts in the first
// frame.
TEST_F(WalkPushTest, PressingTheWayTheHeroFacesWalksAtOnce) {
    makeHero(3, 4);
    press(KeyCodes::A);
    frame();
    EXPECT_TRUE(hero->movement->moving);
    EXPECT_EQ(hero->facing(), -1);
}

TEST_F(WalkPushTest, ForcedStepsSkipTheTurnDelayButStillTurnFirst) {
    makeHero(3, 4);
    // Forced or not, a step against the facing only turns the hero; the turn delay counts from
    // here.
    hero->walkRight(true);   // facing left: only turns
    EXPECT_EQ(hero->facing(), 1);
    EXPECT_FALSE(hero->movement->moving);
    hero->walkRight();   // the turn delay holds an ordinary step
    EXPECT_FALSE(hero->movement->moving);
    // A forced step ignores the delay that held the ordinary step just before it, and heads for x
    // 4.
    hero->walkRight(true);
    EXPECT_TRUE(hero->movement->moving);
    EXPECT_EQ(hero->movement->_targetX, 4);
}

// One step lasts between 0.22 and 0.26 s; with A held, each next step starts in the frame the last
// one ended, so the hero goes from x 3 past x 2 towards x 1 without the walk animation starting
// again.
TEST_F(WalkPushTest, AWalkTakesTheConfiguredTimeAndTheCycleRunsOnOverSteps) {
    makeHero(3, 4);
    press(KeyCodes::A);
    frame();
    frame();   // the deferred "walk" is shown from the first drawing on
    EXPECT_EQ(shown(), "walk");
    const auto walkPlayer = hero->anim->activePlayer;
    advance(0.22);
    EXPECT_TRUE(hero->movement->moving);
    advance(0.04);
    // The next step started in the frame the first ended: the cycle was not rewound.
    EXPECT_EQ(heroCell().second, 4);
    EXPECT_TRUE(hero->movement->moving);
    EXPECT_EQ(hero->movement->_targetX, 1);
    // The same player object, with a frame past 0, shows the walk cycle went on rather than being
    // replayed.
    EXPECT_EQ(hero->anim->activePlayer, walkPlayer);
    EXPECT_GT(walkPlayer->get_frame(), 0);
    release(KeyCodes::A);
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));
    // The extra frame lets the deferred "idle" become the shown animation.
    frame();
    EXPECT_EQ(heroCell(), std::make_pair(1, 4));
    EXPECT_EQ(shown(), "idle");
    // The end of the move resets the idle map timer to its full value; by the check it has run
    // down by at most two frames.
    EXPECT_NEAR(hero->idleMapTimer, Hero::IDLE_MAP_TIMER, 0.02);
}

// Each case installs a configuration before the hero is made, then records the first frame time at
// which the hero and the crate have stopped; 0.011 s is one frame plus rounding.
TEST_F(WalkPushTest, StepTimesFollowTheConfiguration) {
    struct Case {
        const char* config;
        bool push;
        double heroTime, crateTime;
    };
    // In the second case pushSpeed, given as a time, overrides walkSpeed 64 for both movers. In
    // the third, a 16-pixel cell at 32 pixels per second takes 0.5 s and the crate at 60 takes
    // 16/60, about 0.27 s.
    const Case cases[] = {
        {"{player: {walkSpeed: 0.5, walkSpeedIsTime: true}}", false, 0.5, 0},
        {"{player: {walkSpeed: 64, pushSpeed: 0.2, pushSpeedIsTime: true}}", true, 0.2, 0.2},
        // Without "pushSpeed" each mover keeps its own speed: 32 and 60 pixels per second.
        {"{player: {walkSpeed: 32}}", true, 0.5, 16.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        Main::globalConfig = platform::formats::RelaxedJson::parse(c.config);
        EntityPtr box = c.push ? crate(2, 4) : nullptr;
        makeHero(3, 4);
        hero->walkLeft();
        ASSERT_TRUE(hero->movement->moving);
        double heroTime = 0, crateTime = 0;
        // t starts at DT because the first frame() call brings the clock to DT, so t is the time
        // at the end of that frame.
        for (double t = DT; t < 2; t += DT) {
            frame();
            if (heroTime == 0 && !hero->movement->moving) heroTime = t;
            if (box && crateTime == 0 && !box->getFast<MoveableModule>()->moving) crateTime = t;
        }
        EXPECT_NEAR(heroTime, c.heroTime, 0.011);
        if (box) {
            EXPECT_NEAR(crateTime, c.crateTime, 0.011);
        }
        // Removes every entity, applies the removal at once and rebuilds the floor, so the next
        // case starts from an empty room.
        scene->removeAll();
        scene->updateLists();
        map->clear();
        floorRow(5);
    }
}

TEST_F(WalkPushTest, AWallWithNothingToClimbStopsTheHero) {
    ground(2, 4);
    // With only one block the hero would climb (as in the climb test), so the second block is what
    // stops it.
    ground(2, 3);   // two blocks high: no climb without the jump ability
    makeHero(3, 4);
    hero->walkLeft();
    EXPECT_FALSE(hero->movement->moving);
    EXPECT_EQ(shown(), "idle");
    // Nothing is queued for the next drawing either, so the blocked walk changes no picture.
    EXPECT_EQ(hero->anim->defferedAnim, std::nullopt);
}

TEST_F(WalkPushTest, PushingMovesHeroAndCrateTogether) {
    auto box = crate(4, 4);
    makeHero(3, 4);
    // The first forced step only turns the hero right. The ordinary step is then held by the turn
    // delay, and the second forced step starts the push.
    hero->walkRight(true);
    hero->walkRight();
    EXPECT_FALSE(hero->movement->moving) << "the turn delay";
    hero->walkRight(true);
    EXPECT_TRUE(hero->movement->moving);
    EXPECT_EQ(hero->pushedObject, box);
    EXPECT_TRUE(box->getFast<MoveableModule>()->moving);
    frame();
    EXPECT_EQ(shown(), "push");
    // A push step lasts between 0.38 and 0.41 s. Hero and crate end together: the hero on the
    // crate's old cell and the crate one further.
    advance(0.38);
    EXPECT_TRUE(hero->movement->moving);
    EXPECT_TRUE(box->getFast<MoveableModule>()->moving);
    advance(0.03);
    EXPECT_EQ(heroCell(), std::make_pair(4, 4));
    EXPECT_EQ(cellOf(box), std::make_pair(5, 4));
    EXPECT_FALSE(box->getFast<MoveableModule>()->moving);
    EXPECT_EQ(hero->pushedObject, nullptr);
    // The listener left the crate's event with the push.
    const auto listeners = box->getFast<MoveableModule>()->onMovementComplete.size();
    hero->walkRight();
    EXPECT_EQ(box->getFast<MoveableModule>()->onMovementComplete.size(), listeners + 1);
}

TEST_F(WalkPushTest, HeldInputPushesCellAfterCellWithoutAGap) {
    auto box = crate(4, 4);
    makeHero(3, 4);
    // flipped = true turns the hero to face right, so D pushes at once with no turn delay.
    hero->anim->flipped = true;
    press(KeyCodes::D);
    frame();
    int idleFrames = 0;
    // About 0.8 s covers two push steps of about 0.4 s. Zero idle frames means each push started
    // in the frame the previous one ended, giving hero 5 and crate 6.
    for (int i = 0; i < 79; ++i) {
        frame();
        if (!hero->movement->moving) ++idleFrames;
    }
    release(KeyCodes::D);
    EXPECT_EQ(idleFrames, 0);
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));
    EXPECT_EQ(heroCell(), std::make_pair(5, 4));
    EXPECT_EQ(cellOf(box), std::make_pair(6, 4));
}

TEST_F(WalkPushTest, ASecondPushFinishesTheCratesMoveFirst) {
    auto box = crate(4, 4);
    makeHero(3, 4);
    hero->anim->flipped = true;
    // The second push comes while the hero is still mid-step: the crate's move is finished at once
    // (it sits on (5, 4)), and a new crate move towards x 6 starts with the hero still recorded as
    // pushing it.
    hero->push(1);
    advance(0.1);
    hero->push(1);   // the hero is still moving: only the crate goes on
    EXPECT_EQ(cellOf(box), std::make_pair(5, 4));
    EXPECT_TRUE(box->getFast<MoveableModule>()->moving);
    EXPECT_EQ(box->getFast<MoveableModule>()->_targetX, 6);
    EXPECT_EQ(hero->pushedObject, box);
}

TEST_F(WalkPushTest, ACrateThatFallsWhenItsPushIsFinishedEndsThePush) {
    // Without ground under (5, 5) the crate's next cell has no floor.
    map->removeTileType(5, 5, "ground");
    auto box = crate(4, 4);
    makeHero(3, 4);
    hero->anim->flipped = true;
    hero->push(1);
    frame();
    hero->movement->finishMoving();   // the hero is on (4, 4), the crate still on its way
    ASSERT_TRUE(box->getFast<MoveableModule>()->moving);
    // Pushing while the crate is still moving completes the crate's move first. That leaves the
    // crate over the gap, so it falls, the push is dropped and the hero does not step.
    hero->push(1);
    EXPECT_TRUE(box->getFast<modules::base::GravityModule>()->falling);
    EXPECT_EQ(hero->pushedObject, nullptr);
    EXPECT_FALSE(hero->movement->moving);
    EXPECT_EQ(heroCell(), std::make_pair(4, 4));
}

// Each case changes one thing in an otherwise pushable set-up (crate right in front of a hero
// facing right), and each one must make canPush(1) false.
TEST_F(WalkPushTest, WhatCannotBePushed) {
    struct Case {
        const char* what;
        std::function<void(WalkPushTest&, const EntityPtr&)> arrange;
    };
    const std::vector<Case> cases = {
        {"a wall behind", [](WalkPushTest& t, const EntityPtr&) { t.ground(5, 4); }},
        {"not by the hero", [](WalkPushTest&, const EntityPtr& c) { c->getFast<PushableModule>()->pushableBy = {2, 4}; }},
        {"a crate on top", [](WalkPushTest& t, const EntityPtr&) { t.crate(4, 3); }},
        {"falling", [](WalkPushTest&, const EntityPtr& c) { c->getFast<modules::base::GravityModule>()->falling = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = crate(4, 4);
        makeHero(3, 4);
        hero->anim->flipped = true;
        c.arrange(*this, box);
        EXPECT_FALSE(hero->canPush(1));
        scene->removeAll();
        scene->updateLists();
        map->clear();
        floorRow(5);
    }
}

TEST_F(WalkPushTest, AcrossTheRoomEdgeTheCrateIsOnTheOtherSide) {
    // With the hero on x 15 facing right and the crate on x 0, the crate counts as the next cell.
    // The hero's target is x 16 and it lands on x 0, while the crate moves on to x 1; 0.45 s
    // covers one push step.
    auto box = crate(0, 4);
    makeHero(15, 4);
    hero->anim->flipped = true;
    EXPECT_TRUE(hero->canPush(1));
    hero->push(1);
    EXPECT_EQ(hero->pushedObject, box);
    EXPECT_EQ(box->getFast<MoveableModule>()->_targetX, 1);
    EXPECT_EQ(hero->movement->_targetX, 16);
    advance(0.45);
    EXPECT_EQ(heroCell(), std::make_pair(0, 4));
    EXPECT_EQ(cellOf(box), std::make_pair(1, 4));
}

// canPull gives the signed number of cells the crate can come back (dir -1 makes it negative), or
// CANNOT_PULL when it cannot move at all. For example, a crate on x 7 stops on x 4, three cells
// away, giving -3; a wall on x 5 leaves only x 6, giving -1. Across the edge, a crate on x 1
// passes x 0 and then x 15 down to x 4, 13 cells, giving -13.
TEST_F(WalkPushTest, HowFarTheHookCanPull) {
    struct Case {
        const char* what;
        int crateX;
        std::vector<int> walls;
        std::vector<int> pushableBy;
        int expected;
    };
    // The hero on (3, 4) facing right; the crate comes back towards it (dir -1) to (4, 4) at most.
    const std::vector<Case> cases = {
        {"right in front", 4, {}, {2}, Hero::CANNOT_PULL},
        {"a free way", 7, {}, {2}, -3},
        {"a wall two steps away", 7, {5}, {2}, -1},
        {"a wall right next to it", 7, {6}, {2}, Hero::CANNOT_PULL},
        {"not by the hook", 7, {}, {1, 4}, Hero::CANNOT_PULL},
        {"across the edge", 1, {}, {2}, -13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int x : c.walls) ground(x, 4);
        auto box = crate(c.crateX, 4, {"crate"}, c.pushableBy);
        makeHero(3, 4);
        hero->anim->flipped = true;
        EXPECT_EQ(hero->canPull(box->getFast<PushableModule>(), -1), c.expected);
        scene->removeAll();
        scene->updateLists();
        map->clear();
        floorRow(5);
    }
}

// filterWalk tells whether the hero may stand over a cell. A ladder counts only at its top (a
// ladder cell below it and none above; with reversed gravity the other way round), a ladder tile
// that also holds ground counts, a door never does, and cells outside the grid read as having no
// ladder.
TEST_F(WalkPushTest, LaddersHoldTheHeroOnlyAtTheirTopAndDoorsNever) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> ladders;
        std::vector<std::pair<std::pair<int, int>, const char*>> others;
        bool reversed;
        int x, y;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"plain floor", {}, {{{6, 5}, "ground"}}, false, 6, 5, true},
        {"empty cell", {}, {}, false, 6, 3, true},
        {"ladder top", {{6, 5}, {6, 6}}, {}, false, 6, 5, true},
        {"inside the ladder", {{6, 4}, {6, 5}, {6, 6}}, {}, false, 6, 5, false},
        {"ladder foot", {{6, 5}}, {}, false, 6, 5, false},
        {"ladder on ground", {{6, 5}}, {{{6, 5}, "ground"}}, false, 6, 5, true},
        {"door", {}, {{{6, 5}, "door"}}, false, 6, 5, false},
        {"reversed: ladder top seen from below", {{6, 5}, {6, 4}}, {}, true, 6, 5, true},
        {"reversed: inside", {{6, 6}, {6, 5}, {6, 4}}, {}, true, 6, 5, false},
        {"the row above the room has no ladder", {{6, 0}, {6, -1}}, {}, true, 6, 0, false},
        {"a column beyond the grid reads no ladder below", {{6, 5}, {6, 6}}, {}, false, 22, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The map is cleared for each case, but the hero is made once and kept; only its gravity
        // direction changes.
        map->clear();
        for (const auto& [x, y] : c.ladders) ground(x, y, "ladder");
        for (const auto& [cell, type] : c.others) ground(cell.first, cell.second, type);
        if (!hero) makeHero(3, 4);
        hero->grav->set_reverseGravity(c.reversed);
        EXPECT_EQ(hero->filterWalk(c.x, c.y), c.expected);
    }
}

// When the hero is falling or firing, the end of a move still releases "transit" but leaves the
// deferred "fall" in place. Without those locks it defers "idle" and restarts the idle map timer.
TEST_F(WalkPushTest, TheEndOfAMoveLeavesFallAndWeaponPicturesAlone) {
    makeHero(3, 4);
    for (const char* reason : {"falling", "fire"}) {
        SCOPED_TRACE(reason);
        hero->lock(reason);
        hero->lock("transit");
        hero->anim->playDeferred("fall");
        hero->onMovementComplete();
        EXPECT_EQ(hero->anim->defferedAnim, std::optional<std::string>("fall"));
        EXPECT_FALSE(hero->lockedBy("transit"));
        hero->unlock(reason);
    }
    hero->idleMapTimer = 1;
    hero->onMovementComplete();
    EXPECT_EQ(hero->anim->defferedAnim, std::optional<std::string>("idle"));
    EXPECT_EQ(hero->idleMapTimer, Hero::IDLE_MAP_TIMER);
}

TEST_F(WalkPushTest, TheEndsOfActionsReleaseTheirReasons) {
    makeHero(3, 4);
    // onNonMovementActionComplete releases "movement", "transit" and "fire" and keeps the rest in
    // their order. It also clears antiGravity and defers "idle".
    for (const char* reason : {"movement", "ladder", "transit", "fire", "falling", "dialog"}) hero->lock(reason);
    hero->grav->antiGravity = true;
    hero->onNonMovementActionComplete();
    EXPECT_EQ(hero->inputLockReasons, (Texts{"ladder", "falling", "dialog"}));
    EXPECT_FALSE(hero->grav->antiGravity);
    EXPECT_EQ(hero->anim->defferedAnim, std::optional<std::string>("idle"));

    // A simulated move ends with the picture on the cell and the move completed.
    ground(4, 4);
    hero->lock("fire");
    hero->grav->antiGravity = true;
    hero->movement->simMovement(4, 3);
    hero->movement->simPosition(3, 3);
    hero->onMovementActionComplete();
    EXPECT_EQ(hero->inputLockReasons, (Texts{"dialog"}));
    EXPECT_FALSE(hero->movement->moving);
    EXPECT_EQ(heroCell(), std::make_pair(4, 3));
    EXPECT_EQ(owner->get_x(), 64);
    EXPECT_EQ(owner->get_y(), 48);
}

}  // namespace
}  // namespace herotest
