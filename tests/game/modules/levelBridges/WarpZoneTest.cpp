// Warp pads: the destination room and cell, the warp inside a room, the pad's identity and the
// warp log with the achievement "DIZZY", disabled pads enabled by a script, and the global block.
#include <gtest/gtest.h>

#include "LevelObjectFixture.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/levelBridges/WarpZone.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/AnimationPlayer.hpp"
#include "game/render/ExtSprite.hpp"
#include "platform/core/Crc32.hpp"

using modules::levelBridges::WarpZone;

namespace {

using namespace levelobjects;

// The fixture clears WarpZone::warpLog both before and after each test, because the log is static
// and shared by every pad and every test: without this, warps from one test would count toward the
// DIZZY rule in the next.
class WarpZoneTest : public LevelObjectTest {
protected:
    void SetUp() override {
        LevelObjectTest::SetUp();
        WarpZone::warpLog.clear();
    }
    void TearDown() override {
        WarpZone::warpLog.clear();
        LevelObjectTest::TearDown();
    }
    // Reads entry 0 of the static achievement list, so any test that calls it needs an entry at
    // index 0. The log test installs a list holding only DIZZY.
    bool dizzy() const { return scenes::AchievementsMenu::data[0]->achieved; }
    std::shared_ptr<WarpZone> pad(int id) const { return object<WarpZone>(id); }
    // Whether the pad shows is read from the render sprite named "sprite". A disabled pad keeps
    // that sprite hidden.
    bool padShown(int id) const { return pad(id)->draw->get("sprite")->visible; }
};

// "target" is looked up among the rooms made with makeRoom and stored as the room object, and
// "px"/"py" are parsed to integers. The warp to another room is checked only after a second of
// game time has run.
TEST_F(WarpZoneTest, APadNamingARoomWarpsTheHeroToItsCell) {
    auto far = makeRoom("far", {at(1, PLAYER, 2, 7)});
    auto here = makeRoom("here", {at(1, PLAYER, 1, 7), at(2, WARP, 4, 7, {{"target", "far"}, {"px", "9"}, {"py", "7"}})});
    enter(here);
    EXPECT_EQ(pad(2)->target, far);
    EXPECT_EQ(pad(2)->playerX, 9);
    arrive(4, 7);
    advance(1.0);
    EXPECT_EQ(game->activeMap, far);
    EXPECT_EQ(heroCell(), std::make_pair(9, 7));
    // The log entry is built from the pad's own id and the name of the room it stands in ("here"),
    // not the target room's name.
    EXPECT_EQ(WarpZone::warpLog, (std::vector<std::int32_t>{WarpZone::hashOf(2, "here")}));
}

TEST_F(WarpZoneTest, APadWithoutARoomMovesTheHeroInsideTheRoom) {
    // An unknown room name counts as none.
    auto here = makeRoom("here", {at(1, PLAYER, 1, 7), at(2, WARP, 4, 7, {{"target", "nowhere"}, {"px", "12"}, {"py", "7"}})});
    enter(here);
    // With no resolvable room, the pad keeps target null and the px/py cell is used inside the
    // active room.
    EXPECT_EQ(pad(2)->target, nullptr);
    arrive(4, 7);
    EXPECT_EQ(game->activeMap, here);
    EXPECT_EQ(heroCell(), std::make_pair(12, 7));
    // The hero is held under the lock key "warp" even though its cell has already changed.
    EXPECT_TRUE(game->player->lockedBy("warp"));
}

// Each case builds a fresh room and empties the log. The hero starts at (1, 7), so standing on
// (12, 7) afterwards can only come from a warp.
TEST_F(WarpZoneTest, OnlyTheHeroOutsideACutsceneUsesAnEnabledPad) {
    struct Case {
        const char* name;
        bool disabled, byHero, cutsceneLock, warps;
    };
    const Case cases[] = {
        {"enabled, hero", false, true, false, true},
        {"disabled", true, true, false, false},
        {"another object", false, false, false, false},
        {"cutscene lock", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarpZone::warpLog.clear();
        TiledProperties properties = {{"px", "12"}, {"py", "7"}};
        // "disabled" counts by its presence alone: an empty value still disables the pad.
        if (c.disabled) properties["disabled"] = "";
        enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, WARP, 4, 7, properties)}));
        game->cutsceneLock = c.cutsceneLock;
        if (c.byHero) {
            arrive(4, 7);
        } else {
            // A bare entity that was never added to the scene raises the arrival at (4, 7) through
            // its MoveableModule, standing in for any object that is not the hero.
            auto crate = std::make_shared<objects::ModularEntity>();
            crate->request<modules::base::MoveableModule>()->trigger(4, 7);
        }
        EXPECT_EQ(heroCell() == std::make_pair(12, 7), c.warps);
        EXPECT_EQ(WarpZone::warpLog.size(), c.warps ? 1u : 0u) << "only warps are logged";
        // Cleared after each case so that a cutscene lock never carries into the next case.
        game->cutsceneLock = false;
    }
}

TEST_F(WarpZoneTest, TheIdentityIsTheChecksumOfIdAndRoomName) {
    // The expected checksum input is the id 42 as four bytes, low byte first (0x2A), followed by
    // the room name's bytes with no length prefix or terminator.
    const std::uint8_t bytes[] = {0x2A, 0, 0, 0, 'h', 'a', 'l', 'l'};
    EXPECT_EQ(WarpZone::hashOf(42, "hall"), platform::core::Crc32::of(bytes));
    EXPECT_NE(WarpZone::hashOf(42, "hall"), WarpZone::hashOf(43, "hall"));
    // A character beyond one byte gives its low byte: "é" is U+00E9.
    const std::uint8_t accented[] = {1, 0, 0, 0, 0xE9};
    // The two UTF-8 bytes of "é" become a single byte in the checksum input, so the input is five
    // bytes long.
    EXPECT_EQ(WarpZone::hashOf(1, "\xC3\xA9"), platform::core::Crc32::of(accented));
}

// Across the cases, DIZZY needs a full log of 20 entries in which every entry equals one of the
// two oldest entries. Nineteen warps fail, one pad used twenty times passes, and a stray pad fails
// only while it is still inside the window.
TEST_F(WarpZoneTest, TheWarpLogUnlocksDizzyForTwentyWarpsBetweenTwoPads) {
    struct Case {
        const char* name;
        std::vector<int> warps;  // pad numbers, oldest first
        bool unlocked;
    };
    std::vector<int> alternating, alternatingWithThird, sameFirst, withThirdOld;
    for (int i = 0; i < 20; ++i) alternating.push_back(i % 2);
    alternatingWithThird = alternating;
    // Pad 2 is neither of the two oldest entries (0 and 1), so one such warp is enough to refuse
    // the unlock.
    alternatingWithThird[7] = 2;
    sameFirst = std::vector<int>(20, 0);
    sameFirst[10] = 1;  // the two oldest are one pad: a single other pad spoils it
    // This gives 21 warps. Capping the log at 20 drops the oldest entry, pad 2, which leaves
    // twenty alternating warps between pads 0 and 1.
    withThirdOld = {2};  // a third pad that leaves the log after twenty more warps
    for (int i = 0; i < 20; ++i) withThirdOld.push_back(i % 2);
    const Case cases[] = {
        {"twenty alternating warps", alternating, true},
        {"nineteen warps", std::vector<int>(alternating.begin(), alternating.end() - 1), false},
        {"a third pad among them", alternatingWithThird, false},
        {"twenty warps through one pad", std::vector<int>(20, 0), true},
        {"two oldest the same pad, then another", sameFirst, false},
        {"a third pad that has left the log", withThirdOld, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarpZone::warpLog.clear();
        // A fresh DIZZY record for each case, so an unlock in one case can't make the next case
        // pass.
        scenes::AchievementsMenu::data = {std::make_shared<scenes::Achievement>("DIZZY")};
        // logWarp takes any int32 as a pad identity. Plain numbers 1000 + p stand in for hashOf
        // values here.
        for (int p : c.warps) WarpZone::logWarp(1000 + p);
        EXPECT_EQ(dizzy(), c.unlocked);
        // Even the 21-warp case leaves at most 20 entries.
        EXPECT_LE(WarpZone::warpLog.size(), 20u);
    }
}

TEST_F(WarpZoneTest, WarpsBetweenTwoRoomsFillTheLogAcrossRooms) {
    auto a = makeRoom("a", {at(1, PLAYER, 1, 7), at(2, WARP, 4, 7, {{"target", "b"}, {"px", "6"}, {"py", "7"}})});
    auto b = makeRoom("b", {at(1, PLAYER, 1, 7), at(3, WARP, 8, 7, {{"target", "a"}, {"px", "6"}, {"py", "7"}})});
    enter(a);
    for (int i = 0; i < 20; ++i) {
        // Each iteration steps on the pad of whichever room is active: pad 2 at column 4 in "a",
        // pad 3 at column 8 in "b".
        const bool inA = game->activeMap == a;
        arrive(inA ? 4 : 8, 7);
        advance(1.0);
        ASSERT_EQ(game->activeMap, inA ? b : a) << i;
        // Only the twentieth warp, i == 19, fills the log and unlocks DIZZY.
        EXPECT_EQ(dizzy(), i == 19) << i;
    }
    // Each entry carries the room of the pad used, so entries alternate between (2, "a") and (3,
    // "b").
    EXPECT_EQ(WarpZone::warpLog.front(), WarpZone::hashOf(2, "a"));
    EXPECT_EQ(WarpZone::warpLog[1], WarpZone::hashOf(3, "b"));
}

TEST_F(WarpZoneTest, ADisabledPadEnabledByAScriptWarpsAtOnceAndShowsAfterItsAnimation) {
    // The script is stored as an asset and run by its base name. getPortal("pad") finds the pad
    // through the name given as the last argument to at().
    world.assets->put("assets/scripts/open_pad.lvs", "getPortal(\"pad\").enable();");
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, WARP, 4, 7, {{"disabled", ""}, {"px", "12"}, {"py", "7"}}, "pad")}));
    EXPECT_TRUE(pad(2)->disabled);
    EXPECT_FALSE(padShown(2));
    utils::Scripter::run("open_pad", platform::core::Value());
    EXPECT_FALSE(pad(2)->disabled);
    // Enabling clears the flag at once and starts the visible appear loop, while the pad's own
    // sprite stays hidden.
    EXPECT_TRUE(pad(2)->appear->visible);
    EXPECT_FALSE(padShown(2)) << "the pad shows when the appearing loop ends";
    advance(0.4);  // three frames of 100 ms
    // At 0.4 s the 0.3 s loop has ended: the appear sprite hides itself and the pad sprite takes
    // over.
    EXPECT_FALSE(pad(2)->appear->visible);
    EXPECT_TRUE(padShown(2));
    arrive(4, 7);
    EXPECT_EQ(heroCell(), std::make_pair(12, 7));
}

TEST_F(WarpZoneTest, TheGlobalBlockKeepsTheDisabledState) {
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, WARP, 4, 7)}));
    pad(2)->disabled = true;
    platform::core::ByteBuffer saved;
    pad(2)->globalSave(saved);

    // Entering the room again rebuilds pad 2 with its default, enabled state. The buffer is then
    // rewound so the load reads from the start.
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, WARP, 4, 7)}));
    saved.setPosition(0);
    pad(2)->globalLoad(saved);
    EXPECT_TRUE(pad(2)->disabled);
    // Disabling through a load hides the sprite immediately.
    EXPECT_FALSE(padShown(2));

    // Enabled in a block of another version: the pad shows one frame later.
    platform::core::ByteBuffer other;
    // The block mirrors what globalLoad reads: the base Module's own save first, then the field
    // block. The writer lives in its own scope so it is destroyed before the buffer is rewound.
    modules::Module().globalSave(other);
    {
        modules::FieldBlockWriter block(other);
        // A field under a key the pad does not read is placed before the known one, so the load
        // must step over it to reach disabledKey.
        block.writeString(0x7654321, "later field");
        block.writeBool(WarpZone::disabledKey, false);
    }
    other.setPosition(0);
    pad(2)->globalLoad(other);
    EXPECT_FALSE(pad(2)->disabled);
    // Position equal to length shows the whole block was consumed, the unknown field included.
    EXPECT_EQ(other.position(), other.length());
    // Unlike disabling, enabling through a load shows the pad only after one more frame().
    EXPECT_FALSE(padShown(2));
    frame();
    EXPECT_TRUE(padShown(2));
}

}  // namespace
