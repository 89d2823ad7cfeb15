/*
 * Checks SaveState, which writes entity records and layer records into one byte stream and reads
 * them back. Traced through the tests, the stream holds the index table's offset, the entity
 * count, the records, the table of guid and record-offset pairs, the layer count, and, for a local
 * save only, a 12-byte record per layer. Recorder counts the load and globalLoad calls it receives
 * and notes SaveManager::loadSequence during them. A named state keeps its stream in SaveManager's
 * static localStates or globalStates. Those maps and the flag are static, so the fixture resets
 * them before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "game/SaveManager.hpp"
#include "game/modules/Module.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/AtlasTilemap.hpp"
#include "game/utils/SaveState.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/engine/EngineTileAtlas.hpp"

namespace savestatetest {

/// Counts the records it reads and notes whether the loading flag was set meanwhile.
class Recorder : public modules::Module {
    PM_CLASS(Recorder)
public:
    // Module::load runs first so the record is read before the call is counted. The flag is
    // sampled while the load is under way.
    void load(platform::core::ByteBuffer& s) override {
        Module::load(s);
        ++loads;
        sawLoadSequence = SaveManager::loadSequence;
    }
    // Same as load, for global saves.
    void globalLoad(platform::core::ByteBuffer& s) override {
        Module::globalLoad(s);
        ++globalLoads;
        sawLoadSequence = SaveManager::loadSequence;
    }
    int loads = 0;
    int globalLoads = 0;
    // True when loadSequence was set during the latest load or globalLoad.
    bool sawLoadSequence = false;
};

}  // namespace savestatetest

// Empty body: the class is registered with no fields or methods of its own.
PM_REGISTER_CLASS(savestatetest::Recorder, "test.utils.Recorder", modules::Module) {}

namespace {

using modules::base::GridModule;
using objects::MapLayer;
using objects::ModularEntity;
using platform::core::ByteBuffer;
using savestatetest::Recorder;
using utils::SaveState;
using Bytes = std::vector<std::uint8_t>;

// TearDown repeats SetUp so that no static map entry or loading flag leaks into the next test.
class SaveStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveManager::localStates->clear();
        SaveManager::globalStates->clear();
        SaveManager::loadSequence = false;
    }
    void TearDown() override { SetUp(); }

    /// An entity of that guid on cell (x, y) with a Recorder.
    static std::shared_ptr<ModularEntity> entity(int guid, int x, int y) {
        auto e = std::make_shared<ModularEntity>();
        e->guid = guid;
        e->request<GridModule>()->setPos(x, y);
        e->request<Recorder>();
        return e;
    }
    // Reads the raw grid coordinates, which a restored record sets back.
    static std::pair<int, int> cell(const std::shared_ptr<ModularEntity>& e) {
        auto grid = e->getFast<GridModule>();
        return {grid->rawGridX, grid->rawGridY};
    }
    static int loads(const std::shared_ptr<ModularEntity>& e) { return e->getFast<Recorder>()->loads; }

    // A tilemap over the shared atlas, wrapped in a layer marked "fading", with its alpha set to
    // the given value.
    std::shared_ptr<MapLayer> layer(double alpha) {
        auto tiles = std::make_shared<render::AtlasTilemap>(atlas, 32, 32, 16, 16);
        auto l = std::make_shared<MapLayer>(tiles, "l");
        l->loadProperties({{"fading", ""}});
        tiles->alpha = alpha;
        return l;
    }

    static Bytes bytes(const ByteBuffer& b) { return Bytes(b.data().begin(), b.data().end()); }

    std::shared_ptr<platform::engine::EngineTileAtlas> atlas = std::make_shared<platform::engine::EngineTileAtlas>(
        std::make_shared<platform::engine::AtlasTexture>(std::make_shared<platform::display::PixelImage>(32, 32)));
};

// Twelve bytes: table offset 8, entity count 0, an empty table at offset 8, then a layer count of
// 0. Ints are written with the high byte first. Loading it into no entities succeeds.
TEST_F(SaveStateTest, EmptySaveIsTwelveBytes) {
    SaveState state;
    state.save({}, nullptr);
    ASSERT_NE(state.get_stream(), nullptr);
    EXPECT_EQ(bytes(*state.get_stream()), (Bytes{0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(state.load({}, nullptr));
    EXPECT_FALSE(SaveManager::loadSequence);
    // A layer list given to an empty save only adds its count.
    std::vector<std::shared_ptr<MapLayer>> none;
    state.save({}, &none);
    EXPECT_EQ(bytes(*state.get_stream()), (Bytes{0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The first record starts right after the 8-byte header, so guid 3 maps to offset 8, and guid 9's
// record lies between it and the table. Each layer record holds fadingPersistent, faded, then the
// alpha. Layer 0 gives 1, 0 and the bytes of 0.5; layer 1 gives 0, 1 and the bytes of 1.
TEST_F(SaveStateTest, LocalSaveRestoresEntitiesAndLayers) {
    const std::vector<std::shared_ptr<ModularEntity>> entities = {entity(3, 2, 4), entity(9, 5, 5)};
    const std::vector<std::shared_ptr<MapLayer>> layers = {layer(0.5), layer(1)};
    layers[0]->fadingPersistent = true;
    layers[1]->faded = true;
    SaveState state;
    state.save(entities, &layers);

    // Header, records, index table, layer count, layer records.
    ByteBuffer& s = *state.get_stream();
    s.setPosition(0);
    const std::uint32_t table = s.readUnsignedInt();
    EXPECT_EQ(s.readUnsignedInt(), 2u);
    s.setPosition(table);
    EXPECT_EQ(s.readInt(), 3);
    EXPECT_EQ(s.readInt(), 8);
    EXPECT_EQ(s.readInt(), 9);
    const std::int32_t second = s.readInt();
    EXPECT_GT(second, 8);
    EXPECT_LT(static_cast<std::uint32_t>(second), table);
    EXPECT_EQ(s.readInt(), 2);
    EXPECT_EQ(s.length(), table + 16 + 4 + 2 * 12);
    const Bytes tail(s.data().end() - 24, s.data().end());
    EXPECT_EQ(tail, (Bytes{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0x80, 0x3F}));

    entities[0]->getFast<GridModule>()->setPos(7, 7);
    entities[1]->getFast<GridModule>()->setPos(0, 0);
    layers[0]->map->alpha = 0;
    layers[0]->fadingPersistent = false;
    layers[1]->faded = false;
    ASSERT_TRUE(state.load(entities, &layers));
    EXPECT_EQ(cell(entities[0]), std::make_pair(2, 4));
    EXPECT_EQ(cell(entities[1]), std::make_pair(5, 5));
    // The entity's x follows its restored cell, 2.
    EXPECT_EQ(entities[0]->get_x(), 32);
    EXPECT_EQ(layers[0]->map->alpha, 0.5);
    EXPECT_TRUE(layers[0]->fadingPersistent);
    EXPECT_TRUE(layers[1]->faded);
    EXPECT_TRUE(entities[0]->getFast<Recorder>()->sawLoadSequence);
    EXPECT_FALSE(SaveManager::loadSequence);
}

// A global save writes only the layer count, with no layer records. With no stateName it leaves
// both static maps empty. On load the alpha is not restored (0.75 stays) and only globalLoad runs.
// A layer list of the wrong length, or none at all, makes load return false before any record is
// read, so globalLoads stays 1.
TEST_F(SaveStateTest, GlobalSaveCountsLayersWithoutRecords) {
    const std::vector<std::shared_ptr<ModularEntity>> entities = {entity(1, 1, 1), entity(2, 2, 2)};
    const std::vector<std::shared_ptr<MapLayer>> three = {layer(0.5), layer(0.5), layer(0.5)};
    SaveState state;
    state.isGlobal = true;
    state.save(entities, &three);
    ByteBuffer& s = *state.get_stream();
    s.setPosition(0);
    const std::uint32_t table = s.readUnsignedInt();
    EXPECT_EQ(s.length(), table + 16 + 4);  // ends with the layer count
    s.setPosition(table + 16);
    EXPECT_EQ(s.readInt(), 3);
    EXPECT_TRUE(SaveManager::globalStates->size() == 0 && SaveManager::localStates->size() == 0);

    three[0]->map->alpha = 0.75;
    ASSERT_TRUE(state.load(entities, &three));
    EXPECT_EQ(three[0]->map->alpha, 0.75);
    EXPECT_EQ(entities[0]->getFast<Recorder>()->globalLoads, 1);
    EXPECT_EQ(loads(entities[0]), 0);

    const std::vector<std::shared_ptr<MapLayer>> two = {layer(0.5), layer(0.5)};
    EXPECT_FALSE(state.load(entities, &two));
    EXPECT_FALSE(state.load(entities, nullptr));
    EXPECT_EQ(entities[0]->getFast<Recorder>()->globalLoads, 1);
    EXPECT_FALSE(SaveManager::loadSequence);
}

// A mismatched entity count fails before any entity is touched: no load is counted and the cell
// stays (6, 6).
TEST_F(SaveStateTest, EntityCountMustMatch) {
    auto a = entity(1, 1, 1);
    auto b = entity(2, 2, 2);
    SaveState state;
    state.save({a}, nullptr);
    a->getFast<GridModule>()->setPos(6, 6);
    EXPECT_FALSE(state.load({a, b}, nullptr));
    EXPECT_FALSE(state.load({}, nullptr));
    EXPECT_EQ(loads(a), 0);
    EXPECT_EQ(cell(a), std::make_pair(6, 6));
    // No stream at all: false, and the loading flag is left alone.
    SaveState empty;
    SaveManager::loadSequence = true;
    EXPECT_FALSE(empty.load({}, nullptr));
    EXPECT_TRUE(SaveManager::loadSequence);
}

// Passing true as the third argument hands out records in list order, whatever the guids.
TEST_F(SaveStateTest, RecordsAreFoundByGuidOrHandedOutInOrder) {
    auto a = entity(10, 1, 1);
    auto b = entity(20, 2, 2);
    SaveState state;
    state.save({a, b}, nullptr);

    // New guids: in order, record i still goes to entity i.
    auto c = entity(5, 9, 9);
    auto d = entity(6, 8, 8);
    ASSERT_TRUE(state.load({c, d}, nullptr, true));
    EXPECT_EQ(cell(c), std::make_pair(1, 1));
    EXPECT_EQ(cell(d), std::make_pair(2, 2));

    // By guid, the list order does not matter; an entity whose guid has no record keeps its
    // fresh state and is not given another entity's record.
    auto e = entity(20, 9, 9);
    auto stranger = entity(77, 3, 3);
    ASSERT_TRUE(state.load({e, stranger}, nullptr));
    EXPECT_EQ(cell(e), std::make_pair(2, 2));
    EXPECT_EQ(cell(stranger), std::make_pair(3, 3));
    EXPECT_EQ(loads(stranger), 0);
    EXPECT_EQ(loads(e), 1);
}

// Both entities share guid 7. Each one reads the later record, (2, 2).
TEST_F(SaveStateTest, SharedGuidsAllReadTheLastRecord) {
    auto a = entity(7, 1, 1);
    auto b = entity(7, 2, 2);
    SaveState state;
    state.save({a, b}, nullptr);
    a->getFast<GridModule>()->setPos(0, 0);
    b->getFast<GridModule>()->setPos(0, 0);
    ASSERT_TRUE(state.load({a, b}, nullptr));
    EXPECT_EQ(cell(a), std::make_pair(2, 2));
    EXPECT_EQ(cell(b), std::make_pair(2, 2));
}

// A named local state keeps its stream only in localStates under its name, and `_stream` stays
// null. Each save stores a new buffer.
TEST_F(SaveStateTest, NamedStreamsLiveInTheSaveManagersMaps) {
    auto a = entity(1, 1, 1);
    SaveState state;
    state.stateName = "hall";
    state.save({}, nullptr);
    const auto first = state.get_stream();
    state.save({a}, nullptr);
    EXPECT_EQ(SaveManager::localStates->size(), 1u);
    EXPECT_EQ(SaveManager::localStates->get("hall").asBytes(), state.get_stream());
    EXPECT_NE(state.get_stream(), first);
    EXPECT_EQ(state._stream, nullptr);
    EXPECT_EQ(SaveManager::globalStates->size(), 0u);

    // Another state of the same name reads the same stream.
    SaveState reader;
    reader.stateName = "hall";
    a->getFast<GridModule>()->setPos(4, 4);
    EXPECT_TRUE(reader.load({a}, nullptr));
    EXPECT_EQ(cell(a), std::make_pair(1, 1));

    // The global map is separate from the local one: the same name finds nothing until a global
    // save, and then gets a different stream.
    SaveState global;
    global.stateName = "hall";
    global.isGlobal = true;
    EXPECT_EQ(global.get_stream(), nullptr);
    global.save({a}, nullptr);
    EXPECT_EQ(SaveManager::globalStates->size(), 1u);
    EXPECT_NE(global.get_stream(), state.get_stream());

    // Writing null drops the entry.
    state.set_stream(nullptr);
    EXPECT_FALSE(SaveManager::localStates->has("hall"));
    EXPECT_FALSE(reader.load({a}, nullptr));
    // A stream put in place is what loads.
    auto copy = std::make_shared<ByteBuffer>(bytes(*global.get_stream()));
    state.set_stream(copy);
    EXPECT_EQ(SaveManager::localStates->get("hall").asBytes(), copy);
}

// Each way a load can end clears loadSequence: a false return, or an EOFError from reading past
// the stream.
TEST_F(SaveStateTest, LoadingFlagIsClearedWhateverEndsTheLoad) {
    auto a = entity(1, 1, 1);
    const std::vector<std::shared_ptr<MapLayer>> one = {layer(1)};
    SaveState state;
    state.save({a}, &one);

    // A layer count that does not fit.
    EXPECT_FALSE(state.load({a}, nullptr));
    EXPECT_FALSE(SaveManager::loadSequence);

    // A record cut short: the table points at the last 20 bytes of the stream.
    SaveState plain;
    plain.save({a}, nullptr);
    const Bytes full = bytes(*plain.get_stream());
    ByteBuffer shortened;
    // Table at offset 8 with one entry (guid 1, record at 20) and a layer count of 0. The record
    // is then only the first 20 bytes of the real record, ending the stream, so reading it runs
    // past the end.
    for (std::int32_t v : {8, 1, 1, 20, 0}) shortened.writeInt(v);
    shortened.writeBytes(std::span<const std::uint8_t>(full).subspan(8, 20));
    SaveState damaged;
    damaged.set_stream(std::make_shared<ByteBuffer>(bytes(shortened)));
    EXPECT_THROW(damaged.load({a}, nullptr), platform::core::EOFError);
    EXPECT_FALSE(SaveManager::loadSequence);

    // An index table past the end.
    ByteBuffer wild;
    // The table offset of 4000 points far past this 8-byte stream.
    wild.writeInt(4000);
    wild.writeInt(1);
    SaveState lost;
    lost.set_stream(std::make_shared<ByteBuffer>(bytes(wild)));
    EXPECT_THROW(lost.load({a}, nullptr), platform::core::EOFError);
    EXPECT_FALSE(SaveManager::loadSequence);
}

}  // namespace
