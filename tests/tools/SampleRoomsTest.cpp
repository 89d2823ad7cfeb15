// The sample rooms of the built asset folder: each room's TMX map and its compact copy give the
// same map on everything both layouts carry, and the rooms hold what the sample world needs
// (layers, encodings, objects in their cells, edge doors and ladders).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/objects/BinaryTmxReader.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/formats/TextUnserializer.hpp"
#include "platform/formats/TmxReader.hpp"

using platform::core::FileAccess;
using namespace platform::formats;

namespace {

// PM_ASSET_DIR must be defined as a string when compiling; every path below is built on it.
const std::string kRoot = PM_ASSET_DIR;

// A tile object reduced to its gid and the cell cellOf gives it. The defaulted == lets EXPECT_EQ
// compare whole vectors of them, in order.
struct PlacedObject {
    std::int32_t gid;
    int column;
    int row;
    bool operator==(const PlacedObject&) const = default;
};

// One row of expected values for a sample room. A nullopt encoding or compression must match a
// tile layer whose data reports none. A true leftDoor or rightDoor means the ground layer's edge
// column is empty at row 7.
struct Room {
    std::string name;
    std::optional<std::string> encoding;
    std::optional<std::string> compression;
    std::vector<std::string> layers;
    std::vector<PlacedObject> objects;
    /// The room's start: the one object of the group "hero".
    PlacedObject start;
    TiledProperties properties;
    std::int32_t backgroundColor;
    bool leftDoor;
    bool rightDoor;
};

// Built once on first call and returned by reference, so ValuesIn copies each room from a table
// that outlives the tests. Objects are listed in the order the map stores them, since the
// comparison is in order.
const std::vector<Room>& rooms() {
    static const std::vector<Room> table = {
        {"start",
         "csv",
         std::nullopt,
         {"back", "ground", "glow", "objects", "hero"},
         {{1078, 6, 7}, {1030, 15, 7}, {1033, 0, 7}, {1031, 2, 7}},
         {1025, 3, 7},
         {{"load", "start"}},
         0,
         true,
         true},
        {"hall",
         "base64",
         std::nullopt,
         {"back", "ground", "secret", "objects", "hero"},
         {{1029, 0, 7}, {1030, 15, 7}, {1124, 3, 7}, {1121, 6, 7}, {1126, 11, 7}, {1122, 13, 7}},
         {1025, 1, 7},
         {},
         0,
         true,
         true},
        {"tower",
         "base64",
         "zlib",
         {"back", "clouds", "ground", "objects", "hero"},
         {{1031, 2, 7}, {1089, 3, 7}, {1089, 4, 4}, {1090, 5, 7}, {1091, 6, 7}, {1092, 10, 7}, {1099, 12, 7},
          {1098, 13, 7}},
         {1025, 1, 7},
         {},
         0,
         false,
         false},
        {"cellar",
         "base64",
         "gzip",
         {"back", "ground", "veil", "objects", "hero"},
         {{1029, 0, 7}, {1030, 15, 7}, {1065, 4, 7}, {1077, 2, 7}, {1058, 9, 7}, {1070, 1, 4}, {1078, 12, 7},
          {1080, 7, 4}, {1091, 14, 7}},
         {1025, 1, 7},
         {{"foreground", "0x202020"}},
         0,
         true,
         true},
        {"station",
         "csv",
         std::nullopt,
         {"back", "ground", "lamps", "ghost", "objects", "hero"},
         {{1029, 0, 7}, {1030, 15, 7}, {1121, 11, 7}, {1123, 4, 7}, {1125, 7, 7}, {1125, 9, 7}, {1127, 14, 7},
          {1128, 7, 7}, {1128, 9, 7}, {1129, 14, 7}},
         {1025, 2, 7},
         {},
         0,
         true,
         true},
        {"8",
         std::nullopt,
         std::nullopt,
         {"back", "ground", "objects", "hero"},
         {{1029, 0, 7}, {1031, 5, 7}, {1032, 10, 7}, {1089, 3, 7}, {1101, 11, 8}},
         {1025, 1, 7},
         {},
         0x402030,
         true,
         false},
    };
    return table;
}

// The lambda lets the reader load further files it is given by path. fixObjectPlacement runs on
// both formats, so positions are compared after the same adjustment.
TiledMap readTmx(const std::string& name) {
    const std::string path = kRoot + "/assets/maps/" + name + ".tmx";
    TiledMap map = TmxReader::fromText(FileAccess::readText(path), path,
                                       [](const std::string& p) { return FileAccess::readText(p); });
    TmxReader::fixObjectPlacement(map);
    return map;
}

TiledMap readTmb(const std::string& name) {
    platform::core::BytesReader input(FileAccess::readBytes(kRoot + "/assets/maps2/" + name + ".tmb"));
    TiledMap map = objects::BinaryTmxReader::run(input);
    // Every byte of the compact file must be consumed; trailing data fails the calling test, since
    // EXPECT records failures from helpers too.
    EXPECT_EQ(input.bytesAvailable(), 0u);
    TmxReader::fixObjectPlacement(map);
    return map;
}

const TiledLayer& layerNamed(const TiledMap& map, const std::string& name) {
    for (const TiledLayer& layer : map.layers)
        if (layer.name == name) return layer;
    // An uncaught exception is reported by gtest as a failure of the running test, naming the
    // missing layer.
    throw std::runtime_error("no layer " + name);
}

// Cells are numbered row by row across 16 columns: (8, 9) is tile 8 + 16 × 9 = 152. at() throws
// past the 160 tiles of a 16 × 10 map.
std::int32_t gidAt(const TiledLayer& layer, int column, int row) {
    return layer.data->tiles.at(static_cast<std::size_t>(column + 16 * row)).gid;
}

// Rounds to the nearest 16-pixel cell, halves rounding up: x = 112 gives 7.0 + 0.5, cell 7; x =
// 120 gives 7.5 + 0.5, cell 8.
int cellOf(double position) { return static_cast<int>(std::floor(position / 16 + 0.5)); }

// Found by argument-dependent lookup, so gtest prints a failing room by its name rather than its
// raw bytes.
void PrintTo(const Room& room, std::ostream* out) { *out << room.name; }

class SampleRoom : public testing::TestWithParam<Room> {};

}  // namespace

// Compares every field both readers fill, tileset by tileset, layer by layer and object by object,
// all in stored order.
TEST_P(SampleRoom, TmxAndCompactFileGiveTheSameMap) {
    const TiledMap tmx = readTmx(GetParam().name);
    const TiledMap tmb = readTmb(GetParam().name);
    EXPECT_EQ(tmx.orientation, tmb.orientation);
    EXPECT_EQ(tmx.renderOrder, tmb.renderOrder);
    EXPECT_EQ(tmx.width, tmb.width);
    EXPECT_EQ(tmx.height, tmb.height);
    EXPECT_EQ(tmx.tileWidth, tmb.tileWidth);
    EXPECT_EQ(tmx.tileHeight, tmb.tileHeight);
    EXPECT_EQ(tmx.nextObjectId, tmb.nextObjectId);
    EXPECT_EQ(tmx.backgroundColor, tmb.backgroundColor);
    EXPECT_EQ(tmx.properties, tmb.properties);

    ASSERT_EQ(tmx.tilesets.size(), tmb.tilesets.size());
    for (std::size_t i = 0; i < tmx.tilesets.size(); ++i) {
        SCOPED_TRACE("tileset " + std::to_string(i));
        const TiledTileset& a = tmx.tilesets[i];
        const TiledTileset& b = tmb.tilesets[i];
        // The compact copy must hold its tilesets inline, with no source; the TMX side may still
        // name one.
        EXPECT_FALSE(b.source);
        EXPECT_EQ(a.tileWidth, b.tileWidth);
        EXPECT_EQ(a.tileHeight, b.tileHeight);
        EXPECT_EQ(a.tileCount, b.tileCount);
        EXPECT_EQ(a.columns, b.columns);
        ASSERT_TRUE(a.image && b.image);
        EXPECT_EQ(a.image->source, b.image->source);
        EXPECT_EQ(a.image->width, b.image->width);
        EXPECT_EQ(a.image->height, b.image->height);
    }

    ASSERT_EQ(tmx.layers.size(), tmb.layers.size());
    for (std::size_t i = 0; i < tmx.layers.size(); ++i) {
        const TiledLayer& a = tmx.layers[i];
        const TiledLayer& b = tmb.layers[i];
        SCOPED_TRACE("layer " + a.name);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.visible, b.visible);
        // Opacity is compared after rounding both sides to float, so values that agree to float
        // precision pass.
        EXPECT_EQ(static_cast<float>(a.opacity), static_cast<float>(b.opacity));
        EXPECT_EQ(a.offsetX, b.offsetX);
        EXPECT_EQ(a.offsetY, b.offsetY);
        EXPECT_EQ(a.properties, b.properties);
        // Both layers carry tile data or neither does; when they do, the gids are compared one by
        // one.
        ASSERT_EQ(a.data.has_value(), b.data.has_value());
        if (a.data) {
            ASSERT_EQ(a.data->tiles.size(), b.data->tiles.size());
            for (std::size_t t = 0; t < a.data->tiles.size(); ++t)
                EXPECT_EQ(a.data->tiles[t].gid, b.data->tiles[t].gid);
        }
        ASSERT_EQ(a.objects.size(), b.objects.size());
        for (std::size_t o = 0; o < a.objects.size(); ++o) {
            const TiledObject& x = a.objects[o];
            const TiledObject& y = b.objects[o];
            EXPECT_EQ(x.id, y.id);
            EXPECT_EQ(x.name, y.name);
            EXPECT_EQ(x.type, y.type);
            EXPECT_EQ(x.x, y.x);
            EXPECT_EQ(x.y, y.y);
            EXPECT_EQ(x.objectType, y.objectType);
            EXPECT_EQ(x.gid, y.gid);
            EXPECT_EQ(x.properties, y.properties);
            EXPECT_EQ(x.flippedHorizontally, y.flippedHorizontally);
            EXPECT_EQ(x.flippedVertically, y.flippedVertically);
        }
    }
}

TEST_P(SampleRoom, HoldsTheRoomsLayersObjectsAndEdges) {
    const Room& room = GetParam();
    const TiledMap map = readTmx(room.name);
    EXPECT_EQ(map.width, 16);
    EXPECT_EQ(map.height, 10);
    EXPECT_EQ(map.tileWidth, 16);
    EXPECT_EQ(map.tileHeight, 16);
    EXPECT_EQ(map.backgroundColor, room.backgroundColor);
    EXPECT_EQ(map.properties, room.properties);

    ASSERT_EQ(map.tilesets.size(), 2u);
    EXPECT_EQ(map.tilesets[0].firstGID, 1);
    EXPECT_EQ(map.tilesets[0].columns, 32);
    // 512 × 160 pixels is 32 columns by 10 rows of 16-pixel tiles.
    EXPECT_EQ(map.tilesets[0].image, (TiledImage{"tileset.png", std::nullopt, 512, 160, std::nullopt, std::nullopt}));
    // The room table's object gids, 1025 and up, fall in this second tileset; 1025 is the start.
    EXPECT_EQ(map.tilesets[1].firstGID, 1025);
    EXPECT_EQ(map.tilesets[1].image->source, "objects.png");

    std::vector<std::string> names;
    for (const TiledLayer& layer : map.layers) {
        names.push_back(layer.name);
        if (layer.kind != TiledLayerKind::Tile) continue;
        ASSERT_TRUE(layer.data) << layer.name;
        // 160 tiles is 16 columns × 10 rows.
        EXPECT_EQ(layer.data->tiles.size(), 160u) << layer.name;
        EXPECT_EQ(layer.data->encoding, room.encoding) << layer.name;
        EXPECT_EQ(layer.data->compression, room.compression) << layer.name;
    }
    EXPECT_EQ(names, room.layers);
    // The last layer must be the object layer "hero", as each room's layer list ends with it.
    EXPECT_EQ(map.layers.back().kind, TiledLayerKind::Object);

    // Every object in the group must be a tile object; its position becomes a cell through cellOf.
    const auto placedIn = [&](const std::string& group) {
        std::vector<PlacedObject> placed;
        for (const TiledObject& object : layerNamed(map, group).objects) {
            EXPECT_EQ(object.objectType, TiledObjectKind::Tile);
            placed.push_back({object.gid, cellOf(object.x), cellOf(object.y)});
        }
        return placed;
    };
    EXPECT_EQ(placedIn("objects"), room.objects);
    // The start comes last, so the hero takes the draw layer in front of the room's objects.
    EXPECT_EQ(placedIn("hero"), std::vector<PlacedObject>{room.start});

    // Floor, walls with a gap where a door stands, and the ladders that join hall and tower.
    const TiledLayer& ground = layerNamed(map, "ground");
    // Row 8 of the ground is gid 2 and row 9 gid 3 in every column, except column 8 of the tower,
    // which is ladder (gid 5) in both rows.
    for (int column = 0; column < 16; ++column) {
        const bool ladder = column == 8 && (room.name == "tower");
        EXPECT_EQ(gidAt(ground, column, 8), ladder ? 5 : 2) << column;
        EXPECT_EQ(gidAt(ground, column, 9), ladder ? 5 : 3) << column;
    }
    // Rows 0 to 7 of columns 0 and 15 are wall (gid 4), except row 7 on a side with a door, which
    // is empty (gid 0).
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(gidAt(ground, 0, row), row == 7 && room.leftDoor ? 0 : 4) << row;
        EXPECT_EQ(gidAt(ground, 15, row), row == 7 && room.rightDoor ? 0 : 4) << row;
    }
    // Scans the top and bottom rows of every tile layer for ladder (gid 5): only the hall may
    // reach the top, only the tower the bottom.
    bool ladderOnTop = false, ladderAtBottom = false;
    for (const TiledLayer& layer : map.layers) {
        if (!layer.data) continue;
        for (int column = 0; column < 16; ++column) {
            ladderOnTop = ladderOnTop || gidAt(layer, column, 0) == 5;
            ladderAtBottom = ladderAtBottom || gidAt(layer, column, 9) == 5;
        }
    }
    EXPECT_EQ(ladderOnTop, room.name == "hall");
    EXPECT_EQ(ladderAtBottom, room.name == "tower");
}

TEST_P(SampleRoom, ManifestListsBothFiles) {
    // Reads the manifest at the asset root and keeps (path, type) pairs, so each room's files must
    // be listed under exactly these types.
    const auto list = platform::formats::TextUnserializer::run(FileAccess::readText(kRoot + "/manifest"));
    std::set<std::pair<std::string, std::string>> listed;
    for (std::size_t i = 0; i < list.size(); ++i)
        listed.insert({list[i].get("path").asText(), list[i].get("type").asText()});
    EXPECT_TRUE(listed.count({"assets/maps/" + GetParam().name + ".tmx", "TEXT"}));
    EXPECT_TRUE(listed.count({"assets/maps2/" + GetParam().name + ".tmb", "BINARY"}));
}

TEST_P(SampleRoom, AScrollingLayerPassesBehindTheWalls) {
    // The first map layer is drawn deepest: a layer that scrolls comes before the ground, so the
    // walls and floors stay in front of what moves behind them.
    const TiledMap map = readTmx(GetParam().name);
    // When several layers are named "ground" the last one's index is kept; a room with no "scroll"
    // layer passes.
    std::optional<std::size_t> ground;
    for (std::size_t i = 0; i < map.layers.size(); ++i)
        if (map.layers[i].name == "ground") ground = i;
    ASSERT_TRUE(ground);
    for (std::size_t i = 0; i < map.layers.size(); ++i) {
        if (map.layers[i].properties.count("scroll")) {
            EXPECT_LT(i, *ground) << map.layers[i].name;
        }
    }
}

// Names the cases room_start, room_hall and so on, room_8 for the room named "8".
INSTANTIATE_TEST_SUITE_P(Rooms, SampleRoom, testing::ValuesIn(rooms()),
                         [](const testing::TestParamInfo<Room>& info) { return "room_" + info.param.name; });

// Each tile layer that carries properties, with the properties it must have. Together they must
// use every key in the set below at least once, and no other.
TEST(SampleRooms, TileLayerPropertiesAreEachUsed) {
    struct Expected {
        std::string room, layer;
        TiledProperties properties;
        bool visible;
    };
    const std::vector<Expected> table = {
        {"start", "glow", {{"opacityCycle", "2"}, {"minOpacity", "0.2"}, {"maxOpacity", "0.8"}}, true},
        {"hall", "secret", {{"fading", "true"}, {"persistent", "true"}}, true},
        {"tower", "clouds", {{"scroll", "-24"}}, true},
        {"cellar", "veil", {{"hidden", "true"}, {"fading", "true"}, {"manual", "true"}}, true},
        {"station", "lamps", {{"opacityCycle", "1.5"}}, true},
        {"station", "ghost", {}, false},
    };
    std::set<std::string> used;
    for (const Expected& e : table) {
        SCOPED_TRACE(e.room + "/" + e.layer);
        const TiledMap map = readTmx(e.room);
        const TiledLayer& layer = layerNamed(map, e.layer);
        EXPECT_EQ(layer.properties, e.properties);
        EXPECT_EQ(layer.visible, e.visible);
        for (const auto& [key, value] : layer.properties) used.insert(key);
        for (const TiledLayer& other : map.layers) {
            // In each room read, the back and ground layers carry no properties and are visible.
            if (other.name == "back" || other.name == "ground") {
                EXPECT_TRUE(other.properties.empty() && other.visible) << other.name;
            }
        }
    }
    EXPECT_EQ(used, (std::set<std::string>{"opacityCycle", "maxOpacity", "minOpacity", "hidden", "scroll", "fading",
                                           "persistent", "manual"}));
    const TiledMap hall = readTmx("hall");
    // The hall's ladder fills column 8 from row 0 to row 7.
    for (int row = 0; row < 8; ++row) EXPECT_EQ(gidAt(layerNamed(hall, "ground"), 8, row), 5) << row;
    const TiledMap tower = readTmx("tower");
    // The tower's ladder down to the hall runs through the floor only; the one up stands beside it.
    for (int row = 2; row < 10; ++row) {
        // Rows 2 to 7 have ladder in column 7 and not 8; rows 8 and 9 have it in column 8 and not
        // 7. Rows 0 and 1 are not checked.
        EXPECT_EQ(gidAt(layerNamed(tower, "ground"), 8, row) == 5, row >= 8) << row;
        EXPECT_EQ(gidAt(layerNamed(tower, "ground"), 7, row) == 5, row < 8) << row;
    }
    const TiledMap eight = readTmx("8");
    // Index 2 of room 8's objects is gid 1032 in cell (10, 7), given the order the room table
    // checks. at() throws if the object or its "text" property is missing.
    EXPECT_EQ(layerNamed(eight, "objects").objects.at(2).properties.at("text"), "The road goes on beyond the moor.");
}
