/*
 * Tests ProceduralSaveState, a component that stores the records of named child entities inside
 * its own record. Its room record is the base Module block, then a count, then for each child the
 * name as aligned UTF, the byte length of the child's record and the record itself. The global
 * record takes the same path through each child's globalSave. childWithState gives each child one
 * plain Module whose priority stands for its state, so a load shows up as the priority coming
 * back. Reading uses the stored length to find the next entry, which passes over unknown names and
 * children that read less than their record, and raises EOFError on damaged data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Util.hpp"
#include "game/modules/Module.hpp"
#include "game/modules/ProceduralSaveState.hpp"
#include "game/objects/ModularEntity.hpp"
#include "harness/ByteVectors.hpp"
#include "platform/core/ByteBuffer.hpp"

using modules::Module;
using modules::ProceduralSaveState;
using objects::ModularEntity;
using platform::core::ByteBuffer;
using platform::core::EOFError;
using Bytes = std::vector<std::uint8_t>;
using harness::bytesOf;

namespace {

/// An entity carrying a base component whose priority stands for its state.
std::shared_ptr<ModularEntity> childWithState(double priority) {
    auto entity = std::make_shared<ModularEntity>();
    auto module = std::make_shared<Module>();
    module->priority = priority;
    entity->add(module);
    return entity;
}

// The state is the first component's priority.
double stateOf(const ModularEntity& entity) { return entity.modules.at(0)->priority; }

struct Owner {
    std::shared_ptr<ModularEntity> entity = std::make_shared<ModularEntity>();
    // Requested through the entity, so the entity's own save and load run the saver along with its
    // other components.
    std::shared_ptr<ProceduralSaveState> saver = entity->request<ProceduralSaveState>();
};

TEST(ProceduralSaveState, IsRegisteredUnderItsFullName) {
    Owner owner;
    EXPECT_EQ(owner.saver->get_name(), "modules.ProceduralSaveState");
    // Looking up that name returns the same instance that request created.
    EXPECT_EQ(owner.entity->getFast("modules.ProceduralSaveState"), owner.saver);
}

TEST(ProceduralSaveState, WithoutEntitiesWritesTheBaseBlockAndAZeroCount) {
    ProceduralSaveState saver;
    ByteBuffer buffer;
    saver.save(buffer);
    // 44 bytes: the 40-byte base block plus a zero entry count.
    ASSERT_EQ(buffer.length(), 44u);
    Module plain;
    ByteBuffer base;
    plain.save(base);
    Bytes expected = bytesOf(base);
    expected.insert(expected.end(), {0, 0, 0, 0});
    EXPECT_EQ(bytesOf(buffer), expected);

    buffer.setPosition(0);
    ProceduralSaveState read;
    read.load(buffer);
    EXPECT_EQ(buffer.position(), 44u);
    EXPECT_TRUE(read.states.empty());

    ByteBuffer global;
    saver.globalSave(global);
    // Eight zero bytes: the base component's empty global block, which is a zero count, then the
    // saver's zero entry count.
    EXPECT_EQ(bytesOf(global), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ProceduralSaveState, NestedRecordsRoundTripInRoomAndGlobalSaves) {
    Owner owner;
    auto left = childWithState(1);
    auto right = childWithState(2);
    right->modules[0]->forcedGlobal = true;  // its room state also goes into the global record
    owner.saver->add("left", left);
    owner.saver->add("right", right);
    // x is part of the child's entity record, so it must be restored too.
    left->set_x(32);

    ByteBuffer room;
    owner.entity->save(room);
    ByteBuffer global;
    owner.entity->globalSave(global);

    // Changing the states after saving makes the restored values visible.
    left->modules[0]->priority = 10;
    right->modules[0]->priority = 20;
    left->set_x(0);
    room.setPosition(0);
    owner.entity->load(room);
    EXPECT_EQ(room.position(), room.length());
    EXPECT_EQ(stateOf(*left), 1);
    EXPECT_EQ(stateOf(*right), 2);
    EXPECT_EQ(left->get_x(), 32);

    // The global record holds each child's global record: only the forced component's state.
    left->modules[0]->priority = 10;
    right->modules[0]->priority = 20;
    global.setPosition(0);
    owner.entity->globalLoad(global);
    EXPECT_EQ(global.position(), global.length());
    // left has no forced component, so its global record carries no state and it keeps 10; right's
    // forced component brings back 2.
    EXPECT_EQ(stateOf(*left), 10);
    EXPECT_EQ(stateOf(*right), 2);
}

TEST(ProceduralSaveState, EntryLayoutIsNameLengthAndRecord) {
    ProceduralSaveState saver;
    auto child = childWithState(0);
    saver.add("item", child);
    ByteBuffer buffer;
    saver.save(buffer);
    ByteBuffer childRecord;
    childRecord.setLength(40 + 4 + 8 + 4);  // written at the same position as inside the saver
    // 40 for the base block, 4 for the count, 8 for the aligned name and 4 for the length put the
    // child record at 56. Since end offsets are absolute, only a record written at that position
    // has the same bytes.
    childRecord.setPosition(childRecord.length());
    child->save(childRecord);

    buffer.setPosition(40);
    EXPECT_EQ(buffer.readInt(), 1);
    EXPECT_EQ(Util::readAlignedUTF(buffer), "item");
    const std::int32_t length = buffer.readInt();
    // The stored length covers exactly the child's record, which runs to the end of the buffer.
    EXPECT_EQ(static_cast<std::size_t>(length), childRecord.length() - 56);
    EXPECT_EQ(buffer.position() + static_cast<std::size_t>(length), buffer.length());
    const Bytes tail(buffer.data().begin() + 56, buffer.data().end());
    const Bytes expected(childRecord.data().begin() + 56, childRecord.data().end());
    EXPECT_EQ(tail, expected);
}

TEST(ProceduralSaveState, FullGlobalEntityHasAnEmptyRoomRecord) {
    ProceduralSaveState saver;
    auto child = childWithState(3);
    child->fullGlobal = true;
    saver.add("door", child);
    ByteBuffer buffer;
    saver.save(buffer);
    // A full-global child writes nothing to the room record, so its entry carries a zero length
    // after the name.
    Bytes expected = {0, 0, 0, 1, 0, 4, 0, 0, 'd', 'o', 'o', 'r', 0, 0, 0, 0};
    EXPECT_EQ(Bytes(buffer.data().begin() + 40, buffer.data().end()), expected);
}

TEST(ProceduralSaveState, ReRegisteringANameWritesOneRecord) {
    // Registering "frame" twice counts two registrations but keeps one entity: the record must
    // announce the one entry it holds, or the reader runs off the end.
    Owner owner;
    auto first = childWithState(1);
    auto second = childWithState(2);
    owner.saver->add("frame", first);
    owner.saver->add("frame", second);
    // count counts the add calls, while states keeps one entity per name, the later one.
    EXPECT_EQ(owner.saver->count, 2);
    ASSERT_EQ(owner.saver->states.size(), 1u);
    EXPECT_EQ(owner.saver->get("frame"), second);

    ByteBuffer buffer;
    owner.saver->save(buffer);
    buffer.setPosition(40);
    // The saved entry count follows states, not count.
    EXPECT_EQ(buffer.readInt(), 1);

    second->modules[0]->priority = 7;
    buffer.setPosition(0);
    owner.saver->load(buffer);
    EXPECT_EQ(buffer.position(), buffer.length());
    // Loading writes the saved state 2 back into the entity now held under the name.
    EXPECT_EQ(stateOf(*second), 2);
}

TEST(ProceduralSaveState, UnknownNameIsSkippedByItsLength) {
    ProceduralSaveState writer;
    writer.add("lamp", childWithState(5));
    writer.add("act", childWithState(6));
    ByteBuffer buffer;
    writer.save(buffer);

    ProceduralSaveState reader;
    auto act = childWithState(0);
    // The reader knows only "act": the "lamp" entry is passed over by its length, and "act" still
    // gets 6.
    reader.add("act", act);
    buffer.setPosition(0);
    reader.load(buffer);
    EXPECT_EQ(stateOf(*act), 6);
    EXPECT_EQ(buffer.position(), buffer.length());
}

TEST(ProceduralSaveState, NextRecordIsFoundWhenAnEntityReadsLessThanItsRecord) {
    ProceduralSaveState writer;
    writer.add("left", childWithState(1));
    writer.add("right", childWithState(2));
    ByteBuffer buffer;
    writer.save(buffer);

    // "left" is now full-global and reads nothing of its record.
    ProceduralSaveState reader;
    auto left = childWithState(0);
    // A full-global entity reads none of its room record, so the length alone moves the reader on
    // to "right".
    left->fullGlobal = true;
    auto right = childWithState(0);
    reader.add("left", left);
    reader.add("right", right);
    buffer.setPosition(0);
    reader.load(buffer);
    EXPECT_EQ(stateOf(*left), 0);
    EXPECT_EQ(stateOf(*right), 2);
    EXPECT_EQ(buffer.position(), buffer.length());
}

TEST(ProceduralSaveState, DamagedRecordsRaiseEndOfFile) {
    ProceduralSaveState writer;
    writer.add("left", childWithState(1));
    ByteBuffer full;
    writer.save(full);
    const Bytes bytes = bytesOf(full);

    ProceduralSaveState reader;
    auto left = childWithState(0);
    reader.add("left", left);
    // The cuts fall inside the entry count, inside the name, just where the length starts, inside
    // the child record and at its last byte.
    for (std::size_t cut : std::vector<std::size_t>{42, 46, 52, 58, bytes.size() - 1}) {
        ByteBuffer buffer(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_THROW(reader.load(buffer), EOFError) << cut;
    }

    // A negative length would move the reader backwards.
    Bytes negative(bytes.begin(), bytes.begin() + 52);
    // The length is replaced by a negative value, which must raise EOFError rather than move the
    // position backwards.
    negative.insert(negative.end(), {0xFF, 0xFF, 0xFF, 0xF0});
    ByteBuffer buffer(negative);
    EXPECT_THROW(reader.load(buffer), EOFError);
}

}  // namespace
