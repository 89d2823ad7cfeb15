// Hook targets, retracted once by the room's buttons and kept so across saves, and gravity pads,
// which give whatever enters their cell their gravity.

#include "ObjectFixture.hpp"

#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/interactive/HookTarget.hpp"
#include "game/modules/interactive/Inversor.hpp"
#include "game/render/ExtSprite.hpp"
#include "platform/core/ByteBuffer.hpp"

namespace {

using namespace objecttest;
using modules::base::GravityModule;
using modules::interactive::GateButton;
using modules::interactive::HookTarget;
using modules::interactive::Inversor;

// True when the grid's type list holds "hook_target" exactly once. It is false before retraction,
// and it would also be false if the tag were added twice, which the postload check below relies
// on.
bool catchable(const std::shared_ptr<HookTarget>& t) {
    const auto& types = t->grid->types;
    return std::count(types.begin(), types.end(), "hook_target") == 1;
}

using HookTargetTest = ObjectTest;

// The constructor's Bool picks the picture's side: true gives a sprite x of 12 and false gives -4,
// as these two cases show.
TEST_F(HookTargetTest, ThePictureSitsRightOrLeftOfTheCellsEdge) {
    EXPECT_EQ(make<HookTarget>(3, 2, {Value(true)})->sprite->x, 12);
    EXPECT_EQ(make<HookTarget>(4, 2, {Value(false)})->sprite->x, -4);
}

TEST_F(HookTargetTest, TheFirstTrueButtonStateRetractsEveryTargetForGood) {
    const auto b1 = make<GateButton>(2, 7, {dirValue(Direction::Down)});
    const auto b2 = make<GateButton>(3, 7, {dirValue(Direction::Down)});
    const auto t1 = make<HookTarget>(8, 2, {Value(true)});
    const auto t2 = make<HookTarget>(9, 2, {Value(false)});
    frame();
    EXPECT_FALSE(t1->retracted);
    EXPECT_FALSE(catchable(t1));

    // One button's first true state reaches both targets. Each is retracted, tagged catchable and
    // starts its animation, so the "hook_target" sound is counted once per target, two in all.
    b1->press();
    for (const auto& t : {t1, t2}) {
        EXPECT_TRUE(t->retracted);
        EXPECT_TRUE(catchable(t));
        EXPECT_TRUE(t->sprite->player->playing);
    }
    EXPECT_EQ(played("hook_target"), 2);
    // Later states change nothing: releasing, and a second press that turns the state false.
    b2->press();
    b1->release();
    b2->release();
    // 0.2 s lets each animation run to its last frame, 3, and stop there.
    advance(0.2);
    for (const auto& t : {t1, t2}) {
        EXPECT_TRUE(t->retracted);
        EXPECT_TRUE(catchable(t));
        EXPECT_FALSE(t->sprite->player->playing) << "the animation stops at its end";
        EXPECT_EQ(t->sprite->player->get_frame(), 3);
    }
    EXPECT_EQ(played("hook_target"), 2);

    // A target that left the room hears no more button states.
    scene->remove(t1->parent->self());
    scene->updateLists();
    EXPECT_FALSE(GateButton::onStateUpdate.has(modules::LevelObjectUtil::guarded(t1.get(), &HookTarget::handlePress)));
}

TEST_F(HookTargetTest, ARetractedTargetComesBackRetractedAndCatchableFromItsGlobalRecord) {
    const auto b = make<GateButton>(2, 7, {dirValue(Direction::Down)});
    const auto t = make<HookTarget>(8, 2, {Value(true)});
    b->press();
    platform::core::ByteBuffer record;
    t->globalSave(record);

    // The room built again from its map: a new target, then its global record and postload.
    const auto again = make<HookTarget>(8, 2, {Value(true)});
    // Rewinds the record so the new target reads it from its start.
    record.setPosition(0);
    again->globalLoad(record);
    // postload turns the loaded flag into the finished picture: frame 3, not playing, and the tag
    // added.
    again->postload();
    EXPECT_TRUE(again->retracted);
    EXPECT_EQ(again->sprite->player->get_frame(), 3);
    EXPECT_FALSE(again->sprite->player->playing);
    EXPECT_TRUE(catchable(again));
    again->postload();
    EXPECT_TRUE(catchable(again)) << "added once";

    // A record with a field of another version: the field is skipped.
    platform::core::ByteBuffer other;
    // The buffer starts with what the base Module saves, then a field block whose unknown key
    // carries a string before the retracted field. The load must step over the unknown field, read
    // false and stop at the buffer's end.
    modules::Module().globalSave(other);
    {
        modules::FieldBlockWriter block(other);
        block.writeString(0x7654321, "later");
        block.writeBool(HookTarget::retractedKey, false);
    }
    other.setPosition(0);
    again->globalLoad(other);
    EXPECT_FALSE(again->retracted);
    EXPECT_EQ(other.position(), other.length());
    // The key is pinned to this number because saved records hold it; a record under any other key
    // would be skipped like the unknown field above.
    EXPECT_EQ(HookTarget::retractedKey, static_cast<std::int32_t>(0x0BF6FCEA));
}

using InversorTest = ObjectTest;

TEST_F(InversorTest, APadGivesItsGravityToWhateverEntersAndSoundsOnlyOnAChange) {
    struct Case {
        const char* name;
        bool changeTo;
        bool before;
        bool sounds;
    };
    // Each case gives the pad's argument, the gravity before contact and whether a sound is
    // expected; the sound follows only a real change.
    const Case cases[] = {{"reverses normal gravity", true, false, true},
                          {"already reversed", true, true, false},
                          {"restores normal gravity", false, true, true},
                          {"already normal", false, false, false}};
    floorRow(8);
    makeHero(3, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pad = make<Inversor>(5, 7, {Value(c.changeTo)});
        // Each case runs on the hero and on a crate, so the pad acts on anything that has a
        // GravityModule.
        for (const EntityPtr& who : {owner, crate(12, 7)}) {
            effects.clear();
            const auto grav = who->getFast<GravityModule>();
            // Both fields are set as a matching pair: reversed with gravityVector -1, normal with
            // 1, the same pair the pad writes.
            grav->reverseGravity = c.before;
            grav->gravityVector = c.before ? -1 : 1;
            pad->onContact(who);
            EXPECT_EQ(grav->reverseGravity, c.changeTo);
            EXPECT_EQ(grav->gravityVector, c.changeTo ? -1 : 1);
            EXPECT_EQ(played("gravity_reverse"), c.sounds ? 1 : 0);
        }
        // The pad is removed before the next case builds another on the same cell.
        scene->remove(pad->parent->self());
        scene->updateLists();
    }
    // An object without gravity is ignored.
    const auto pad = make<Inversor>(5, 7, {Value(true)});
    effects.clear();
    // A marker has no GravityModule, so no effect or sound may follow.
    pad->onContact(marker(12, 7));
    EXPECT_TRUE(effects.empty());
}

TEST_F(InversorTest, TheHeroWalkingOntoAPadFlipsOnce) {
    floorRow(8);
    // The floor at row 5 gives the reversed hero a surface to stop on, so runUntil can see him no
    // longer falling.
    floorRow(5);
    make<Inversor>(5, 7, {Value(true)});
    makeHero(4, 7);
    hero->movement->move(5, 7);
    ASSERT_TRUE(runUntil([&] { return !hero->movement->moving && !hero->grav->falling; }));
    EXPECT_TRUE(hero->grav->reverseGravity);
    // A single sound shows the pad flipped him only once on his way through.
    EXPECT_EQ(played("gravity_reverse"), 1);
}

}  // namespace
