// The hero's part of the room save: its bytes, and what a load restores and clears.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HeroFixture.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/Error.hpp"

using modules::structs::PlayerWeapon;
using platform::core::ByteBuffer;
using Bytes = std::vector<std::uint8_t>;

namespace herotest {
namespace {

// Fixture for the hero's record tests; SetUp lays floor row 5, so a hero made at row 4 stands on
// it.
class PlayerSaveTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        floorRow(5);
    }
    // Copies a buffer's whole contents into a byte vector, so that two records can be compared
    // with EXPECT_EQ and single bytes can be edited by index.
    static Bytes bytesOf(const ByteBuffer& b) { return Bytes(b.data().begin(), b.data().end()); }
    /// The record of the hero as it is now.
    ByteBuffer saved() {
        ByteBuffer record;
        hero->save(record);
        // Rewinds after writing, so a load that follows reads the record from its first byte
        // rather than from its end.
        record.setPosition(0);
        return record;
    }
};

TEST_F(PlayerSaveTest, TheRecordsBytes) {
    makeHero(3, 4);
    hero->lock("dialog");
    hero->lock("fire");
    hero->marioMode = true;
    hero->weapon = PlayerWeapon::Hook;
    hero->anim->flipped = true;
    hero->anim->play("walk");
    hero->ladderAxis = -1;

    // Calling Module::save directly writes only the base block, without the hero's override, so
    // the expected record is that block followed by the hand-written tail and the test checks only
    // the hero's own fields.
    ByteBuffer base;
    hero->Module::save(base);
    Bytes expected = bytesOf(base);
    // Numbers are 4-byte big-endian; a text is a 2-byte length, a 2-byte padding count, its
    // characters, then zeros up to a multiple of 4: "dialog" is 4+6+2 = 12 bytes and "fire" 4+4+0
    // = 8. ladderAxis -1 is written as four 0xFF bytes.
    const Bytes tail = {
        0, 0, 0, 2,                                      // two lock reasons
        0, 6, 0, 2, 'd', 'i', 'a', 'l', 'o', 'g', 0, 0,  // length 6, 2 bytes of padding
        0, 4, 0, 0, 'f', 'i', 'r', 'e',                  // length 4, no padding
        0, 0, 0, 1,                                      // marioMode
        0, 0, 0, 1,                                      // the hook's index
        0, 0, 0, 1,                                      // facing right
        0, 4, 0, 0, 'w', 'a', 'l', 'k',                  // the animation shown
        0xFF, 0xFF, 0xFF, 0xFF,                          // ladderAxis -1
    };
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(bytesOf(saved()), expected);
}

TEST_F(PlayerSaveTest, ALoadRestoresTheLookAndDropsTheHoldsOfRunningScreens) {
    makeHero(3, 4);
    // Of these seven holds, the reload below is expected to keep only "death" and "sign".
    for (const char* reason : {"dialog", "fire", "death", "note", "transit_animation", "warp", "sign"})
        hero->lock(reason);
    hero->marioMode = true;
    // With marioMode on, the hook takes the "alt_hook" look, which the load must restore.
    hero->changeWeapon(PlayerWeapon::Hook, true);
    hero->anim->flipped = true;
    hero->anim->play("push", true);
    ByteBuffer record = saved();

    // A fresh hero is put into states the record does not carry (locked movement, anti-gravity, a
    // pushed crate) to show that the load clears them.
    makeHero(3, 4);
    hero->movement->locked = true;
    hero->grav->antiGravity = true;
    auto box = crate(2, 4);
    hero->push(-1);
    ASSERT_NE(hero->pushedObject, nullptr);
    hero->load(record);
    // The load reads exactly the bytes the save wrote, no more and no fewer.
    EXPECT_EQ(record.bytesAvailable(), 0u);
    EXPECT_EQ(hero->inputLockReasons, (Texts{"death", "sign"}));
    EXPECT_TRUE(hero->marioMode);
    EXPECT_EQ(hero->weapon, PlayerWeapon::Hook);
    EXPECT_EQ(look(), "alt_hook");
    EXPECT_TRUE(hero->anim->flipped);
    // The animation is deferred with a reset rather than started at once, so the first frame after
    // the load shows "push" from frame 0.
    EXPECT_EQ(hero->anim->defferedAnim, std::optional<std::string>("push"));
    EXPECT_TRUE(hero->anim->defferedReset);
    EXPECT_FALSE(hero->movement->locked);
    EXPECT_FALSE(hero->grav->antiGravity);
    EXPECT_EQ(hero->pushedObject, nullptr);
    frame();
    EXPECT_EQ(shown(), "push");
    EXPECT_EQ(hero->anim->activePlayer->get_frame(), 0);
}

TEST_F(PlayerSaveTest, TheTitleMenusHoldIsNeitherWrittenNorRestored) {
    // Held by the title menu and a death: the record keeps only the death.
    makeHero(3, 4);
    hero->lock("main_menu");
    hero->lock("death");
    ByteBuffer record = saved();
    makeHero(3, 4);
    hero->lock("death");
    // Saved with or without the title menu hold, the two records are byte-identical.
    EXPECT_EQ(bytesOf(saved()), bytesOf(record));

    // A record that carries the hold, as older saves do, loads without it.
    const Bytes deathOnly = bytesOf(record);
    Bytes withHold(deathOnly.begin(), deathOnly.end());
    ByteBuffer base;
    hero->Module::save(base);
    // The base block's length locates the lock count: its low byte sits at count+3 of the
    // big-endian integer, and the first reason starts at count+4.
    const std::size_t count = base.length();
    ASSERT_EQ(withHold[count + 3], 1) << "one lock reason";
    withHold[count + 3] = 2;
    // "main_menu" as an aligned text: length 9 and 3 padding bytes, 4+9+3 = 16 bytes, inserted
    // before "death".
    const Bytes hold = {0, 9, 0, 3, 'm', 'a', 'i', 'n', '_', 'm', 'e', 'n', 'u', 0, 0, 0};
    withHold.insert(withHold.begin() + static_cast<std::ptrdiff_t>(count + 4), hold.begin(), hold.end());
    ByteBuffer older(withHold);
    makeHero(3, 4);
    hero->load(older);
    EXPECT_EQ(older.bytesAvailable(), 0u);
    EXPECT_EQ(hero->inputLockReasons, (Texts{"death"}));
}

TEST_F(PlayerSaveTest, AHeroSavedInTheMiddleOfAWarpKeepsItsHold) {
    makeHero(3, 4);
    // The "warp" hold is written and reloaded, and it still ends by itself within a second.
    hero->warp();
    ByteBuffer record = saved();
    makeHero(3, 4);
    hero->load(record);
    EXPECT_TRUE(hero->lockedBy("warp"));
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("warp"); }, 1));
    EXPECT_TRUE(hero->get_controllable());
}

TEST_F(PlayerSaveTest, AHeroSavedOnALadderClimbsOnFromTheEdgeItCameFrom) {
    ground(5, 3);
    for (int y = 0; y <= 2; ++y) ground(5, y, "ladder");
    makeHero(5, 2);
    // ladderAxis 1 is a climb downwards, so the hero came in from the ladder's upper end.
    hero->ladderAxis = 1;
    hero->lock("ladder");
    hero->anim->play("ladder_2", true);
    ByteBuffer record = saved();

    makeHero(5, 2);
    hero->load(record);
    // Loaded mid-climb, the hero is placed one cell above the room's top row and only starts
    // moving on the next frame.
    EXPECT_EQ(heroCell(), std::make_pair(5, -1));
    EXPECT_FALSE(hero->movement->moving);
    frame();
    // One frame later the climb goes on downwards from above the room.
    EXPECT_TRUE(hero->movement->moving);
    EXPECT_EQ(hero->ladderAxis, 1);
    EXPECT_EQ(hero->movement->_targetY, 2);   // the ladder's foot, over the floor
    EXPECT_EQ(shown(), "ladder_2");
    ASSERT_TRUE(runUntil([&] { return !hero->lockedBy("ladder"); }, 3));
    EXPECT_EQ(heroCell(), std::make_pair(5, 2));
}

TEST_F(PlayerSaveTest, ADamagedRecordIsAnErrorAndChangesNothing) {
    makeHero(3, 4);
    hero->lock("dialog");
    ByteBuffer good = saved();
    const Bytes goodBytes = bytesOf(good);

    // From the end: ladderAxis (4 bytes), "idle" as an aligned text (8), facing (4), then the
    // weapon index.
    ASSERT_EQ(shown(), "idle");
    Bytes badWeapon = goodBytes;
    // From the end: 4 bytes of ladderAxis, 8 of "idle", 4 of facing; the byte before them is the
    // low byte of the weapon index, here set to 7.
    badWeapon[badWeapon.size() - 4 - 8 - 4 - 1] = 7;
    // Dropping the last 3 bytes leaves ladderAxis incomplete.
    Bytes cut(goodBytes.begin(), goodBytes.end() - 3);
    // Both records make the load throw, and nothing from them is applied: the hero keeps its own
    // "sign" hold, its facing and no weapon.
    for (const Bytes& bytes : {badWeapon, cut}) {
        makeHero(3, 4);
        hero->lock("sign");
        hero->anim->flipped = true;
        ByteBuffer record(bytes);
        EXPECT_THROW(hero->load(record), platform::core::EOFError);
        EXPECT_EQ(hero->inputLockReasons, (Texts{"sign"}));
        EXPECT_TRUE(hero->anim->flipped);
        EXPECT_EQ(hero->weapon, PlayerWeapon::None);
    }
}

TEST_F(PlayerSaveTest, TheCountersAndTheHookStateAreNotSaved) {
    makeHero(3, 4);
    hero->deathLoop = 3;
    hero->fallLoop = 2;
    hero->hookSize = 2;
    ByteBuffer record = saved();
    makeHero(3, 4);
    hero->load(record);
    // These counters are not in the record, so a fresh hero loads them as 0.
    EXPECT_EQ(hero->deathLoop, 0);
    EXPECT_EQ(hero->fallLoop, 0);
    EXPECT_EQ(hero->hookSize, 0);
    // The input component adds nothing to the base block.
    ByteBuffer controls;
    hero->controls->save(controls);
    ByteBuffer base;
    hero->controls->Module::save(base);
    // The input component writes exactly the base Module block and nothing of its own.
    EXPECT_EQ(bytesOf(controls), bytesOf(base));
}

}  // namespace
}  // namespace herotest
