/*
 * Covers the room grid (GameMap) and its cells (Tile): the grid's size, how cells map to tiles,
 * counted tile type names, the passability queries, per-tile object lists filtered by the active
 * room, and the in-game scene's lookup of components by cell. The helper entityOfTypes builds
 * entities that carry a GridModule with chosen type names and a room name. Tile::addObject
 * consults the process-wide GameScene::i. Tests that need the scene create it with
 * scenetest::makeGameScene, and most drop it with dropGameScene before they end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProbeModules.hpp"
#include "game/scenes/SceneSupport.hpp"
#include "game//modules/base/GridModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapNode.hpp"

using modules::base::GridModule;
using objects::GameMap;
using objects::ModularEntity;
using objects::Tile;
using scenes::GameScene;
using Names = std::vector<std::string>;

namespace probes {

/// Derives from the grid component, under a name of its own.
class GridChild : public GridModule {
    PM_CLASS(GridChild)
public:
    GridChild() = default;
};

}  // namespace probes

// Registers GridChild under its own name with GridModule as its parent class. The
// hasObjectOfAnyType test then uses it to show that the lookup asks only for the exact GridModule
// class.
PM_REGISTER_CLASS(probes::GridChild, "test.objects.GridChild", modules::base::GridModule) {}

namespace {

// request<GridModule> gives the entity the grid component whose `types` hasObjectOfAnyType reads.
// mapName decides whether Tile::addObject lists the entity once a room is active.
std::shared_ptr<ModularEntity> entityOfTypes(const Names& types, const std::string& mapName = "") {
    auto e = std::make_shared<ModularEntity>();
    e->request<GridModule>()->types = types;
    e->mapName = mapName;
    return e;
}

// The pointer set proves that every cell is its own Tile object. With x from -4 to 19 and y from
// -4 to 13, the grid is 24 x 18 = 432. An untyped tile fails isOneOf for any list, including an
// empty one, but passes isOneOfSoft for every list.
TEST(GameMap, NewMapHas432EmptyTiles) {
    GameMap map;
    std::set<const Tile*> distinct;
    for (const auto& column : map.grid) {
        for (const auto& tile : column) {
            distinct.insert(tile.get());
            EXPECT_FALSE(tile->isType("ground"));
            EXPECT_FALSE(tile->isOneOf({"ground", "ladder"}));
            EXPECT_FALSE(tile->isOneOf({}));
            EXPECT_TRUE(tile->isOneOfSoft({}));
            EXPECT_TRUE(tile->isOneOfSoft({"ladder"}));
            EXPECT_FALSE(tile->hasObjectOfAnyType({"crate"}));
            EXPECT_TRUE(tile->objects.empty());
        }
    }
    EXPECT_EQ(distinct.size(), 432u);
    EXPECT_EQ(GameMap::COLUMNS * GameMap::ROWS, 432);
}

// tile(x, y) adds 4 to both coordinates and indexes grid[column][row], so (19, 13) lands on
// grid[23][17]. The valid range is -4..19 by -4..13. Anything outside throws platform::core::Error
// rather than wrapping.
TEST(GameMap, CellsMapToTilesWithAMarginOfFour) {
    GameMap map;
    EXPECT_EQ(&map.tile(-4, -4), map.grid[0][0].get());
    EXPECT_EQ(&map.tile(19, 13), map.grid[23][17].get());
    EXPECT_EQ(&map.tile(0, 0), map.grid[4][4].get());
    EXPECT_NE(&map.tile(16, 3), &map.tile(0, 3));  // the grid does not wrap
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-5, 0}, {20, 0}, {0, -5}, {0, 14}})
        EXPECT_THROW(map.tile(x, y), platform::core::Error) << x << "," << y;
}

// addTileTypes counts repeats, so "ground" reaches 2. One removeTileType call only brings it down
// to 1, and the tile is still ground.
TEST(GameMap, TileTypesThroughTheMap) {
    GameMap map;
    map.addTileTypes(2, 3, {"ground", "ladder", "ground"});
    EXPECT_EQ(map.tile(2, 3).types.at("ground"), 2);
    map.removeTileType(2, 3, "ground");
    map.addTileType(2, 3, "door");
    EXPECT_TRUE(map.tile(2, 3).isType("ground"));
    EXPECT_TRUE(map.tile(2, 3).isType("door"));
    EXPECT_FALSE(map.tile(3, 2).isType("door"));
}

// clear keeps the same Tile objects, so pointers taken earlier stay valid. It empties only their
// type counts and object lists.
TEST(GameMap, ClearEmptiesTheSameTiles) {
    GameMap map;
    const Tile* tile = &map.tile(5, 5);
    map.addTileType(5, 5, "ground");
    map.tile(5, 5).addObject(std::make_shared<ModularEntity>());
    map.clear();
    EXPECT_EQ(&map.tile(5, 5), tile);
    EXPECT_TRUE(tile->types.empty());
    EXPECT_TRUE(tile->objects.empty());
}

// `types` maps each name to a count. Removing the last count erases the key, and removing an
// absent name is a no-op. Names are compared case-sensitively.
TEST(Tile, TypeNamesAreCounted) {
    Tile tile;
    tile.addType("ladder");
    tile.addType("ladder");
    tile.removeType("ladder");
    EXPECT_TRUE(tile.isType("ladder"));
    tile.removeType("ladder");
    EXPECT_FALSE(tile.isType("ladder"));
    EXPECT_EQ(tile.types.count("ladder"), 0u);
    tile.removeType("ladder");  // not there: nothing happens
    tile.removeType("never");
    EXPECT_TRUE(tile.types.empty());
    tile.addType("Ladder");
    EXPECT_FALSE(tile.isType("ladder"));  // compared exactly
}

// isOneOf is true when the tile has at least one asked name, so an empty list is always false.
// isOneOfSoft gives the same answers except on a tile with no types, where it is true even for an
// empty list.
TEST(Tile, PassabilityQueries) {
    struct Case {
        const char* label;
        Names onTile;
        Names asked;
        bool oneOf;
        bool oneOfSoft;
    };
    const std::vector<Case> cases = {
        {"empty tile, empty list", {}, {}, false, true},
        {"named tile, empty list", {"ground"}, {}, false, false},
        {"ground and ladder, ladder", {"ground", "ladder"}, {"ladder"}, true, true},
        {"ground only, ladder", {"ground"}, {"ladder"}, false, false},
        {"ground only, several", {"ground"}, {"box", "ground"}, true, true},
    };
    for (const auto& c : cases) {
        Tile tile;
        for (const auto& name : c.onTile) tile.addType(name);
        EXPECT_EQ(tile.isOneOf(c.asked), c.oneOf) << c.label;
        EXPECT_EQ(tile.isOneOfSoft(c.asked), c.oneOfSoft) << c.label;
    }
}

// Only the GridModule types of listed entities are checked. The tile's own types and entities
// without a grid component never match, and an empty list never matches.
TEST(Tile, ObjectTypesAreTheEntitiesOwnNames) {
    Tile tile;
    tile.addType("crate");  // a tile type alone does not count
    EXPECT_FALSE(tile.hasObjectOfAnyType({"crate"}));
    tile.addObject(std::make_shared<ModularEntity>());  // an entity without a grid component
    EXPECT_FALSE(tile.hasObjectOfAnyType({"crate"}));
    tile.addObject(entityOfTypes({"climb_blocker", "crate"}));
    EXPECT_TRUE(tile.hasObjectOfAnyType({"hook_target", "crate"}));
    EXPECT_FALSE(tile.hasObjectOfAnyType({}));

    // The grid component is found by exact class: one deriving from it is not asked.
    Tile other;
    auto derived = std::make_shared<ModularEntity>();
    derived->request<probes::GridChild>()->types = {"crate"};
    other.addObject(derived);
    EXPECT_FALSE(other.hasObjectOfAnyType({"crate"}));
}

// addObject skips an entity pointer that is already listed and keeps insertion order. removeObject
// on an unlisted entity leaves the list unchanged.
TEST(Tile, ObjectsKeepTheirOrderOnce) {
    Tile tile;
    auto a = std::make_shared<ModularEntity>();
    auto b = std::make_shared<ModularEntity>();
    tile.addObject(a);
    tile.addObject(b);
    tile.addObject(a);
    EXPECT_EQ(tile.objects, (std::vector<std::shared_ptr<ModularEntity>>{a, b}));
    tile.removeObject(std::make_shared<ModularEntity>());
    EXPECT_EQ(tile.objects.size(), 2u);
    tile.removeObject(a);
    EXPECT_EQ(tile.objects, (std::vector<std::shared_ptr<ModularEntity>>{b}));
}

// The room filter applies only when a scene exists and its activeMap is set. With active room "A",
// an entity of room "B" is refused, while "A" and an entity with an empty mapName are accepted.
TEST(Tile, EntitiesOfAnotherRoomStayOff) {
    Tile tile;
    // Before the first room is played every entity is listed.
    tile.addObject(entityOfTypes({}, "B"));
    EXPECT_EQ(tile.objects.size(), 1u);

    scenetest::makeGameScene();
    tile.addObject(entityOfTypes({}, "B"));
    EXPECT_EQ(tile.objects.size(), 2u);  // a scene with no active room yet
    GameScene::i->activeMap = std::make_shared<scenes::MapNode>("A");
    tile.addObject(entityOfTypes({}, "B"));
    EXPECT_EQ(tile.objects.size(), 2u);
    tile.addObject(entityOfTypes({}, "A"));
    tile.addObject(entityOfTypes({}, ""));
    EXPECT_EQ(tile.objects.size(), 4u);
    // Resets the global scene so later tests start without one.
    scenetest::dropGameScene();
}

// moduleAt returns the match from the first entity in the tile's object order, skipping `plain`,
// which has no Alpha.
TEST(GameScene, ComponentsByCellInTheTilesOrder) {
    scenetest::makeGameScene();
    auto& map = *GameScene::i->map;
    auto first = std::make_shared<ModularEntity>();
    auto plain = std::make_shared<ModularEntity>();
    auto second = std::make_shared<ModularEntity>();
    auto firstAlpha = first->request<probes::Alpha>();
    auto secondAlpha = second->request<probes::Alpha>();
    second->request<probes::AlphaChild>();
    for (const auto& e : {first, plain, second}) map.tile(-1, 12).addObject(e);

    // first was added before second, so its Alpha wins.
    EXPECT_EQ(GameScene::i->moduleAt<probes::Alpha>(-1, 12), firstAlpha);
    EXPECT_EQ(GameScene::i->moduleAt(probes::Beta::staticClass(), -1, 12), nullptr);
    EXPECT_EQ(GameScene::i->moduleAt<probes::Alpha>(0, 12), nullptr);
    // modulesAt appends to the caller's vector, keeps what was already there, and returns a
    // reference to that same vector.
    std::vector<std::shared_ptr<modules::Module>> into = {secondAlpha};
    auto& found = GameScene::i->modulesAt(probes::Alpha::staticClass(), -1, 12, into);
    EXPECT_EQ(&found, &into);
    // second's AlphaChild is not added to the Alpha result, so second contributes only its Alpha
    // component.
    EXPECT_EQ(into, (std::vector<std::shared_ptr<modules::Module>>{secondAlpha, firstAlpha, secondAlpha}));
    EXPECT_EQ(GameScene::i->modulesAt(probes::AlphaChild::staticClass(), -1, 12).size(), 1u);
    // Cell (-5, 0) lies outside the grid, so the lookup throws just as tile() does.
    EXPECT_THROW(GameScene::i->moduleAt<probes::Alpha>(-5, 0), platform::core::Error);
    scenetest::dropGameScene();
}

// The scene creates its map at once, and updateLists attaches it to the scene as an entity.
// activeMap stays null until a room is played.
TEST(GameScene, HoldsItsGridAsAnEntity) {
    auto scene = scenetest::makeGameScene();
    ASSERT_NE(scene->map, nullptr);
    scene->updateLists();
    EXPECT_EQ(scene->map->get_scene(), scene.get());
    EXPECT_EQ(scene->activeMap, nullptr);
}

}  // namespace
