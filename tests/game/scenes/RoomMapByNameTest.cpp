// A room's map read by name, as level scripts and FieldAccess see it: the read map's members
// through read-only views, its lists indexed and looped over, its properties by key, and the
// room's `tmx` cleared and set again by name.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/scenes/MapNode.hpp"
#include "game/utils/PropInterp.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/ListValue.hpp"
#include "platform/formats/TiledLayerView.hpp"
#include "platform/formats/TiledMapView.hpp"
#include "platform/formats/TiledObjectView.hpp"
#include "platform/formats/TmxReader.hpp"
#include "platform/script/ScriptParser.hpp"

namespace {

using platform::core::Error;
using platform::core::FieldAccess;
using platform::core::Value;
using platform::core::ValueConvert;
using platform::formats::TiledLayer;
using platform::formats::TiledLayerKind;
using platform::formats::TiledMap;
using platform::formats::TiledObjectKind;
using scenes::MapNode;

/// A sample room's map, read and placed as Boot::bootMap does.
std::shared_ptr<TiledMap> readSampleMap(const std::string& room) {
    // The path is joined from the build's source folder and the room name, so "8" reads
    // "sample/assets/maps/8.tmx". The file is read in binary mode, so its bytes reach the reader
    // unchanged.
    const std::string path = std::string(PM_SOURCE_DIR) + "/sample/assets/maps/" + room + ".tmx";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The map is held by a shared_ptr because the room's `tmx` and every view read from it share
    // this one object. Placement runs before any test reads it: the sign object's y of 112.0 is
    // the value after `fixObjectPlacement`.
    auto map = std::make_shared<TiledMap>(platform::formats::TmxReader::fromText(text.str(), path));
    platform::formats::TmxReader::fixObjectPlacement(*map);
    return map;
}

/// A map with what the sample rooms lack: a group holding an image layer, flipped cells and a
/// polygon.
std::shared_ptr<TiledMap> builtMap() {
    // Width 2 and height 1 match the two cells given to the "cells" layer below.
    auto map = std::make_shared<TiledMap>();
    map->width = 2;
    map->height = 1;
    TiledLayer image;
    image.kind = TiledLayerKind::Image;
    image.name = "sky";
    image.opacity = 0.5;
    // Only the image source is set, so the image's width reads as null through the view.
    image.image.emplace().source = "sky.png";
    TiledLayer group;
    group.kind = TiledLayerKind::Group;
    group.name = "far";
    // The group is hidden while its child keeps the default visibility, so `layers.0.visible`
    // reads false.
    group.visible = false;
    group.layers.push_back(image);
    TiledLayer tiles;
    tiles.name = "cells";
    // The second cell has gid 0. The flip flags not named in the initializer keep their defaults,
    // which is why `flippedHorizontally` reads false.
    tiles.data.emplace().tiles = {{.gid = 7, .flippedDiagonally = true}, {.gid = 0}};
    TiledLayer shapes;
    shapes.kind = TiledLayerKind::Object;
    platform::formats::TiledObject polygon;
    polygon.id = 4;
    polygon.objectType = TiledObjectKind::Polygon;
    // Rotation is set and width is left unset. Rotation then reads 90.0, width reads null, and the
    // sample rooms' objects read null for rotation.
    polygon.rotation = 90;
    shapes.objects.push_back(polygon);
    // This order fixes the indices the paths use: the group is 0, the tile layer is 1 and the
    // object layer is 2.
    map->layers = {group, tiles, shapes};
    return map;
}

// Each test gets three rooms, each with its own map in `tmx`: room "8" and the cellar from sample
// files, and one room built in code.
class RoomMapByNameTest : public ::testing::Test {
protected:
    // `tmx` is assigned again before every test. A test that clears or replaces a room's map
    // therefore cannot affect the next test.
    void SetUp() override {
        room->tmx = readSampleMap("8");
        cellar->tmx = readSampleMap("cellar");
        built->tmx = builtMap();
    }

    /// Follows a path of member names and list indices ("tmx.layers.1.name") from the room.
    static Value read(const std::shared_ptr<MapNode>& node, const std::string& path) {
        // Walking starts from the room node itself, so the first step of every path is a member of
        // the room, such as "tmx".
        Value at(node);
        std::stringstream steps(path);
        for (std::string step; std::getline(steps, step, '.');) {
            // A step is used as a list index only when the current value is a list and the step
            // ends in a digit. In "tmx.layers.1.name", "1" indexes the layers list, while "length"
            // on a list still goes to FieldAccess. "-1" ends in a digit, so it becomes index -1,
            // which the cases expect to read as null.
            if (const auto list = at.as<platform::core::ListValue>(); list && std::isdigit(step.back()))
                at = list->get(std::stoi(step));
            else
                at = FieldAccess::get(at, step);
        }
        // A step that reaches nothing gives the null Value, and that null is what the cases
        // compare against.
        return at;
    }

    // Each call binds "node" to the cellar again, so every script walks the cellar's map. The
    // interpreter is a fixture member, so variables set by one script stay for the next call in
    // the same test.
    Value runScript(const std::string& text) {
        interp.variables.insert_or_assign("node", Value(cellar));
        // The script is parsed fresh on every call, and the value of its last expression is
        // returned.
        return interp.execute(platform::script::ScriptParser().parseString(text));
    }

    // The names given here are the ones printed in failure messages through `c.node->name`.
    std::shared_ptr<MapNode> room = std::make_shared<MapNode>("8");
    std::shared_ptr<MapNode> cellar = std::make_shared<MapNode>("cellar");
    std::shared_ptr<MapNode> built = std::make_shared<MapNode>("built");
    utils::PropInterp interp;
};

TEST_F(RoomMapByNameTest, MembersReadByNameFromTheKeptMap) {
    // The tile-object kind is converted once, before the table, so one case can compare a kind
    // rather than a number or string.
    const Value tileObject = ValueConvert<TiledObjectKind>::to(TiledObjectKind::Tile);
    struct Case {
        std::shared_ptr<MapNode> node;
        const char* path;
        Value expected;
    };
    // Each case reads one path from one room. The expected Value also fixes the kind: whole
    // numbers such as width are ints, while placed y, rotation and opacity are doubles.
    const std::vector<Case> cases = {
        {room, "tmx.width", Value(16)},
        {room, "tmx.height", Value(10)},
        {room, "tmx.tileHeight", Value(16)},
        {room, "tmx.backgroundColor", Value(0x402030)},
        {room, "tmx.nextObjectId", Value(7)},
        {room, "tmx.version", Value("1.10")},
        {room, "tmx.layers.length", Value(4)},
        {room, "tmx.layers.1.name", Value("ground")},
        {room, "tmx.layers.1.visible", Value(true)},
        {room, "tmx.layers.1.kind", ValueConvert<TiledLayerKind>::to(TiledLayerKind::Tile)},
        // Row 5, column 7 of 16-cell rows; the cell after the first is empty.
        {room, "tmx.layers.1.data.tiles.87.gid", Value(6)},
        {room, "tmx.layers.1.data.tiles.0.gid", Value(4)},
        {room, "tmx.layers.1.data.tiles.1.gid", Value(0)},
        {room, "tmx.layers.1.data.tiles.length", Value(160)},
        {room, "tmx.layers.2.objects.2.id", Value(3)},
        {room, "tmx.layers.2.objects.2.name", Value("sign")},
        {room, "tmx.layers.2.objects.2.type", Value("sign")},
        {room, "tmx.layers.2.objects.2.objectType", tileObject},
        {room, "tmx.layers.2.objects.2.gid", Value(1032)},
        // Placed: the stored anchor is the bottom-left corner.
        {room, "tmx.layers.2.objects.2.y", Value(112.0)},
        {room, "tmx.tilesets.0.image.source", Value("tileset.png")},
        {room, "tmx.tilesets.1.firstGID", Value(1025)},
        {room, "tmx.tilesets.1.name", Value("objects")},
        // Absent optional members and items past the end read as null.
        {room, "tmx.tilesets.0.source", Value()},
        {room, "tmx.layers.2.data", Value()},
        {room, "tmx.layers.0.image", Value()},
        {room, "tmx.layers.2.objects.0.rotation", Value()},
        {room, "tmx.layers.4", Value()},
        {room, "tmx.layers.1.data.tiles.160", Value()},
        {room, "tmx.layers.2.objects.-1", Value()},
        {built, "tmx.layers.0.kind", ValueConvert<TiledLayerKind>::to(TiledLayerKind::Group)},
        {built, "tmx.layers.0.visible", Value(false)},
        {built, "tmx.layers.0.layers.0.name", Value("sky")},
        {built, "tmx.layers.0.layers.0.opacity", Value(0.5)},
        {built, "tmx.layers.0.layers.0.image.source", Value("sky.png")},
        {built, "tmx.layers.0.layers.0.image.width", Value()},
        {built, "tmx.layers.0.data", Value()},
        {built, "tmx.layers.1.data.tiles.0.gid", Value(7)},
        {built, "tmx.layers.1.data.tiles.0.flippedDiagonally", Value(true)},
        {built, "tmx.layers.1.data.tiles.0.flippedHorizontally", Value(false)},
        {built, "tmx.layers.1.data.encoding", Value()},
        {built, "tmx.layers.2.objects.0.objectType", ValueConvert<TiledObjectKind>::to(TiledObjectKind::Polygon)},
        {built, "tmx.layers.2.objects.0.rotation", Value(90.0)},
        {built, "tmx.layers.2.objects.0.width", Value()},
        {built, "tmx.backgroundColor", Value(0)},
    };
    // The loop does not stop at the first failure; each failed case reports its room, path and the
    // text of the value read.
    for (const auto& c : cases) {
        const Value got = read(c.node, c.path);
        // Kinds are compared before values, so reading 16.0 where 16 is expected fails even if
        // Value equality would treat the two alike.
        EXPECT_EQ(got.kind(), c.expected.kind()) << c.node->name << " " << c.path << ": " << got.toText();
        EXPECT_EQ(got, c.expected) << c.node->name << " " << c.path << ": " << got.toText();
    }
}

// Properties are read through calls by key, `get` and `has`, not as plain members.
TEST_F(RoomMapByNameTest, PropertiesReadByKey) {
    const Value sign = read(room, "tmx.layers.2.objects.2.properties");
    const Value text[] = {Value("text")};
    const Value absent[] = {Value("item")};
    // A present key gives its string, and `has` gives true for it. A missing key gives null from
    // `get` and false from `has`; neither throws.
    EXPECT_EQ(FieldAccess::call(sign, "get", text), Value("The road goes on beyond the moor."));
    EXPECT_EQ(FieldAccess::call(sign, "has", text), Value(true));
    EXPECT_EQ(FieldAccess::call(sign, "get", absent), Value());
    EXPECT_EQ(FieldAccess::call(sign, "has", absent), Value(false));
    // `keys` returns a read-only list, so it is copied before being turned into text. The expected
    // text lists the layer's three property keys.
    const Value keys = read(cellar, "tmx.layers.2.properties.keys");
    EXPECT_EQ(keys.as<platform::core::ListValue>()->copy().toText(), "[fading,hidden,manual]");
    // The map's own property comes back as the string "0x202020"; unlike `backgroundColor`, it is
    // not turned into a number.
    EXPECT_EQ(FieldAccess::call(read(cellar, "tmx.properties"), "get", std::vector<Value>{Value("foreground")}),
              Value("0x202020"));
    // A map with no properties still gives a properties value, whose length is 0 rather than null.
    EXPECT_EQ(read(room, "tmx.properties.length"), Value(0));
}

// Views taken from a map must outlive both the room's `tmx` and the room node itself.
TEST_F(RoomMapByNameTest, AViewKeepsTheWholeMapAlive) {
    const Value sky = read(built, "tmx.layers.0.layers.0");
    const Value cell = read(built, "tmx.layers.1.data.tiles.0");
    const Value objects = read(built, "tmx.layers.2.objects");
    // Clearing `tmx` by name and then dropping the node removes the fixture's own references to
    // the built map. The reads below can succeed only because each view shares ownership of the
    // map.
    FieldAccess::set(Value(built), "tmx", Value());
    built.reset();
    // A member reached through the view after the map was let go still reads the value set in
    // `builtMap`.
    EXPECT_EQ(FieldAccess::get(FieldAccess::get(sky, "image"), "source"), Value("sky.png"));
    EXPECT_EQ(FieldAccess::get(cell, "gid"), Value(7));
    EXPECT_EQ(FieldAccess::get(objects.as<platform::core::ListValue>()->get(0), "id"), Value(4));
}

// Every way of writing through a view must throw and leave the map as it was.
TEST_F(RoomMapByNameTest, NothingIsWrittenThroughAView) {
    // A full copy of the map is taken so the end of the test can compare the whole map, not just
    // the members that were tried.
    const auto before = *room->tmx;
    const Value layers = read(room, "tmx.layers");
    const auto list = layers.as<platform::core::ListValue>();
    // Assigning a member on a map, layer, cell, property set or image view throws Error.
    EXPECT_THROW(FieldAccess::set(read(room, "tmx"), "width", Value(3)), Error);
    EXPECT_THROW(FieldAccess::set(read(room, "tmx"), "layers", Value::array()), Error);
    EXPECT_THROW(FieldAccess::set(read(room, "tmx.layers.1"), "name", Value("x")), Error);
    EXPECT_THROW(FieldAccess::set(read(room, "tmx.layers.1.data.tiles.0"), "gid", Value(9)), Error);
    EXPECT_THROW(FieldAccess::set(read(room, "tmx.layers.2.objects.2.properties"), "text", Value("x")), Error);
    EXPECT_THROW(FieldAccess::set(read(room, "tmx.tilesets.0.image"), "source", Value("x")), Error);
    // The layers list refuses all four mutating operations: set, push, pop and insert.
    EXPECT_THROW(list->set(0, Value()), Error);
    EXPECT_THROW(list->push(Value()), Error);
    EXPECT_THROW(list->pop(), Error);
    EXPECT_THROW(list->insert(0, Value()), Error);
    // After every refused write, the map equals the copy and the list still has 4 layers.
    EXPECT_EQ(*room->tmx, before);
    EXPECT_EQ(list->length(), 4);
}

// `tmx` can be set to null, to a map view, or nothing else.
TEST_F(RoomMapByNameTest, TmxIsClearedAndSetByName) {
    // A node whose `tmx` was never assigned reads null instead of throwing.
    EXPECT_EQ(read(std::make_shared<MapNode>("unread"), "tmx"), Value()) << "a room whose map is not read yet";
    const Value view = read(room, "tmx");
    // Clearing by name nulls the node's shared_ptr, while `view` still holds the map.
    FieldAccess::set(Value(room), "tmx", Value());
    EXPECT_EQ(room->tmx, nullptr);
    EXPECT_EQ(read(room, "tmx"), Value());
    // The view's `map` member is the same shared_ptr that the room held.
    const auto kept = view.as<platform::formats::TiledMapView>()->map;
    // Assigning a map view stores the view's own pointer, so the pointer comparison below holds
    // and both rooms now share one map.
    FieldAccess::set(Value(cellar), "tmx", view);
    EXPECT_EQ(cellar->tmx, kept) << "the view's own map, not a copy";
    EXPECT_EQ(read(cellar, "tmx.backgroundColor"), Value(0x402030));
    // Reads follow the kept map as it is now.
    cellar->tmx = builtMap();
    // After `cellar->tmx` is replaced directly, a read by name returns the new map's width of 2,
    // so reads are not tied to an earlier view.
    EXPECT_EQ(read(cellar, "tmx.width"), Value(2));
    // A number, a string, a layer view and a plain object are each refused with Error. After each
    // refusal the width is still 2.
    for (const Value& wrong : {Value(3), Value("8"), read(cellar, "tmx.layers.0"), Value::object()}) {
        EXPECT_THROW(FieldAccess::set(Value(cellar), "tmx", wrong), Error) << wrong.toText();
        EXPECT_EQ(read(cellar, "tmx.width"), Value(2)) << "a refused write keeps the map";
    }
}

TEST_F(RoomMapByNameTest, LevelScriptsWalkTheMap) {
    // The loop goes over cellar's five layers in order. A missing property concatenates as "null";
    // only "veil" holds `hidden` = true.
    EXPECT_EQ(runScript("var s = ''; for (layer in node.tmx.layers) s += layer.name + '=' + "
                        "layer.properties.get('hidden') + ';'; s"),
              Value("back=null;ground=null;veil=true;objects=null;hero=null;"));
    // Nested loops over every layer's objects find the one object that has a `diary` property: id
    // 9, value "cellar".
    EXPECT_EQ(runScript("var found = ''; for (layer in node.tmx.layers) for (o in layer.objects) "
                        "if (o.properties.has('diary')) found += o.id + ':' + o.properties.get('diary'); found"),
              Value("9:cellar"));
    // A number plus a string joins them as text: gid 4 followed by "objects.png".
    EXPECT_EQ(runScript("node.tmx.layers[2].data.tiles[61].gid + node.tmx.tilesets[1].image.source"),
              Value("4objects.png"));
    // A layer kind joined to a string gives its name, here "Object".
    EXPECT_EQ(runScript("'' + node.tmx.layers[3].kind"), Value("Object"));
    // Writes through the views also throw from scripts, both to a member and to a list item.
    EXPECT_THROW(runScript("node.tmx.width = 3"), Error);
    EXPECT_THROW(runScript("node.tmx.layers[0] = null"), Error);
    // A script can keep the view in a variable, clear `node.tmx`, see null, and set it back. The
    // cellar's map is 16 cells wide.
    EXPECT_EQ(runScript("var m = node.tmx; node.tmx = null; var cleared = node.tmx == null; node.tmx = m; "
                        "cleared && node.tmx.width == 16"),
              Value(true));
    // The script restored the cellar's map, so its `tmx` is not null afterwards.
    EXPECT_NE(cellar->tmx, nullptr);
}

}  // namespace
