/*
 * Checks the save records of ModularEntity: the room state record written by save and read by
 * load, and the global record written by globalSave and read by globalLoad. Both records hold a
 * count of component records. Each component record has a name, a version and an end offset, then
 * the component's own state. A reader uses the end offset to skip records it cannot use. The probe
 * components Saved, Alpha, Beta, Gamma and Delta supply state, and Saved's static switches change
 * what it writes and which global version it expects. The fixture builds a game scene and resets
 * those switches around every test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ProbeModules.hpp"
#include "game/scenes/SceneSupport.hpp"
#include "game//Util.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "harness/ByteVectors.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/engine/EngineGlobals.hpp"

using namespace probes;
using modules::Module;
using objects::ModularEntity;
using platform::core::ByteBuffer;
using platform::core::EOFError;
using scenes::GameScene;
using Bytes = std::vector<std::uint8_t>;
using harness::bytesOf;

namespace {

/// An in-game scene for the records that add entities to it or remove them.
class EntityRecordTest : public ::testing::Test {
protected:
    // GameScene::i is the scene that scenetest::makeGameScene creates, and updateLists settles its
    // lists before the test starts.
    void SetUp() override {
        scenetest::makeGameScene();
        game = GameScene::i;
        game->updateLists();
        // These static switches persist between tests, so they are cleared on both setup and
        // teardown.
        Saved::writeForeignField = false;
        Saved::globalVersion = 0;
    }
    void TearDown() override {
        scenetest::dropGameScene();
        platform::engine::EngineGlobals::reset();
        Saved::writeForeignField = false;
        Saved::globalVersion = 0;
    }
    /// An entity in the in-game scene with a Saved and an Alpha component.
    std::shared_ptr<ModularEntity> makeEntity(std::int32_t value) {
        // Saved carries the given value; Alpha adds a second component record.
        auto e = std::make_shared<ModularEntity>();
        e->request<Saved>()->value = value;
        e->request<Alpha>();
        return e;
    }
    // The entity becomes a scene member at once, so its record has the in-scene flag set.
    void enter(const std::shared_ptr<ModularEntity>& e) {
        game->add(e);
        game->updateLists();
    }
    std::shared_ptr<GameScene> game;
};

TEST_F(EntityRecordTest, StateRecordLayout) {
    auto e = std::make_shared<ModularEntity>();
    auto alpha = e->request<Alpha>();
    // Beta writes no state record, so the record count below is 1.
    e->request<Beta>()->hasSavestate = false;
    e->set_x(1.5);
    e->set_y(-2);
    enter(e);
    ByteBuffer buffer;
    e->save(buffer);

    // The in-scene flag 1 comes first. The x of 1.5 and y of -2 follow as floats with their bytes
    // in reverse order. Then comes the component record count 1, in the same big-endian order as
    // the flag.
    Bytes expected = {0, 0, 0, 1, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0, 0, 0, 1};
    ByteBuffer header;
    // Alpha's record starts with its name in the aligned text form.
    Util::writeAlignedUTF(header, "test.objects.Alpha");
    expected.insert(expected.end(), header.data().begin(), header.data().end());
    expected.insert(expected.end(), {0, 0, 0, 0});  // version
    const std::size_t endAt = expected.size();
    expected.insert(expected.end(), {0, 0, 0, 0});  // end offset, checked below
    ByteBuffer state;
    // Alpha's state is written at the same offset as in the real record, so any writing that
    // depends on the position matches.
    state.setLength(endAt + 4);
    state.setPosition(endAt + 4);
    alpha->save(state);
    expected.insert(expected.end(), state.data().begin() + static_cast<std::ptrdiff_t>(endAt + 4), state.data().end());
    const std::uint32_t end = static_cast<std::uint32_t>(expected.size());
    // The end offset is the absolute position just after Alpha's state; it fits in the two low
    // bytes.
    expected[endAt + 2] = static_cast<std::uint8_t>(end >> 8);
    expected[endAt + 3] = static_cast<std::uint8_t>(end);
    // The visible flag closes the record.
    expected.insert(expected.end(), {0, 0, 0, 1});  // visible
    EXPECT_EQ(bytesOf(buffer), expected);
    EXPECT_EQ(buffer.position(), buffer.length());
}

TEST_F(EntityRecordTest, StateRecordRoundTrip) {
    auto e = makeEntity(41);
    e->getFast<Alpha>()->priority = 3;
    e->set_x(48);
    e->set_y(64);
    enter(e);
    ByteBuffer buffer;
    e->save(buffer);

    // Every saved value is overwritten before loading, so each check shows that the record
    // restored it.
    e->getFast<Saved>()->value = 0;
    e->getFast<Alpha>()->priority = 0;
    e->set_x(0);
    e->visible = false;
    buffer.setPosition(0);
    e->load(buffer);
    // The load must stop exactly at the record's end.
    EXPECT_EQ(buffer.position(), buffer.length());
    EXPECT_EQ(e->getFast<Saved>()->value, 41);
    EXPECT_EQ(e->getFast<Alpha>()->priority, 3);
    EXPECT_EQ(e->get_x(), 48);
    EXPECT_EQ(e->get_y(), 64);
    EXPECT_TRUE(e->visible);
    EXPECT_TRUE(e->_onScene);
}

TEST_F(EntityRecordTest, UnknownFieldAndForeignComponentAreSkipped) {
    // The writer has a component the reader lacks (Gamma, first in the list) and writes a field
    // the reader's Saved does not know.
    Saved::writeForeignField = true;
    // Gamma has a record the reader cannot match, and Saved writes a field that the reader's Saved
    // does not read.
    auto writer = makeEntity(7);
    writer->add(std::make_shared<Gamma>(10));
    writer->getFast<Gamma>()->visible = true;
    ByteBuffer buffer;
    writer->save(buffer);
    // A sentinel after the record shows whether load stopped exactly at its end.
    buffer.writeInt(0x5EED);

    Saved::writeForeignField = false;
    auto reader = std::make_shared<ModularEntity>();
    auto saved = reader->request<Saved>();
    // Delta has no record in the buffer, so load leaves its priority of 2 untouched.
    auto delta = reader->request<Delta>();  // has no record: keeps its state
    delta->priority = 2;
    buffer.setPosition(0);
    reader->load(buffer);
    EXPECT_EQ(saved->value, 7);
    EXPECT_EQ(delta->priority, 2);
    // An unknown record is skipped, and its component is not created on the reader.
    EXPECT_FALSE(reader->hasFast<Gamma>());
    EXPECT_EQ(buffer.readInt(), 0x5EED);
}

TEST_F(EntityRecordTest, FullGlobalEntityWritesAndReadsNoStateRecord) {
    auto e = makeEntity(5);
    e->fullGlobal = true;
    ByteBuffer buffer;
    e->save(buffer);
    // A full-global entity writes nothing and reads nothing here; its state goes only in the
    // global record.
    EXPECT_EQ(buffer.length(), 0u);
    buffer.writeInt(1);
    buffer.setPosition(0);
    e->load(buffer);
    EXPECT_EQ(buffer.position(), 0u);
}

TEST_F(EntityRecordTest, InSceneFlagQueuesEntryOrExit) {
    auto outside = makeEntity(1);
    auto inside = makeEntity(2);
    enter(inside);
    ByteBuffer wasInside;
    inside->save(wasInside);
    ByteBuffer wasOutside;
    outside->save(wasOutside);

    // Swap the records: the one outside enters, the one inside leaves, at the next list update.
    wasInside.setPosition(0);
    // The loaded in-scene flag only queues an entry or an exit: the memberships stay as they were
    // until updateLists.
    outside->load(wasInside);
    wasOutside.setPosition(0);
    inside->load(wasOutside);
    EXPECT_EQ(outside->get_scene(), nullptr);
    EXPECT_EQ(inside->get_scene(), game.get());
    game->updateLists();
    EXPECT_EQ(outside->get_scene(), game.get());
    EXPECT_EQ(inside->get_scene(), nullptr);
}

TEST_F(EntityRecordTest, CameraFollowingEntityKeepsTheSavedOffset) {
    auto e = makeEntity(0);
    e->followCamera = true;
    e->set_x(10);
    platform::engine::EngineGlobals::camera().x = 256;
    ByteBuffer buffer;
    e->save(buffer);
    buffer.setPosition(0);
    e->load(buffer);
    // A camera x of 256 is expected to add 256 twice to the x of 10, giving 522.
    EXPECT_EQ(e->get_x(), 10 + 256 + 256);
}

TEST_F(EntityRecordTest, GlobalRecordOfAPlainEntity) {
    auto e = makeEntity(3);
    e->getFast<Saved>()->globalValue = 12;
    enter(e);
    ByteBuffer buffer;
    e->globalSave(buffer);
    buffer.setPosition(0);
    // A global record starts with the full-global flag.
    EXPECT_EQ(buffer.readInt(), 0);  // not full-global: no position
    EXPECT_EQ(buffer.readInt(), 2);  // module count

    e->getFast<Saved>()->globalValue = 0;
    e->getFast<Saved>()->value = 99;
    buffer.setPosition(0);
    e->globalLoad(buffer);
    // Saved's globalValue of 12 comes back, while its room value of 99 is left alone.
    EXPECT_EQ(buffer.position(), buffer.length());
    EXPECT_EQ(e->getFast<Saved>()->globalValue, 12);
    EXPECT_EQ(e->getFast<Saved>()->value, 99);  // the room state is not in the global record
}

TEST_F(EntityRecordTest, ForcedGlobalAndFullGlobalCarryTheRoomState) {
    auto forced = makeEntity(21);
    // A forcedGlobal component also writes its room state into the global record.
    forced->getFast<Saved>()->forcedGlobal = true;
    ByteBuffer forcedRecord;
    forced->globalSave(forcedRecord);
    forced->getFast<Saved>()->value = 0;
    forcedRecord.setPosition(0);
    forced->globalLoad(forcedRecord);
    EXPECT_EQ(forced->getFast<Saved>()->value, 21);

    auto whole = makeEntity(22);
    whole->fullGlobal = true;
    whole->set_x(16);
    whole->visible = false;
    ByteBuffer wholeRecord;
    whole->globalSave(wholeRecord);
    // The first big-endian int is the full-global flag, so byte 3 holds the 1.
    EXPECT_EQ(wholeRecord.data()[3], 1);

    // Loaded into an entity whose own flag is clear: the saved flag replaces it, and the record
    // brings position, visibility, the room state and the scene entry.
    auto reader = makeEntity(0);
    reader->visible = true;
    wholeRecord.setPosition(0);
    reader->globalLoad(wholeRecord);
    // A full global record brings position, visibility, room state and the in-scene flag. Here
    // that flag is clear, because the writer was never in a scene.
    EXPECT_EQ(wholeRecord.position(), wholeRecord.length());
    EXPECT_TRUE(reader->fullGlobal);
    EXPECT_EQ(reader->get_x(), 16);
    EXPECT_FALSE(reader->visible);
    EXPECT_EQ(reader->getFast<Saved>()->value, 22);
    EXPECT_FALSE(reader->_onScene);

    // A plain global record clears the reader's full-global flag and leaves its scene membership
    // unchanged.
    whole->fullGlobal = false;
    ByteBuffer plain;
    whole->globalSave(plain);
    plain.setPosition(0);
    enter(reader);
    reader->globalLoad(plain);
    EXPECT_FALSE(reader->fullGlobal);
    game->updateLists();
    EXPECT_EQ(reader->get_scene(), game.get());  // no scene flag in a plain global record
}

TEST_F(EntityRecordTest, OtherGlobalVersionGoesToLoadGlobalVersionAndReadingContinues) {
    auto writer = makeEntity(0);
    writer->getFast<Saved>()->globalValue = 5;
    writer->getFast<Alpha>()->forcedGlobal = true;
    // Alpha's record follows Saved's record, so reading it checks that the version mismatch did
    // not stop the load.
    writer->getFast<Alpha>()->priority = -4;  // Alpha comes after Saved in the list
    ByteBuffer buffer;
    writer->globalSave(buffer);

    // Saved now expects version 3, so the written version 0 goes to the old-version handler
    // instead of the normal global load.
    Saved::globalVersion = 3;
    auto reader = makeEntity(0);
    reader->getFast<Alpha>()->forcedGlobal = true;
    buffer.setPosition(0);
    reader->globalLoad(buffer);
    // Saved's globalValue stays 0 because the old-version handler replaced the normal read.
    EXPECT_EQ(reader->getFast<Saved>()->oldVersionsSeen, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(reader->getFast<Saved>()->globalValue, 0);
    EXPECT_EQ(reader->getFast<Alpha>()->priority, -4);
    EXPECT_EQ(buffer.position(), buffer.length());
}

TEST_F(EntityRecordTest, TruncatedRecordFailsWithoutChangingSceneMembership) {
    auto writer = makeEntity(8);
    ByteBuffer full;
    // Loading the whole record would take the reader out of the scene, so a partial load that
    // changed the in-scene flag would show up here.
    writer->save(full);  // not in a scene: the record would take the reader out
    const Bytes bytes = bytesOf(full);

    // Each prefix, including the empty one, must throw EOFError.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        auto reader = makeEntity(0);
        enter(reader);
        ByteBuffer buffer(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_THROW(reader->load(buffer), EOFError) << cut;
        game->updateLists();
        // After updateLists the reader must still be a scene member, with both of its components.
        EXPECT_EQ(reader->get_scene(), game.get()) << cut;
        EXPECT_EQ(reader->modules.size(), 2u);
        game->remove(reader);
        game->updateLists();
    }
}

TEST_F(EntityRecordTest, GarbledRecordsRaiseEndOfFile) {
    auto e = makeEntity(0);
    ByteBuffer name;
    Util::writeAlignedUTF(name, "test.objects.Nobody");
    struct Case {
        const char* label;
        std::int32_t count;
        std::int32_t end;
    };
    // A huge module count whose records point back at themselves, a negative end offset, and an
    // end offset far past the buffer.
    const std::vector<Case> cases = {{"backwards", 0x7FFFFFFF, 12}, {"negative", 1, -8}, {"far", 2, 1 << 30}};
    for (const auto& c : cases) {
        // After any leading fields, each case writes its module count, one record with the unknown
        // name, version 0 and the case's end offset, then a trailing 1.
        auto records = [&](ByteBuffer& buffer) {
            buffer.writeInt(c.count);
            buffer.writeBytes(name);
            buffer.writeInt(0);
            buffer.writeInt(c.end);
            buffer.writeInt(1);
            buffer.setPosition(0);
        };
        // The room record starts with the in-scene flag and the x and y floats.
        ByteBuffer state;
        state.writeInt(1);
        state.writeFloat(0);
        state.writeFloat(0);
        records(state);
        // Jumping to an end offset that points backwards, that is negative, or that lies beyond
        // the data must end in EOFError rather than loop or read outside the buffer.
        EXPECT_THROW(e->load(state), EOFError) << c.label;
        ByteBuffer global;
        // The global record instead starts with the full-global flag, set to zero here.
        global.writeInt(0);  // not full-global
        records(global);
        EXPECT_THROW(e->globalLoad(global), EOFError) << c.label;
    }
}

}  // namespace
