// Room loading in the in-game scene: small rooms built from in-memory maps over the test world's
// tileset, tile types and object registry, with a main object running the deferred calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Constants.hpp"
#include "game/MainTestSupport.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/levelBridges/Exit.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/RoomFixture.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/utils/SaveState.hpp"
#include "game/utils/Scripter.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "GameRoomFixture.hpp"

using namespace roomtest;
using modules::base::GridModule;
using modules::levelBridges::Exit;
using objects::ModularEntity;
using platform::core::Value;
using scenes::GameScene;
using scenes::MapNode;
using utils::structs::Direction;

namespace {

using namespace roomflow;
using RoomLoadingTest = GameRoomTest;

TEST_F(RoomLoadingTest, TheRoomIsBuiltLayerByLayerWithItsObjectsAndTheHeroOnItsStart) {
    // Registers the "sky" track so the room's music name resolves.
    utils::SoundUtil::musicList.set("sky", platform::core::Value("assets/music/sky.ogg"));
    auto node = room("field",
                     roomMap({tileLayer("back", {{0, 0, BACK}, {2, 8, GROUND}}),
                              tileLayer("hidden", {{3, 8, STONE}}, {}, false),
                              objectLayer("objects", {tileObject(1, PLAYER, 48, 112), tileObject(4, SOLID, 96, 112, "crate", "box"),
                                                      tileObject(2, GRID, 23.9, 8)}),
                              tileLayer("front", {{5, 5, WALL}}, {{"fading", "true"}})}),
                     "sky");
    // A link from the room to itself, set as the room's left link so the load is seen to copy it
    // into leftMap.
    auto left = std::make_shared<scenes::MapLink>(node, node);
    node->left = left;
    // A colour is set before the load to show that the load clears it.
    game->color = 0x123456u;
    game->loadMap(node);

    EXPECT_EQ(game->activeMap, node);
    EXPECT_EQ(game->prevMap, nullptr);
    EXPECT_EQ(game->leftMap, left);
    EXPECT_EQ(game->rightMap, nullptr);
    EXPECT_TRUE(node->visited);
    EXPECT_FALSE(game->color) << "a room load forgets the colour of the last scene change";
    EXPECT_EQ(utils::SoundUtil::activeMusic, std::optional<std::string>("sky"));
    EXPECT_EQ(countTraces("loadMap(field)"), 1);

    // The backdrop in the default room colour, the drawn layers from 1000 down by 3 per map layer.
    const auto backdrop = std::dynamic_pointer_cast<render::ExtStamp>(game->background->get_graphic());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->get_color(), 0x0D415F);
    EXPECT_EQ(backdrop->scaleX, 256);
    ASSERT_EQ(game->tileLayers.size(), 2u) << "the invisible layer is not drawn";
    // Each map layer is placed 3 below the one before it, at 1000 − 3 × its index: back at 1000,
    // the hidden layer at 997 (not drawn), the object group at 994 and front at 991.
    EXPECT_EQ(game->tileLayers[0]->get_layer(), 1000);
    EXPECT_EQ(game->tileLayers[1]->get_layer(), 991);
    EXPECT_EQ(game->getInstance("layer_front"), game->tileLayers[1]);
    EXPECT_TRUE(game->map->tile(3, 8).isType("ground")) << "the invisible layer still gives cell types";
    EXPECT_TRUE(game->map->tile(5, 5).isType("wall"));

    // The objects in map order on the object group's layer, each on its nearest cell.
    ASSERT_EQ(game->mapObjects.size(), 2u);
    const auto crate = game->mapObjects[0];
    const auto grid = game->mapObjects[1];
    EXPECT_EQ(crate->guid, 4);
    EXPECT_EQ(crate->name, "crate");
    EXPECT_EQ(crate->typeName, "box");
    EXPECT_EQ(crate->mapName, "field");
    EXPECT_EQ(crate->get_layer(), 994);
    // The 16-pixel cells give (96, 112) → (96/16, 112/16) = (6, 7). For the grid object, 23.9/16 ≈
    // 1.49 rounds to 1, and 8/16 = 0.5 gives 1.
    EXPECT_EQ(cellOf(crate), std::make_pair(6, 7));
    EXPECT_EQ(cellOf(grid), std::make_pair(1, 1)) << "23.9 px is nearer cell 1";
    EXPECT_TRUE(inScene(crate));
    EXPECT_EQ(game->guids.at(4), crate);
    EXPECT_EQ(game->guids.at(2), grid);
    EXPECT_EQ(game->guids.at(1), game->playerOwner);
    // The ids 1, 2 and 4 are used, so the counter is 4 + 1 = 5.
    EXPECT_EQ(game->guidCounter, 5) << "one above the highest id";

    // The hero had no cell: it goes to the start marker, and takes the marker's id and layer.
    EXPECT_EQ(heroCell(), std::make_pair(3, 7));
    // (48, 112) over 16-pixel cells is the start cell (3, 7).
    EXPECT_EQ(game->playerStartX, 3);
    EXPECT_EQ(game->playerStartY, 7);
    EXPECT_EQ(game->playerOwner->guid, 1);
    EXPECT_EQ(game->playerOwner->get_layer(), 994);
    EXPECT_EQ(game->playerOwner->mapName, "field");

    // A map colour is used as it is.
    game->loadMap(room("dusk", roomMap({}, 0x402030)));
    EXPECT_EQ(std::dynamic_pointer_cast<render::ExtStamp>(game->background->get_graphic())->get_color(), 0x402030);
    // The room that was active before this load becomes prevMap.
    EXPECT_EQ(game->prevMap, node);
}

TEST_F(RoomLoadingTest, LadderTilesOnTheTopAndBottomRowsBecomeOneExitPerCell) {
    // Ladders on row 0 become Up exits and ladders on row 9 become Down exits. (4, 5) lies inside
    // the room and is skipped. (4, 0), which appears in both layers, gives a single exit. (9, 0)
    // exists only in the invisible layer b but still yields an exit, placed on b's layer 997.
    game->loadMap(room("shaft", roomMap({tileLayer("a", {{4, 0, LADDER}, {4, 5, LADDER}, {6, 9, LADDER}}),
                                          tileLayer("b", {{4, 0, LADDER}, {9, 0, LADDER}}, {}, false)})));
    struct Expected {
        int column, row;
        Direction dir;
    };
    const Expected exits[] = {{4, 0, Direction::Up}, {6, 9, Direction::Down}, {9, 0, Direction::Up}};
    ASSERT_EQ(game->mapObjects.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& e = game->mapObjects[i];
        const auto exit = e->getFast<Exit>();
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->dir, exits[i].dir);
        EXPECT_EQ(cellOf(e), std::make_pair(exits[i].column, exits[i].row));
        // An edge exit's id is 0x7FFF0000 + column × 256 + row. For example, (6, 9) gives
        // 0x7FFF0609.
        EXPECT_EQ(e->guid, 0x7FFF0000 + exits[i].column * 256 + exits[i].row);
        EXPECT_EQ(game->guids.at(e->guid), e);
        EXPECT_EQ(e->get_layer(), i == 2 ? 997 : 1000);
        EXPECT_EQ(game->moduleAt<Exit>(exits[i].column, exits[i].row), exit);
    }
    EXPECT_EQ(game->moduleAt<Exit>(4, 5), nullptr) << "a ladder inside the room is no exit";
}

/// The guids of a room save's index table, in record order.
std::vector<std::int32_t> savedGuids(platform::core::ByteBuffer& stream) {
    stream.setPosition(0);
    const std::int32_t tableOffset = stream.readInt();
    const std::int32_t count = stream.readInt();
    stream.setPosition(static_cast<std::size_t>(tableOffset));
    std::vector<std::int32_t> guids;
    for (std::int32_t i = 0; i < count; ++i) {
        guids.push_back(stream.readInt());
        stream.readInt();  // the record's offset
    }
    return guids;
}

// (15, 9) gives the key 0x7FFF0000 + 15 × 256 + 9 = 0x7FFF0F09, the largest id in the room, so the
// counter is one above it. The exits are saved before object 3, in mapObjects order.
TEST_F(RoomLoadingTest, EdgeLadderExitsAreSavedUnderTheirKeysAndCountTowardsTheIdCounter) {
    auto node = room("well", roomMap({tileLayer("a", {{4, 0, LADDER}, {15, 9, LADDER}}),
                                      objectLayer("o", {tileObject(3, GRID, 16, 16)})}));
    game->loadMap(node);
    ASSERT_EQ(game->mapObjects.size(), 3u);
    EXPECT_EQ(game->guidCounter, 0x7FFF0F09 + 1) << "the key of (15, 9) is the highest id";
    node->save(game->mapObjects, game->tileLayers);
    EXPECT_EQ(savedGuids(*node->local->get_stream()),
              (std::vector<std::int32_t>{0x7FFF0000 + 4 * 256 + 0, 0x7FFF0000 + 15 * 256 + 9, 3}));

    // Loading the room again finds every record under its key.
    game->mapObjects[2]->getFast<GridModule>()->setGrid(7, 2);
    node->save(game->mapObjects, game->tileLayers);
    game->loadMap(node);
    EXPECT_EQ(cellOf(game->guids.at(3)), std::make_pair(7, 2));
    EXPECT_NE(game->guids.at(0x7FFF0400)->getFast<Exit>(), nullptr);
    EXPECT_EQ(cellOf(game->guids.at(0x7FFF0F09)), std::make_pair(15, 9));
}

TEST_F(RoomLoadingTest, ARoomSaveWithTheFormerNegativeLadderIdsStillLoads) {
    auto node = room("old", roomMap({tileLayer("a", {{4, 0, LADDER}}), objectLayer("o", {tileObject(3, GRID, 16, 16)})}));
    game->loadMap(node);
    // A save of the former build: the exit of (4, 0) under -(0 x 16 + 4) - 1, moved away.
    const auto exit = game->mapObjects.at(0);
    // The exit is also moved to (9, 4), so that if its record were applied on reload the exit
    // would be seen away from (4, 0).
    exit->guid = -5;
    exit->getFast<GridModule>()->setGrid(9, 4);
    game->mapObjects.at(1)->getFast<GridModule>()->setGrid(7, 2);
    node->save(game->mapObjects, game->tileLayers);
    ASSERT_EQ(savedGuids(*node->local->get_stream()), (std::vector<std::int32_t>{-5, 3}));

    game->loadMap(node);
    // The exit has no record under its key and stays as built; the other object is restored.
    EXPECT_EQ(cellOf(game->guids.at(0x7FFF0400)), std::make_pair(4, 0));
    EXPECT_EQ(cellOf(game->guids.at(3)), std::make_pair(7, 2));
}

TEST_F(RoomLoadingTest, ObjectsTheRegistryCannotMakeAreTracedAndLeftOut) {
    // Each object the registry cannot make is traced once and left out. The load goes on to the
    // next object, so only id 3 is built.
    game->loadMap(room("odd", roomMap({objectLayer("objects", {tileObject(1, 37, 0, 0), tileObject(2, NO_CLASS, 16, 0),
                                                                tileObject(3, GRID, 32, 0)})})));
    EXPECT_EQ(countTraces("Can't create object with gid 37, 5:2"), 1);
    EXPECT_EQ(countTraces("Class not found for object with gid 9"), 1);
    ASSERT_EQ(game->mapObjects.size(), 1u);
    EXPECT_EQ(game->mapObjects[0]->guid, 3);
}

TEST_F(RoomLoadingTest, AnObjectOfAnUnregisteredClassIsTracedAndTheRoomLoadsWithoutIt) {
    // The registry leaves an entry of an unknown class out, so the room builder finds no entry.
    Constants::addObjectData(platform::formats::RelaxedJson::parse(R"([
            {pos: [6, 2], module: "modules.interactive.NoSuchThing"}
        ])"),
                             "test objects");
    // The entry with the unknown module is added but not filed, so gid 38 has no object data.
    ASSERT_EQ(Constants::OBJECT_DATA.count(38), 0u);
    game->loadMap(room("odd", roomMap({objectLayer("objects", {tileObject(1, GRID, 0, 0), tileObject(2, 38, 16, 0),
                                                               tileObject(3, GRID, 32, 0)})})));
    EXPECT_EQ(countTraces("Can't create object with gid 38, 6:2"), 1);
    ASSERT_EQ(game->mapObjects.size(), 2u);
    EXPECT_EQ(game->mapObjects[0]->guid, 1);
    EXPECT_EQ(game->mapObjects[1]->guid, 3);
    EXPECT_EQ(game->guids.count(2), 0u);
}

TEST_F(RoomLoadingTest, AnObjectWithoutPropertiesIsNotGivenAny) {
    // The refusing object fails only when it is given properties.
    auto bare = tileObject(2, REFUSER, 16, 0);
    // Without properties, the refusing object is never asked to read them. The second load uses
    // tileObject's default properties, which are empty, and it throws.
    bare.propertiesGiven = false;
    EXPECT_NO_THROW(game->loadMap(room("bare", roomMap({objectLayer("objects", {tileObject(1, GRID, 0, 0), bare})}))));
    EXPECT_EQ(game->mapObjects.size(), 2u);
    EXPECT_THROW(game->loadMap(room("empty", roomMap({objectLayer("objects", {tileObject(2, REFUSER, 16, 0)})}))),
                 platform::core::Error)
        << "empty properties are still properties";
}

TEST_F(RoomLoadingTest, AnObjectThatCannotBeSetUpStopsTheLoadWithItsClassAndId) {
    try {
        // The refuser is second, so the grid object with id 1 is built before the failure.
        game->loadMap(room("bad", roomMap({objectLayer("objects", {tileObject(1, GRID, 0, 0), tileObject(2, REFUSER, 16, 0)})})));
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        // The error names the class and the object's gid. The underlying cause is traced on its
        // own before the stack trace.
        EXPECT_STREQ(e.what(), "Invalid number of arguments for object test.scenes.Refuser at gid 21");
    }
    EXPECT_EQ(countTraces("the property \"power\" is not a number"), 1) << "the cause is traced first";
    // Then the stack where the load caught it.
    const auto lines = consoleLines();
    const auto stack = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.starts_with("Stack where the error was caught:"); });
    ASSERT_NE(stack, lines.end());
    EXPECT_GT(std::count(stack->begin(), stack->end(), '\n'), 2) << *stack;
    EXPECT_EQ(game->mapObjects.size(), 1u) << "the room stays as far as it was built";
    // A cell no grid holds is refused in the same way.
    EXPECT_THROW(game->loadMap(room("far", roomMap({objectLayer("objects", {tileObject(1, GRID, -1600, 0)})}))),
                 platform::core::Error);
}

TEST_F(RoomLoadingTest, TheHeroKeepsItsCellUnlessItHasNone) {
    const auto map = roomMap({objectLayer("objects", {tileObject(1, PLAYER, 48, 112)})});
    // A hero that already has a cell keeps it, while playerStartX is still taken from the marker.
    game->player->grid->setPos(9, 4);  // came through a door
    game->loadMap(room("keep", map));
    EXPECT_EQ(heroCell(), std::make_pair(9, 4));
    EXPECT_EQ(game->playerStartX, 3);
    // (0, 0) counts as having no cell, so the hero goes to the marker at (48, 112) → (3, 7).
    game->player->grid->setPos(0, 0);  // a warp without a cell
    game->loadMap(room("reset", map));
    EXPECT_EQ(heroCell(), std::make_pair(3, 7));
}

TEST_F(RoomLoadingTest, TheNextRoomReplacesTheObjectsLayersTemporaryObjectsAndCells) {
    game->loadMap(room("first", roomMap({tileLayer("back", {{1, 1, WALL}}), objectLayer("o", {tileObject(5, GRID, 16, 16)})})));
    const auto oldObject = game->mapObjects.at(0);
    const auto oldLayer = game->tileLayers.at(0);
    auto temporary = std::make_shared<platform::engine::EngineEntity>();
    game->temporaryObjects.push_back(temporary);
    game->add(temporary);
    game->updateLists();
    ASSERT_TRUE(inScene(temporary));

    // The second room has no objects. Its load removes the earlier objects, layers and temporary
    // objects from the scene, empties guids and the cells' object lists, and sets the counter back
    // to 0.
    game->loadMap(room("second", roomMap({tileLayer("back", {{2, 2, GROUND}})})));
    EXPECT_FALSE(inScene(oldObject));
    EXPECT_FALSE(inScene(oldLayer));
    EXPECT_FALSE(inScene(temporary));
    EXPECT_TRUE(game->temporaryObjects.empty());
    EXPECT_TRUE(game->mapObjects.empty());
    EXPECT_EQ(game->guids.count(5), 0u);
    EXPECT_FALSE(game->map->tile(1, 1).isType("wall"));
    EXPECT_TRUE(game->map->tile(2, 2).isType("ground"));
    EXPECT_TRUE(game->map->tile(1, 1).objects.empty());
    EXPECT_EQ(game->guidCounter, 0);
}

TEST_F(RoomLoadingTest, TheCleanStateIsTakenBeforeTheSavedStateAndTheScriptRunsAfterIt) {
    // The map's "load" property names a script that the load runs after restoring state. The
    // RECORDER object logs its postload call.
    const auto map = roomMap({objectLayer("o", {tileObject(7, GRID, 32, 32), tileObject(8, RECORDER, 0, 0)})}, 0,
                             {{"load", "assets/scripts/odd.lvs"}});
    world.assets->put("assets/scripts/odd.lvs", "trace('odd ran')");
    auto node = room("saved", map);
    game->loadMap(node);
    // The object moves, and the room is left: its leave state remembers the move.
    game->mapObjects[0]->getFast<GridModule>()->setPos(5, 6);
    node->save(game->mapObjects, game->tileLayers);
    game->loadMap(room("elsewhere", roomMap({})));
    probe::calls.clear();

    game->loadMap(node);
    EXPECT_EQ(cellOf(game->mapObjects[0]), std::make_pair(5, 6)) << "the leave state applies";
    // The restored room calls postload once, on the recorder with id 8.
    EXPECT_EQ(probe::calls, (std::vector<std::string>{"postload:8"}));
    // The clean state was taken as built, before the leave state applied.
    node->local = nullptr;
    game->load();
    EXPECT_EQ(cellOf(game->mapObjects[0]), std::make_pair(2, 2));
    // The map's script ran after each state was restored.
    ASSERT_NE(game->scripter.lock(), nullptr);
    EXPECT_GE(countTraces("odd ran"), 2);
    EXPECT_GE(countTraces("Running map post-loading script."), 2);
}

// The room's objects by id, as a level script sees them: the scene's own map, read and changed
// in place, and looped over in id order.
TEST_F(RoomLoadingTest, TheRoomScriptReadsAndChangesTheObjectsByIdInPlace) {
    // The script loops over guids in id order, so 4 comes before 7 even though 7 is first in the
    // map. It then adds 40 as a second key for the object with id 7 and removes key 4.
    const auto map = roomMap({objectLayer("o", {tileObject(7, GRID, 32, 32), tileObject(4, GRID, 64, 32)})}, 0,
                             {{"load", "assets/scripts/ids.lvs"}});
    world.assets->put("assets/scripts/ids.lvs",
                      "var ids = game.guids;\n"
                      "var seen = '';\n"
                      "for (e in ids) seen += e.guid + ',';\n"
                      "trace('ids ' + seen + ' count ' + ids.length + ' has7 ' + ids.exists(7));\n"
                      "ids.set(40, ids.get(7));\n"
                      "ids.remove(4);\n");
    game->loadMap(room("ids", map));
    EXPECT_EQ(countTraces("ids 4,7, count 2 has7 true"), 1) << "both objects, in id order";
    ASSERT_TRUE(game->guids.contains(40)) << "a key the script set is in the scene's map";
    EXPECT_EQ(game->guids.at(40), game->guids.at(7));
    EXPECT_FALSE(game->guids.contains(4)) << "a key the script removed is gone";

    // A map read by name sees later changes, and replaces the scene's map when written whole.
    const Value ids = platform::core::FieldAccess::get(Value(game), "guids");
    // The value read by name is a live view: erasing key 40 in the scene's map drops its length
    // from 2 to 1.
    game->guids.erase(40);
    EXPECT_EQ(platform::core::FieldAccess::get(ids, "length").toInt(), 1);
    auto table = std::make_shared<platform::core::IntKeyMap>();
    table->set(9, Value(game->playerOwner));
    // Writing a whole int-keyed table replaces the scene's map with its entries, while writing a
    // text value throws an Error.
    platform::core::FieldAccess::set(Value(game), "guids", Value(table));
    EXPECT_EQ(game->guids, (std::map<std::int32_t, std::shared_ptr<ModularEntity>>{{9, game->playerOwner}}));
    EXPECT_THROW(platform::core::FieldAccess::set(Value(game), "guids", Value("ids")), platform::core::Error);
}

TEST_F(RoomLoadingTest, TheCheckpointFollowsOneFrameLater) {
    auto node = room("check", roomMap({objectLayer("o", {tileObject(7, GRID, 32, 32)})}));
    game->loadMap(node);
    // The load itself leaves both the room's local state and the reset stream unset. They are
    // filled one frame later, together with the room's global state.
    EXPECT_EQ(node->local, nullptr);
    EXPECT_EQ(game->singletoneReset->get_stream(), nullptr);
    frame();
    ASSERT_NE(node->local, nullptr);
    EXPECT_NE(node->local->get_stream(), nullptr);
    EXPECT_NE(node->global, nullptr);
    EXPECT_NE(game->singletoneReset->get_stream(), nullptr);
}

TEST_F(RoomLoadingTest, AResetReachesEveryObjectOfTheRoomInOrder) {
    game->loadMap(room("reset", roomMap({objectLayer("o", {tileObject(3, RECORDER, 0, 0), tileObject(1, RECORDER, 16, 0)})})));
    probe::calls.clear();
    // onReset reaches the objects in map order, 3 before 1, not in id order.
    game->resetCallback();
    EXPECT_EQ(probe::calls, (std::vector<std::string>{"onReset:3", "onReset:1"}));
}

}  // namespace
