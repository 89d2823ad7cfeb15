// Gates and gate buttons: the parity of the room's pressed buttons, who presses which button,
// animated toggles with changes that arrive during an animation, pushing out of a closing gate
// and sinking into an opening one, the laser block of an opening gate, and the saved states.

#include "ObjectFixture.hpp"

#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/interactive/Gate.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/render/ExtImage.hpp"
#include "game/render/ExtSprite.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/FieldAccess.hpp"

namespace {

using namespace objecttest;
using modules::base::GravityModule;
using modules::base::GridModule;
using modules::base::MoveableModule;
using modules::base::SolidModule;
using modules::interactive::Gate;
using modules::interactive::GateButton;
using modules::interactive::GateState;

// Each test starts with a floor row at 8. gate() takes a direction and whether the gate is shown
// by default; button() takes the wall it is on.
class GateTest : public ObjectTest {
public:
    void SetUp() override {
        ObjectTest::SetUp();
        floorRow(8);
    }
    std::shared_ptr<Gate> gate(int x, int y, Direction dir = Direction::Down, bool defaultShown = false) {
        return make<Gate>(x, y, {dirValue(dir), Value(defaultShown)});
    }
    std::shared_ptr<GateButton> button(int x, int y, Direction dir = Direction::Down) {
        return make<GateButton>(x, y, {dirValue(dir)});
    }
    /// Long enough for any gate animation and any push to end.
    void settle() { advance(0.6); }
    // A gate blocks when its solid module reports solid.
    static bool blocks(const std::shared_ptr<Gate>& g) { return g->solid->get_solid(); }
};

TEST_F(GateTest, GatesFollowTheParityOfThePressedButtons) {
    // Three buttons and two gates with opposite defaults. The gate at 10 is shown only when an odd
    // number of buttons is pressed, and the one at 11 only when an even number is.
    const std::vector<std::shared_ptr<GateButton>> buttons = {button(2, 7), button(3, 7), button(4, 7)};
    const auto opensOnOdd = gate(10, 7, Direction::Down, false);
    const auto closesOnOdd = gate(11, 7, Direction::Down, true);
    frame();
    for (int pressedCount = 0; pressedCount <= 3; ++pressedCount) {
        SCOPED_TRACE(pressedCount);
        // Only the buttons whose state must change are pressed or released. Counts 0 to 3
        // therefore make exactly three presses, which the achievement count at the end checks.
        for (int i = 0; i < 3; ++i) {
            const bool want = i < pressedCount;
            if (want && !buttons[i]->pressed) buttons[i]->press();
            if (!want && buttons[i]->pressed) buttons[i]->release();
        }
        settle();
        const bool odd = pressedCount % 2 == 1;
        // The static button state is true exactly when the number of pressed buttons is odd.
        EXPECT_EQ(GateButton::get_state(), odd);
        EXPECT_EQ(opensOnOdd->isShown, odd);
        EXPECT_EQ(blocks(opensOnOdd), odd);
        EXPECT_EQ(opensOnOdd->state, odd ? GateState::Shown : GateState::Hidden);
        EXPECT_EQ(closesOnOdd->isShown, !odd);
        EXPECT_EQ(blocks(closesOnOdd), !odd);
    }
    // Two pressed buttons cancel each other out: pressing the second of two reopens the gate.
    EXPECT_EQ(achievementProgress("PLEASE"), 3);
}

TEST_F(GateTest, WhoPressesAButtonDependsOnTheWallAndTheHerosGravity) {
    struct Case {
        const char* name;
        Direction dir;
        bool byHero;
        bool reversed;
        bool pressed;
    };
    // A hero presses a floor button only with normal gravity and a ceiling button only when
    // reversed, while the side-wall cases press with either gravity. Crates press floor and
    // ceiling buttons whatever their gravity.
    const Case cases[] = {
        {"floor, hero, normal gravity", Direction::Down, true, false, true},
        {"floor, hero on the ceiling", Direction::Down, true, true, false},
        {"ceiling, hero, normal gravity", Direction::Up, true, false, false},
        {"ceiling, hero on the ceiling", Direction::Up, true, true, true},
        {"left wall, hero on the ceiling", Direction::Left, true, true, true},
        {"right wall, hero, normal gravity", Direction::Right, true, false, true},
        {"floor, reversed crate", Direction::Down, false, true, true},
        {"ceiling, crate", Direction::Up, false, false, true},
    };
    makeHero(1, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto b = button(5, 7, c.dir);
        // The other entity is either the hero's entity or a new crate at (12,7). The crate is far
        // from the button, since onContact is called directly.
        EntityPtr other = c.byHero ? owner : crate(12, 7);
        other->getFast<GravityModule>()->reverseGravity = c.reversed;
        b->onContact(other);
        EXPECT_EQ(b->pressed, c.pressed);
        EXPECT_EQ(b->on->visible, c.pressed);
        EXPECT_EQ(b->off->visible, !c.pressed);
        // Gravity is reset and the crate removed, so each case starts from the same hero.
        hero->grav->reverseGravity = false;
        scene->remove(b->parent->self());
        if (!c.byHero) scene->remove(other);
        scene->updateLists();
    }
    // An entity that is neither the hero nor pushable presses nothing.
    const auto b = button(5, 7);
    // The marker carries the "crate" tag but is not pushable, so it presses nothing.
    b->onContact(marker(12, 7, {"crate"}));
    EXPECT_FALSE(b->pressed);
}

TEST_F(GateTest, TheHeroWalkingOffReleasesAButtonACratePressed) {
    makeHero(4, 7);
    const auto b = button(5, 7);
    const auto g = gate(10, 7);
    frame();
    const auto box = crate(5, 7);
    // The crate presses the button, which counts one press toward "PLEASE".
    b->onContact(box);
    ASSERT_TRUE(b->pressed);
    // The hero walks onto the button and off it again: leaving releases it, though the crate
    // still stands there; arriving did not press it a second time.
    hero->movement->move(5, 7);
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));
    // Arriving on an already pressed button neither releases it nor adds to the achievement count.
    EXPECT_TRUE(b->pressed);
    EXPECT_EQ(achievementProgress("PLEASE"), 1);
    hero->movement->move(6, 7);
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving; }));
    // The hero's departure releases the button even though the crate is still on it.
    EXPECT_FALSE(b->pressed);
    settle();
    EXPECT_FALSE(g->isShown);
}

TEST_F(GateTest, APressAndReleaseDuringOneAnimationEndsWhereTheGateStarted) {
    const auto b = button(2, 7);
    const auto g = gate(10, 7);
    frame();
    ASSERT_EQ(g->state, GateState::Hidden);
    // Pressing starts the showing animation and makes the gate solid at once.
    b->press();
    EXPECT_EQ(g->state, GateState::Showing);
    EXPECT_TRUE(blocks(g));  // solid from the first frame of the closing
    frame();
    // The release only flips desiredState; the running animation carries on.
    b->release();
    EXPECT_EQ(g->state, GateState::Showing);  // the running animation is not cut short
    EXPECT_FALSE(g->desiredState);
    std::vector<GateState> seen;
    // Thirty frames cover both animations. seen records each state only when it changes.
    for (int i = 0; i < 30; ++i) {
        frame();
        if (seen.empty() || seen.back() != g->state) seen.push_back(g->state);
    }
    EXPECT_EQ(seen, (std::vector<GateState>{GateState::Showing, GateState::Hiding, GateState::Hidden}));
    EXPECT_FALSE(g->isShown);
    EXPECT_FALSE(blocks(g));
    // One gate sound per animation: the showing and then the hiding.
    EXPECT_EQ(playedFromPool("gate"), 2);
}

TEST_F(GateTest, TheFirstGateRegistersTheGatePoolOfOneSoundAtATime) {
    // Nothing is registered under "gate" until the first gate is built.
    ASSERT_EQ(utils::SoundUtil::sfxCache.count("gate"), 0u);
    const auto b = button(2, 7);
    const auto first = gate(10, 7);
    ASSERT_EQ(utils::SoundUtil::sfxCache.count("gate"), 1u);
    // The pool has one "gate" variant, mode 0, plays one sound at a time with priority, and has no
    // play timeout.
    const auto pool = utils::SoundUtil::sfxCache.at("gate");
    EXPECT_EQ(pool->variants.size(), 1u);
    EXPECT_EQ(pool->variants[0]->id, "gate");
    EXPECT_EQ(pool->mode, 0);
    EXPECT_EQ(pool->limitAtOnce, 1);
    EXPECT_TRUE(pool->prioritize);
    EXPECT_EQ(pool->playTimeout, 0);
    const auto second = gate(11, 7);
    EXPECT_EQ(utils::SoundUtil::sfxCache.at("gate"), pool) << "later gates register nothing";

    frame();
    b->press();  // both gates start at once: the second sound cuts the first short
    EXPECT_EQ(playedFromPool("gate"), 2);
    // With a limit of one, only the newer of the two gate sounds is still playing.
    EXPECT_EQ(pool->playing.size(), 1u);
    EXPECT_EQ(played("gate"), 0) << "no cached single effect any more";
    utils::SoundUtil::stopSfx("gate");
    // Stopping "gate" empties the pool's playing list.
    EXPECT_TRUE(pool->playing.empty());
}

TEST_F(GateTest, AClosingGatePushesTheObjectInItsCellOutwardsTwoFramesLater) {
    struct Case {
        Direction dir;
        int toX, toY;
    };
    // Left and Right push the crate to x 7 and 9; Up and Down push it to y 8 and 6.
    const Case cases[] = {{Direction::Left, 7, 7}, {Direction::Right, 9, 7}, {Direction::Up, 8, 8},
                          {Direction::Down, 8, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(utils::structs::toText(c.dir));
        map->clear();
        const auto b = button(2, 7);
        const auto g = gate(8, 7, c.dir);
        frame();
        const auto box = crate(8, 7, {"crate"}, {1});
        // antiGravity keeps the crate from falling, so any move comes only from the gate's push.
        box->getFast<GravityModule>()->antiGravity = true;
        const auto moving = box->getFast<MoveableModule>();
        b->press();
        // On the first frame after the press nothing moves; the push starts on the second.
        frame();
        EXPECT_FALSE(moving->moving);
        frame();
        ASSERT_TRUE(moving->moving);
        EXPECT_EQ(std::make_pair(moving->_targetX, moving->_targetY), std::make_pair(c.toX, c.toY));
        // At 0.35 s the move is still running; by 0.45 s the crate is in its target cell.
        advance(0.35);
        EXPECT_TRUE(moving->moving) << "the move lasts 0.4 s";
        advance(0.1);
        EXPECT_FALSE(moving->moving);
        EXPECT_EQ(cellOf(box), std::make_pair(c.toX, c.toY));
        for (const auto& e : {b->parent->self(), g->parent->self(), box}) scene->remove(e);
        scene->updateLists();
        // newMap clears the static button and gate lists, so the next case starts with no buttons
        // or gates.
        GateButton::newMap();
    }
}

TEST_F(GateTest, AHeroThatCannotBePushedOutDiesAnObjectIsMovedAnyway) {
    // Ground at (7,7) fills the only cell that a Left gate at 8 pushes toward.
    ground(7, 7);
    const auto b = button(2, 7);
    const auto g = gate(8, 7, Direction::Left);
    frame();
    makeHero(8, 7);
    b->press();
    advance(0.03);
    // The hero cannot be pushed into the ground, so it is killed and does not start moving.
    EXPECT_TRUE(heroKilled());
    EXPECT_FALSE(hero->movement->moving);

    // A crate in the same place is moved into the wall all the same.
    hero->mildReset();
    hero->grid->setPos(12, 7);
    b->release();
    settle();
    const auto box = crate(8, 7, {"crate"}, {1});
    b->press();
    advance(0.03);
    const auto moving = box->getFast<MoveableModule>();
    ASSERT_TRUE(moving->moving);
    // The crate gets a move toward the same blocked x 7 that the hero could not take.
    EXPECT_EQ(moving->_targetX, 7);
}

TEST_F(GateTest, AnOpeningFloorGatePullsTheObjectRestingOnItButNotAReversedOne) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        map->clear();
        floorRow(8);
        // The ceiling at (8,5) gives the reversed crate something to rest against above (8,6).
        ground(8, 5);  // a ceiling for the reversed crate
        const auto b = button(2, 7);
        const auto g = gate(8, 7, Direction::Down, true);
        frame();
        ASSERT_TRUE(g->isShown);
        const auto box = crate(8, 6, {"crate"}, {1});
        const auto grav = box->getFast<GravityModule>();
        grav->reverseGravity = reversed;
        // gravityVector is set to match reverseGravity, so both describe the same direction.
        grav->gravityVector = reversed ? -1 : 1;
        // After 0.05 s the crate still rests at (8,6) on top of the shown gate.
        advance(0.05);
        ASSERT_EQ(cellOf(box), std::make_pair(8, 6));
        // One pressed button is odd, and this gate is shown by default, so the press starts hiding
        // it.
        b->press();
        ASSERT_EQ(g->state, GateState::Hiding);
        const auto moving = box->getFast<MoveableModule>();
        if (reversed) {
            EXPECT_FALSE(moving->moving);
        } else {
            // The crate with normal gravity gets a move into the gate's cell at once; the reversed
            // crate stays where it is.
            ASSERT_TRUE(moving->moving);
            EXPECT_EQ(std::make_pair(moving->_targetX, moving->_targetY), std::make_pair(8, 7));
        }
        settle();
        EXPECT_EQ(cellOf(box), std::make_pair(8, reversed ? 6 : 7));
        for (const auto& e : {b->parent->self(), g->parent->self(), box}) scene->remove(e);
        scene->updateLists();
        GateButton::newMap();
    }
}

TEST_F(GateTest, AnOpeningGateBlocksLasersForItsFirstFourFrames) {
    const auto b = button(2, 7);
    const auto g = gate(8, 7, Direction::Down, true);
    frame();
    b->press();
    // While opening, the gate stops blocking at once but keeps a temporary "laser_block" solid.
    EXPECT_FALSE(blocks(g));
    EXPECT_TRUE(g->solid->tmpIsSolid("laser_block"));
    advance(0.02);
    EXPECT_TRUE(g->solid->tmpIsSolid("laser_block"));
    advance(0.03);
    // By 0.05 s the laser block is gone, while the gate is still in its hiding animation.
    EXPECT_FALSE(g->solid->tmpIsSolid("laser_block"));
    EXPECT_EQ(g->state, GateState::Hiding);
    settle();
    EXPECT_EQ(g->state, GateState::Hidden);
    // A hidden gate ends on the last frame, GATE_FRAMES - 1; a shown one rests on frame 0.
    EXPECT_EQ(g->sprite->player->get_frame(), GATE_FRAMES - 1);
}

TEST_F(GateTest, GatesSnapToTheButtonsOneFrameAfterEnteringWithoutSound) {
    const auto b = button(2, 7);
    // The button is pressed before the gate exists, so the gate starts out of step with the
    // buttons.
    b->press();
    const auto g = gate(8, 7);
    EXPECT_FALSE(g->isShown);
    frame();
    // One frame later the gate is shown on frame 0 with no animation and no sound.
    EXPECT_TRUE(g->isShown);
    EXPECT_EQ(g->state, GateState::Shown);
    EXPECT_EQ(g->sprite->player->get_frame(), 0);
    EXPECT_EQ(playedFromPool("gate"), 0);
    // A room change forgets the buttons and gates, and a removed gate leaves its list.
    scene->remove(g->parent->self());
    scene->updateLists();
    // Removing the gate takes it out of the static gate list.
    EXPECT_TRUE(GateButton::gates.empty());
    // After newMap the state reads false, although the restored-in-scene button is still pressed.
    GateButton::newMap();
    EXPECT_FALSE(GateButton::get_state());
}

TEST_F(GateTest, SavedButtonsAndGatesComeBackWithoutAnimationSoundOrAchievementProgress) {
    auto b = button(2, 7);
    auto g = gate(8, 7);
    frame();
    b->press();
    settle();
    platform::core::ByteBuffer buttonRecord, gateRecord;
    // Both records are written with the entities' save, not globalSave.
    b->parent->save(buttonRecord);
    g->parent->save(gateRecord);

    for (const auto& e : {b->parent->self(), g->parent->self()}) scene->remove(e);
    scene->updateLists();
    // newMap and the cleared effect and output records make the rebuilt objects start from a room
    // with nothing pressed or played.
    GateButton::newMap();
    effects.clear();
    output.started.clear();
    b = button(2, 7);
    g = gate(8, 7);
    frame();
    ASSERT_FALSE(g->isShown);

    buttonRecord.setPosition(0);
    gateRecord.setPosition(0);
    b->parent->load(buttonRecord);
    g->parent->load(gateRecord);
    b->parent->postload();
    g->parent->postload();
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(b->on->visible);
    EXPECT_FALSE(b->off->visible);
    EXPECT_FALSE(b->disabled);
    // Only the first press counted; loading the pressed flag adds no progress.
    EXPECT_EQ(achievementProgress("PLEASE"), 1) << "restoring a press is not a press";
    // The gate follows the restored button one frame later, already shown, with no pool sound.
    frame();
    EXPECT_TRUE(g->isShown);
    EXPECT_EQ(g->state, GateState::Shown);
    EXPECT_TRUE(blocks(g));
    EXPECT_EQ(playedFromPool("gate"), 0);
}

TEST_F(GateTest, SaveBlocksCarryTheirKeysAndReadersSkipUnknownFields) {
    // The three save keys are pinned to fixed values, so existing records keep loading.
    EXPECT_EQ(Gate::isShownKey, static_cast<std::int32_t>(0xFBC02C51));
    EXPECT_EQ(Gate::desiredStateKey, static_cast<std::int32_t>(0x2791DC21));
    EXPECT_EQ(GateButton::pressedKey, static_cast<std::int32_t>(0x3D967BEC));

    const auto b = button(2, 7);
    const auto g = gate(8, 7);
    frame();
    // Each record is the base Module's save followed by a field block holding an unknown int field
    // and then the one known bool.
    const auto record = [](std::int32_t key, bool value) {
        platform::core::ByteBuffer s;
        modules::Module().save(s);
        modules::FieldBlockWriter block(s);
        block.writeInt(0x1234567, 99);  // a field of a later version
        block.writeBool(key, value);
        s.setPosition(0);
        return s;
    };
    auto buttonBlock = record(GateButton::pressedKey, true);
    b->load(buttonBlock);
    EXPECT_TRUE(b->pressed);
    // The reader skipped the unknown field and consumed the stream to its end.
    EXPECT_EQ(buttonBlock.position(), buttonBlock.length());
    auto gateBlock = record(Gate::desiredStateKey, true);
    g->load(gateBlock);
    EXPECT_TRUE(g->desiredState);
    EXPECT_EQ(gateBlock.position(), gateBlock.length());
}

}  // namespace

namespace {

using namespace objecttest;

// Level scripts reach the objects by name: a few names of each class, read, written and called.
TEST_F(GateTest, ScriptsReachGatesAndButtonsByName) {
    using platform::core::FieldAccess;
    // The button is built with a "target" property, read back below through FieldAccess by name.
    const auto b = make<GateButton>(2, 7, {dirValue(Direction::Down)}, {{"target", "door 4"}});
    const auto g = make<Gate>(8, 7, {dirValue(Direction::Down), Value(false)});
    frame();
    EXPECT_EQ(FieldAccess::get(*b, "target"), Value("door 4"));
    FieldAccess::call(*b, "press");
    EXPECT_TRUE(b->pressed);
    // Right after the press, isShown is already true while state is still Showing.
    EXPECT_EQ(FieldAccess::get(*g, "isShown"), Value(true));
    EXPECT_EQ(FieldAccess::get(*g, "state"), platform::core::ValueConvert<GateState>::to(GateState::Showing));
    // With one pressed button and defaultShown now true, updateState hides the gate.
    FieldAccess::set(*g, "defaultShown", Value(true));
    FieldAccess::call(*g, "updateState");
    EXPECT_FALSE(g->isShown);
    const auto cls = platform::core::ClassRegistry::findClass("modules.interactive.GateButton");
    ASSERT_NE(cls, nullptr);
    // The class's static "state" reads the same odd-count result as GateButton::get_state().
    EXPECT_EQ(cls->findStatic("state")->get(), Value(true));
    // Setting target to an empty Value clears the optional.
    FieldAccess::set(*b, "target", Value());
    EXPECT_FALSE(b->target.has_value());
}

}  // namespace
