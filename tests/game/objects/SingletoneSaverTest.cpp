/*
 * Tests the entity that saves singleton game state. Its record is the weapon-slot statics (the
 * taken slot as an int, then its map name as an aligned string), followed by the block Progress
 * writes itself. Loading writes those values back into the statics and leaves the scene's entity
 * lists alone. SetUp builds the game scene before the saver, and every static the saver touches is
 * reset before and after each test, because statics outlive the fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/SceneSupport.hpp"
#include "game//Progress.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/Util.hpp"
#include "game/modules/interactive/WeaponSlotModule.hpp"
#include "game/objects/SingletoneSaver.hpp"
#include "game/scenes/GameScene.hpp"
#include "harness/ByteVectors.hpp"
#include "platform/core/ByteBuffer.hpp"

using modules::interactive::WeaponSlotModule;
using objects::SingletoneSaver;
using platform::core::ByteBuffer;
using platform::core::EOFError;
using scenes::GameScene;
using Bytes = std::vector<std::uint8_t>;
using harness::bytesOf;

namespace {

class SingletoneSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenetest::makeGameScene();
        // The first test expects the saver's map to be GameScene::i->map with nothing else done,
        // so the scene has to exist before the saver is made.
        saver = std::make_shared<SingletoneSaver>();
        resetStatics();
    }
    void TearDown() override {
        resetStatics();
        scenetest::dropGameScene();
    }
    // The four statics that save reads and load overwrites; resetting them on both sides keeps one
    // test's values from leaking into the next.
    static void resetStatics() {
        WeaponSlotModule::takenSlot = -1;
        WeaponSlotModule::takenSlotMap.clear();
        Progress::hasJump = false;
        Progress::memo.clear();
    }
    std::shared_ptr<SingletoneSaver> saver;
};

TEST_F(SingletoneSaverTest, IsTheEntityOfId0xFFFFFFOnTheInGameGrid) {
    EXPECT_EQ(saver->guid, 16777215);
    EXPECT_EQ(saver->map.lock(), GameScene::i->map);
    EXPECT_TRUE(saver->modules.empty());
}

// The expected bytes are built by writing the same pieces in the same order, so a byte-for-byte
// match checks both the field order and that nothing extra is written.
TEST_F(SingletoneSaverTest, RecordIsTheWeaponSlotStateThenTheProgressBlock) {
    WeaponSlotModule::takenSlot = 12;
    WeaponSlotModule::takenSlotMap = "cave";
    Progress::hasJump = true;
    Progress::memo = {"met_smith"};
    ByteBuffer buffer;
    saver->save(buffer);

    ByteBuffer expected;
    expected.writeInt(12);
    Util::writeAlignedUTF(expected, "cave");
    Progress::save(expected);
    EXPECT_EQ(bytesOf(buffer), bytesOf(expected));
}

TEST_F(SingletoneSaverTest, LoadRestoresWhateverChangedInBetween) {
    WeaponSlotModule::takenSlot = 3;
    WeaponSlotModule::takenSlotMap = "station";
    Progress::hasJump = true;
    Progress::memo = {"a", "b"};
    ByteBuffer buffer;
    saver->save(buffer);
    // A sentinel after the record: reading 0x7777 after load proves load consumed exactly the
    // bytes save wrote, no more and no fewer.
    buffer.writeInt(0x7777);

    // Every field is changed to a value unlike the saved one, so each restored value can be seen.
    WeaponSlotModule::takenSlot = -1;
    WeaponSlotModule::takenSlotMap = std::string("8");
    Progress::hasJump = false;
    Progress::memo = {"c"};
    buffer.setPosition(0);
    saver->load(buffer);
    EXPECT_EQ(WeaponSlotModule::takenSlot, 3);
    EXPECT_EQ(WeaponSlotModule::takenSlotMap, "station");
    EXPECT_TRUE(Progress::hasJump);
    EXPECT_EQ(Progress::memo, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(buffer.readInt(), 0x7777);
}

// Load runs once on a saver in the scene and once on one outside it; updateLists flushes any
// pending add or remove, so a load that queued one would show up here.
TEST_F(SingletoneSaverTest, LoadingNeverChangesTheScene) {
    GameScene::i->add(saver);
    GameScene::i->updateLists();
    ByteBuffer buffer;
    saver->save(buffer);
    buffer.setPosition(0);
    saver->load(buffer);
    GameScene::i->updateLists();
    EXPECT_EQ(saver->get_scene(), GameScene::i.get());

    auto outside = std::make_shared<SingletoneSaver>();
    buffer.setPosition(0);
    outside->load(buffer);
    GameScene::i->updateLists();
    EXPECT_EQ(outside->get_scene(), nullptr);
}

// Eight zero bytes, matching an entity with no modules; the first test shows the saver's module
// list is empty.
TEST_F(SingletoneSaverTest, GlobalRecordIsThatOfAnEmptyEntity) {
    ByteBuffer buffer;
    saver->globalSave(buffer);
    EXPECT_EQ(bytesOf(buffer), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
}

// Built by hand: the jump value is 2, which must load as false because only 1 counts, and the
// unknown artefact name is read and skipped. The string array {"x"} becomes memo, and the record
// ends with an inventory block, zero diary entries and an empty newest entry.
TEST_F(SingletoneSaverTest, ProgressBlockJumpOnlyForOneAndUnknownArtefactsPassedOver) {
    ByteBuffer buffer;
    buffer.writeInt(2);  // jump
    buffer.writeInt(1);  // one artefact entry, which this build does not know
    Util::writeAlignedUTF(buffer, "lost_idol");
    buffer.writeInt(1);
    Util::writeStringArray(buffer, {"x"});
    utils::InventoryManager().save(buffer);
    buffer.writeInt(0);                   // no diary entries
    Util::writeAlignedUTF(buffer, "");    // no newest entry
    Progress::hasJump = true;
    Progress::memo = {"old"};
    buffer.setPosition(0);
    Progress::load(buffer);
    EXPECT_FALSE(Progress::hasJump);
    EXPECT_EQ(Progress::memo, std::vector<std::string>{"x"});

    // Cut short: end of file, nothing changes.
    ByteBuffer cut(Bytes(buffer.data().begin(), buffer.data().end() - 4));
    // Dropping the last four bytes cuts the record short, so load has to throw EOFError rather
    // than read past the end.
    EXPECT_THROW(Progress::load(cut), EOFError);
    EXPECT_EQ(Progress::memo, std::vector<std::string>{"x"});
}

}  // namespace
