/*
 * Tests the game's Util helpers, each group with its own fixture. The groups are text records and
 * lists of them in a ByteBuffer, canActivate over memo, artefact, weapon and inventory conditions,
 * two easing curves, the memory report written to the trace, the choice of sound-effect path,
 * screenshots taken from the engine's draw list or an OpenGL frame, and the window's full-screen
 * switch. Fixtures replace Util's static hooks or the global singletons in SetUp and put them back
 * in TearDown, so no test depends on state left by another. The window tests need an X display and
 * skip without one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/scenes/SceneSupport.hpp"
#include "game//Progress.hpp"
#include "game/Util.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/app/AppHost.hpp"
#include "platform/app/GlRenderBackend.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/MemoryControl.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/Easing.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineSound.hpp"

using platform::core::ByteBuffer;
using platform::core::EOFError;
using platform::core::Error;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Copies the buffer's whole content whatever its position, so an image can be compared right after
// writing.
Bytes bytesOf(const ByteBuffer& buffer) { return Bytes(buffer.data().begin(), buffer.data().end()); }

struct TextCase {
    const char* label;
    std::string text;
    Bytes image;
};

TEST(UtilAlignedText, WritesTheImageAndReadsItBack) {
    // A record is a 16-bit big-endian length, a 16-bit pad count, the text bytes, then that many
    // zero bytes, so the whole record is a multiple of 4. "abc" is 4 + 3 = 7 bytes, padded by 1 to
    // 8, and "abcde" is 9 bytes, padded by 3 to 12.
    const std::vector<TextCase> cases = {
        {"empty", "", {0, 0, 0, 0}},
        {"abc", "abc", {0, 3, 0, 1, 'a', 'b', 'c', 0}},
        {"abcd", "abcd", {0, 4, 0, 0, 'a', 'b', 'c', 'd'}},
        {"abcde", "abcde", {0, 5, 0, 3, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}},
        {"e acute counts two bytes", "\xC3\xA9", {0, 2, 0, 2, 0xC3, 0xA9, 0, 0}},
    };
    for (const auto& c : cases) {
        ByteBuffer buffer;
        Util::writeAlignedUTF(buffer, c.text);
        EXPECT_EQ(bytesOf(buffer), c.image) << c.label;
        buffer.setPosition(0);
        EXPECT_EQ(Util::readAlignedUTF(buffer), c.text) << c.label;
        // The reader stops exactly after the padding, where a following record would begin.
        EXPECT_EQ(buffer.position(), c.image.size()) << c.label;
    }
}

TEST(UtilAlignedText, ReaderSkipsExactlyTheStoredPadCount) {
    // "abc" with a stored pad count of 5 instead of 1, then an Int32 7.
    ByteBuffer buffer(Bytes{0, 3, 0, 5, 'a', 'b', 'c', 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0, 0, 0, 7});
    EXPECT_EQ(Util::readAlignedUTF(buffer), "abc");
    // Position 4 + 3 + 5 = 12 shows that the stored count, not the count the length would call
    // for, decides how far the reader moves.
    EXPECT_EQ(buffer.position(), 12u);
    EXPECT_EQ(buffer.readInt(), 7);

    // A pad count of 0 where 1 was due: the next record starts right after the text.
    ByteBuffer unpadded(Bytes{0, 3, 0, 0, 'a', 'b', 'c', 0, 1, 0, 3, 'x', 0, 0, 0});
    EXPECT_EQ(Util::readAlignedUTF(unpadded), "abc");
    // Position 7 = 4 + 3: no pad byte is skipped, so the 0 after "abc" is read as the start of the
    // next record's length.
    EXPECT_EQ(unpadded.position(), 7u);
}

TEST(UtilAlignedText, ReadingPastTheEndRaisesEndOfFile) {
    struct Case {
        const char* label;
        Bytes bytes;
        std::size_t positionAfter;
    };
    const std::vector<Case> cases = {
        {"inside the length", {0}, 0},
        {"inside the pad count", {0, 5, 0}, 2},
        {"inside the text bytes", {0, 5, 0, 3, 'a', 'b'}, 4},
    };
    for (const auto& c : cases) {
        ByteBuffer buffer(c.bytes);
        EXPECT_THROW(Util::readAlignedUTF(buffer), EOFError) << c.label;
        // positionAfter is where a failed read leaves the buffer. A cut inside the length leaves
        // position 0. A cut inside the pad count leaves position 2, after the length. A cut inside
        // the text leaves position 4, after both header fields.
        EXPECT_EQ(buffer.position(), c.positionAfter) << c.label;
    }
}

TEST(UtilAlignedText, NegativeLengthOrPadIsADamagedRecord) {
    // A pad count of -4 would move the reader back onto the same record, over and over in a list.
    for (const Bytes& bytes : {Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}, Bytes{0, 0, 0xFF, 0xFC, 0, 0, 0, 0}}) {
        ByteBuffer buffer(bytes);
        EXPECT_THROW(Util::readAlignedUTF(buffer), EOFError);
    }
    // A count of 0x7FFFFFFF, then one record with length 0 and pad count -4: the error comes on
    // that first record and nothing reaches texts.
    ByteBuffer list(Bytes{0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFC});
    std::vector<std::string> texts;
    EXPECT_THROW(Util::readStringArray(list, texts), EOFError);
    EXPECT_TRUE(texts.empty());
}

TEST(UtilAlignedText, RefusesTextsLongerThan32767Bytes) {
    ByteBuffer buffer;
    const std::string longest(32767, 'x');
    Util::writeAlignedUTF(buffer, longest);
    // 4 header bytes, 32767 text bytes and 1 pad byte make 32772, a multiple of 4.
    EXPECT_EQ(buffer.length(), 4u + 32767u + 1u);
    buffer.setPosition(0);
    EXPECT_EQ(Util::readAlignedUTF(buffer), longest);

    ByteBuffer refused;
    // The Int32 written first shows that a refused text leaves earlier content in place.
    refused.writeInt(42);
    try {
        Util::writeAlignedUTF(refused, std::string(32768, 'x'));
        FAIL() << "a text of 32768 bytes was written";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Text of 32768 bytes is too long for a binary record (at most 32767 bytes)");
    }
    EXPECT_EQ(refused.length(), 4u);  // nothing of the refused text was written

    // A list with one over-long text writes nothing at all, not even its count.
    ByteBuffer list;
    EXPECT_THROW(Util::writeStringArray(list, {"a", std::string(40000, 'y')}), Error);
    // Length 0 shows that every text is checked before the count or even "a" is written.
    EXPECT_EQ(list.length(), 0u);
}

TEST(UtilStringArray, WritesTheImageAndReadsItBack) {
    struct Case {
        const char* label;
        std::vector<std::string> list;
        Bytes image;
    };
    const std::vector<Case> cases = {
        {"empty", {}, {0, 0, 0, 0}},
        {"a and bb", {"a", "bb"}, {0, 0, 0, 2, 0, 1, 0, 3, 'a', 0, 0, 0, 0, 2, 0, 2, 'b', 'b', 0, 0}},
    };
    // A list is a 32-bit big-endian count followed by one record per text: "a" takes 8 bytes and
    // "bb" takes 8, so the image is 4 + 8 + 8 = 20 bytes.
    for (const auto& c : cases) {
        ByteBuffer buffer;
        Util::writeStringArray(buffer, c.list);
        EXPECT_EQ(bytesOf(buffer), c.image) << c.label;
        buffer.setPosition(0);
        std::vector<std::string> read;
        Util::readStringArray(buffer, read);
        EXPECT_EQ(read, c.list) << c.label;
        EXPECT_EQ(buffer.position(), c.image.size()) << c.label;
    }
}

TEST(UtilStringArray, AppendsToTheTextsAlreadyInTheList) {
    ByteBuffer buffer;
    Util::writeStringArray(buffer, {"c", "d"});
    buffer.setPosition(0);
    std::vector<std::string> list = {"a", "b"};
    // readStringArray appends after the entries already there and never clears the list first.
    Util::readStringArray(buffer, list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(UtilStringArray, ZeroOrNegativeCountReadsNothingFurther) {
    // Counts 0 and -2 (0xFFFFFFFE): the reader takes only the 4 count bytes and leaves the record
    // after them unread.
    for (const Bytes& count : {Bytes{0, 0, 0, 0}, Bytes{0xFF, 0xFF, 0xFF, 0xFE}}) {
        Bytes bytes = count;
        bytes.insert(bytes.end(), {0, 1, 0, 3, 'z', 0, 0, 0});
        ByteBuffer buffer(bytes);
        std::vector<std::string> list = {"kept"};
        Util::readStringArray(buffer, list);
        EXPECT_EQ(list, std::vector<std::string>{"kept"});
        EXPECT_EQ(buffer.position(), 4u);
    }
}

TEST(UtilStringArray, ListCutShortRaisesEndOfFileAndLeavesTheListAlone) {
    // Count 2, then "a", then a record that ends inside its text bytes.
    ByteBuffer buffer(Bytes{0, 0, 0, 2, 0, 1, 0, 3, 'a', 0, 0, 0, 0, 4, 0, 0, 'b', 'b'});
    std::vector<std::string> list = {"x"};
    EXPECT_THROW(Util::readStringArray(buffer, list), EOFError);
    // The list is unchanged although "a" was read, so texts reach it only once all of them have
    // been read. Position 16 = 4 + 8 + 4 is just after the second record's header.
    EXPECT_EQ(list, std::vector<std::string>{"x"});
    EXPECT_EQ(buffer.position(), 16u);
}

}  // namespace

namespace {

using modules::structs::PlayerWeapon;
using platform::core::Value;
using utils::structs::InventoryItem;

// Makes an artefact record, registers it in Progress::artefacts under its name and, when asked,
// gives it an inventory item. The returned pointer lets a test reach that item or change the
// record.
std::shared_ptr<scenes::ArtefactInfo> artefact(const std::string& name, bool obtained, bool withItem) {
    auto record = std::make_shared<scenes::ArtefactInfo>(name);
    record->obtained = obtained;
    if (withItem) record->item = InventoryItem::TArtefact(record);
    Progress::artefacts.set(name, Value(record));
    return record;
}

/// A world to test conditions against: memo texts "a", "b" and "!c"; the artefacts "Lamp"
/// (obtained, its item carried), "Rope" (its item not carried), "Map" (not obtained, no item) and
/// "Coin"; a key in the inventory; the hero holding the hook.
class CanActivate : public ::testing::Test {
protected:
    // Progress is static and shared by all tests, so its memo and artefacts are set from scratch
    // here.
    void SetUp() override {
        Progress::memo = {"a", "b", "!c"};
        Progress::artefacts.clear();
        const auto lamp = artefact("Lamp", true, true);
        artefact("Rope", false, true);
        artefact("Map", false, false);
        coin = artefact("Coin", false, true);
        scenetest::makeGameScene();  // with an inventory of its own, filled here
        // Only the key and the lamp's item go into the inventory; Rope's and Coin's items exist
        // but are not carried.
        Progress::inventory->addItem(InventoryItem::TKey());
        Progress::inventory->addItem(*lamp->item);
        // A fresh hero on the game scene, so that weapon conditions have a weapon to read.
        scenes::GameScene::i->player = std::make_shared<modules::PlayerModule>();
        setWeapon(PlayerWeapon::Hook);
    }
    // Clears all the static state SetUp filled, so the next test starts from empty progress and no
    // game scene.
    void TearDown() override {
        Progress::memo.clear();
        Progress::artefacts.clear();
        Progress::inventory.reset();
        scenetest::dropGameScene();
    }
    // Writes straight to the hero's weapon field, which canActivate reads each time it is called.
    static void setWeapon(PlayerWeapon weapon) { scenes::GameScene::i->player->weapon = weapon; }

    // Kept so a test can reach the Coin record, whose item is made but never put in a slot.
    std::shared_ptr<scenes::ArtefactInfo> coin;
};

struct ConditionCase {
    std::vector<std::string> conditions;
    bool expected;
};

// Renders a condition list as ["x", "y"] for failure messages; out.size() > 1 means an entry
// already follows the opening bracket.
std::string describe(const std::vector<std::string>& conditions) {
    std::string out = "[";
    for (const auto& c : conditions) out += (out.size() > 1 ? ", \"" : "\"") + c + "\"";
    return out + "]";
}

TEST_F(CanActivate, EvaluatesEveryKindOfCondition) {
    const std::vector<ConditionCase> cases = {
        {{}, true},
        // Memo texts, with the prefix and bare; exact and case-sensitive, never trimmed.
        {{"memo:a"}, true},
        {{"memo:z"}, false},
        {{"!memo:z"}, true},
        {{"!memo:a"}, false},
        {{"a"}, true},
        {{"z"}, false},
        {{"!z"}, true},
        {{"A"}, false},
        {{"Memo:a"}, false},
        {{" memo:a"}, false},
        {{"memo:a "}, false},
        {{"memo:a", "b"}, true},
        {{"memo:a", "z"}, false},
        {{"z", "memo:a"}, false},
        // Only one "!" is taken off: "!!c" is the memo text "!c", negated.
        {{"!!c"}, false},
        {{"!!z"}, true},
        {{"!c"}, true},
        // A bare "!" is the empty memo text, negated.
        {{"!"}, true},
        // Artefacts: obtained or not; an unknown one holds either way.
        {{"artefact:Lamp"}, true},
        {{"!artefact:Lamp"}, false},
        {{"artefact:Map"}, false},
        {{"!artefact:Map"}, true},
        {{"artefact:Unknown"}, true},
        {{"!artefact:Unknown"}, true},
        {{"artefact:lamp"}, true},
        // Weapons (the hero holds the hook); the word in any case; another word holds either way.
        {{"weapon:hook"}, true},
        {{"weapon:Hook"}, true},
        {{"!weapon:hook"}, false},
        {{"weapon:none"}, false},
        {{"weapon:sword"}, true},
        {{"!weapon:sword"}, true},
        // Inventory: the key by "tkey" in any case, artefact items by the artefact's name as written.
        {{"inv:tkey"}, true},
        {{"inv:TKEY"}, true},
        {{"!inv:TKey"}, false},
        {{"inv:Lamp"}, true},
        {{"!inv:Lamp"}, false},
        {{"inv:Rope"}, false},
        {{"!inv:Rope"}, true},
        // No record, or a record without an item: holds either way, even negated.
        {{"inv:lamp"}, true},
        {{"!inv:lamp"}, true},
        {{"inv:Map"}, true},
        {{"!inv:Map"}, true},
        {{"inv:Unknown"}, true},
        {{"!inv:Unknown"}, true},
        // Coins are counted, not carried in a slot.
        {{"inv:Coin"}, false},
        {{"memo:a", "artefact:Lamp", "weapon:hook", "inv:tkey", "!inv:Rope", "b"}, true},
        {{"memo:a", "artefact:Lamp", "weapon:hook", "inv:tkey", "inv:Rope", "b"}, false},
    };
    // canActivate holds only when every condition in the list holds, and an empty list holds.
    for (const auto& c : cases) EXPECT_EQ(Util::canActivate(c.conditions), c.expected) << describe(c.conditions);

    // Once the inventory counts two coins, "inv:Coin" holds although no slot carries a coin.
    Progress::inventory->coins = 2;
    EXPECT_TRUE(Util::canActivate(std::vector<std::string>{"inv:Coin"}));
}

TEST_F(CanActivate, WeaponConditionsFollowTheHeroesWeapon) {
    struct Case {
        PlayerWeapon weapon;
        bool hook, none, rocket;
    };
    const std::vector<Case> cases = {
        {PlayerWeapon::None, false, true, false},
        {PlayerWeapon::Hook, true, false, false},
        {PlayerWeapon::RocketLauncher, false, false, true},
    };
    for (const auto& c : cases) {
        setWeapon(c.weapon);
        // The enum's integer value, used only to label failures.
        const int index = static_cast<int>(c.weapon);
        for (auto [word, expected] : {std::pair{"hook", c.hook}, {"none", c.none}, {"rocket", c.rocket}}) {
            const std::string item = std::string("weapon:") + word;
            EXPECT_EQ(Util::canActivate(std::vector<std::string>{item}), expected) << item << " weapon " << index;
            // For these three words the negated form always gives the opposite result, unlike an
            // unknown word such as "sword", which holds either way.
            EXPECT_EQ(Util::canActivate(std::vector<std::string>{"!" + item}), !expected)
                << "!" << item << " weapon " << index;
        }
    }
}

TEST_F(CanActivate, EmptyMemoTextMakesTheBareExclamationMarkFail) {
    Progress::memo.push_back("");
    // With "" in the memo, "!" negates a text that is present and so fails, while "" and "memo:"
    // both name that text and hold.
    EXPECT_FALSE(Util::canActivate(std::vector<std::string>{"!"}));
    EXPECT_TRUE(Util::canActivate(std::vector<std::string>{""}));
    EXPECT_TRUE(Util::canActivate(std::vector<std::string>{"memo:"}));
}

TEST_F(CanActivate, WithoutHeroOrInventoryNothingIsCarried) {
    scenetest::dropGameScene();
    // Without the game scene there is no hero, and canActivate then treats the weapon as none.
    EXPECT_TRUE(Util::canActivate(std::vector<std::string>{"weapon:none"}));
    EXPECT_FALSE(Util::canActivate(std::vector<std::string>{"weapon:hook"}));
    EXPECT_FALSE(Util::canActivate(std::vector<std::string>{"!weapon:none"}));
    Progress::inventory.reset();
    // Without an inventory, a check for a carried item fails and its negation holds, even for
    // "Lamp", whose item SetUp had carried.
    EXPECT_FALSE(Util::canActivate(std::vector<std::string>{"inv:tkey"}));
    EXPECT_TRUE(Util::canActivate(std::vector<std::string>{"!inv:Lamp"}));
}

TEST_F(CanActivate, IsReachableByNameAndTakesNullAsEmpty) {
    const platform::core::ClassInfo* util = platform::core::ClassRegistry::findClass("Util");
    ASSERT_NE(util, nullptr);
    // Calls canActivate by name through the class registry, with the list passed as one Value
    // argument.
    const auto call = [&](const Value& list) {
        const Value args[] = {list};
        return platform::core::FieldAccess::call(Value(util), "canActivate", args);
    };
    // A null Value counts as an empty list, so the call yields true.
    EXPECT_EQ(call(Value()), Value(true));
    EXPECT_EQ(call(Value::array()), Value(true));
    EXPECT_EQ(call(Value::array({Value("memo:a"), Value("weapon:hook")})), Value(true));
    EXPECT_EQ(call(Value::array({Value("memo:a"), Value("z")})), Value(false));
}

TEST(UtilEasing, BackOutOvershootsByTheGamesOwnAmount) {
    EXPECT_NEAR(Util::easeBackOut(0), 0, 1e-12);
    EXPECT_NEAR(Util::easeBackOut(1), 1, 1e-12);
    EXPECT_NEAR(Util::easeBackOut(0.5), 1.0376975, 1e-12);
    EXPECT_NEAR(Util::easeBackOut(0.7), 1.05499954, 1e-12);
    // Not the common overshoot of 1.70158.
    EXPECT_GT(std::abs(Util::easeBackOut(0.5) - platform::engine::Easing::backOut(0.5)), 0.04);
    // The overshoot peaks at t = 1 - 2.60316 / 6.90474.
    double peak = 0;
    // Samples t at 1001 evenly spaced points from 0 to 1 and keeps the largest value.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Util::easeBackOut(i / 1000.0));
    EXPECT_NEAR(peak, 1.0616676, 1e-6);
}

TEST(UtilEasing, ElasticOutEndsJustAboveOne) {
    EXPECT_NEAR(Util::easeOutElastic(0), 0, 1e-12);
    // The curve reaches 1 at t = 0.1, overshoots to 1.25 at 0.2 and drops to 0.9375 at 0.4 before
    // it settles.
    EXPECT_NEAR(Util::easeOutElastic(0.1), 1, 1e-12);
    EXPECT_NEAR(Util::easeOutElastic(0.2), 1.25, 1e-12);
    EXPECT_NEAR(Util::easeOutElastic(0.4), 1 - 0.0625, 1e-12);
    EXPECT_NEAR(Util::easeOutElastic(1), 1.0009765625, 1e-12);
}

/// Collects the trace lines and feeds the memory report from a list of readings.
class MemoryReport : public ::testing::Test {
protected:
    void SetUp() override {
        // Util::boot runs before the hooks are replaced and again in TearDown after they are
        // restored. Meanwhile trace output goes to lines and memoryInUse returns the memory field.
        Util::boot();
        platform::core::TraceLog::setOutput(
            [this](const Value& message, const platform::core::TracePosition*) { lines.push_back(message.toText()); });
        Util::memoryInUse = [this] { return memory; };
    }
    void TearDown() override {
        platform::core::TraceLog::setOutput(nullptr);
        Util::memoryInUse = &platform::core::MemoryControl::memoryInUse;
        Util::boot();
    }
    /// The report line of one allocTrace with the memory at `bytes`.
    std::string report(const std::string& label, std::int64_t bytes) {
        memory = bytes;
        lines.clear();
        Util::allocTrace(label);
        EXPECT_EQ(lines.size(), 3u);
        if (lines.size() != 3) return "";
        EXPECT_EQ(lines[0], "GC collection complete");
        EXPECT_EQ(lines[1], "Reporting resulted memory cleanup results");
        return lines[2];
    }

    std::vector<std::string> lines;
    std::int64_t memory = 0;
};

TEST_F(MemoryReport, MeasuresEachReportAgainstThePreviousOne) {
    struct Case {
        std::string label;
        std::int64_t bytes;
        std::string line;
    };
    // A label is padded to 14 characters and a longer one is kept whole. The change since the
    // previous report is shown in kb (bytes / 1024) and in mb, and the running total in mb, with
    // two decimals. 3276800 bytes is 3200 kb or 3.125 mb, shown as 3.13. The next 1536 bytes are
    // 1.5 kb and round to 0 mb.
    const std::vector<Case> cases = {
        // The first report measures against 0.
        {"Pre-boot init", 3276800, "Pre-boot init  | Allocated: 3200kb     / 3.13mb  / total: 3.13mb"},
        {"Controls", 3276800, "Controls       | No increase in allocated memory"},
        {"Integration", 3278336, "Integration    | Allocated: 1.5kb      / 0mb     / total: 3.13mb"},
        // Released memory; -0.125 kb rounds half up to -0.12.
        {"Graphics", 3278208, "Graphics       | Allocated: -0.12kb    / 0mb     / total: 3.13mb"},
        {"A label of more than 14", 2229632,
         "A label of more than 14 | Allocated: -1024kb    / -1mb    / total: 2.13mb"},
        // Beyond 32 bits.
        {"Scenes", 5368709120 + 2229632, "Scenes         | Allocated: 5242880kb  / 5120mb  / total: 5122.13mb"},
        {"Big step", 5368709120 + 2229632 + 1073741824,
         "Big step       | Allocated: 1048576kb  / 1024mb  / total: 6146.13mb"},
    };
    for (const auto& c : cases) EXPECT_EQ(report(c.label, c.bytes), c.line) << c.label;
    // allocatedMemory keeps the last reading, the one the next report is measured against.
    EXPECT_EQ(Util::allocatedMemory, 5368709120 + 2229632 + 1073741824);
}

TEST_F(MemoryReport, RunGCCollectsThenReports) {
    // The request count before and after shows that runGC asks for exactly one collection.
    const std::int64_t before = platform::core::MemoryControl::collectionRequests(true);
    memory = 1024;
    Util::runGC();
    EXPECT_EQ(platform::core::MemoryControl::collectionRequests(true), before + 1);
    ASSERT_EQ(lines.size(), 3u);
    // 1024 bytes measured against 0 after boot: 1 kb, while 0.00098 mb shows as 0.
    EXPECT_EQ(lines[2], "runGC()        | Allocated: 1kb        / 0mb     / total: 0mb");
}

TEST(UtilSfx, PrefersTheWaveFileOfAnEffect) {
    const std::string root = (std::filesystem::temp_directory_path() / "pellmoor_util_sfx").string();
    std::filesystem::remove_all(root);
    platform::core::FileAccess::createDirectory(root + "/assets/sfx/p3");
    platform::core::FileAccess::writeText(root + "/assets/sfx/click.wav", "RIFF");
    platform::core::FileAccess::writeText(root + "/assets/sfx/p3/warp_map.wav", "RIFF");
    platform::core::FileAccess::writeText(root + "/assets/sfx/door.ogg", "OggS");
    platform::core::FileAccess::createDirectory(root + "/assets/sfx/gate.wav");   // a folder, not a sound
    platform::display::AssetAccess::setInstance(std::make_shared<platform::display::AssetAccess>(root));

    // A name is looked up under assets/sfx/, with or without that prefix. A .wav file wins;
    // otherwise the .ogg path comes back even when no such file exists, and a folder whose name
    // ends in .wav does not count.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"click", "assets/sfx/click.wav"},
        {"assets/sfx/click", "assets/sfx/click.wav"},
        {"p3/warp_map", "assets/sfx/p3/warp_map.wav"},
        {"door", "assets/sfx/door.ogg"},
        {"assets/sfx/door", "assets/sfx/door.ogg"},
        {"missing", "assets/sfx/missing.ogg"},
        {"gate", "assets/sfx/gate.ogg"},
    };
    for (const auto& [name, path] : cases) {
        const auto sound = Util::sfx(name);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->path, path) << name;
        EXPECT_EQ(sound->type, "sfx") << name;
    }
    // Each call makes a new sound object, so the same name gives two different pointers.
    EXPECT_NE(Util::sfx("click"), Util::sfx("click"));

    platform::display::AssetAccess::setInstance(nullptr);
    std::filesystem::remove_all(root);
}

/// A picture whose every window pixel has its own colour: 0xFF, x, y, and the high bits.
std::uint32_t windowColour(int x, int y) {
    // For x = 300 and y = 5 this gives 0xFF, 44, 5 and a low byte of 1, so positions beyond 255
    // still get their own colour.
    return 0xFF000000u | (static_cast<std::uint32_t>(x & 255) << 16) | (static_cast<std::uint32_t>(y & 255) << 8) |
           static_cast<std::uint32_t>((x >> 8) | ((y >> 8) << 4));
}

/// A small engine (an 8 x 5 logical screen zoomed 3 times at (4, 2) in a 32 x 20 window) whose
/// current frame covers the screen with a picture of distinct window pixels.
class Screenshot : public ::testing::Test {
protected:
    static constexpr int W = 8, H = 5, S = 3, LEFT = 4, TOP = 2;

    void SetUp() override {
        platform::engine::EngineGlobals::reset();
        engine = std::make_shared<platform::engine::EngineCore>(W, H);
        platform::engine::EngineGlobals::windowWidth = 32;
        platform::engine::EngineGlobals::windowHeight = 20;
        platform::engine::EngineGlobals::screen().scaleX = S;
        platform::engine::EngineGlobals::screen().scaleY = S;
        // The engine's drawing area is the zoomed screen, 8 x 3 by 5 x 3 = 24 x 15 window pixels.
        platform::engine::EngineGlobals::resize(W * S, H * S);
        engine->x = LEFT;
        engine->y = TOP;
        auto image = std::make_shared<platform::display::PixelImage>(W * S, H * S);
        for (int y = 0; y < H * S; ++y)
            for (int x = 0; x < W * S; ++x) image->setPixel32(x, y, windowColour(LEFT + x, TOP + y));
        texture = std::make_shared<platform::engine::AtlasTexture>(image);
        platform::engine::DrawQuad quad;
        quad.srcWidth = static_cast<float>(W * S);
        quad.srcHeight = static_cast<float>(H * S);
        // The draw list is shared by all code, so it is cleared before this test's single quad is
        // added.
        platform::engine::DrawList::current().clear();
        platform::engine::DrawList::current().add(*texture, quad);
    }
    void TearDown() override {
        platform::engine::DrawList::current().clear();
        engine.reset();
        platform::engine::EngineGlobals::reset();
    }
    /// The logical pixel (x, y): the lower-left window pixel of its block.
    static std::uint32_t logical(int x, int y) { return windowColour(LEFT + S * x, TOP + S * y + S - 1); }

    std::shared_ptr<platform::engine::EngineCore> engine;
    std::shared_ptr<platform::engine::AtlasTexture> texture;
};

TEST_F(Screenshot, TakesTheLowerLeftPixelOfEachBlock) {
    // Asked for the logical size itself, the screenshot takes one window pixel per logical pixel.
    const std::vector<std::uint32_t> pixels = Util::takeScreenshotPixels(W, H);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) EXPECT_EQ(pixels[y * W + x], logical(x, y)) << x << "," << y;
}

TEST_F(Screenshot, ScalesByTheLargestWholeNumberAndCentresOnTheTopLeftColour) {
    struct Case {
        int width, height;
        int k, left, top;
    };
    const std::vector<Case> cases = {
        {16, 10, 2, 0, 0},   // doubled
        {20, 10, 2, 2, 0},   // doubled, two columns of the top-left colour on each side
        {21, 13, 2, 3, 2},   // centring rounds half up
        {24, 20, 3, 0, 3},
        {11, 7, 1, 2, 1},    // once, centred
        {7, 5, 0, 0, 0},     // too narrow: the top-left colour only
        {8, 4, 0, 0, 0},     // too low
    };
    const std::uint32_t topLeft = logical(0, 0);
    // k is the largest whole zoom with k * 8 <= width and k * 5 <= height. For 21 x 13, k = 2
    // gives a 16 x 10 picture; left = (21 - 16) / 2 = 2.5 becomes 3 and top = (13 - 10) / 2 = 1.5
    // becomes 2.
    for (const auto& c : cases) {
        const std::vector<std::uint32_t> pixels = Util::takeScreenshotPixels(c.width, c.height);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.width * c.height)) << c.width << "x" << c.height;
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int u = x - c.left, v = y - c.top;
                // Maps each output pixel back to a logical pixel by integer division by k; with k
                // = 0 no pixel is inside and all of them expect the top-left colour.
                const bool inside = c.k > 0 && u >= 0 && v >= 0 && u < c.k * W && v < c.k * H;
                const std::uint32_t expected = inside ? logical(u / c.k, v / c.k) : topLeft;
                if (pixels[y * c.width + x] != expected) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
    }
    // A zero width yields no pixels at all.
    EXPECT_TRUE(Util::takeScreenshotPixels(0, 10).empty());
}

TEST_F(Screenshot, PicturePartlyOutsideTheWindowReadsBlack) {
    engine->x = -S * 2;   // the first two logical columns lie left of the window
    const std::vector<std::uint32_t> pixels = Util::takeScreenshotPixels(W, H);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(W * H));
    for (int y = 0; y < H; ++y) {
        // Logical pixels that fall left of the window read as opaque black.
        EXPECT_EQ(pixels[y * W + 0], 0xFF000000u);
        EXPECT_EQ(pixels[y * W + 1], 0xFF000000u);
        // The picture moved with the screen; the rest of it is still in the window.
        for (int x = 2; x < W; ++x) EXPECT_EQ(pixels[y * W + x], logical(x, y)) << x << "," << y;
    }
}

/// The program window under the X server of the test command.
class UtilWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        platform::app::AppConfig config;
        config.windows.front().title = "Pellmoor Util test";
        // A fixed position, so that leaving full screen can be checked against known coordinates.
        config.windows.front().x = 40;
        config.windows.front().y = 30;
        host = std::make_unique<platform::app::AppHost>();
        host->create(config);
        window = host->windows().front();
        Util::boot();
        Util::window = window.get();
        // nextFrame only queues here, so the test decides when a frame passes;
        // updateBackgroundSize just counts refits.
        Util::nextFrame = [this](std::function<void()> call) { queued.push_back(std::move(call)); };
        Util::updateBackgroundSize = [this] { ++backdropRefits; };
    }
    void TearDown() override {
        Util::window = nullptr;
        Util::nextFrame = nullptr;
        Util::updateBackgroundSize = nullptr;
        Util::boot();
        window.reset();
        host.reset();
    }
    // Moves the queue out before running it, so calls queued while it runs wait for the next
    // runQueued.
    void runQueued() {
        auto calls = std::move(queued);
        queued.clear();
        for (auto& call : calls) call();
    }

    std::unique_ptr<platform::app::AppHost> host;
    std::shared_ptr<platform::app::AppWindow> window;
    std::vector<std::function<void()>> queued;
    int backdropRefits = 0;
};

TEST_F(UtilWindow, FullScreenRemembersAndRestoresTheWindow) {
    const int x = window->x(), y = window->y();
    Util::setFullscreen(true);
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(Util::_w, 768);
    EXPECT_EQ(Util::_h, 480);
    EXPECT_EQ(Util::_x, x);
    EXPECT_EQ(Util::_y, y);
    EXPECT_EQ(window->width(), 1280);   // the Xvfb screen of the test command
    EXPECT_EQ(window->height(), 1024);
    ASSERT_EQ(queued.size(), 1u);   // the backdrop refit
    runQueued();
    EXPECT_EQ(backdropRefits, 1);

    // Already in full screen: nothing at all, the remembered size stays.
    Util::setFullscreen(true);
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(Util::_w, 768);

    Util::setFullscreen(false);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(window->width(), 768);
    EXPECT_EQ(window->height(), 480);
    EXPECT_EQ(window->x(), x);
    EXPECT_EQ(window->y(), y);
    ASSERT_EQ(queued.size(), 2u);   // the size once more one frame later, then the backdrop refit
    // A size change made before the queued frame runs is undone by the queued size call.
    window->resize(300, 200);
    runQueued();
    EXPECT_EQ(window->width(), 768);
    EXPECT_EQ(backdropRefits, 2);

    // Leaving full screen while already windowed queues nothing.
    Util::setFullscreen(false);
    EXPECT_TRUE(queued.empty());
}

TEST_F(UtilWindow, NothingRememberedRestoresNothing) {
    window->resize(500, 300);
    Util::restoreSize();
    EXPECT_EQ(window->width(), 500);
    EXPECT_EQ(window->height(), 300);
}

TEST_F(UtilWindow, SwitchRequestedOffTheMainThreadRunsOnIt) {
    // setFullscreen on another thread does not switch the window there; the switch happens once
    // MainThread::drain runs the posted work on this thread.
    std::thread worker([] { Util::setFullscreen(true); });
    worker.join();
    EXPECT_FALSE(window->fullscreen());
    platform::app::MainThread::drain();
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(Util::_w, 768);
}

TEST_F(UtilWindow, ScreenshotReadsTheOpenGlFrameBack) {
    platform::engine::EngineGlobals::reset();
    auto engine = std::make_shared<platform::engine::EngineCore>();
    platform::engine::EngineGlobals::windowWidth = window->drawableWidth();
    platform::engine::EngineGlobals::windowHeight = window->drawableHeight();
    platform::engine::EngineGlobals::screen().scaleX = 2;
    platform::engine::EngineGlobals::screen().scaleY = 2;
    platform::engine::EngineGlobals::resize(512, 320);
    engine->x = 128;
    engine->y = 80;
    auto image = std::make_shared<platform::display::PixelImage>(256, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 256; ++x) image->setPixel32(x, y, windowColour(x, y));
    platform::engine::AtlasTexture texture(image);
    platform::engine::DrawQuad quad;
    quad.srcWidth = 256;
    quad.srcHeight = 160;
    quad.a = 2;
    quad.d = 2;
    platform::engine::DrawList::current().clear();
    platform::engine::DrawList::current().add(texture, quad);

    // The first capture runs without a render backend and the second reads the OpenGL frame back,
    // and both must equal the source picture.
    const std::vector<std::uint32_t> software = Util::takeScreenshotPixels(256, 160);
    platform::app::GlRenderBackend gl(*window);
    // The GL backend is set only for the second capture and reset to null before gl goes out of
    // scope.
    engine->setRenderBackend(&gl);
    const std::vector<std::uint32_t> read = Util::takeScreenshotPixels(256, 160);
    engine->setRenderBackend(nullptr);
    platform::engine::DrawList::current().clear();
    platform::engine::EngineGlobals::reset();

    EXPECT_EQ(read, image->getPixels());
    EXPECT_EQ(software, image->getPixels());
}

}  // namespace
