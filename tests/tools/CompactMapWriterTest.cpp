// The TMX-to-compact converter: what the compact layout keeps of a map, read back with the game's
// reader of that layout.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ToolFolder.hpp"
#include "game/objects/BinaryTmxReader.hpp"
#include "harness/ChildProgram.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/formats/GappedTilesetMap.hpp"
#include "tools/tmx_converter/CompactMapWriter.hpp"

using namespace platform::formats;
using tools::tmx_converter::CompactMapWriter;

namespace {

TiledMap readBack(const std::vector<std::uint8_t>& bytes) {
    platform::core::BytesReader input(bytes);
    TiledMap map = objects::BinaryTmxReader::run(input);
    EXPECT_EQ(input.bytesAvailable(), 0u);
    return map;
}

TiledLayer layerOf(TiledLayerKind kind, const std::string& name) {
    TiledLayer layer;
    layer.kind = kind;
    layer.name = name;
    return layer;
}

}  // namespace

TEST(CompactMapWriter, KeepsWhatTheLayoutHoldsAndDropsWhatRoomsDoNotRead) {
    TiledMap map;
    map.version = "1.10";
    map.orientation = TiledOrientation::Staggered;
    map.renderOrder = TiledRenderOrder::RightUp;
    map.width = 2;
    map.height = 1;
    map.tileWidth = 16;
    map.tileHeight = 16;
    map.backgroundColor = 0x402030;
    map.nextObjectId = 5;
    map.properties = {{"load", "start"}};

    TiledTileset tiles;
    tiles.firstGID = 1;
    tiles.name = "tiles";
    tiles.tileWidth = 16;
    tiles.tileHeight = 16;
    tiles.columns = 32;
    tiles.tileCount = 320;
    tiles.tileOffset = {1, 2};
    tiles.properties = {{"a", "b"}};
    tiles.image = TiledImage{"tileset.png", "png", 512, 160, 0xFF00FF, std::nullopt};
    tiles.tiles = {TiledTilesetTile{3, "ladder", {}, std::nullopt}};
    TiledTileset reference;
    reference.firstGID = 1025;
    reference.source = "objects.tsx";
    map.tilesets = {tiles, reference};

    TiledLayer back = layerOf(TiledLayerKind::Tile, "back");
    back.opacity = 0.25;
    back.visible = false;
    back.offsetX = -3;
    back.properties = {{"scroll", "-24"}};
    back.width = 2;
    back.data = TiledData{"csv", std::nullopt, {{5, true, false, true}, {0}}};
    TiledLayer objectsLayer = layerOf(TiledLayerKind::Object, "objects");
    objectsLayer.color = "#ff0000";
    TiledObject crate;
    crate.id = 3;
    crate.name = "crate";
    crate.type = "box";
    crate.x = 96;
    crate.y = 128.5;
    crate.width = 16;
    crate.height = 16;
    crate.objectType = TiledObjectKind::Tile;
    crate.gid = 1028;
    crate.flippedVertically = true;
    crate.properties = {{"p", "q"}};
    // Rooms use tile objects only: the shape, size and rotation of any other object go.
    TiledObject shape;
    shape.id = 4;
    shape.objectType = TiledObjectKind::Polygon;
    shape.points = {{0, 0}, {1, 1}};
    shape.rotation = 45;
    shape.height = 40;
    objectsLayer.objects = {crate, shape};
    map.layers = {back, objectsLayer};

    const TiledMap read = readBack(CompactMapWriter::write(map));

    TiledMap expected = map;
    expected.version = "1.0";
    expected.hexSideLength = 0;
    expected.staggerAxis = TiledStaggerAxis::X;
    expected.staggerIndex = TiledStaggerIndex::Even;
    TiledTileset inPlace = tiles;
    inPlace.firstGID.reset();
    inPlace.name.reset();
    inPlace.image = TiledImage{"tileset.png", std::nullopt, 512, 160, std::nullopt, std::nullopt};
    inPlace.tiles.clear();
    expected.tilesets = {inPlace, reference};
    TiledLayer expectedBack = back;
    expectedBack.width.reset();
    expectedBack.data = TiledData{std::nullopt, std::nullopt, {{5}, {0}}};
    TiledLayer expectedObjects = objectsLayer;
    expectedObjects.color.reset();
    expectedObjects.objects[0].width.reset();
    expectedObjects.objects[0].height.reset();
    TiledObject rectangle;
    rectangle.id = 4;
    expectedObjects.objects[1] = rectangle;
    // The compact map always has a property block: every object read back has properties.
    for (TiledObject& object : expectedObjects.objects) object.propertiesGiven = true;
    expected.layers = {expectedBack, expectedObjects};
    EXPECT_EQ(read, expected);
}

TEST(CompactMapWriter, RefusesWhatWouldChangeTheRoomNamingIt) {
    // Tiles 8 pixels high from gid 1, objects 16 high from gid 1025, both stored in place: read
    // back, every gid finds the last tileset.
    TiledMap base;
    base.tileWidth = 16;
    base.tileHeight = 16;
    TiledTileset tiles;
    tiles.firstGID = 1;
    tiles.tileHeight = 8;
    TiledTileset objectTiles;
    objectTiles.firstGID = 1025;
    objectTiles.tileHeight = 16;
    base.tilesets = {tiles, objectTiles};
    const auto objectAt = [](std::int32_t id, std::int32_t gid) {
        TiledObject object;
        object.id = id;
        object.name = "crate";
        object.objectType = TiledObjectKind::Tile;
        object.gid = gid;
        object.x = 32;
        object.y = 96;
        return object;
    };
    const auto mapWith = [&](std::vector<TiledLayer> layers) {
        TiledMap map = base;
        map.layers = std::move(layers);
        return map;
    };
    const auto objectsOf = [](std::vector<TiledObject> objects) {
        TiledLayer layer = layerOf(TiledLayerKind::Object, "things");
        layer.objects = std::move(objects);
        return layer;
    };
    const auto with = [](TiledObject object, std::optional<double> height, std::optional<double> rotation) {
        object.height = height;
        object.rotation = rotation;
        return object;
    };
    const TiledLayer ground = layerOf(TiledLayerKind::Tile, "ground");
    struct Case {
        const char* label;
        TiledMap map;
        std::string error;   // empty: written
    };
    const std::vector<Case> cases = {
        {"image layer last", mapWith({ground, layerOf(TiledLayerKind::Image, "sky")}),
         "layer \"sky\" is an image layer, which a compact map cannot hold; leaving it out would change the depth "
         "of the room's layers"},
        {"group layer first", mapWith({layerOf(TiledLayerKind::Group, "set"), ground}),
         "layer \"set\" is a group layer, which a compact map cannot hold; leaving it out would change the depth "
         "of the room's layers"},
        {"rotated", mapWith({objectsOf({objectAt(7, 1030), with(objectAt(8, 1030), std::nullopt, 90.0)})}),
         "object 8 \"crate\" of layer \"things\" would be placed elsewhere: a compact map cannot hold its rotation "
         "(90 degrees), so it would lie at 32, 80 instead of 48, 96"},
        {"taller than its tile", mapWith({objectsOf({with(objectAt(3, 1030), 32.0, std::nullopt)})}),
         "object 3 \"crate\" of layer \"things\" would be placed elsewhere: a compact map cannot hold its height "
         "(32 pixels), so it would lie at 32, 80 instead of 32, 64"},
        {"tileset found by first gid", mapWith({objectsOf({objectAt(5, 3)})}),
         "object 5 \"crate\" of layer \"things\" would be placed elsewhere: a compact map cannot hold the first gid "
         "of the tileset that holds its gid 3, so it would lie at 32, 80 instead of 32, 88"},
        // What the placement rule gives alike both ways, and what rooms do not use, is written.
        {"height of its tile", mapWith({ground, objectsOf({with(objectAt(1, 1030), 16.0, 0.0)})}), ""},
        {"height 0", mapWith({objectsOf({with(objectAt(1, 1030), 0.0, std::nullopt)})}), ""},
        {"rotated rectangle", mapWith({objectsOf({[&] {
             TiledObject zone = with(objectAt(2, 0), 40.0, 30.0);
             zone.objectType = TiledObjectKind::Rectangle;
             return zone;
         }()})}),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        try {
            const TiledMap read = readBack(CompactMapWriter::write(c.map));
            EXPECT_EQ(read.layers.size(), c.map.layers.size());
        } catch (const platform::core::Error& e) {
            error = e.text();
        }
        EXPECT_EQ(error, c.error);
    }
}

TEST(CompactMapWriter, TextsWithAZeroByteAreRefused) {
    TiledMap map;
    map.properties = {{"key", std::string("a\0b", 3)}};
    EXPECT_THROW(CompactMapWriter::write(map), platform::core::Error);
}

TEST(CompactMapWriter, ConvertsAFileWithAnExternalTilesetAndATemplate) {
    tools_test::ToolFolder folder("tmx_converter");
    folder.write("maps/room.tmx", R"(<map width="2" height="1" tilewidth="16" tileheight="16">
        <tileset firstgid="1" source="sets/tiles.tsx"/>
        <layer name="ground" width="2" height="1"><data encoding="csv">2,3</data></layer>
        <objectgroup name="things"><object id="1" template="crate.tx" x="16" y="16"/></objectgroup></map>)");
    folder.write("maps/crate.tx", R"(<template><tileset firstgid="1" source="sets/tiles.tsx"/>
        <object name="crate" gid="2" width="16" height="16"/></template>)");
    folder.write(
        "maps/sets/tiles.tsx",
        R"(<tileset name="tiles" tilewidth="16" tileheight="16"><image source="t.png" width="32" height="16"/></tileset>)");
    const std::string output = folder.path() + "/out/maps2/room.tmb";
    CompactMapWriter::convertFile(folder.path() + "/maps/room.tmx", output);
    const TiledMap map = readBack(platform::core::FileAccess::readBytes(output));
    ASSERT_EQ(map.tilesets.size(), 1u);
    EXPECT_FALSE(map.tilesets[0].source);
    EXPECT_EQ(map.tilesets[0].image->source, "sets/t.png");
    EXPECT_EQ(map.tilesets[0].image->width, 32);
    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.layers[0].data->tiles, (std::vector<TiledTile>{{2}, {3}}));
    ASSERT_EQ(map.layers[1].objects.size(), 1u);
    EXPECT_EQ(map.layers[1].objects[0].name, "crate");
    EXPECT_EQ(map.layers[1].objects[0].gid, 2);
    EXPECT_EQ(map.layers[1].objects[0].x, 16);

    // A map that cannot be read, and one the layout cannot hold: the error names the map, and
    // nothing is written.
    folder.write("maps/bad.tmx", "<map width=\"x\"/>");
    folder.write("maps/sky.tmx", "<map><imagelayer name=\"sky\"/></map>");
    for (const std::string name : {"bad", "sky"}) {
        const std::string input = folder.path() + "/maps/" + name + ".tmx";
        try {
            CompactMapWriter::convertFile(input, folder.path() + "/" + name + ".tmb");
            ADD_FAILURE() << "no error";
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(e.text().rfind(input + ": ", 0), 0u) << e.text();
        }
        EXPECT_FALSE(platform::core::FileAccess::exists(folder.path() + "/" + name + ".tmb"));
    }
}

// A collection of images keeps the ids of its tiles when others are removed, and its gids run to
// its largest id: the converter stores the objects of a template tileset the map does not list
// past that, whether the collection is in the map or in a file of its own.
TEST(CompactMapWriter, ATemplateTilesetAfterATilesetWhoseIdsSkipKeepsItsGidsPastTheLargestId) {
    // Every tile 16 pixels high, so that the placement rule gives the same places read back.
    const std::vector<std::pair<const char*, std::string>> listings = {
        {"props in the map", gapped_tileset::propsInTheMap(16)},
        {"props a file", gapped_tileset::kPropsAsAFile},
    };
    for (const auto& [label, listing] : listings) {
        SCOPED_TRACE(label);
        tools_test::ToolFolder folder("tmx_converter_gaps");
        folder.write("maps/room.tmx", gapped_tileset::map(listing));
        for (const auto& [path, text] : gapped_tileset::files(16)) folder.write("maps/" + path, text);
        const std::string output = folder.path() + "/maps2/room.tmb";
        CompactMapWriter::convertFile(folder.path() + "/maps/room.tmx", output);
        const TiledMap map = readBack(platform::core::FileAccess::readBytes(output));
        ASSERT_EQ(map.tilesets.size(), 4u);
        EXPECT_EQ(map.tilesets[2].tileCount, 2) << "the lights, added after the props";
        ASSERT_TRUE(map.tilesets[3].image);
        EXPECT_EQ(map.tilesets[3].image->source, "templates/tall.png");
        ASSERT_EQ(map.layers.size(), 1u);
        std::vector<std::int32_t> gids;
        for (const TiledObject& object : map.layers[0].objects) gids.push_back(object.gid);
        // The props' tile 9, then the lights' tile 4 from 1035, then the tall tileset's tile 1
        // from 1040.
        EXPECT_EQ(gids, (std::vector<std::int32_t>{1034, 1039, 1041}));
    }

    // With the props' tiles 32 pixels high, their tile 1034 is placed by that height, which the
    // compact map cannot keep (read back, every gid finds the last tileset): refused.
    tools_test::ToolFolder folder("tmx_converter_gaps_tall");
    folder.write("maps/room.tmx", gapped_tileset::map(gapped_tileset::kPropsAsAFile));
    for (const auto& [path, text] : gapped_tileset::files(32)) folder.write("maps/" + path, text);
    std::string error = "(no error)";
    try {
        CompactMapWriter::convertFile(folder.path() + "/maps/room.tmx", folder.path() + "/room.tmb");
    } catch (const platform::core::Error& e) {
        error = e.text();
    }
    EXPECT_NE(error.find("object 1 \"\" of layer \"things\" would be placed elsewhere: a compact map cannot hold the "
                         "first gid of the tileset that holds its gid 1034, so it would lie at 0, 48 instead of 0, 32"),
              std::string::npos)
        << error;
}

// A write that fails half-way (here at the file-size limit of `ulimit -f`) fails the conversion
// with the converter's own message and leaves the good output of the last run as it was, and no
// other file beside it. The converter runs as its own program, which meets the limit with the
// signal's default disposition.
TEST(CompactMapWriter, AFailedWriteLeavesTheOldOutputUnchanged) {
    tools_test::ToolFolder folder("tmx_converter_limit");
    std::string cells;
    for (int i = 0; i < 16 * 10; ++i) cells += (i ? ",1" : "1");
    const std::string layer = "<data encoding=\"csv\">" + cells + "</data></layer>";
    folder.write("maps/room.tmx", R"(<map width="16" height="10" tilewidth="16" tileheight="16">
        <layer name="back" width="16" height="10">)" + layer + R"(
        <layer name="front" width="16" height="10">)" + layer + "</map>");
    const std::string output = folder.path() + "/maps2/room.tmb";
    folder.write("maps2/room.tmb", "the good output of the last run");

    harness::ChildProgram converter(std::string(PM_TOOL_DIR) + "/tmx_converter", folder.path());
    converter.limitFileSize(1024);
    const harness::ProgramRun run = converter.run({}, {folder.path() + "/maps/room.tmx", output});
    EXPECT_EQ(run.exitCode, 1) << "the failed write is an error";
    EXPECT_EQ(run.err, "tmx_converter: Could not write file \"" + output + "\": writing: File too large\n");
    EXPECT_EQ(platform::core::FileAccess::readText(output), "the good output of the last run");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "/maps2"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"room.tmb"});

    // Without the limit the same map is written whole.
    CompactMapWriter::convertFile(folder.path() + "/maps/room.tmx", output);
    EXPECT_GT(platform::core::FileAccess::readBytes(output).size(), 1024u);
}
