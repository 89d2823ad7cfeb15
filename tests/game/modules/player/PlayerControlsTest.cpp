// The hero's input: the priority of the action groups, the remembered fire and jump presses, and
// the ladder frames.

#include "HeroFixture.hpp"
#include "game/Controls.hpp"
#include "game/gui/GameGui.hpp"

using modules::structs::PlayerWeapon;

namespace herotest {
namespace {

class PlayerControlsTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        floorRow(5);
    }
    std::shared_ptr<modules::technical::PlayerControls> controls() const { return hero->controls; }
    /// Holds the key for one frame: pressed in it, released before the next.
    void tap(int key) {
        press(key);
        frame();
        release(key);
    }
};

TEST_F(PlayerControlsTest, AFirePressDuringAStepFiresAsSoonAsTheStepEnds) {
    ground(0, 4);
    makeHero(5, 4);
    hero->changeWeapon(PlayerWeapon::Hook);
    press(KeyCodes::A);
    frame();
    release(KeyCodes::A);
    ASSERT_TRUE(hero->movement->moving);
    press(KeyCodes::K);
    frame();
    EXPECT_TRUE(controls()->smoothFire);
    EXPECT_FALSE(hero->lockedBy("fire"));
    // Held on: the shot comes in the frame the step ends.
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving || hero->lockedBy("fire"); }));
    EXPECT_TRUE(hero->lockedBy("fire"));
    EXPECT_FALSE(controls()->smoothFire);
    EXPECT_EQ(heroCell(), std::make_pair(4, 4));
    EXPECT_EQ(shown(), "fire_3");
}

TEST_F(PlayerControlsTest, APressReleasedWhileBusyIsForgotten) {
    struct Case {
        const char* what;
        bool releaseInSameFrame;
    };
    const Case cases[] = {{"released a frame later", false}, {"pressed and released in one frame", true}};
    Progress::hasJump = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeHero(5, 4);
        hero->walkLeft();
        press(KeyCodes::J);
        if (c.releaseInSameFrame) release(KeyCodes::J);
        frame();
        if (!c.releaseInSameFrame) {
            EXPECT_TRUE(controls()->smoothJump);
            release(KeyCodes::J);
            frame();
        }
        EXPECT_FALSE(controls()->smoothJump);
        ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));
        advance(0.1);
        EXPECT_FALSE(hero->lockedBy("jump"));
        scene->removeAll();
        scene->updateLists();
    }
}

TEST_F(PlayerControlsTest, PressesWaitWhileTheInventoryIsOpen) {
    Progress::hasJump = true;
    makeHero(5, 4);
    scene->gui->setMode(gui::GuiMode::GInventory);
    press(KeyCodes::J);
    frame();
    advance(0.1);
    EXPECT_TRUE(controls()->smoothJump);
    EXPECT_FALSE(hero->lockedBy("jump"));
    scene->gui->setMode(gui::GuiMode::GInactive);
    frame();
    EXPECT_TRUE(hero->lockedBy("jump"));
    release(KeyCodes::J);
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("jump"); }));

    // Released before the inventory closes: nothing happens.
    scene->gui->setMode(gui::GuiMode::GInventory);
    tap(KeyCodes::J);
    frame();
    scene->gui->setMode(gui::GuiMode::GInactive);
    frame();
    EXPECT_FALSE(hero->lockedBy("jump"));
}

TEST_F(PlayerControlsTest, APressThatSomethingElseTookIsForgotten) {
    // The jump key is pressed while a note holds the hero; the note closes on that press and takes
    // it, while the key is still held or in the frame it is let go. Once the hero is free the
    // press does nothing. Not taken, it jumps as any press remembered while busy.
    struct Case {
        const char* what;
        bool takenWhileHeld, takenOnRelease, jumps;
    };
    const Case cases[] = {{"taken while held", true, false, false},
                          {"taken in the frame it is let go", false, true, false},
                          {"not taken", false, false, true}};
    Progress::hasJump = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeHero(5, 4);
        hero->lock("note");
        press(KeyCodes::J);
        frame();
        ASSERT_TRUE(controls()->smoothJump);
        if (c.takenWhileHeld) Controls::takeAll();
        hero->unlock("note");
        release(KeyCodes::J);
        if (c.takenOnRelease) Controls::takeAll();
        frame();
        advance(0.1);
        EXPECT_EQ(hero->lockedBy("jump"), c.jumps);
        EXPECT_FALSE(controls()->smoothJump);
        ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("jump"); }));
        scene->removeAll();
        scene->updateLists();
    }
}

TEST_F(PlayerControlsTest, FireComesBeforeJump) {
    Progress::hasJump = true;
    for (int y = 2; y <= 4; ++y) ground(1, y);   // a wall too high to climb
    makeHero(5, 4);
    // No weapon: the fire press leaves the hero free and the jump runs in the same frame.
    press(KeyCodes::K);
    press(KeyCodes::J);
    frame();
    EXPECT_TRUE(hero->lockedBy("jump"));
    release(KeyCodes::K);
    release(KeyCodes::J);
    ASSERT_TRUE(runUntil([&] { return hero->inputLockReasons.empty(); }));

    // With the hook the shot holds the hero and ends the frame's chain: a jump pressed in the
    // same frame is not seen.
    hero->changeWeapon(PlayerWeapon::Hook);
    press(KeyCodes::K);
    press(KeyCodes::J);
    frame();
    release(KeyCodes::K);
    EXPECT_TRUE(hero->lockedBy("fire"));
    EXPECT_FALSE(controls()->smoothJump);
    release(KeyCodes::J);
    ASSERT_TRUE(runUntil([&] { return hero->inputLockReasons.empty() && !hero->movement->moving; }));
    frame();
    EXPECT_FALSE(hero->lockedBy("jump"));

    // A jump pressed during the shot waits for it while its button is held.
    hero->anim->flipped = true;
    for (int y = 2; y <= 4; ++y) ground(hero->grid->get_gridX() + 4, y);
    tap(KeyCodes::K);
    ASSERT_TRUE(hero->lockedBy("fire"));
    press(KeyCodes::J);
    frame();
    EXPECT_TRUE(controls()->smoothJump);
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("fire") && !hero->movement->moving; }));
    frame();
    EXPECT_TRUE(hero->lockedBy("jump"));
    EXPECT_FALSE(controls()->smoothJump);
}

TEST_F(PlayerControlsTest, VerticalInputComesBeforeHorizontal) {
    ground(6, 4);
    makeHero(5, 4);
    hero->anim->flipped = true;
    press(KeyCodes::W);
    press(KeyCodes::A);
    frame();
    // The climb onto the step started: walkLeft was not asked, so the hero did not turn.
    EXPECT_TRUE(hero->movement->simMoving);
    EXPECT_TRUE(hero->anim->flipped);
    release(KeyCodes::W);
    release(KeyCodes::A);
}

TEST_F(PlayerControlsTest, OnALadderOnlyUpAndDownCount) {
    ground(0, 3);
    for (int y = 1; y <= 4; ++y) ground(5, y, "ladder");
    makeHero(5, 4);
    hero->changeWeapon(PlayerWeapon::Hook);
    tap(KeyCodes::W);
    ASSERT_TRUE(runUntil([&] { return hero->movement->moving; }, 1));
    ASSERT_EQ(hero->ladderAxis, -1);
    for (const int key : {KeyCodes::K, KeyCodes::J, KeyCodes::A, KeyCodes::D}) {
        tap(key);
        EXPECT_FALSE(controls()->smoothFire);
        EXPECT_FALSE(controls()->smoothJump);
        EXPECT_FALSE(hero->anim->flipped);
        EXPECT_EQ(hero->inputLockReasons, (Texts{"ladder"}));
    }
    // Down still reaches the hero and turns the climb back.
    tap(KeyCodes::S);
    EXPECT_EQ(hero->ladderAxis, 1);
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("ladder"); }, 3));
    EXPECT_EQ(heroCell(), std::make_pair(5, 4));
}

}  // namespace
}  // namespace herotest
