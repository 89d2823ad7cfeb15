// The TMX-to-compact converter: what the compact layout keeps of a map, read back with the game's
// reader of that layout.

#include <gtest/gtest.h>

#include <string>

#include "ToolFolder.hpp"
#include "game/objects/BinaryTmxReader.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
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

TEST(CompactMapWriter, KeepsWhatTheLayoutHoldsAndDropsTheRest) {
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
    TiledObject shape;
    shape.id = 4;
    shape.objectType = TiledObjectKind::Polygon;
    shape.points = {{0, 0}, {1, 1}};
    shape.rotation = 45;
    objectsLayer.objects = {crate, shape};
    TiledLayer image = layerOf(TiledLayerKind::Image, "sky");
    TiledLayer group = layerOf(TiledLayerKind::Group, "group");
    group.layers = {layerOf(TiledLayerKind::Tile, "inside")};
    map.layers = {back, image, objectsLayer, group};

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

TEST(CompactMapWriter, TextsWithAZeroByteAreRefused) {
    TiledMap map;
    map.properties = {{"key", std::string("a\0b", 3)}};
    EXPECT_THROW(CompactMapWriter::write(map), platform::core::Error);
}

TEST(CompactMapWriter, ConvertsAFileWithAnExternalTileset) {
    tools_test::ToolFolder folder("tmx_converter");
    folder.write("maps/room.tmx", R"(<map width="2" height="1" tilewidth="16" tileheight="16">
        <tileset firstgid="1" source="sets/tiles.tsx"/>
        <layer name="ground" width="2" height="1"><data encoding="csv">2,3</data></layer></map>)");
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
    ASSERT_EQ(map.layers.size(), 1u);
    EXPECT_EQ(map.layers[0].data->tiles, (std::vector<TiledTile>{{2}, {3}}));

    folder.write("maps/bad.tmx", "<map width=\"x\"/>");
    try {
        CompactMapWriter::convertFile(folder.path() + "/maps/bad.tmx", folder.path() + "/bad.tmb");
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(e.text().rfind(folder.path() + "/maps/bad.tmx: ", 0), 0u) << e.text();
    }
    EXPECT_FALSE(platform::core::FileAccess::exists(folder.path() + "/bad.tmb"));
}
