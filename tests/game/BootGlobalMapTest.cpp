// The "Global map" step: links between neighbouring rooms from the doors and edge ladders of
// their maps, which the tests put into the rooms in memory.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <tuple>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/ObjectInitData.hpp"
#include "game/Progress.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/MapStepFixture.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "platform/formats/TiledMap.hpp"

namespace {

using platform::core::Value;
using platform::formats::TiledLayer;
using platform::formats::TiledLayerKind;
using platform::formats::TiledMap;
using platform::formats::TiledObject;
using platform::formats::TiledObjectKind;
using scenes::MapLink;
using scenes::MapMenu;
using scenes::MapNode;

// Object gids of the test registry (1024 + object id).
constexpr int LEFT_DOOR = 1029;
constexpr int RIGHT_DOOR = 1030;
constexpr int UP_DOOR = 1031;           // a door whose direction is neither left nor right
constexpr int LEFT_SOLID = 1032;        // another class with a left direction
constexpr int UNKNOWN = 1040;           // no registry entry
constexpr int UNREGISTERED = 1033;      // an entry whose class the registry lacks
// Tile gids.
constexpr int GROUND = 2;
constexpr int LADDER = 5;

/// A tile layer of 16 x 10 cells of ground with ladders at the given cell indices.
TiledLayer tiles(std::vector<int> ladders, const std::string& name = "ground", std::size_t count = 160) {
    TiledLayer layer;
    layer.kind = TiledLayerKind::Tile;
    layer.name = name;
    layer.data.emplace();
    layer.data->tiles.resize(count);
    for (auto& tile : layer.data->tiles) tile.gid = GROUND;
    for (int i : ladders) layer.data->tiles[static_cast<std::size_t>(i)].gid = LADDER;
    return layer;
}

/// An object group of tile objects of the given gids.
TiledLayer objects(std::vector<int> gids) {
    TiledLayer layer;
    layer.kind = TiledLayerKind::Object;
    layer.name = "objects";
    for (int gid : gids) {
        TiledObject object;
        object.objectType = TiledObjectKind::Tile;
        object.gid = gid;
        layer.objects.push_back(object);
    }
    return layer;
}

std::shared_ptr<TiledMap> roomMap(std::vector<TiledLayer> layers) {
    auto map = std::make_shared<TiledMap>();
    map->width = 16;
    map->height = 10;
    map->layers = std::move(layers);
    return map;
}

class GlobalMapStep : public mapsteptest::MapStepTest {
protected:
    void SetUp() override {
        MapStepTest::SetUp();
        putSheet("sheet.png", 64, 64);
        // Each link picture has a size of its own.
        putAtlas(R"({"sources": ["sheet.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "assets/gui/map/node.png", "frames": [{"x": 1, "y": 0, "w": 15, "h": 15, "atlas": 0}]},
            {"id": "assets/gui/map/node_visited.png", "frames": [{"x": 1, "y": 0, "w": 15, "h": 15, "atlas": 0}]},
            {"id": "assets/gui/map/connection_h.png", "frames": [{"x": 0, "y": 20, "w": 13, "h": 3, "atlas": 0}]},
            {"id": "assets/gui/map/connection_v.png", "frames": [{"x": 0, "y": 30, "w": 3, "h": 13, "atlas": 0}]},
            {"id": "assets/gui/map/prev_page.png", "frames": [{"x": 10, "y": 30, "w": 8, "h": 9, "atlas": 0}]},
            {"id": "assets/gui/map/next_page.png", "frames": [{"x": 20, "y": 30, "w": 9, "h": 8, "atlas": 0}]},
            {"id": "assets/gui/map/page_up.png", "frames": [{"x": 30, "y": 30, "w": 7, "h": 9, "atlas": 0}]},
            {"id": "assets/gui/map/page_down.png", "frames": [{"x": 40, "y": 30, "w": 9, "h": 7, "atlas": 0}]}]})");
        utils::ImageUtil::init();
        Constants::addObjectData(platform::formats::RelaxedJson::parse(R"([
                {pos: [5, 1], module: "modules.levelBridges.Door", data: ["@utils.struct.Direction.Left"]}
                {pos: [6, 1], module: "modules.levelBridges.Door", data: ["@utils.struct.Direction.Right", false]}
                {pos: [7, 1], module: "modules.levelBridges.Door", data: ["@utils.struct.Direction.Up"]}
                {pos: [8, 1], module: "modules.base.SolidModule", data: ["@utils.struct.Direction.Left"]}
            ])"),
                                 "test objects");
        Constants::addTileTypes(platform::formats::RelaxedJson::parse(R"([
                {tiles: [[1, 0]], types: ["ground"]}
                {tiles: [[4, 0]], types: ["ground", "ladder"]}
            ])"),
                                "test tiles");
        collectTraces();
    }

    /// Lays the rooms out from the pages and gives each the map of its name (a room not named
    /// gets a map of ground only).
    void build(const std::string& pages, const std::vector<std::string>& names,
               std::map<std::string, std::shared_ptr<TiledMap>> maps) {
        std::string entries;
        for (const auto& name : names) entries += "{n: \"" + name + "\", name: \"" + name + "\"}\n";
        assets->put("assets/map.json", "{pages: " + pages + ", maps: [" + entries + "], areas: []}");
        Boot::bootInitialMap();
        Boot::bootMaps();
        for (const auto& room : Boot::nodes) {
            const auto found = maps.find(room->name);
            room->tmx = found != maps.end() ? found->second : roomMap({tiles({})});
        }
        Boot::bootGlobalMap();
    }

    static std::shared_ptr<MapNode> room(const std::string& name) { return MapMenu::index.get(name).as<MapNode>(); }

    /// The link's picture: its atlas name by its region, and its place.
    static void expectStamp(const std::shared_ptr<MapLink>& link, const std::string& picture, double x, double y) {
        ASSERT_NE(link, nullptr);
        ASSERT_NE(link->stamp, nullptr);
        EXPECT_EQ(link->stamp->_region, utils::ImageUtil::frames(picture)->front()->region) << picture;
        EXPECT_DOUBLE_EQ(link->stamp->x, x) << picture;
        EXPECT_DOUBLE_EQ(link->stamp->y, y) << picture;
    }

};

TEST_F(GlobalMapStep, FacingDoorsOnOnePageShareOneLinkMadeByTheLaterRoom) {
    build(R"(["- -", "- a b"])", {"a", "b"},
          {{"a", roomMap({tiles({}), objects({RIGHT_DOOR})})}, {"b", roomMap({objects({LEFT_DOOR}), tiles({})})}});
    const auto a = room("a");
    const auto b = room("b");
    ASSERT_NE(a->right, nullptr);
    EXPECT_EQ(a->right, b->left);
    EXPECT_EQ(a->right->get_left(), b) << "b's door was processed last";
    EXPECT_EQ(a->right->get_right(), a);
    EXPECT_FALSE(a->right->visited);
    // In the gap between cells (1, 1) and (2, 1).
    expectStamp(a->right, "assets/gui/map/connection_h.png", 81 + 30 * 2, 55 + 30);
    EXPECT_EQ(a->left, nullptr);
    EXPECT_EQ(b->right, nullptr);
    EXPECT_EQ(a->top, nullptr);
    EXPECT_EQ(a->bottom, nullptr);
    EXPECT_EQ(traces, std::vector<std::string>{"RELEASE BUILD DON'T HAVE GLOBAL MAP DATA"});
}

TEST_F(GlobalMapStep, ADoorOnOneSideAloneMakesTheLink) {
    build(R"(["a b"])", {"a", "b"}, {{"a", roomMap({objects({RIGHT_DOOR})})}});
    const auto a = room("a");
    ASSERT_NE(a->right, nullptr);
    EXPECT_EQ(a->right, room("b")->left);
    EXPECT_EQ(a->right->get_left(), a);
    expectStamp(a->right, "assets/gui/map/connection_h.png", 111, 55);
}

TEST_F(GlobalMapStep, TheLastDoorProcessedOwnsTheLink) {
    // a's two right doors each make the link anew; then b's left door replaces a's.
    build(R"(["a b"])", {"a", "b"},
          {{"a", roomMap({objects({RIGHT_DOOR, RIGHT_DOOR})})}, {"b", roomMap({objects({LEFT_DOOR})})}});
    const auto a = room("a");
    ASSERT_NE(a->right, nullptr);
    EXPECT_EQ(a->right, room("b")->left);
    EXPECT_EQ(a->right->get_left(), room("b"));

    // With b listed first, a's door comes last.
    build(R"(["a b"])", {"b", "a"},
          {{"a", roomMap({objects({RIGHT_DOOR})})}, {"b", roomMap({objects({LEFT_DOOR})})}});
    EXPECT_EQ(room("a")->right->get_left(), room("a"));
    EXPECT_EQ(room("a")->right, room("b")->left);
}

TEST_F(GlobalMapStep, DoorsAcrossPageColumnsShowPageArrows) {
    // e at the last column of page (0, 0), f at the first of page (1, 0), both on row 1.
    build(R"(["-", "a b c d e | f"])", {"e", "f"}, {{"e", roomMap({objects({RIGHT_DOOR})})}});
    expectStamp(room("e")->right, "assets/gui/map/next_page.png", 230, 52 + 30);
    EXPECT_EQ(room("e")->right, room("f")->left);

    build(R"(["-", "a b c d e | f"])", {"e", "f"},
          {{"e", roomMap({objects({RIGHT_DOOR})})}, {"f", roomMap({objects({LEFT_DOOR})})}});
    expectStamp(room("f")->left, "assets/gui/map/prev_page.png", 84, 52 + 30);
    EXPECT_EQ(room("f")->left->get_left(), room("f"));
    EXPECT_EQ(room("e")->right, room("f")->left);
}

TEST_F(GlobalMapStep, DoorsWithoutANeighbourOrOfOtherKindsMakeNoLink) {
    auto otherObjects = objects({UP_DOOR, LEFT_SOLID, UNKNOWN, LEFT_DOOR});
    otherObjects.objects.back().objectType = TiledObjectKind::Rectangle;  // not a tile object
    build(R"(["a b", "- c"])", {"a", "b", "c"},
          {{"a", roomMap({objects({LEFT_DOOR})})},  // nothing left of column 0
           {"b", roomMap({otherObjects})},
           {"c", roomMap({objects({RIGHT_DOOR, LEFT_DOOR})})}});  // cells beside c are empty
    for (const char* name : {"a", "b", "c"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(room(name)->left, nullptr);
        EXPECT_EQ(room(name)->right, nullptr);
        EXPECT_EQ(room(name)->top, nullptr);
        EXPECT_EQ(room(name)->bottom, nullptr);
    }
}

TEST_F(GlobalMapStep, ALadderInTheFacingEdgeRowLinksRoomsAboveAndBelowOnce) {
    // Only the lower room has a ladder in its top row.
    build(R"(["a", "b"])", {"a", "b"}, {{"b", roomMap({tiles({8})})}});
    ASSERT_NE(room("b")->top, nullptr);
    EXPECT_EQ(room("b")->top, room("a")->bottom);
    EXPECT_EQ(room("b")->top->get_left(), room("b"));
    expectStamp(room("b")->top, "assets/gui/map/connection_v.png", 101, 35 + 30);

    // Both have ladders, the upper one in two layers: the first room in the list makes the one link.
    build(R"(["- a", "- b"])", {"a", "b"},
          {{"a", roomMap({tiles({150}, "back"), tiles({159}, "ground")})}, {"b", roomMap({tiles({0})})}});
    ASSERT_NE(room("a")->bottom, nullptr);
    EXPECT_EQ(room("a")->bottom, room("b")->top);
    EXPECT_EQ(room("a")->bottom->get_left(), room("a"));
    expectStamp(room("a")->bottom, "assets/gui/map/connection_v.png", 101 + 30, 65);
}

TEST_F(GlobalMapStep, LaddersAcrossPageRowsShowPageArrows) {
    // c on the last row of page (0, 0), d on the first row of page (0, 1).
    build(R"(["-", "-", "- c", "- d"])", {"d", "c"}, {{"d", roomMap({tiles({3})})}});
    expectStamp(room("d")->top, "assets/gui/map/page_up.png", 98 + 30, 38);
    EXPECT_EQ(room("d")->top, room("c")->bottom);

    build(R"(["-", "-", "- c", "- d"])", {"c", "d"}, {{"c", roomMap({tiles({147})})}, {"d", roomMap({tiles({3})})}});
    expectStamp(room("c")->bottom, "assets/gui/map/page_down.png", 98 + 30, 125);
    EXPECT_EQ(room("c")->bottom->get_left(), room("c"));
}

TEST_F(GlobalMapStep, LaddersAwayFromAnEdgeOrWithoutARoomBeyondMakeNoLink) {
    // a: ladders in its top row but nothing above, and inside the room; b: a ladder one row above
    // its bottom row, with nothing below anyway.
    build(R"(["a", "b"])", {"a", "b"}, {{"a", roomMap({tiles({2, 40, 100})})}, {"b", roomMap({tiles({130})})}});
    EXPECT_EQ(room("a")->top, nullptr);
    EXPECT_EQ(room("a")->bottom, nullptr);
    EXPECT_EQ(room("b")->top, nullptr);
    EXPECT_EQ(room("b")->bottom, nullptr);
}

TEST_F(GlobalMapStep, OtherLayerKindsAndLayersWithoutDataArePassedOver) {
    TiledLayer image;
    image.kind = TiledLayerKind::Image;
    TiledLayer group;
    group.kind = TiledLayerKind::Group;
    group.layers.push_back(objects({RIGHT_DOOR}));
    group.layers.push_back(tiles({159}));
    TiledLayer empty;
    empty.kind = TiledLayerKind::Tile;
    build(R"(["a b", "c"])", {"a", "b", "c"}, {{"a", roomMap({image, group, empty})}});
    EXPECT_EQ(room("a")->right, nullptr);
    EXPECT_EQ(room("a")->bottom, nullptr);
}

TEST_F(GlobalMapStep, ATileLayerTooSmallToScanIsAClearError) {
    try {
        build(R"(["a", "b"])", {"a", "b"}, {{"b", roomMap({tiles({}, "ground", 12)})}});
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Boot.bootGlobalMap: b, layer \"ground\": a room's tile layer must hold 16 x 10 tiles, it holds 12");
    }
    // A room with nothing above or below is never scanned, whatever its layers.
    build(R"(["a b"])", {"a", "b"}, {{"b", roomMap({tiles({}, "ground", 12), objects({LEFT_DOOR})})}});
    EXPECT_EQ(room("b")->left, room("a")->right);
    EXPECT_NE(room("b")->left, nullptr);
}

TEST_F(GlobalMapStep, EveryRoomNeedsItsMap) {
    assets->put("assets/map.json", "{pages: [\"a b\"], maps: [{n: a, name: a}, {n: b, name: b}], areas: []}");
    Boot::bootInitialMap();
    Boot::bootMaps();
    Boot::nodes[0]->tmx = roomMap({});
    try {
        Boot::bootGlobalMap();
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The room \"b\" has no map: neither assets/maps2/b.tmb nor assets/maps/b.tmx exists");
    }
    // A map already there is kept.
    const auto map = Boot::nodes[0]->tmx;
    Boot::bootMap(Boot::nodes[0]);
    EXPECT_EQ(Boot::nodes[0]->tmx, map);
}

namespace {

/// A compact map of one object group holding a tile object of gid 1025 at (x, y), no tilesets.
std::string compactMap(float x, float y) {
    std::string out;
    const auto i32 = [&out](std::int32_t v) {
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF));
    };
    const auto f32 = [&i32](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        i32(static_cast<std::int32_t>(bits));
    };
    const auto byte = [&out](int v) { out.push_back(static_cast<char>(v)); };
    const auto text = [&out](const std::string& t) { out += t, out.push_back('\0'); };
    i32(0), byte(0), byte(0), i32(16), i32(10), i32(16), i32(16), i32(0), byte(0), byte(0), i32(0), i32(2), i32(0);
    i32(0);                                           // no tilesets
    i32(1), i32(1), text("objects"), f32(1), i32(1), i32(0), i32(0), i32(0);  // one object group
    i32(1), i32(1), text("crate"), text(""), f32(x), f32(y), i32(1), i32(1025), i32(0);
    byte(0), byte(0), byte(0), byte(0);               // flips
    return out;
}

const char* const kTmxRoom = R"(<?xml version="1.0"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="16" height="10"
     tilewidth="16" tileheight="16" nextobjectid="2">
 <objectgroup name="objects">
  <object id="1" name="crate" gid="1025" x="16" y="64" width="16" height="16"/>
 </objectgroup>
</map>)";

}  // namespace

TEST_F(GlobalMapStep, RoomMapsComeFromTheCompactFileFirstAndAreReadOnce) {
    struct Case {
        const char* label;
        bool compact, tmx;
        double objectX, objectY;  // after the placement rule: one tile up
    };
    const std::vector<Case> cases = {
        {"compact file only", true, false, 32, 32},
        {"TMX only", false, true, 16, 48},
        {"both: the compact file wins", true, true, 32, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        assets->files.erase("assets/maps2/r.tmb");
        assets->files.erase("assets/maps/r.tmx");
        if (c.compact) assets->put("assets/maps2/r.tmb", compactMap(32, 48));
        if (c.tmx) assets->put("assets/maps/r.tmx", kTmxRoom);
        const auto room = std::make_shared<scenes::MapNode>("r");
        Boot::bootMap(room);
        ASSERT_NE(room->tmx, nullptr);
        ASSERT_EQ(room->tmx->layers.size(), 1u);
        const auto& object = room->tmx->layers[0].objects.at(0);
        EXPECT_EQ(object.gid, 1025);
        EXPECT_EQ(object.x, c.objectX);
        EXPECT_EQ(object.y, c.objectY);
        // Read once: a changed file is not read again for the same room.
        assets->put("assets/maps2/r.tmb", "garbage");
        assets->put("assets/maps/r.tmx", "garbage");
        const auto first = room->tmx;
        Boot::bootMap(room);
        EXPECT_EQ(room->tmx, first);
    }
}

TEST_F(GlobalMapStep, BrokenMapFilesNameTheFile) {
    const std::string full = compactMap(0, 16);
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"assets/maps2/r.tmb", full.substr(0, full.size() - 3), "assets/maps2/r.tmb: "},
        {"assets/maps/r.tmx", "<map width=\"16\"", "assets/maps/r.tmx: "},
    };
    for (const auto& [path, content, prefix] : cases) {
        assets->files.clear();
        assets->put(path, content);
        const auto room = std::make_shared<scenes::MapNode>("r");
        try {
            Boot::bootMap(room);
            ADD_FAILURE() << "no error for " << path;
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
        }
        EXPECT_EQ(room->tmx, nullptr);
    }
}

TEST_F(GlobalMapStep, TheRegistryMakesDoorsFromTheObjectConfiguration) {
    const auto& left = Constants::OBJECT_DATA.at(LEFT_DOOR - 1024);
    const auto& right = Constants::OBJECT_DATA.at(RIGHT_DOOR - 1024);
    EXPECT_EQ(left->module, &modules::levelBridges::Door::staticClass());
    const auto make = [](const ObjectInitData& data) {
        return std::dynamic_pointer_cast<modules::levelBridges::Door>(
            platform::core::ClassRegistry::create(data.module->name(), data.args));
    };
    const auto leftDoor = make(*left);
    const auto rightDoor = make(*right);
    ASSERT_NE(leftDoor, nullptr);
    ASSERT_NE(rightDoor, nullptr);
    EXPECT_EQ(leftDoor->dir, utils::structs::Direction::Left);
    EXPECT_TRUE(leftDoor->opened) << "open unless told otherwise";
    EXPECT_EQ(rightDoor->dir, utils::structs::Direction::Right);
    EXPECT_FALSE(rightDoor->opened);
    EXPECT_FALSE(leftDoor->ignoreNext);
}

TEST_F(GlobalMapStep, ARoomWithAnUnregisteredClassOrAnUnknownDiaryEntryDoesNotStopTheBoot) {
    const auto withObject = [](int gid, std::map<std::string, std::string> properties) {
        auto layer = objects({LEFT_DOOR, gid});
        layer.objects.back().id = 7;
        layer.objects.back().name = "thing";
        for (auto& [key, value] : properties) layer.objects.back().properties[key] = value;
        return roomMap({tiles({}), layer});
    };
    struct Case {
        int gid;
        std::map<std::string, std::string> properties;
    };
    for (const Case& c : {
             Case{UNREGISTERED, {}},                   // the registry left the entry out
             Case{RIGHT_DOOR, {{"diary", "attic"}}},   // no diary entry of that name
             Case{RIGHT_DOOR, {{"diary", "cellar"}}},
             Case{UNKNOWN, {}},                        // no configuration entry at all
         }) {
        SCOPED_TRACE(c.gid);
        clearTables();
        scenes::DiaryMenu::diaryNames["cellar"] = nullptr;
        assets->put("assets/objectConfig.json", R"([
                {pos: [5, 1], module: "modules.levelBridges.Door", data: ["@utils.struct.Direction.Left"]}
                {pos: [6, 1], module: "modules.levelBridges.Door", data: ["@utils.struct.Direction.Right"]}
                {pos: [9, 1], module: "modules.base.NoSuchModule"}
            ])");
        Boot::bootObjects();
        EXPECT_EQ(Constants::OBJECT_DATA.count(UNREGISTERED - 1024), 0u) << "left out of the registry";
        ASSERT_NO_THROW(build(R"(["a b"])", {"a", "b"}, {{"b", withObject(c.gid, c.properties)}}));
        // The rooms are there and linked by the left door of b; the odd object is passed over.
        ASSERT_NE(room("b"), nullptr);
        ASSERT_NE(room("b")->left, nullptr);
        EXPECT_EQ(room("a")->right, room("b")->left);
    }
}

}  // namespace
