/*
 * Tests the binary save records of grid-physics components. Each field key is derived from the
 * field's name and type. Each component's save writes the base module block and then its own
 * block, with each field stored as a key, an absolute end offset and a payload. The tests check
 * one grid block byte for byte, round trips of a fully configured entity, and skipping of unknown
 * fields and components by their end offsets. Outside-grid cells, truncated records and randomly
 * garbled records must raise EOFError, and whatever loads from a garbled record must still play.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

#include "WorldFixture.hpp"
#include "game/Util.hpp"
#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/ComplexSolidModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldKey.hpp"

using namespace modules::base;
using modules::FieldBlockReader;
using modules::FieldBlockWriter;
using modules::Module;
using platform::core::ByteBuffer;
using platform::core::FieldKey;
using worldtest::EntityPtr;

namespace {

// Each key constant must equal FieldKey::of(name, type), and the pinned values catch any change to
// a field's name, its type text or the key derivation.
TEST(FieldKeys, EverySavedFieldOfTheGridPhysics) {
    struct Case {
        std::int32_t key;
        const char* name;
        const char* type;
        std::uint32_t expected;
    };
    const std::vector<Case> cases = {
        {Module::priorityKey, "priority", "Float", 0x3AD7EF98},
        {Module::activeKey, "active", "Bool", 0xEA464D10},
        {Module::visibleKey, "visible", "Bool", 0xEA6349BC},
        {GridModule::rawGridXKey, "rawGridX", "Int", 0xF8F4F745},
        {GridModule::rawGridYKey, "rawGridY", "Int", 0xF99E2DE4},
        {GridModule::typesKey, "types", "Array<String>", 0x394EEBD1},
        {GridModule::autoPosKey, "autoPos", "Bool", 0xDBEE0C2F},
        {SolidModule::solidXKey, "_solidX", "Int", 0x3FEFACE3},
        {SolidModule::solidYKey, "_solidY", "Int", 0xC098E382},
        {SolidModule::solidAppliedKey, "_solidApplied", "Bool", 0x0C64BFFB},
        {SolidModule::isActiveKey, "_isActive", "Bool", 0x1ED40879},
        {SolidModule::temporarySolidKey, "temporarySolid", "Array<TemporarySolidType>", 0x36770E0D},
        {GravityModule::canStayOnKey, "canStayOn", "Array<String>", 0x36D73962},
        {GravityModule::reverseGravityKey, "reverseGravity", "Bool", 0xDA0FEB96},
        {GravityModule::gravityVectorKey, "gravityVector", "Int", 0x3F92E7BE},
        {GravityModule::fallingKey, "falling", "Bool", 0xD7C06F11},
        {GravityModule::antiGravityKey, "antiGravity", "Bool", 0x1D452516},
        {PushableModule::pushableByKey, "pushableBy", "Array<Pusher>", 0x07A5C4E9},
        {InteractionModule::usableKey, "usable", "Bool", 0x3DC7E742},
        {InteractionModule::altUsableKey, "altUsable", "Bool", 0xC3F351CB},
    };
    for (const Case& c : cases) {
        // The cast to unsigned lets hex literals above 0x7FFFFFFF compare directly.
        EXPECT_EQ(static_cast<std::uint32_t>(c.key), c.expected) << c.name;
        EXPECT_EQ(FieldKey::of(c.name, c.type), c.key) << c.name;
    }
}

/// The keys and end offsets of the block at the stream's position.
std::vector<std::pair<std::int32_t, std::int32_t>> fieldsOf(ByteBuffer& stream) {
    // Reads one block at the stream position and skips each payload, leaving the stream just after
    // that block; two calls in a row return the base block and then the component's own block.
    std::vector<std::pair<std::int32_t, std::int32_t>> fields;
    FieldBlockReader block(stream);
    while (block.next()) {
        fields.emplace_back(block.key(), block.endOffset());
        block.skip();
    }
    return fields;
}

class SaveRecordsTest : public worldtest::WorldTest {};

TEST_F(SaveRecordsTest, BlocksFollowTheBaseBlockInFieldOrder) {
    auto e = makeEntity();
    auto solid = e->request<SolidModule>();
    auto pushable = e->request<PushableModule>();
    auto interaction = e->request<InteractionModule>();
    // Gravity and grid are already present as siblings of the pushing component.
    auto gravity = e->getFast<GravityModule>();
    auto grid = e->getFast<GridModule>();
    struct Case {
        Module* module;
        std::vector<std::int32_t> keys;
    };
    const std::vector<Case> cases = {
        {grid.get(), {GridModule::rawGridXKey, GridModule::rawGridYKey, GridModule::typesKey, GridModule::autoPosKey}},
        {solid.get(),
         {SolidModule::solidXKey, SolidModule::solidYKey, SolidModule::solidAppliedKey, SolidModule::isActiveKey,
          SolidModule::temporarySolidKey}},
        {gravity.get(),
         {GravityModule::canStayOnKey, GravityModule::reverseGravityKey, GravityModule::gravityVectorKey,
          GravityModule::fallingKey, GravityModule::antiGravityKey}},
        {pushable.get(), {PushableModule::pushableByKey}},
        {interaction.get(), {InteractionModule::usableKey, InteractionModule::altUsableKey}},
    };
    for (const Case& c : cases) {
        ByteBuffer stream;
        // Starting the save at 100 makes absolute end offsets differ from offsets counted within
        // the block.
        stream.setLength(100);  // end offsets are absolute positions
        stream.setPosition(100);
        c.module->save(stream);
        stream.setPosition(100);
        const auto base = fieldsOf(stream);
        EXPECT_EQ(base.size(), 3u);
        // The base block's three fields end at 140, which makes it 40 bytes long; GridBlockBytes
        // skips the same 40 bytes.
        EXPECT_EQ(base.back().second, 140);
        const auto own = fieldsOf(stream);
        std::vector<std::int32_t> keys;
        for (const auto& [key, end] : own) keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << c.module->get_name();
        // The component's own block is the last thing in the record: its final end offset equals
        // the stream length.
        EXPECT_EQ(own.back().second, static_cast<std::int32_t>(stream.length())) << c.module->get_name();
        EXPECT_EQ(stream.position(), stream.length());
    }
}

TEST_F(SaveRecordsTest, GridBlockBytes) {
    auto e = makeEntity();
    auto grid = e->request<GridModule>();
    grid->setPos(3, -2);
    grid->types = {"crate"};
    grid->autoPos = false;
    ByteBuffer stream;
    grid->save(stream);
    // The save starts at offset 0, so skipping the first 40 bytes drops the base block, and the
    // offsets in the table count from the start of the record.
    const std::vector<std::uint8_t> own(stream.data().begin() + 40, stream.data().end());
    const std::vector<std::uint8_t> expected = {
        0, 0, 0, 4,                                                  // count
        0xF8, 0xF4, 0xF7, 0x45, 0, 0, 0, 56, 0, 0, 0, 3,             // rawGridX
        0xF9, 0x9E, 0x2D, 0xE4, 0, 0, 0, 68, 0xFF, 0xFF, 0xFF, 0xFE, // rawGridY
        0x39, 0x4E, 0xEB, 0xD1, 0, 0, 0, 92, 0, 0, 0, 1,             // types: one text
        0, 5, 0, 3, 'c', 'r', 'a', 't', 'e', 0, 0, 0,                //   "crate", padded
        0xDB, 0xEE, 0x0C, 0x2F, 0, 0, 0, 104, 0, 0, 0, 0,            // autoPos
    };
    EXPECT_EQ(own, expected);
}

/// Builds an entity of every grid-physics component with values other than the defaults.
EntityPtr dressedEntity(const std::function<EntityPtr()>& make) {
    auto e = make();
    auto solid = e->request<SolidModule>();
    auto pushable = e->request<PushableModule>();
    auto interaction = e->request<InteractionModule>();
    auto grid = e->getFast<GridModule>();
    auto gravity = e->getFast<GravityModule>();
    auto movement = e->getFast<MoveableModule>();
    grid->setPos(7, 3);
    grid->types = {"crate", "pushable", "a text of some length"};
    grid->autoPos = false;
    // Two temporary solid names are added outside the scene, where they are not applied; the round
    // trip expects applied false.
    solid->tmpSolid("laser_block");
    solid->tmpSolid("gate");
    solid->_isActive = false;
    gravity->set_reverseGravity(true);
    gravity->canStayOn = {"ground"};
    gravity->antiGravity = true;
    pushable->pushableBy = {2, 4};
    interaction->usable = true;
    movement->locked = true;
    movement->speed = 42;
    movement->cantStayInsideTypes = {"door"};
    // Priority changes on these four only, so pushable and interaction keep the default base
    // values.
    for (Module* m : std::initializer_list<Module*>{grid.get(), solid.get(), gravity.get(), movement.get()})
        m->priority = 0.5;
    return e;
}

TEST_F(SaveRecordsTest, EveryComponentRoundTrips) {
    auto original = dressedEntity([this] { return makeEntity(); });
    ByteBuffer record;
    original->save(record);
    // Clears what the original left in the map, so the loaded entity cannot pick up state from it.
    map->clear();

    // The loading entity must request the same components; grid, gravity and movement come with
    // the pushing component.
    auto loaded = makeEntity();
    loaded->request<SolidModule>();
    loaded->request<PushableModule>();
    loaded->request<InteractionModule>();
    record.setPosition(0);
    loaded->load(record);
    EXPECT_EQ(record.position(), record.length());

    auto grid = loaded->getFast<GridModule>();
    EXPECT_EQ(grid->rawGridX, 7);
    EXPECT_EQ(grid->rawGridY, 3);
    EXPECT_EQ(grid->types, (std::vector<std::string>{"crate", "pushable", "a text of some length"}));
    EXPECT_FALSE(grid->autoPos);
    EXPECT_DOUBLE_EQ(grid->priority, 0.5);
    auto solid = loaded->getFast<SolidModule>();
    EXPECT_EQ(solid->_solidX, 0);  // where the names were last applied (never, outside a scene)
    EXPECT_FALSE(solid->_isActive);
    ASSERT_EQ(solid->temporarySolid.size(), 2u);
    EXPECT_EQ(solid->temporarySolid[1]->type, "gate");
    EXPECT_FALSE(solid->temporarySolid[1]->applied);
    auto gravity = loaded->getFast<GravityModule>();
    EXPECT_TRUE(gravity->reverseGravity);
    // With reverseGravity loaded as true, gravityVector is -1.
    EXPECT_EQ(gravity->gravityVector, -1);
    EXPECT_TRUE(gravity->antiGravity);
    EXPECT_EQ(gravity->canStayOn, std::vector<std::string>{"ground"});
    EXPECT_EQ(loaded->getFast<PushableModule>()->pushableBy, (std::vector<int>{2, 4}));
    EXPECT_TRUE(loaded->getFast<InteractionModule>()->usable);
    // altUsable was never set on the original, so its default comes back.
    EXPECT_FALSE(loaded->getFast<InteractionModule>()->altUsable);
    auto movement = loaded->getFast<MoveableModule>();
    EXPECT_TRUE(movement->locked);
    EXPECT_DOUBLE_EQ(movement->speed, 42);
    EXPECT_EQ(movement->cantStayInsideTypes, std::vector<std::string>{"door"});
    EXPECT_EQ(movement->canPassTroughTypes, (std::vector<std::string>{"ladder", "hook_target", "laser_block"}));

    // Saved again, the record is the same bytes.
    ByteBuffer again;
    loaded->save(again);
    // Saving the loaded entity again gives byte-identical output, so load and save agree on every
    // field.
    EXPECT_TRUE(std::equal(record.data().begin(), record.data().end(), again.data().begin(), again.data().end()));
}

TEST_F(SaveRecordsTest, UnknownFieldsAndForeignComponentsAreSkippedByTheirEndOffsets) {
    // A grid block with a foreign field between two known ones, of any length.
    auto e = makeEntity();
    auto grid = e->request<GridModule>();
    for (int foreignLength : {0, 4, 37}) {
        ByteBuffer stream;
        // Module::save writes only the base block; the grid block after it is written by hand so a
        // foreign field can sit in the middle.
        grid->Module::save(stream);
        FieldBlockWriter block(stream);
        block.writeInt(GridModule::rawGridXKey, 5);
        // Payloads of 0, 4 and 37 bytes; 37 is not a multiple of four, yet the reader must still
        // land on rawGridY.
        block.writeField(FieldKey::of("addedLater", "Array<Float>"), [&](ByteBuffer& s) {
            for (int i = 0; i < foreignLength; ++i) s.writeByte(0xEE);
        });
        block.writeInt(GridModule::rawGridYKey, 6);
        // A marker after the block shows that the reader stopped exactly at the block's end.
        stream.writeInt(0x7A7A7A7A);  // what follows the block
        // Resets the position, so 5 and 6 can only have come from the load.
        grid->setPos(0, 0);
        stream.setPosition(0);
        grid->load(stream);
        EXPECT_EQ(grid->rawGridX, 5) << foreignLength;
        EXPECT_EQ(grid->rawGridY, 6) << foreignLength;
        EXPECT_EQ(stream.readInt(), 0x7A7A7A7A) << foreignLength;
    }

    // An entity record with a component the loading entity does not have.
    auto original = makeEntity();
    original->request<InteractionModule>()->altUsable = true;
    original->request<GravityModule>()->canStayOn = {"box"};
    original->getFast<GridModule>()->setPos(2, 9);
    ByteBuffer record;
    original->save(record);
    record.writeInt(0x7A7A7A7A);
    // The loading entity has no InteractionModule, so that component's block must be skipped, and
    // no interaction component may be created for it.
    auto loaded = makeEntity();
    loaded->request<GravityModule>();
    record.setPosition(0);
    loaded->load(record);
    EXPECT_EQ(loaded->getFast<GravityModule>()->canStayOn, std::vector<std::string>{"box"});
    EXPECT_EQ(loaded->getFast<GridModule>()->rawGridY, 9);
    EXPECT_FALSE(loaded->hasFast<InteractionModule>());
    EXPECT_EQ(record.readInt(), 0x7A7A7A7A);
}

TEST_F(SaveRecordsTest, ACellOutsideTheGridIsADamagedRecord) {
    auto e = makeEntity();
    auto grid = e->request<GridModule>();
    // Each pair is a cell the test treats as outside the grid, and the most negative 32-bit value
    // is included; the load throws EOFError.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{20, 0}, {0, -5}, {-2147483647 - 1, 3}}) {
        ByteBuffer stream;
        grid->Module::save(stream);
        FieldBlockWriter block(stream);
        block.writeInt(GridModule::rawGridXKey, x);
        block.writeInt(GridModule::rawGridYKey, y);
        stream.setPosition(0);
        EXPECT_THROW(grid->load(stream), platform::core::EOFError) << x << "," << y;
        // The grid stays at 0,0, so rejected coordinates are never assigned.
        EXPECT_EQ(grid->rawGridX, 0);
        EXPECT_EQ(grid->rawGridY, 0);
    }
}

/// Loads every prefix of a record, then records with bytes changed at random: each load either
/// succeeds or raises an error, and never reads past its buffer (the sanitizers check that).
class DamagedRecordsTest : public worldtest::WorldTest {
protected:
    // Requests the same component set as dressedEntity, so every block in the record has a reader.
    EntityPtr loader() {
        auto e = makeEntity();
        e->request<SolidModule>();
        e->request<PushableModule>();
        e->request<InteractionModule>();
        return e;
    }
};

TEST_F(DamagedRecordsTest, TruncatedRecordsFailCleanly) {
    auto original = dressedEntity([this] { return makeEntity(); });
    // dressedEntity locked the mover; unlocking it lets the move call go ahead before the save.
    original->getFast<MoveableModule>()->locked = false;
    original->getFast<MoveableModule>()->move(8, 3, 0.5, nullptr, true);
    ByteBuffer record;
    original->save(record);
    leave(original);
    const std::vector<std::uint8_t> bytes(record.data().begin(), record.data().end());
    auto e = loader();
    // Every prefix shorter than the full record, the empty one included, must fail with EOFError
    // and not with another error.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        ByteBuffer cut(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_THROW(e->load(cut), platform::core::EOFError) << length;
    }
}

TEST_F(DamagedRecordsTest, GarbledRecordsNeverReadPastTheirBuffer) {
    auto original = dressedEntity([this] { return makeEntity(); });
    original->getFast<MoveableModule>()->locked = false;
    original->getFast<MoveableModule>()->move(8, 3, 60.0, &platform::engine::Easing::quadIn);
    ByteBuffer record;
    original->save(record);
    leave(original);
    const std::vector<std::uint8_t> bytes(record.data().begin(), record.data().end());
    // A fixed seed makes every round reproducible.
    std::mt19937 random(1234);
    int loadedCount = 0;
    for (int round = 0; round < 1000; ++round) {
        std::vector<std::uint8_t> garbled = bytes;
        // Each round makes 1 to 4 changes.
        const int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i) {
            // Even rounds overwrite single bytes, with 0xFF in rounds divisible by 6 and a random
            // byte otherwise; odd rounds overwrite a whole aligned word.
            if (round % 2 == 0) {
                garbled[random() % garbled.size()] = static_cast<std::uint8_t>(round % 3 == 0 ? 0xFF : random());
            } else {
                // A whole 32-bit word: counts, cells, offsets and floats of any value.
                const std::size_t at = (random() % (garbled.size() / 4)) * 4;
                const std::uint32_t word = random();
                for (std::size_t b = 0; b < 4; ++b)
                    garbled[at + b] = static_cast<std::uint8_t>(word >> (8 * (3 - b)));
            }
        }
        auto e = loader();
        ByteBuffer damaged(garbled);
        try {
            e->load(damaged);
        } catch (const platform::core::EOFError&) {
            leave(e);
            map->clear();
            continue;
        }
        ++loadedCount;
        EXPECT_LE(damaged.position(), damaged.length());
        // What a damaged record let through still plays without errors.
        enter(e);
        EXPECT_NO_THROW({
            e->postload();
            for (int f = 0; f < 3; ++f) frame(0.05);
        }) << round;
        leave(e);
        map->clear();
    }
    // At least one garbled record must load, so the play-through path runs at least once.
    EXPECT_GT(loadedCount, 0);
}

}  // namespace
