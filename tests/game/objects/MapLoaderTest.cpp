/*
 * Covers MapLoader, which turns a parsed Tiled room built with the RoomFixture helpers into engine
 * entities. It produces a coloured backdrop, a MapLayer for each drawn tile layer, a ModularEntity
 * for each map object, optional ladder exits and a border foreground, and it writes tile types
 * into the shared GameMap. Loading builds everything outside the scene. addObjects queues the
 * entities, scene->updateLists brings them in, and unloadMap takes them out again. Further tests
 * cover depth assignment, object ids, the hero marker, saved state, startup scripts, the tileset
 * atlas cache and the errors raised for rooms that cannot be built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProbeModules.hpp"
#include "RoomFixture.hpp"
#include "game/Constants.hpp"
#include "game/ObjectInitData.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/levelBridges/Exit.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "game/utils/SaveState.hpp"
#include "game/utils/Scripter.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineTweener.hpp"

using modules::base::GridModule;
using modules::base::SolidModule;
using modules::levelBridges::Exit;
using objects::MapLayer;
using objects::MapLoader;
using objects::ModularEntity;
using platform::engine::EngineGlobals;
using utils::structs::Direction;
using namespace roomtest;

namespace {

class MapLoaderTest : public RoomTest {
protected:
    static std::shared_ptr<GridModule> gridOf(const std::shared_ptr<ModularEntity>& e) { return e->getFast<GridModule>(); }
    // Reads the raw grid cell that the loader assigned, not the pixel position.
    static std::pair<int, int> cellOf(const std::shared_ptr<ModularEntity>& e) {
        return {gridOf(e)->rawGridX, gridOf(e)->rawGridY};
    }
    // Backdrop and border are drawn with ExtStamp graphics, and their tint is the colour under
    // test.
    static int colourOf(const std::shared_ptr<platform::engine::EngineEntity>& e) {
        return std::dynamic_pointer_cast<render::ExtStamp>(e->get_graphic())->get_color();
    }
    /// The exits among the built objects, as (column, row, direction, id).
    std::vector<std::tuple<int, int, Direction, int>> exits() const {
        std::vector<std::tuple<int, int, Direction, int>> out;
        for (const auto& o : loader->objects)
            if (auto exit = o->getFast<Exit>()) out.emplace_back(cellOf(o).first, cellOf(o).second, exit->dir, o->guid);
        return out;
    }
};

// The backdrop sits at 11 + 3 x the number of layers, and the layers step down by 3 from one below
// it. With three layers that gives 20, then 19, 16 and 13, while the foreground is always at 1.
TEST_F(MapLoaderTest, DepthsStepDownThreeALayerFromTheBackdrop) {
    // Three layers: tile, objects, tile.
    build(roomMap({tileLayer("back", {{0, 0, BACK}}), objectLayer("objects", {tileObject(4, SOLID, 16, 16)}),
                   tileLayer("front", {{1, 1, STONE}})}));
    EXPECT_EQ(loader->background->get_layer(), 20);
    ASSERT_EQ(loader->layers.size(), 2u);
    EXPECT_EQ(loader->layers[0]->get_layer(), 19);
    EXPECT_EQ(loader->objects.at(0)->get_layer(), 16);
    EXPECT_EQ(loader->layers[1]->get_layer(), 13);
    EXPECT_EQ(loader->foreground->get_layer(), 1);
    // Building order: backdrop, then each layer's entities.
    ASSERT_EQ(loader->entities.size(), 4u);
    EXPECT_EQ(loader->entities[0], loader->background);
    EXPECT_EQ(loader->entities[1], loader->layers[0]);
    EXPECT_EQ(loader->entities[2], loader->objects[0]);
    EXPECT_EQ(loader->entities[3], loader->layers[1]);

    // Four layers, one of them an image layer and one not drawn: every kind counts.
    TiledLayer image;
    image.kind = TiledLayerKind::Image;
    build(roomMap({tileLayer("a", {}), image, tileLayer("hidden", {{0, 0, WALL}}, {}, false), tileLayer("d", {})}));
    EXPECT_EQ(loader->background->get_layer(), 23);
    ASSERT_EQ(loader->layers.size(), 2u);
    EXPECT_EQ(loader->layers[0]->get_layer(), 22);
    EXPECT_EQ(loader->layers[1]->get_layer(), 13);
    EXPECT_EQ(loader->layers[1]->name, "layer_d");
    // The layer that is not drawn still gives its cells their tile types.
    EXPECT_TRUE(loader->map->tile(0, 0).isType("wall"));
}

// Tiled data runs row by row, 16 cells wide, so (0, 1) is entry 16. Each tile index is the gid
// minus 1, and gid 0 leaves the slot null. The tile map spans the whole tileset picture, 32
// columns wide, so _map[32 + 16] is row 1, column 16, beyond the room.
TEST_F(MapLoaderTest, TilesAreDrawnAndTypedRowByRowSixteenWide) {
    build(roomMap({tileLayer("ground", {{0, 0, GRASS}, {15, 0, 0}, {0, 1, 40}, {15, 9, WALL}})}));
    const auto& tiles = loader->layers.at(0)->map;
    EXPECT_EQ(tiles->_width, 32);   // the whole tileset picture
    EXPECT_EQ(tiles->_height, 10);
    EXPECT_EQ(tiles->getTile(0, 0), GRASS - 1);
    EXPECT_NE(tiles->_map[0], nullptr);
    EXPECT_EQ(tiles->_map[15], nullptr);           // gid 0: empty
    EXPECT_EQ(tiles->getTile(0, 1), 39);           // no tile types: drawn anyway
    EXPECT_TRUE(loader->map->tile(0, 1).types.empty());
    EXPECT_TRUE(loader->map->tile(0, 0).isType("ground"));
    EXPECT_TRUE(loader->map->tile(15, 9).isType("wall"));
    EXPECT_EQ(tiles->getTile(15, 9), WALL - 1);
    EXPECT_EQ(tiles->_map[32 + 16], nullptr);       // columns past the room stay empty
    EXPECT_EQ(loader->layers[0]->map->get_entity(), loader->layers[0].get());
    // The layer's properties were applied.
    build(roomMap({tileLayer("veil", {}, {{"hidden", ""}, {"fading", ""}})}));
    EXPECT_EQ(loader->layers.at(0)->map->alpha, 0);
    EXPECT_TRUE(loader->layers[0]->fading);
}

// Pixel positions are divided by 16 and rounded to the nearest cell. (40, 72) gives 2.5 and 4.5,
// which round to (3, 5), while (23.9, 7.9) gives (1, 0). The entity is then snapped to cell x 16,
// which is (48, 80). Loaded objects keep the builder's map, the room name and their Tiled id, and
// are not yet in any scene.
TEST_F(MapLoaderTest, ObjectsStandOnTheNearestCell) {
    build(roomMap({objectLayer("objects", {tileObject(1, GRID, 40, 72), tileObject(2, GRID, 24, 8),
                                           tileObject(3, GRID, 23.9, 7.9)})}));
    ASSERT_EQ(loader->objects.size(), 3u);
    EXPECT_EQ(cellOf(loader->objects[0]), std::make_pair(3, 5));
    EXPECT_EQ(cellOf(loader->objects[1]), std::make_pair(2, 1));
    EXPECT_EQ(cellOf(loader->objects[2]), std::make_pair(1, 0));
    EXPECT_EQ(loader->objects[0]->get_x(), 48);
    EXPECT_EQ(loader->objects[0]->get_y(), 80);
    EXPECT_EQ(loader->objects[0]->map.lock(), loader->map);
    EXPECT_EQ(loader->objects[0]->mapName, "room");
    EXPECT_EQ(loader->objects[0]->guid, 1);
    EXPECT_EQ(loader->objects[0]->get_scene(), nullptr);
    EXPECT_EQ(scene->count(), 0);
}

// Gids that cannot be built are traced and skipped: an unknown gid, a gid whose class is missing,
// and a negative gid. The rectangle object is skipped silently. Only object 5 is built and entered
// in `ids`.
TEST_F(MapLoaderTest, ObjectsTheRegistryCannotBuildAreTracedAndLeftOut) {
    TiledObject rectangle = tileObject(4, GRID, 0, 0);
    rectangle.objectType = TiledObjectKind::Rectangle;
    build(roomMap({objectLayer("objects", {tileObject(1, 70, 0, 0), tileObject(2, NO_CLASS, 0, 0),
                                           tileObject(3, -24, 0, 0), rectangle, tileObject(5, GRID, 32, 32)})}));
    EXPECT_EQ(traces, (std::vector<std::string>{"Can't create object with gid 70, 6:3",
                                                "Class not found for object with gid 9",
                                                "Can't create object with gid -24, -24:1"}));
    ASSERT_EQ(loader->objects.size(), 1u);
    EXPECT_EQ(loader->objects[0]->guid, 5);
    EXPECT_EQ(loader->ids.size(), 1u);
}

// A zero room colour becomes one fixed default for both backdrop and border. The "foreground"
// property sets the border alone, read as hex with "0x" or as decimal, and "none" gives 0. The
// backdrop is the white region scaled to 256 x 160 at full alpha.
TEST_F(MapLoaderTest, BackdropAndBorderTakeTheRoomColours) {
    struct Case {
        std::int32_t background;
        TiledProperties properties;
        int room, border;
    };
    const Case cases[] = {
        {0, {}, 0x0D415F, 0x0D415F},
        {0x402030, {}, 0x402030, 0x402030},
        {0, {{"foreground", "0xff0000"}}, 0x0D415F, 0xFF0000},
        {0x402030, {{"foreground", "0x202020"}}, 0x402030, 0x202020},
        {0x402030, {{"foreground", "4210752"}}, 0x402030, 0x404040},
        {0x402030, {{"foreground", "none"}}, 0x402030, 0},
    };
    for (const Case& c : cases) {
        build(roomMap({tileLayer("back", {})}, c.background, c.properties));
        EXPECT_EQ(colourOf(loader->background), c.room) << std::hex << c.background;
        EXPECT_EQ(colourOf(loader->foreground), c.border) << std::hex << c.background;
        auto backdrop = std::dynamic_pointer_cast<render::ExtStamp>(loader->background->get_graphic());
        EXPECT_EQ(backdrop->_region, utils::ImageUtil::whiteReg);
        EXPECT_EQ(backdrop->scaleX, 256);
        EXPECT_EQ(backdrop->scaleY, 160);
        EXPECT_EQ(backdrop->alpha, 1);
    }
}

// The id counter is the highest object id plus 1, whatever the object order, so ids 3, 7 and 5
// give 8.
TEST_F(MapLoaderTest, NextFreeIdIsOneMoreThanTheHighestObjectId) {
    build(roomMap({tileLayer("ground", {{4, 0, LADDER}, {0, 0, LADDER}}),
                   objectLayer("objects", {tileObject(3, GRID, 0, 16), tileObject(7, GRID, 16, 16),
                                           tileObject(5, GRID, 32, 16)})}),
          false);
    EXPECT_EQ(loader->nextFreeID, 8);
    // A ladder exit counts with its key, above every map object's id.
    build(roomMap({tileLayer("ground", {{0, 0, LADDER}})}), true);
    EXPECT_EQ(loader->objects.size(), 1u);
    EXPECT_EQ(loader->nextFreeID, 0x7FFF0000 + 1);
}

// Exits appear only on ladder cells in the top row (Up) and the bottom row (Down), so (5, 5) and
// (0, 1) get none. Cell (5, 0), laddered in both layers, gets one exit. The first layer is scanned
// row by row before the second, which is why (6, 9) comes last.
TEST_F(MapLoaderTest, LadderExitsMarkTheTopAndBottomLadderCellsOnce) {
    build(roomMap({tileLayer("ground", {{5, 0, LADDER}, {5, 5, LADDER}, {9, 9, LADDER}, {0, 9, LADDER}, {9, 0, LADDER},
                                        {1, 0, LADDER}, {0, 1, LADDER}}),
                   tileLayer("more", {{5, 0, LADDER}, {6, 9, LADDER}})}),
          true);
    using E = std::tuple<int, int, Direction, int>;
    // Row by row: (9, 0) and (0, 9), (1, 0) and (0, 1) would share an id under -(column + row).
    // The key is 0x7FFF0000 + column x 256 + row.
    EXPECT_EQ(exits(), (std::vector<E>{{1, 0, Direction::Up, 0x7FFF0100},
                                       {5, 0, Direction::Up, 0x7FFF0500},
                                       {9, 0, Direction::Up, 0x7FFF0900},
                                       {0, 9, Direction::Down, 0x7FFF0009},
                                       {9, 9, Direction::Down, 0x7FFF0909},
                                       {6, 9, Direction::Down, 0x7FFF0609}}));
    // Every id differs; each exit is listed by its id.
    std::set<int> ids;
    for (const auto& o : loader->objects) ids.insert(o->guid);
    EXPECT_EQ(ids.size(), loader->objects.size());
    for (const auto& o : loader->objects) EXPECT_EQ(loader->ids.at(o->guid), o);
    // Exits take their tile layer's depth and stand in `entities` before the layer entity.
    EXPECT_EQ(loader->objects[0]->get_layer(), loader->layers[0]->get_layer());
    EXPECT_EQ(loader->objects[5]->get_layer(), loader->layers[1]->get_layer());
    // entities[0] is the backdrop, and the first exit comes before its layer's MapLayer.
    EXPECT_EQ(loader->entities[1], loader->objects[0]);
    // Exits are asked for only.
    build(roomMap({tileLayer("ground", {{5, 0, LADDER}})}), false);
    // When exits are not requested, ladder tiles produce no objects.
    EXPECT_TRUE(loader->objects.empty());
}

// The exit's SolidModule declares "ladder", but the tile counts it only after addObjects and
// updateLists put the exit in the scene. The count then goes from the layer's 1 to 2, and the exit
// is listed on the tile.
TEST_F(MapLoaderTest, AnExitMakesItsCellALadderOnceInTheScene) {
    build(roomMap({tileLayer("ground", {{5, 9, LADDER}})}), true);
    const auto exit = loader->objects.at(0);
    EXPECT_EQ(exit->getFast<SolidModule>()->types(), (std::vector<std::string>{"ladder"}));
    EXPECT_EQ(loader->map->tile(5, 9).types.at("ladder"), 1);  // the tile layer's
    loader->addObjects();
    scene->updateLists();
    EXPECT_EQ(loader->map->tile(5, 9).types.at("ladder"), 2);
    EXPECT_EQ(loader->map->tile(5, 9).objects, (std::vector<std::shared_ptr<ModularEntity>>{exit}));

    // Left and Right exits add no type name; the class is created by name with a Direction.
    for (Direction dir : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
        auto entity = std::make_shared<ModularEntity>(loader->map);
        const platform::core::Value args[] = {platform::core::ValueConvert<Direction>::to(dir)};
        auto created = entity->request(*platform::core::ClassRegistry::findClass("modules.levelBridges.Exit"),
                                       {args[0]});
        auto module = std::dynamic_pointer_cast<Exit>(created);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->dir, dir);
        EXPECT_EQ(module->grid, entity->getFast<GridModule>());
        EXPECT_EQ(module->solid, entity->getFast<SolidModule>());
        const bool vertical = dir == Direction::Up || dir == Direction::Down;
        EXPECT_EQ(module->solid->types(), vertical ? std::vector<std::string>{"ladder"} : std::vector<std::string>{});
    }
}

// Name and type come from the Tiled object. The "x" and "y" properties add pixel offsets to the
// snapped position: 32 + 4 and 0 - 2.
TEST_F(MapLoaderTest, ObjectsTakeTheirNamesTypesAndProperties) {
    build(roomMap({objectLayer("objects", {tileObject(1, GRID, 0, 0, "", ""), tileObject(2, GRID, 16, 0, "door1", "crate"),
                                           tileObject(3, GRID, 32, 0, "", "", {{"x", "4"}, {"y", "-2"}})})}));
    ASSERT_EQ(loader->objects.size(), 3u);
    EXPECT_EQ(loader->objects[0]->name, "");
    EXPECT_EQ(loader->objects[0]->typeName, "");
    EXPECT_EQ(loader->objects[1]->name, "door1");
    EXPECT_EQ(loader->objects[1]->typeName, "crate");
    EXPECT_EQ(loader->objects[2]->get_x(), 32 + 4);
    EXPECT_EQ(loader->objects[2]->get_y(), -2);

    // spawnObject: a later entity of an id replaces the earlier one in `ids`.
    auto first = loader->spawnObject(GridModule::staticClass(), {}, 5, 2, 3, 40, nullptr, std::string("a"));
    auto second = loader->spawnObject(GridModule::staticClass(), {}, 5, 4, 3, 40, nullptr, std::string(""), std::nullopt);
    EXPECT_EQ(first->name, "a");
    EXPECT_EQ(second->name, "");
    EXPECT_EQ(loader->ids.at(40), second);
    EXPECT_EQ(cellOf(second), std::make_pair(4, 3));
    EXPECT_EQ(second->get_layer(), 5);
    // Spawning id 40 moved the id counter on to 41.
    EXPECT_EQ(loader->nextFreeID, 41);
    // An entity without a grid component stands on no cell.
    auto gridless = loader->spawnObject(probes::Alpha::staticClass(), {}, 5, 7, 7, 41);
    EXPECT_FALSE(gridless->hasFast<GridModule>());
}

TEST_F(MapLoaderTest, OnlyAnObjectThatHasPropertiesIsGivenThem) {
    // Temporarily maps gid 40 to the Alpha probe with no arguments, so the probe's call log
    // records each loadProperties call.
    constexpr int PROBE = 40;
    Constants::OBJECT_DATA[PROBE] = std::make_shared<ObjectInitData>(&probes::Alpha::staticClass(),
                                                                     std::vector<platform::core::Value>{});
    auto none = tileObject(1, PROBE, 0, 0);
    none.propertiesGiven = false;   // made without a property table, as no map reader makes one
    auto empty = tileObject(2, PROBE, 16, 0);
    auto some = tileObject(3, PROBE, 32, 0, "", "", {{"k", "v"}});
    probes::callLog.clear();
    build(roomMap({objectLayer("objects", {none, empty, some})}));
    ASSERT_EQ(loader->objects.size(), 3u);
    std::vector<std::string> given;
    for (const auto& call : probes::callLog)
        if (call.starts_with("loadProperties")) given.push_back(call);
    // Only objects that have a property table get loadProperties, even when that table is empty.
    // The logged value after "=" is what the call received.
    EXPECT_EQ(given, (std::vector<std::string>{"loadProperties=:Alpha", "loadProperties=v:Alpha"}));
}

// The player marker builds no object. It places the builder's own hero: pixels (48, 112) give cell
// (3, 7), and the "x" property adds 2 pixels. The hero takes id 12, the room name and the first
// layer's depth of 16, and is listed in `entities` and `ids` but not in `objects`.
TEST_F(MapLoaderTest, PlayerMarkerPlacesTheBuildersHero) {
    build(roomMap({objectLayer("objects", {tileObject(12, PLAYER, 48, 112, "", "", {{"x", "2"}}),
                                           tileObject(2, SOLID, 16, 16)}),
                   tileLayer("back", {})}));
    const auto hero = loader->playerOwner;
    EXPECT_EQ(loader->player, hero->getFast<modules::PlayerModule>());
    EXPECT_EQ(cellOf(hero), std::make_pair(3, 7));
    EXPECT_EQ(hero->get_x(), 48 + 2);
    EXPECT_EQ(hero->guid, 12);
    EXPECT_EQ(hero->mapName, "room");
    EXPECT_EQ(hero->get_layer(), 16);
    EXPECT_EQ(loader->nextFreeID, 13);
    EXPECT_EQ(loader->ids.at(12), hero);
    EXPECT_NE(std::find(loader->entities.begin(), loader->entities.end(), hero), loader->entities.end());
    EXPECT_EQ(std::find(loader->objects.begin(), loader->objects.end(), hero), loader->objects.end());

    // A hero already off cell (0, 0) stays where it is; the marker's other steps still happen.
    loader->loadMap(roomMap({objectLayer("objects", {tileObject(4, PLAYER, 160, 32)})}), "next", false);
    EXPECT_EQ(cellOf(hero), std::make_pair(3, 7));
    EXPECT_EQ(hero->guid, 4);
    EXPECT_EQ(hero->mapName, "next");
    EXPECT_EQ(hero->get_layer(), 13);
    EXPECT_EQ(loader->nextFreeID, 5);
}

TEST_F(MapLoaderTest, AddObjectsAndUnloadMapPutTheRoomInAndTakeItOut) {
    Scenes::global = std::make_shared<scenes::GlobalScene>();
    Scenes::global->setBackgroundColor(0x000000, true);
    build(roomMap({tileLayer("back", {{0, 0, BACK}}), objectLayer("objects", {tileObject(1, PLAYER, 32, 32),
                                                                                  tileObject(2, SOLID, 16, 16)})},
                  0x402030));
    EXPECT_EQ(scene->count(), 0);
    // addObjects(true) also adds the border foreground, which is why the count is one more than
    // `entities`.
    loader->addObjects(true);
    scene->updateLists();
    EXPECT_EQ(scene->count(), static_cast<int>(loader->entities.size()) + 1);
    EXPECT_EQ(loader->foreground->get_scene(), scene.get());
    EXPECT_EQ(scene->getInstance("layer_back"), loader->layers[0]);
    // The game's backdrop fades to the room colour over one second.
    EngineGlobals::elapsed = 0.5;
    EngineGlobals::tweener().updateTweens();
    const auto shown = [] { return Scenes::global->backdrop[0]->get_color(); };
    EXPECT_EQ(Scenes::global->bgColor, 0x402030u);
    EXPECT_NE(shown(), 0x402030);
    EXPECT_NE(shown(), 0);
    EngineGlobals::tweener().updateTweens();
    EXPECT_EQ(shown(), 0x402030);

    const auto built = loader->entities;
    const auto hero = loader->playerOwner;
    // unloadMap removes entities from the scene at once, without waiting for updateLists. It
    // empties every list and forgets the room, but keeps the hero, its cell (2, 2) taken from (32,
    // 32), and the id counter.
    loader->unloadMap();
    EXPECT_EQ(scene->count(), 0);  // removals applied at once
    for (const auto& e : built) EXPECT_EQ(e->get_scene(), nullptr);
    EXPECT_EQ(loader->foreground->get_scene(), nullptr);
    EXPECT_TRUE(loader->entities.empty());
    EXPECT_TRUE(loader->objects.empty());
    EXPECT_TRUE(loader->layers.empty());
    EXPECT_TRUE(loader->ids.empty());
    EXPECT_FALSE(loader->mapName.has_value());
    EXPECT_EQ(loader->mapFile, nullptr);
    // The hero, its cell and the id counter survive.
    EXPECT_EQ(loader->playerOwner, hero);
    EXPECT_EQ(cellOf(hero), std::make_pair(2, 2));
    EXPECT_EQ(loader->nextFreeID, 3);
    // The removed objects left the builder's grid.
    EXPECT_TRUE(loader->map->tile(1, 1).objects.empty());

    // Unloading an empty builder does nothing.
    scene->add(std::make_shared<platform::engine::EngineEntity>());
    loader->unloadMap();
    scene->updateLists();
    EXPECT_EQ(scene->count(), 1);
}

// Entities queued by addObjects and removed before updateLists never arrive in the scene.
TEST_F(MapLoaderTest, UnloadBeforeTheSceneAddsTheRoomLeavesNothingQueued) {
    build(roomMap({tileLayer("back", {{0, 0, BACK}})}));
    loader->addObjects(true);
    loader->unloadMap();
    scene->updateLists();
    EXPECT_EQ(scene->count(), 0);
    EXPECT_EQ(loader->foreground->get_scene(), nullptr);
}

TEST_F(MapLoaderTest, SavedStateIsAppliedOnlyWhenItFitsTheRoom) {
    const auto map = roomMap({tileLayer("veil", {{0, 0, BACK}}, {{"fading", ""}}),
                              objectLayer("objects", {tileObject(1, GRID, 16, 16), tileObject(2, GRID, 32, 16)})});
    build(map);
    gridOf(loader->objects[0])->setPos(5, 6);
    loader->layers[0]->map->alpha = 0.25;
    loader->layers[0]->faded = true;
    auto state = std::make_shared<utils::SaveState>();
    // Records the object positions and the layer's alpha and faded flag for replaying on a fresh
    // loader.
    state->save(loader->objects, &loader->layers);

    loader = std::make_shared<MapLoader>(scene);
    // A state whose object count matches the room is applied during loading and kept as
    // resetState. The first object returns to (5, 6), and the layer to alpha 0.25 with `faded`
    // set.
    loader->loadMap(map, "room", false, state);
    EXPECT_EQ(loader->resetState, state);
    EXPECT_EQ(cellOf(loader->objects[0]), std::make_pair(5, 6));
    EXPECT_EQ(cellOf(loader->objects[1]), std::make_pair(2, 1));
    EXPECT_EQ(loader->layers[0]->map->alpha, 0.25);
    EXPECT_TRUE(loader->layers[0]->faded);

    // A state of another object count leaves the room as built.
    auto other = std::make_shared<utils::SaveState>();
    // A state saved from one object does not fit the room's two. It is ignored, leaving resetState
    // null and the room as built.
    other->save({loader->objects[0]}, &loader->layers);
    loader = std::make_shared<MapLoader>(scene);
    loader->loadMap(map, "room", false, other);
    EXPECT_EQ(loader->resetState, nullptr);
    EXPECT_EQ(cellOf(loader->objects[0]), std::make_pair(1, 1));
    EXPECT_EQ(loader->layers[0]->map->alpha, 1);
    // loadSavestate returns false for null and true when the state fits and is applied.
    EXPECT_FALSE(loader->loadSavestate(nullptr));
    EXPECT_TRUE(loader->loadSavestate(state));
    EXPECT_EQ(cellOf(loader->objects[0]), std::make_pair(5, 6));
}

// A load value without a folder resolves to assets/scripts/<name>.lvs. A script runs only through
// runStartupScript or when loadMap is given a target, and it runs with `this` bound to that
// target.
TEST_F(MapLoaderTest, StartupScriptIsTheMapsLoadProperty) {
    // Each script records what it was run with in a global of the builder's own host.
    assets->put("assets/scripts/start.lvs", "ranWith = this; ranScript = 'start';");
    assets->put("assets/intro/room.lvs", "ranWith = this; ranScript = 'intro';");
    // Reads the current loader's interpreter variables, returning "absent" when a name is not set.
    auto global = [&](const char* name) {
        const auto& globals = loader->scripter->interp->variables;
        auto it = globals.find(name);
        return it == globals.end() ? platform::core::Value("absent") : it->second;
    };
    const platform::core::Value target(std::make_shared<ModularEntity>());
    build(roomMap({tileLayer("back", {})}, 0, {{"load", "start"}}));
    EXPECT_EQ(global("ranScript"), platform::core::Value("absent"));  // no script target given
    loader->runStartupScript(target);
    EXPECT_EQ(global("ranScript"), platform::core::Value("start"));
    EXPECT_TRUE(global("ranWith") == target);
    EXPECT_TRUE(global("this") == target);

    // A load property beginning with "assets/" is the script's path itself.
    loader = std::make_shared<MapLoader>(scene);
    loader->loadMap(roomMap({tileLayer("back", {})}, 0, {{"load", "assets/intro/room.lvs"}}), "room", false, nullptr, target);
    EXPECT_EQ(global("ranScript"), platform::core::Value("intro"));

    // No load property, or one naming no script: nothing runs.
    build(roomMap({tileLayer("back", {})}));
    loader->runStartupScript(target);
    // A name with no script asset behind it runs nothing and raises no error.
    build(roomMap({tileLayer("back", {})}, 0, {{"load", "missing"}}));
    loader->runStartupScript(target);
    EXPECT_EQ(global("ranScript"), platform::core::Value("absent"));
    EXPECT_EQ(global("this"), platform::core::Value("absent"));
}

// Atlases are cached in MapLoader::tilesets, keyed by the picture's file name without folder or
// extension. A second folder with the same file name therefore gets the atlas cached first. A
// missing picture throws and adds no entry.
TEST_F(MapLoaderTest, TileAtlasIsMadeOncePerPictureFileName) {
    auto atlas = MapLoader::getAtlas("assets/maps/tileset.png");
    EXPECT_EQ(atlas->_region, tileset);
    EXPECT_EQ(MapLoader::getAtlas("assets/maps/tileset.png"), atlas);
    EXPECT_EQ(MapLoader::tilesets->get("tileset").as<objects::CompactTileAtlas>(), atlas);
    // Another folder, same file name: the atlas read first.
    registerPicture("assets/other/tileset.png", region(sheet, 0, 0, 32, 32));
    EXPECT_EQ(MapLoader::getAtlas("assets/other/tileset.png"), atlas);
    EXPECT_THROW(MapLoader::getAtlas("assets/maps/missing.png"), platform::core::Error);
    EXPECT_FALSE(MapLoader::tilesets->has("missing"));

    // Rooms take the atlas of "assets/maps/" + the first tileset's image, normalised.
    auto map = roomMap({tileLayer("back", {{0, 0, BACK}})});
    // A room's image source is normalised and prefixed with "assets/maps/", so
    // "./sub/../tileset.png" resolves to the cached tileset.
    map->tilesets[0].image->source = "./sub/../tileset.png";
    build(map);
    EXPECT_EQ(loader->layers[0]->map->_atlas, atlas);
    EXPECT_EQ(atlas->tiles().size(), 320u);
}

// Each of these rooms throws platform::core::Error from loadMap: a tileset kept in an external
// file with no image, a picture that is not registered, a layer of 20 rows that reaches past the
// grid's last row, and an object 1e12 pixels away.
TEST_F(MapLoaderTest, RoomsThatCannotBeBuiltRaiseErrors) {
    auto external = roomMap({tileLayer("back", {})});
    external->tilesets[0].image.reset();
    external->tilesets[0].source = "tiles.tsx";
    loader = std::make_shared<MapLoader>(scene);
    EXPECT_THROW(loader->loadMap(external, "room", false), platform::core::Error);

    auto unknown = roomMap({tileLayer("back", {})});
    unknown->tilesets[0].image->source = "nowhere.png";
    EXPECT_THROW(loader->loadMap(unknown, "room", false), platform::core::Error);

    // A layer with more than the room's rows reaches past the grid.
    auto tall = roomMap({tileLayer("back", {})});
    tall->layers[0].data->tiles.resize(16 * 20, platform::formats::TiledTile{BACK});
    EXPECT_THROW(loader->loadMap(tall, "room", false), platform::core::Error);

    // An object far outside the room.
    EXPECT_THROW(loader->loadMap(roomMap({objectLayer("o", {tileObject(1, GRID, 1e12, 0)})}), "room", false),
                 platform::core::Error);
}

}  // namespace
