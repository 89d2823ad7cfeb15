// Ladders: entering, the one-tween climb, reversing, leaving at either end, leaving the room
// through an exit or wrapping around it, and the up and down inputs without a ladder.

#include "HeroFixture.hpp"
#include "game/modules/levelBridges/Exit.hpp"
#include "game/scenes/MapLink.hpp"

using modules::base::MoveableModule;

namespace herotest {
namespace {

class LadderTest : public HeroTest {
protected:
    void ladder(int x, int fromY, int toY) {
        for (int y = fromY; y <= toY; ++y) ground(x, y, "ladder");
    }
    /// An exit up or down on (x, y), in the scene.
    EntityPtr exitAt(int x, int y) {
        auto e = std::make_shared<objects::ModularEntity>();
        e->add(std::make_shared<modules::levelBridges::Exit>(utils::structs::Direction::Up), false, true);
        e->getFast<modules::base::GridModule>()->setPos(x, y);
        scene->add(e);
        scene->updateLists();
        return e;
    }
    /// Frames until the hero's ladder climb tween runs; false after a second.
    bool untilClimbing() { return runUntil([&] { return hero->movement->moving && shown() != "ladder_enter"; }, 1); }
};

TEST_F(LadderTest, OneTweenCarriesTheHeroOverTheWholeLadder) {
    floorRow(5);
    ladder(5, 2, 4);
    makeHero(5, 4);
    press(KeyCodes::W);
    frame();
    release(KeyCodes::W);
    EXPECT_TRUE(hero->lockedBy("ladder"));
    EXPECT_EQ(hero->ladderAxis, -1);
    frame();
    EXPECT_EQ(shown(), "ladder_enter");
    ASSERT_TRUE(untilClimbing());
    EXPECT_EQ(hero->movement->_targetY, 1);   // one cell past the top ladder cell
    EXPECT_TRUE(hero->grav->antiGravity);
    sounds.clear();
    // Three cells at the length of "ladder_enter" (0.2 s) each.
    Texts shownWhileClimbing;
    double climbed = 0;
    while (hero->movement->moving && climbed < 2) {
        frame();
        climbed += DT;
        if (shownWhileClimbing.empty() || shownWhileClimbing.back() != shown()) shownWhileClimbing.push_back(shown());
    }
    EXPECT_NEAR(climbed, 0.6, 0.015);
    EXPECT_EQ(heroCell(), std::make_pair(5, 1));
    EXPECT_EQ(Texts(shownWhileClimbing.begin(), shownWhileClimbing.begin() + 3), (Texts{"ladder_1", "ladder_2", "ladder_1"}));
    // ladder_1 (0.2 s) and ladder_2 (0.3 s) sound two steps each; 0.1 s of ladder_1 one more.
    EXPECT_EQ(sounds, (Texts{"ls", "ls", "ls", "ls", "ls"}));
    EXPECT_EQ(hero->ladderAxis, 0);
    EXPECT_FALSE(hero->grav->antiGravity);
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("ladder"); }, 1));
    frame();
    // The hero stands on the ladder's top.
    EXPECT_EQ(heroCell(), std::make_pair(5, 1));
    EXPECT_FALSE(hero->grav->falling);
    EXPECT_TRUE(hero->get_controllable());
    EXPECT_EQ(shown(), "idle");
}

TEST_F(LadderTest, AClimbBlockerEndsTheClimbBelowIt) {
    floorRow(5);
    ladder(5, 1, 4);
    ground(5, 2, "climb_blocker");
    makeHero(5, 4);
    hero->goUp();
    ASSERT_TRUE(untilClimbing());
    EXPECT_EQ(hero->movement->_targetY, 3);
    // Right under a blocker the ladder cannot be entered at all.
    hero->grid->setPos(5, 3);
    hero->movement->stop();
    EXPECT_FALSE(hero->canClimbLadder(-1));
}

TEST_F(LadderTest, TheOtherInputReversesTheClimbButNotTheEntering) {
    floorRow(5);
    ladder(5, 1, 4);
    makeHero(5, 4);
    hero->goUp();
    frame();
    ASSERT_EQ(shown(), "ladder_enter");
    hero->goDown();
    EXPECT_EQ(hero->ladderAxis, -1);
    ASSERT_TRUE(untilClimbing());
    advance(0.25);
    EXPECT_EQ(heroCell().second, 3);
    hero->goUp();   // along the climb: nothing
    EXPECT_EQ(hero->ladderAxis, -1);
    hero->goDown();
    EXPECT_EQ(hero->ladderAxis, 1);
    EXPECT_EQ(hero->movement->_targetY, 4);
    EXPECT_TRUE(hero->anim->getPlayer("none", "ladder_1")->reverse);
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("ladder"); }));
    EXPECT_EQ(heroCell(), std::make_pair(5, 4));
    EXPECT_EQ(hero->ladderAxis, 0);
}

TEST_F(LadderTest, ClimbingOffTheTopRowLeavesTheRoomThroughAnExitOrWraps) {
    for (const bool withExit : {true, false}) {
        SCOPED_TRACE(withExit);
        map->clear();
        ground(4, 3);
        ground(5, 3);   // the floor the hero stands on, beside the ladder
        ladder(5, 0, 2);
        ladder(5, 7, 9);   // the ladder's other end, across the room edge
        // The room above, whose ladder the hero climbs on (the link holds its rooms weakly).
        std::shared_ptr<scenes::MapNode> here, above;
        if (withExit) {
            here = room("here");
            above = room("above", {roomtest::tileLayer("ladder", {{5, 7, roomtest::LADDER}, {5, 8, roomtest::LADDER},
                                                                       {5, 9, roomtest::LADDER}})});
            here->top = std::make_shared<scenes::MapLink>(here, above);
            scene->activeMap = here;
            scene->topMap = here->top;
            exitAt(5, 0);
        }
        makeHero(5, 2);
        const auto before = scene->activeMap;
        hero->goUp();
        ASSERT_TRUE(untilClimbing());
        EXPECT_EQ(hero->movement->_targetY, -1);
        ASSERT_TRUE(runUntil([&] { return heroCell().second == 10; }, 2));
        // With the exit the scene leaves the room (held by the transit) and the hero climbs on
        // from below the next room; without it the hero climbs on from below the same room.
        EXPECT_EQ(hero->lockedBy("transit_animation"), withExit);
        EXPECT_EQ(scene->activeMap, withExit ? above : before);
        EXPECT_EQ(hero->ladderAxis, -1);
        EXPECT_TRUE(hero->movement->moving);
        EXPECT_EQ(hero->movement->_targetY, 6);
        scene->onTransitEnd();
        ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("ladder"); }, 3));
        EXPECT_EQ(heroCell(), std::make_pair(5, 6));
        EXPECT_FALSE(hero->grav->falling);
        scene->removeAll();
        scene->updateLists();
    }
}

TEST_F(LadderTest, AnExitOnTheTopRowTakesTheClimbOutOfTheRoom) {
    // The ladder ends on row 0, where an exit stands: the climb goes on to row -1.
    ground(5, 3);
    ladder(5, 1, 2);
    exitAt(5, 0);
    makeHero(5, 2);
    hero->goUp();
    ASSERT_TRUE(untilClimbing());
    EXPECT_EQ(hero->movement->_targetY, -1);
}

TEST_F(LadderTest, ALadderOverAGapEndsInTheGapAndTheHeroFalls) {
    floorRow(8);
    ground(4, 3);
    ladder(5, 3, 4);
    makeHero(5, 2);   // on top of the ladder
    hero->update();
    EXPECT_FALSE(hero->grav->falling);
    hero->goDown();
    ASSERT_TRUE(untilClimbing());
    EXPECT_EQ(hero->movement->_targetY, 5);   // the cell below the ladder's foot
    ASSERT_TRUE(runUntil([&] { return hero->grav->falling; }, 3));
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving && !hero->grav->falling; }, 3));
    frame();
    EXPECT_EQ(heroCell(), std::make_pair(5, 7));
    EXPECT_TRUE(hero->get_controllable());
    EXPECT_EQ(hero->ladderAxis, 0);
}

TEST_F(LadderTest, WithReversedGravityALadderIsEnteredOnlyAlongIt) {
    ground(5, 6);   // the ceiling the hero stands on
    ladder(5, 2, 4);
    makeHero(5, 5);
    hero->grav->set_reverseGravity(true);
    EXPECT_TRUE(hero->canClimbLadder(-1));   // along gravity: up the screen
    EXPECT_FALSE(hero->canClimbLadder(1));
    hero->goUp();   // against gravity: down the screen, no ladder there
    EXPECT_FALSE(hero->lockedBy("ladder"));
    hero->goDown();
    EXPECT_TRUE(hero->lockedBy("ladder"));
    EXPECT_EQ(hero->ladderAxis, -1);
    ASSERT_TRUE(untilClimbing());
    EXPECT_EQ(hero->movement->_targetY, 1);
    // With gravity the climb runs along it, so the up input reverses it.
    hero->goUp();
    EXPECT_EQ(hero->ladderAxis, 1);
}

TEST_F(LadderTest, WithoutALadderUpClimbsTheStepInFrontOrBehind) {
    floorRow(5);
    ground(6, 4);
    makeHero(5, 4);
    hero->anim->flipped = true;   // the step in front
    hero->goUp();
    EXPECT_EQ(hero->movement->_targetX, 6);
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));
    EXPECT_EQ(heroCell(), std::make_pair(6, 3));

    hero->grid->setPos(5, 4);
    hero->anim->flipped = false;   // the step behind: the hero turns round
    hero->goUp();
    EXPECT_TRUE(hero->anim->flipped);
    EXPECT_EQ(hero->movement->_targetX, 6);
    EXPECT_EQ(hero->movement->_targetY, 3);
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));

    // Down without a ladder does nothing.
    hero->grid->setPos(5, 4);
    hero->goDown();
    EXPECT_FALSE(hero->movement->moving);
}

TEST_F(LadderTest, LadderQueriesForScripts) {
    floorRow(5);
    ladder(1, 3, 4);
    makeHero(1, 2);
    EXPECT_FALSE(hero->canUseLadder());
    EXPECT_TRUE(hero->canClimbDown());
    hero->grid->setPos(17, 4);   // beyond the room: taken into it
    EXPECT_TRUE(hero->canUseLadder());
    EXPECT_FALSE(hero->canClimbDown());
    // While moving, the hero's own cell is asked.
    hero->movement->simMovement(16, 3);
    EXPECT_TRUE(hero->canClimbDown());
}

}  // namespace
}  // namespace herotest
