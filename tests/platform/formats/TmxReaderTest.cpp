/*
 * Checks TmxReader, which turns Tiled map XML text into a TiledMap. It keeps layers in document
 * order, reads tilesets either embedded or from files through an optional tileset loader, and
 * reads object templates through a second loader. Every Error message it raises begins with the
 * map's path. The helpers encode the same eight cells as CSV, base64, zlib, gzip and tile
 * elements, so each encoding is held to one expected result. Later tests cover how a template's
 * tileset that the map does not list gets gids past the listed ranges, and how tilesetOfGid and
 * fixObjectPlacement use firstGID and tile heights.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/formats/GappedTilesetMap.hpp"
#include "platform/formats/TmxReader.hpp"

using namespace platform::formats;
using platform::core::Error;

namespace {

// Every expected error begins with this path and ": ". The tests also expect relative file names
// to be resolved against its folder, "assets/maps/".
const std::string kPath = "assets/maps/room.tmx";

// Standard base64 with "=" padding: each group of three bytes gives four characters. For example,
// bytes {1, 2} give n = 0x010200 and the 6-bit indices 0, 16 and 8, so "AQI=".
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// Four bytes per value, lowest byte first. For example, 1031 (1024 + 7) becomes 07 04 00 00.
std::vector<std::uint8_t> littleEndian(const std::vector<std::uint32_t>& values) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : values)
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    return out;
}

/// zlib (windowBits 15) or gzip (windowBits 31) stream of the bytes.
std::vector<std::uint8_t> deflateBytes(const std::vector<std::uint8_t>& in, int windowBits) {
    // Level 9 and memLevel 8. The output buffer is deflateBound plus a margin, so a single
    // Z_FINISH call can finish the stream. EXPECT is used instead of ASSERT because ASSERT cannot
    // return from a function that returns a value.
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Shrinks the buffer to the bytes deflate actually produced.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// By default the map is 4 by 2 tiles of 16 pixels. The attributes argument replaces only the width
// and height part.
std::string mapWith(const std::string& body, const std::string& attributes = R"(width="4" height="2")") {
    return R"(<?xml version="1.0"?><map version="1.2" orientation="orthogonal" tilewidth="16" tileheight="16" )" +
           attributes + ">" + body + "</map>";
}

// The layer is always 4 by 2, so its data must hold exactly eight tiles.
std::string tileLayer(const std::string& data, const std::string& attributes = "") {
    return R"(<layer name="cells" width="4" height="2" )" + attributes + ">" + data + "</layer>";
}

// The cells every encoding below holds: gids with each flip bit and their combinations.
const std::vector<std::uint32_t> kRawCells = {1, 0, 0x80000002u, 0x40000003u, 0x20000004u, 0xE0000005u, 0, 1024 + 7};

// The top three bits of a raw cell are flags that are cleared from the id. 0x80000000 sets the
// first flag, 0x40000000 the second and 0x20000000 the third, so 0xE0000005 becomes tile 5 with
// all three set. 1024 + 7 has no flag bits and stays 1031.
std::vector<TiledTile> expectedCells() {
    return {{1, false, false, false}, {0, false, false, false}, {2, true, false, false},  {3, false, true, false},
            {4, false, false, true},  {5, true, true, true},    {0, false, false, false}, {1031, false, false, false}};
}

// Puts four entries on each line. kRawCells has eight cells, so the last one ends a row, and the
// resize strips the ",\n" after it.
std::string csvOf(const std::vector<std::uint32_t>& cells) {
    std::string out = "\n";
    for (std::size_t i = 0; i < cells.size(); ++i) out += std::to_string(cells[i]) + (i % 4 == 3 ? ",\n" : ",");
    out.resize(out.size() - 2);
    return out + "\n";
}

// A zero cell becomes a <tile/> with no gid attribute; the reader treats it as an empty cell.
std::string tileElementsOf(const std::vector<std::uint32_t>& cells) {
    std::string out;
    for (std::uint32_t c : cells) out += c ? "<tile gid=\"" + std::to_string(c) + "\"/>" : "<tile/>";
    return out;
}

// Uses e.text() and not what(). That is the message with the path prefix the tests check. The
// loader defaults to empty, so external tilesets stay references.
std::string errorOf(const std::string& text, const std::function<std::string(const std::string&)>& loader = {}) {
    try {
        TmxReader::fromText(text, kPath, loader);
    } catch (const Error& e) {
        return e.text();
    }
    return "(no error)";
}

}  // namespace

// Whatever the encoding and compression, the layer must give the same tiles and flags. The data
// records the encoding and compression attributes as they were written.
TEST(TmxReader, EveryEncodingGivesTheSameCellsAndFlips) {
    // The 32 bytes that the base64 and compressed cases carry.
    const auto raw = littleEndian(kRawCells);
    struct Case {
        const char* label;
        std::string data;
        std::optional<std::string> encoding;
        std::optional<std::string> compression;
    };
    // The base64 case surrounds its payload with a newline and spaces, so the reader must trim
    // whitespace. The tile-element form has no encoding attribute, so the expected encoding there
    // is nullopt.
    const std::vector<Case> cases = {
        {"csv", "<data encoding=\"csv\">" + csvOf(kRawCells) + "</data>", "csv", std::nullopt},
        {"base64", "<data encoding=\"base64\">\n   " + base64(raw) + "\n  </data>", "base64", std::nullopt},
        {"zlib", "<data encoding=\"base64\" compression=\"zlib\">" + base64(deflateBytes(raw, 15)) + "</data>",
         "base64", "zlib"},
        {"gzip", "<data encoding=\"base64\" compression=\"gzip\">" + base64(deflateBytes(raw, 31)) + "</data>",
         "base64", "gzip"},
        {"xml", "<data>" + tileElementsOf(kRawCells) + "</data>", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // No loader is passed; these maps name no tileset files.
        const TiledMap map = TmxReader::fromText(mapWith(tileLayer(c.data)), kPath);
        ASSERT_EQ(map.layers.size(), 1u);
        ASSERT_TRUE(map.layers[0].data.has_value());
        EXPECT_EQ(map.layers[0].data->tiles, expectedCells());
        EXPECT_EQ(map.layers[0].data->encoding, c.encoding);
        EXPECT_EQ(map.layers[0].data->compression, c.compression);
    }
}

// Also checks that "#80402030", which has a leading alpha byte, keeps only the colour 0x402030.
// The second "count" property replaces the first value (4, not 3). A property without a value
// attribute takes its text content, newline included.
TEST(TmxReader, ReadsMapAttributesAndProperties) {
    const TiledMap map = TmxReader::fromText(R"(<map version="1.10" orientation="hexagonal" renderorder="left-up"
        width="16" height="10" tilewidth="16" tileheight="12" hexsidelength="6" staggeraxis="y" staggerindex="odd"
        backgroundcolor="#80402030" nextobjectid="17">
      <properties>
        <property name="load" value="start"/>
        <property name="count" type="int" value="3"/>
        <property name="story">first line
second line</property>
        <property name="count" value="4"/>
        <property name="empty" value=""/>
      </properties>
    </map>)",
                                             kPath);
    EXPECT_EQ(map.version, "1.10");
    EXPECT_EQ(map.orientation, TiledOrientation::Hexagonal);
    EXPECT_EQ(map.renderOrder, TiledRenderOrder::LeftUp);
    EXPECT_EQ(map.width, 16);
    EXPECT_EQ(map.height, 10);
    EXPECT_EQ(map.tileWidth, 16);
    EXPECT_EQ(map.tileHeight, 12);
    EXPECT_EQ(map.hexSideLength, 6);
    EXPECT_EQ(map.staggerAxis, TiledStaggerAxis::Y);
    EXPECT_EQ(map.staggerIndex, TiledStaggerIndex::Odd);
    EXPECT_EQ(map.backgroundColor, 0x402030);
    EXPECT_EQ(map.nextObjectId, 17);
    const TiledProperties expected = {
        {"load", "start"}, {"count", "4"}, {"story", "first line\nsecond line"}, {"empty", ""}};
    EXPECT_EQ(map.properties, expected);

    // Without those attributes the reader uses defaults: version "1.0", orthogonal, right-down,
    // and no hexagonal settings. A colour without an alpha byte reads the same.
    const TiledMap plain = TmxReader::fromText(R"(<map backgroundcolor="#402030"/>)", kPath);
    EXPECT_EQ(plain.version, "1.0");
    EXPECT_EQ(plain.orientation, TiledOrientation::Orthogonal);
    EXPECT_EQ(plain.renderOrder, TiledRenderOrder::RightDown);
    EXPECT_EQ(plain.backgroundColor, 0x402030);
    EXPECT_FALSE(plain.hexSideLength || plain.staggerAxis || plain.staggerIndex);
    // With no backgroundcolor attribute the colour is 0.
    EXPECT_EQ(TmxReader::fromText("<map/>", kPath).backgroundColor, 0);
}

// The transparent colour "ff00ff" has no "#". A tile's "class" attribute is read into the same
// type field as "type" ("stone"). An image given only by source has no embedded data.
TEST(TmxReader, ReadsEmbeddedTilesetsWithTheirTilesAndImages) {
    const TiledMap map = TmxReader::fromText(mapWith(R"(
      <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="8" spacing="1" margin="2" tilecount="320"
               columns="32">
        <tileoffset x="3" y="-4"/>
        <properties><property name="kind" value="rock"/></properties>
        <image source="tileset.png" format="png" trans="ff00ff" width="512" height="160"/>
        <terraintypes><terrain name="grass" tile="5"><properties><property name="soft" value="1"/></properties>
        </terrain></terraintypes>
        <tile id="4" type="ladder"><properties><property name="climb" value="yes"/></properties>
          <image source="ladder.png" width="16" height="16"/></tile>
        <tile id="6" class="stone"/>
      </tileset>
      <tileset firstgid="1025" name="objects" tilewidth="16" tileheight="16"/>)"),
                                             kPath);
    ASSERT_EQ(map.tilesets.size(), 2u);
    const TiledTileset& tiles = map.tilesets[0];
    EXPECT_EQ(tiles.firstGID, 1);
    EXPECT_FALSE(tiles.source);
    EXPECT_EQ(tiles.name, "tiles");
    EXPECT_EQ(tiles.tileWidth, 16);
    EXPECT_EQ(tiles.tileHeight, 8);
    EXPECT_EQ(tiles.spacing, 1);
    EXPECT_EQ(tiles.margin, 2);
    EXPECT_EQ(tiles.tileCount, 320);
    EXPECT_EQ(tiles.columns, 32);
    EXPECT_EQ(tiles.tileOffset, (TiledTileOffset{3, -4}));
    EXPECT_EQ(tiles.properties.at("kind"), "rock");
    ASSERT_TRUE(tiles.image);
    EXPECT_EQ(tiles.image->source, "tileset.png");
    EXPECT_EQ(tiles.image->format, "png");
    EXPECT_EQ(tiles.image->transparentColor, 0xFF00FF);
    EXPECT_EQ(tiles.image->width, 512);
    EXPECT_EQ(tiles.image->height, 160);
    EXPECT_FALSE(tiles.image->data);
    ASSERT_EQ(tiles.terrainTypes.size(), 1u);
    EXPECT_EQ(tiles.terrainTypes[0], (TiledTerrain{"grass", 5, {{"soft", "1"}}}));
    ASSERT_EQ(tiles.tiles.size(), 2u);
    EXPECT_EQ(tiles.tiles[0].id, 4);
    EXPECT_EQ(tiles.tiles[0].type, "ladder");
    EXPECT_EQ(tiles.tiles[0].properties.at("climb"), "yes");
    ASSERT_TRUE(tiles.tiles[0].image);
    EXPECT_EQ(tiles.tiles[0].image->source, "ladder.png");
    EXPECT_EQ(tiles.tiles[1].type, "stone");
    EXPECT_EQ(map.tilesets[1].firstGID, 1025);
    EXPECT_FALSE(map.tilesets[1].image);
}

// The loader receives paths resolved against the map's folder, with ".." collapsed:
// "../shared/objects.tsx" becomes "assets/shared/objects.tsx". The expected order shows the files
// are read in the order they are listed.
TEST(TmxReader, ExternalTilesetIsReadThroughTheLoaderOrKeptAsAReference) {
    const std::string text = mapWith(R"(<tileset firstgid="1" source="sets/tiles.tsx"/>
                                        <tileset firstgid="65" source="../shared/objects.tsx"/>)");
    std::vector<std::string> asked;
    // Records every path asked for. Any file other than tiles.tsx gets the objects tileset.
    const auto loader = [&asked](const std::string& path) -> std::string {
        asked.push_back(path);
        if (path == "assets/maps/sets/tiles.tsx")
            return R"(<?xml version="1.0"?><tileset name="tiles" tilewidth="16" tileheight="16" tilecount="64"
                      columns="8"><image source="tiles.png" width="128" height="128"/>
                      <tile id="1"><image source="../extra/one.png"/></tile></tileset>)";
        return R"(<tileset name="objects" tilewidth="32" tileheight="32"><image source="objects.png"/></tileset>)";
    };
    const TiledMap resolved = TmxReader::fromText(text, kPath, loader);
    EXPECT_EQ(asked, (std::vector<std::string>{"assets/maps/sets/tiles.tsx", "assets/shared/objects.tsx"}));
    ASSERT_EQ(resolved.tilesets.size(), 2u);
    EXPECT_EQ(resolved.tilesets[0].firstGID, 1);
    // A tileset read through the loader loses its source and holds the file's content instead.
    EXPECT_FALSE(resolved.tilesets[0].source);
    EXPECT_EQ(resolved.tilesets[0].name, "tiles");
    EXPECT_EQ(resolved.tilesets[0].columns, 8);
    // Image paths of the tileset file are taken relative to the map's folder.
    EXPECT_EQ(resolved.tilesets[0].image->source, "sets/tiles.png");
    EXPECT_EQ(resolved.tilesets[0].tiles.at(0).image->source, "extra/one.png");
    EXPECT_EQ(resolved.tilesets[1].firstGID, 65);
    EXPECT_EQ(resolved.tilesets[1].tileHeight, 32);
    // objects.tsx lies in a sibling folder of the map's, so its image path climbs out of the map's
    // folder.
    EXPECT_EQ(resolved.tilesets[1].image->source, "../shared/objects.png");

    // Without a loader each external tileset is only a firstGID and its source path, as given.
    // Every other field stays at its default, as the comparison with a bare TiledTileset shows.
    const TiledMap references = TmxReader::fromText(text, kPath);
    ASSERT_EQ(references.tilesets.size(), 2u);
    TiledTileset expected;
    expected.firstGID = 65;
    expected.source = "../shared/objects.tsx";
    EXPECT_EQ(references.tilesets[1], expected);
    EXPECT_EQ(references.tilesets[0].source, "sets/tiles.tsx");
    EXPECT_FALSE(references.tilesets[0].tileHeight);
}

// An object without a <properties> element still reports hasProperties() true, with an empty
// table. Empty and missing properties therefore look the same.
TEST(TmxReader, EveryObjectHasAPropertyTableEmptyWithoutAPropertiesElement) {
    const TiledMap map = TmxReader::fromText(mapWith(R"(
      <objectgroup name="things">
        <object id="1" gid="1028" x="0" y="0"/>
        <object id="2" gid="1028" x="16" y="0"><properties/></object>
        <object id="3" gid="1028" x="32" y="0"><properties><property name="a" value="1"/></properties></object>
      </objectgroup>)"),
                                             kPath);
    const auto& objects = map.layers.at(0).objects;
    ASSERT_EQ(objects.size(), 3u);
    for (const auto& object : objects) EXPECT_TRUE(object.hasProperties()) << object.id;
    EXPECT_TRUE(objects[0].properties.empty());
    EXPECT_TRUE(objects[1].properties.empty());
    EXPECT_EQ(objects[2].properties, (TiledProperties{{"a", "1"}}));
}

// Covers the object shapes, the group's own attributes, and flag bits on object gids.
TEST(TmxReader, ReadsEveryObjectKind) {
    const TiledMap map = TmxReader::fromText(mapWith(R"(
      <objectgroup name="things" color="#ff0000" draworder="index" opacity="0.5" visible="0" offsetx="2.5"
                   offsety="-3">
        <properties><property name="group" value="yes"/></properties>
        <object id="1" name="crate" type="box" gid="1028" x="96" y="128" width="16" height="16"/>
        <object id="2" gid="2147484673" x="1.5" y="2.25"/>
        <object id="3" gid="1073742849" x="0" y="0" rotation="90" visible="0"/>
        <object id="4" name="zone" class="area" x="10" y="20" width="30" height="40">
          <properties><property name="note" value="a"/></properties></object>
        <object id="5"><ellipse/></object>
        <object id="6"><point/></object>
        <object id="7" x="5" y="6"><polygon points="0,0 16,0 16,-8.5"/></object>
        <object id="8"><polyline points=" 1,2   3,4 "/></object>
        <object id="9" width="64" height="12"><text wrap="1">Hello</text></object>
      </objectgroup>)"),
                                             kPath);
    ASSERT_EQ(map.layers.size(), 1u);
    const TiledLayer& group = map.layers[0];
    EXPECT_EQ(group.kind, TiledLayerKind::Object);
    EXPECT_EQ(group.name, "things");
    EXPECT_EQ(group.color, "#ff0000");
    EXPECT_EQ(group.drawOrder, "index");
    EXPECT_EQ(group.opacity, 0.5);
    EXPECT_FALSE(group.visible);
    // The offset is stored as a whole number: "2.5" is read as 3.
    EXPECT_EQ(group.offsetX, 3);
    EXPECT_EQ(group.offsetY, -3);
    EXPECT_EQ(group.properties.at("group"), "yes");
    ASSERT_EQ(group.objects.size(), 9u);

    const TiledObject& crate = group.objects[0];
    EXPECT_EQ(crate.id, 1);
    EXPECT_EQ(crate.name, "crate");
    EXPECT_EQ(crate.type, "box");
    // An object with a gid and no shape element is a tile object. One without either is a
    // rectangle, like object 4.
    EXPECT_EQ(crate.objectType, TiledObjectKind::Tile);
    EXPECT_EQ(crate.gid, 1028);
    EXPECT_EQ(crate.x, 96);
    EXPECT_EQ(crate.y, 128);
    EXPECT_EQ(crate.width, 16);
    EXPECT_EQ(crate.height, 16);
    // rotation and visible are optional. They stay unset when the object gives neither attribute.
    EXPECT_FALSE(crate.rotation || crate.visible);
    EXPECT_FALSE(crate.flippedHorizontally || crate.flippedVertically);

    // 2147484673 is 0x80000401. The top bit sets flippedHorizontally and leaves gid 0x401 = 1025.
    // The next object's 0x40000401 sets flippedVertically instead.
    EXPECT_EQ(group.objects[1].gid, 1025);
    EXPECT_TRUE(group.objects[1].flippedHorizontally);
    EXPECT_FALSE(group.objects[1].flippedVertically);
    EXPECT_EQ(group.objects[1].x, 1.5);
    EXPECT_EQ(group.objects[1].y, 2.25);
    EXPECT_FALSE(group.objects[1].width);
    EXPECT_EQ(group.objects[2].gid, 1025);
    EXPECT_TRUE(group.objects[2].flippedVertically);
    EXPECT_EQ(group.objects[2].rotation, 90);
    EXPECT_EQ(group.objects[2].visible, false);

    EXPECT_EQ(group.objects[3].objectType, TiledObjectKind::Rectangle);
    EXPECT_EQ(group.objects[3].type, "area");
    EXPECT_EQ(group.objects[3].properties.at("note"), "a");
    EXPECT_EQ(group.objects[4].objectType, TiledObjectKind::Ellipse);
    EXPECT_EQ(group.objects[5].objectType, TiledObjectKind::Point);
    EXPECT_EQ(group.objects[6].objectType, TiledObjectKind::Polygon);
    EXPECT_EQ(group.objects[6].points, (std::vector<TiledPoint>{{0, 0}, {16, 0}, {16, -8.5}}));
    EXPECT_EQ(group.objects[7].objectType, TiledObjectKind::Polyline);
    // Points are space-separated x,y pairs. Extra spaces before, between or after them are
    // skipped.
    EXPECT_EQ(group.objects[7].points, (std::vector<TiledPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(group.objects[8].objectType, TiledObjectKind::Text);
    EXPECT_EQ(group.objects[4].name, "");
    EXPECT_EQ(group.objects[4].x, 0);
}

// Only layers go into map.layers, in document order, whether image, tile, object or group. A
// tileset placed after a layer still lands in map.tilesets, and <editorsettings/> is ignored.
TEST(TmxReader, KeepsLayersInDocumentOrderWithImageAndGroupLayers) {
    const TiledMap map = TmxReader::fromText(mapWith(R"(<properties><property name="a" value="b"/></properties>
                   <layer name="back" x="1" y="2" width="2" height="1" opacity="0.25"><data encoding="csv">1,2</data></layer>
                   <tileset firstgid="1" name="late"/>
                   <imagelayer name="sky" offsetx="4"><image source="sky.png" width="256" height="160"/></imagelayer>
                   <group name="outer" visible="0">
                     <layer name="inner"/>
                     <group name="deeper"><objectgroup name="nested"><object id="3" gid="1"/></objectgroup></group>
                   </group>
                   <editorsettings/>)"),
                                             kPath);
    ASSERT_EQ(map.layers.size(), 3u);
    const TiledLayer& back = map.layers[0];
    EXPECT_EQ(back.kind, TiledLayerKind::Tile);
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.y, 2);
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 1);
    EXPECT_EQ(back.opacity, 0.25);
    // A CSV layer holds as many tiles as its own size needs: 2 by 1 gives 2.
    EXPECT_EQ(back.data->tiles.size(), 2u);
    EXPECT_EQ(map.layers[1].kind, TiledLayerKind::Image);
    EXPECT_EQ(map.layers[1].offsetX, 4);
    EXPECT_EQ(map.layers[1].image->source, "sky.png");
    const TiledLayer& outer = map.layers[2];
    EXPECT_EQ(outer.kind, TiledLayerKind::Group);
    EXPECT_FALSE(outer.visible);
    ASSERT_EQ(outer.layers.size(), 2u);
    EXPECT_EQ(outer.layers[0].name, "inner");
    // A layer with no <data> element has no data at all, not an empty list of tiles.
    EXPECT_FALSE(outer.layers[0].data);
    // Groups nest: the inner group's object layer sits under outer.layers[1].layers.
    EXPECT_EQ(outer.layers[1].layers.at(0).objects.at(0).id, 3);
    EXPECT_EQ(map.tilesets.at(0).name, "late");
    EXPECT_EQ(map.properties.at("a"), "b");
}

// Each bad input must raise an Error whose text begins with the map's path and contains the
// expected fragment. Only fragments are compared, so the rest of the wording may vary.
TEST(TmxReader, BadInputRaisesAnErrorNamingThePath) {
    const auto raw = littleEndian(kRawCells);
    auto zlibStream = deflateBytes(raw, 15);
    auto corrupt = zlibStream;
    // Flips bits in two bytes in the middle of the zlib stream, so decompression fails partway
    // through.
    corrupt[corrupt.size() / 2] ^= 0x55;
    corrupt[corrupt.size() / 2 + 1] ^= 0xAA;
    auto gzipStream = deflateBytes(raw, 31);
    // Drops the last twelve bytes of the gzip stream, so it ends before its end marker.
    const auto truncatedGzip = std::vector<std::uint8_t>(gzipStream.begin(), gzipStream.end() - 12);
    auto trailing = zlibStream;
    // One extra byte after a complete zlib stream.
    trailing.push_back(0);
    const auto base64Layer = [](const std::string& payload, const std::string& compression) {
        return tileLayer("<data encoding=\"base64\"" +
                         (compression.empty() ? "" : " compression=\"" + compression + "\"") + ">" + payload +
                         "</data>");
    };
    // Three cells are 12 bytes, while a 4 by 2 layer needs 32.
    const auto shortPayload = littleEndian({1, 2, 3});
    struct Case {
        const char* label;
        std::string text;
        std::string expected;
    };
    // Some traces: the tile-element case replaces index 11 of the first element, the "1" in
    // gid="1", with "x". CSV entries are counted from 1, so "x" in third place is "CSV entry 3".
    // "lying size" needs 4096 × 4096 × 4 = 67108864 bytes but holds 32. "long zlib" holds nine
    // cells, 36 bytes, for 32. "#12345" has five digits. backgroundcolor accepts eight digits, but
    // "trans" refuses them.
    const std::vector<Case> cases = {
        {"bad xml", "<map><layer></map>", "XML parse error"},
        {"not a map", "<tileset/>", "not a TMX map"},
        {"too few csv cells", mapWith(tileLayer("<data encoding=\"csv\">1,2,3</data>")),
         "holds 3 tiles where its size needs 8"},
        {"too many csv cells", mapWith(tileLayer("<data encoding=\"csv\">" + csvOf(kRawCells) + ",9</data>")),
         "holds 9 tiles"},
        {"csv junk", mapWith(tileLayer("<data encoding=\"csv\">1,2,x,4,5,6,7,8</data>")), "CSV entry 3"},
        {"csv negative", mapWith(tileLayer("<data encoding=\"csv\">1,-2,3,4,5,6,7,8</data>")), "CSV entry 2"},
        {"csv overflow", mapWith(tileLayer("<data encoding=\"csv\">1,4294967296,3,4,5,6,7,8</data>")), "CSV entry 2"},
        {"few tile elements", mapWith(tileLayer("<data><tile/></data>")), "holds 1 tiles"},
        {"tile element gid",
         mapWith(tileLayer("<data>" + tileElementsOf({1, 2, 3, 4, 5, 6, 7, 8}).replace(11, 1, "x") + "</data>")),
         "attribute \"gid\" is not a tile id"},
        {"bad base64", mapWith(base64Layer("AAAA!AAA", "")), "is not valid base64"},
        {"base64 length", mapWith(base64Layer("AAAAA", "")), "is not valid base64"},
        {"short base64", mapWith(base64Layer(base64(shortPayload), "")), "holds 12 bytes where its size needs 32"},
        {"unknown encoding", mapWith(tileLayer("<data encoding=\"hex\">00</data>")), "unknown encoding \"hex\""},
        {"unknown compression", mapWith(base64Layer(base64(raw), "zstd")), "unknown compression \"zstd\""},
        {"compressed csv", mapWith(tileLayer("<data encoding=\"csv\" compression=\"zlib\">1</data>")),
         "compression needs base64"},
        {"corrupt zlib", mapWith(base64Layer(base64(corrupt), "zlib")), "compressed stream"},
        {"gzip as zlib", mapWith(base64Layer(base64(gzipStream), "zlib")), "corrupt compressed stream"},
        {"truncated gzip", mapWith(base64Layer(base64(truncatedGzip), "gzip")), "ends early"},
        {"trailing bytes", mapWith(base64Layer(base64(trailing), "zlib")), "bytes follow the end"},
        {"short zlib", mapWith(base64Layer(base64(deflateBytes(shortPayload, 15)), "zlib")), "holds 12 bytes"},
        {"long zlib",
         mapWith(base64Layer(base64(deflateBytes(littleEndian(std::vector<std::uint32_t>(9, 1)), 15)), "zlib")),
         "holds more bytes than expected"},
        {"lying size",
         mapWith(R"(<layer name="big" width="4096" height="4096"><data encoding="base64" compression="zlib">)" +
                 base64(deflateBytes(raw, 15)) + "</data></layer>"),
         "holds 32 bytes where its size needs 67108864"},
        {"size of the map", mapWith("<layer name=\"m\"><data/></layer>", R"(width="100000" height="100000")"),
         "unreadable size 100000 x 100000"},
        {"negative size", mapWith("<layer name=\"n\" width=\"-4\" height=\"2\"><data/></layer>"),
         "unreadable size -4 x 2"},
        {"huge size",
         mapWith("<layer name=\"h\" width=\"65536\" height=\"65536\"><data encoding=\"csv\">1</data></layer>"),
         "unreadable size 65536 x 65536"},
        {"chunks", mapWith(tileLayer("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\">1</chunk></data>")), "chunks"},
        {"width word", mapWith("", R"(width="sixteen")"),
         "<map> attribute \"width\" is not a whole number: \"sixteen\""},
        {"width fraction", mapWith("", R"(width="16.5")"), "attribute \"width\" is not a whole number"},
        {"width range", mapWith("", R"(width="99999999999")"), "attribute \"width\" is not a whole number"},
        {"object x", mapWith(R"(<objectgroup><object x="1e"/></objectgroup>)"),
         "<object> attribute \"x\" is not a number"},
        {"object nan", mapWith(R"(<objectgroup><object y="nan"/></objectgroup>)"), "attribute \"y\" is not a number"},
        {"object gid", mapWith(R"(<objectgroup><object gid="-1"/></objectgroup>)"),
         "attribute \"gid\" is not a tile id"},
        {"opacity", mapWith(tileLayer("", R"(opacity="half")")), "attribute \"opacity\" is not a number"},
        {"offset range", mapWith(tileLayer("", R"(offsetx="1e300")")), "attribute \"offsetx\" is not a 32-bit offset"},
        {"polygon", mapWith(R"(<objectgroup><object><polygon points="0,0 1"/></object></objectgroup>)"),
         "\"points\" is not a list of x,y points: \"1\""},
        {"background", mapWith("", R"(backgroundcolor="#12345")"), "\"backgroundcolor\" is not a colour"},
        {"trans", mapWith(R"(<imagelayer><image source="a.png" trans="#ff00ff00"/></imagelayer>)"),
         "\"trans\" is not a colour"},
        {"orientation", R"(<map orientation="round"/>)",
         "<map> attribute \"orientation\" is not a known value: \"round\""},
        {"render order", mapWith("", R"(renderorder="up")"), "attribute \"renderorder\" is not a known value: \"up\""},
        {"stagger axis", mapWith("", R"(staggeraxis="z")"), "attribute \"staggeraxis\" is not a known value"},
        {"stagger index", mapWith("", R"(staggerindex="3")"), "attribute \"staggerindex\" is not a known value"},
        {"property name", mapWith("<properties><property value=\"1\"/></properties>"), "<property> without a name"},
        {"image data", mapWith(R"(<imagelayer><image><data encoding="csv">1</data></image></imagelayer>)"),
         "embedded image data must be base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = errorOf(c.text);
        EXPECT_EQ(text.rfind(kPath + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

// Errors met while reading an external tileset name the resolved file after the map's path, for
// example "tileset assets/maps/tiles.tsx: …".
TEST(TmxReader, ErrorsOfAnExternalTilesetNameItsFile) {
    const std::string text = mapWith(R"(<tileset firstgid="1" source="tiles.tsx"/>)");
    const std::string broken = errorOf(text, [](const std::string&) { return std::string("<tileset"); });
    EXPECT_EQ(broken.rfind(kPath + ": tileset assets/maps/tiles.tsx: XML parse error", 0), 0u) << broken;
    const std::string notTileset = errorOf(text, [](const std::string&) { return std::string("<map/>"); });
    EXPECT_NE(notTileset.find("tileset assets/maps/tiles.tsx: the document is not a tileset"), std::string::npos);
    const std::string badNumber =
        errorOf(text, [](const std::string&) { return std::string(R"(<tileset tilewidth="x"/>)"); });
    EXPECT_NE(badNumber.find("tiles.tsx: <tileset> attribute \"tilewidth\" is not a whole number"), std::string::npos);
    // When the loader throws, its Error becomes "cannot read tileset <path>: " followed by the
    // loader's own message.
    const std::string missing =
        errorOf(text, [](const std::string& path) -> std::string { throw Error("Could not read file " + path); });
    EXPECT_EQ(missing,
              kPath + ": cannot read tileset assets/maps/tiles.tsx: Could not read file assets/maps/tiles.tsx");
}

namespace {

// A room with an embedded tileset, an external objects tileset from 1025, and objects placed from
// two templates: one in a folder of its own, one beside the map.
const std::string kTemplatedMap = mapWith(R"(
      <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16"><image source="t.png"/></tileset>
      <tileset firstgid="1025" source="sets/objects.tsx"/>
      <objectgroup name="things">
        <object id="8" template="templates/crate.tx" x="96" y="96"/>
        <object id="9" template="templates/crate.tx" name="lid" x="0" y="16" height="32">
          <properties><property name="b" value="3"/><property name="c" value="4"/></properties></object>
        <object id="10" template="flipped.tx" x="32" y="48"/>
        <object id="11" template="templates/crate.tx" gid="1040" x="0" y="0"/>
        <object id="12" template="templates/zone.tx" x="5" y="6"/>
        <object id="13" template="templates/zone.tx" x="0" y="0"><ellipse/></object>
      </objectgroup>)");

// The keys are the paths the loader is asked for. crate.tx names "../sets/objects.tsx", which
// resolves from its templates folder to the map's sets file. In flipped.tx, gid 2147483657 is
// 0x80000009: tile 9 with the horizontal flag, at offset 2 past firstgid 7. In the map's objects
// range from 1025 that is 1027.
const std::map<std::string, std::string> kTemplateFiles = {
    {"assets/maps/sets/objects.tsx",
     R"(<tileset name="objects" tilewidth="16" tileheight="16"><image source="objects.png"/></tileset>)"},
    {"assets/maps/templates/crate.tx", R"(<?xml version="1.0" encoding="UTF-8"?>
      <template>
        <tileset firstgid="1" source="../sets/objects.tsx"/>
        <object name="crate" type="box" gid="5" width="16" height="16">
          <properties><property name="a" value="1"/><property name="b" value="2"/></properties>
        </object>
      </template>)"},
    {"assets/maps/flipped.tx",
     R"(<template><tileset firstgid="7" source="sets/objects.tsx"/><object gid="2147483657"/></template>)"},
    {"assets/maps/templates/zone.tx", R"(<template><object class="zone" width="48" height="20"/></template>)"},
};

}  // namespace

// A template's attributes fill in what the object leaves out, and the object's own attributes win.
// The template's gid is mapped from the template's tileset into the map's range for the same file.
TEST(TmxReader, ObjectsPlacedFromATemplateTakeItsAttributesUnderTheirOwn) {
    std::map<std::string, int> reads;
    // Counts the reads of each path, so the test can check that each template is read only once.
    const auto loader = [&reads](const std::string& path) {
        ++reads[path];
        return kTemplateFiles.at(path);
    };
    // Whether the map's tilesets are read or kept as references, the gids land in the same place.
    for (const bool readTilesets : {true, false}) {
        SCOPED_TRACE(readTilesets ? "tilesets read" : "tilesets as references");
        reads.clear();
        // An empty TextLoader keeps the map's tilesets as references. The template loader is
        // passed either way.
        const TmxReader::TextLoader tilesetLoader = readTilesets ? TmxReader::TextLoader(loader) : nullptr;
        TiledMap map = TmxReader::fromText(kTemplatedMap, kPath, tilesetLoader, loader);
        EXPECT_EQ(reads["assets/maps/templates/crate.tx"], 1) << "a template is read once per map";
        const auto& objects = map.layers.at(0).objects;
        ASSERT_EQ(objects.size(), 6u);

        const TiledObject& crate = objects[0];
        EXPECT_EQ(crate.id, 8);
        EXPECT_EQ(crate.name, "crate");
        EXPECT_EQ(crate.type, "box");
        EXPECT_EQ(crate.objectType, TiledObjectKind::Tile);
        // Tile 5 from firstgid 1 is offset 4, which becomes 1025 + 4 = 1029 in the map.
        EXPECT_EQ(crate.gid, 1029);
        EXPECT_EQ(crate.x, 96);
        EXPECT_EQ(crate.y, 96);
        EXPECT_EQ(crate.width, 16);
        EXPECT_EQ(crate.height, 16);
        // The crate template's properties apply when the object has none of its own.
        EXPECT_EQ(crate.properties, (TiledProperties{{"a", "1"}, {"b", "2"}}));
        EXPECT_TRUE(crate.hasProperties());

        const TiledObject& lid = objects[1];
        EXPECT_EQ(lid.name, "lid");
        EXPECT_EQ(lid.type, "box");
        EXPECT_EQ(lid.gid, 1029);
        EXPECT_EQ(lid.height, 32);
        // The properties are merged by name: "a" comes from the template, "b" is replaced by the
        // object's 3 and "c" is added.
        EXPECT_EQ(lid.properties, (TiledProperties{{"a", "1"}, {"b", "3"}, {"c", "4"}}));

        const TiledObject& flipped = objects[2];
        EXPECT_EQ(flipped.gid, 1027);
        EXPECT_TRUE(flipped.flippedHorizontally);
        EXPECT_FALSE(flipped.flippedVertically);
        EXPECT_TRUE(flipped.hasProperties());
        // Neither the object nor its template has properties, yet the object still has an empty
        // table.
        EXPECT_TRUE(flipped.properties.empty());

        EXPECT_EQ(objects[3].gid, 1040) << "the map's own gid wins";
        EXPECT_EQ(objects[3].name, "crate");

        EXPECT_EQ(objects[4].objectType, TiledObjectKind::Rectangle);
        EXPECT_EQ(objects[4].type, "zone");
        EXPECT_EQ(objects[4].width, 48);
        EXPECT_EQ(objects[4].x, 5);
        EXPECT_EQ(objects[5].objectType, TiledObjectKind::Ellipse) << "the map's own shape wins";

        // Placement goes by the height each object ends up with.
        TmxReader::fixObjectPlacement(map);
        // Each y drops by its object's final height: 96 − 16 = 80 for the crate. The lid's own
        // height is 32, so 16 − 32 = −16.
        EXPECT_EQ(map.layers[0].objects[0].y, 80);
        EXPECT_EQ(map.layers[0].objects[1].y, -16);
    }
}

// Every way a template can fail names the map's path and then the template's path, followed by the
// cause.
TEST(TmxReader, ATemplateThatCannotBeReadFailsTheMapNamingBoth) {
    const std::string crate = "assets/maps/templates/crate.tx";
    // Makes a loader that serves the given text for crate.tx and the stored file for any other
    // path.
    const auto withTemplate = [&crate](const std::string& text) {
        return [&crate, text](const std::string& path) {
            if (path == crate) return text;
            return kTemplateFiles.at(path);
        };
    };
    struct Case {
        const char* label;
        TmxReader::TextLoader loader;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no loader", {}, "cannot read template " + crate + ": no template files can be read here"},
        {"missing file",
         [](const std::string& path) -> std::string { throw Error("Could not read file " + path); },
         "cannot read template " + crate + ": Could not read file " + crate},
        {"broken xml", withTemplate("<template><object>"), "template " + crate + ": XML parse error"},
        {"not a template", withTemplate("<tileset/>"),
         "template " + crate + ": the document is not an object template (its root is <tileset>)"},
        {"no object", withTemplate("<template/>"), "template " + crate + ": the template holds no object"},
        {"bad attribute", withTemplate(R"(<template><object x="left"/></template>)"),
         "template " + crate + ": <object> attribute \"x\" is not a number: \"left\""},
        {"gid without tileset", withTemplate(R"(<template><object gid="3"/></template>)"),
         "template " + crate + ": its tile object names no tileset"},
        {"tileset without source", withTemplate(R"(<template><tileset firstgid="1"/><object gid="3"/></template>)"),
         "needs both \"firstgid\" and \"source\""},
        // The map's last tileset is a file that gives no tile count, so there is no free range.
        {"tileset the map lacks, after one of unknown size",
         withTemplate(R"(<template><tileset firstgid="1" source="other.tsx"/><object gid="3"/></template>)"),
         "template " + crate + ": its tileset assets/maps/templates/other.tsx is not one of the map's tilesets and "
                               "cannot be added: the tileset before it gives no tile count"},
        {"tileset the map lacks, after a file that cannot be read",
         [&crate](const std::string& path) -> std::string {
             // The reader tries to read the map's sets/objects.tsx for its tile count, and the
             // loader's Error is reported under the template's path.
             if (path == crate)
                 return R"(<template><tileset firstgid="1" source="other.tsx"/><object gid="3"/></template>)";
             throw Error("Could not read file " + path);
         },
         "template " + crate + ": cannot read tileset assets/maps/sets/objects.tsx: Could not read file "
                               "assets/maps/sets/objects.tsx"},
        {"gid before its tileset",
         withTemplate(R"(<template><tileset firstgid="10" source="../sets/objects.tsx"/><object gid="3"/></template>)"),
         "its gid 3 lies outside its tileset (first gid 10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text = "(no error)";
        try {
            // The first, empty loader keeps the map's tilesets as references; only the template
            // loader varies per case.
            TmxReader::fromText(kTemplatedMap, kPath, {}, c.loader);
        } catch (const Error& e) {
            text = e.text();
        }
        EXPECT_EQ(text.rfind(kPath + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

// Tiles hold gids 1 to 320 and objects 1025 to 1088. The added tilesets start at 1089: lights,
// with 10 tiles, takes 1089 to 1098, and tall starts at 1099. Lamp's gid 2147483652 is 0x80000004,
// tile 4 with a flag, offset 1 past its firstgid 3, so 1090. Bell's gid 1 is 1089, and tall's gid
// 2 is 1100.
TEST(TmxReader, ATemplateTilesetTheMapDoesNotListJoinsItsTilesetsAfterTheListedRanges) {
    // Tiles 1..320, objects 1025..1088 from a file listed last; the templates name two tilesets
    // the map does not list.
    const std::string map = mapWith(R"(
      <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" tilecount="320"><image source="t.png"/></tileset>
      <tileset firstgid="1025" source="sets/objects.tsx"/>
      <objectgroup name="things">
        <object id="1" template="templates/lamp.tx" x="16" y="32"/>
        <object id="2" template="templates/lamp.tx" gid="1030" x="0" y="0"/>
        <object id="3" template="templates/bell.tx" x="0" y="64"/>
        <object id="4" template="templates/tall.tx" x="0" y="64"/>
        <object id="5" template="templates/crate.tx" x="0" y="0"/>
      </objectgroup>)");
    const std::map<std::string, std::string> files = {
        {"assets/maps/sets/objects.tsx",
         R"(<tileset name="objects" tilewidth="16" tileheight="16" tilecount="64"><image source="o.png"/></tileset>)"},
        {"assets/maps/templates/crate.tx",
         R"(<template><tileset firstgid="1" source="../sets/objects.tsx"/><object gid="5"/></template>)"},
        {"assets/maps/templates/lamp.tx",
         R"(<template><tileset firstgid="3" source="../extra/lights.tsx"/><object gid="2147483652"/></template>)"},
        {"assets/maps/templates/bell.tx",
         R"(<template><tileset firstgid="1" source="../extra/lights.tsx"/><object gid="1"/></template>)"},
        {"assets/maps/templates/tall.tx",
         R"(<template><tileset firstgid="1" source="tall.tsx"/><object gid="2"/></template>)"},
        {"assets/maps/extra/lights.tsx",
         R"(<tileset name="lights" tilewidth="16" tileheight="16" tilecount="10"><image source="l.png"/></tileset>)"},
        {"assets/maps/templates/tall.tsx",
         R"(<tileset name="tall" tilewidth="16" tileheight="32" tilecount="4"><image source="tall.png"/></tileset>)"},
    };
    std::map<std::string, int> reads;
    // Counts reads, so the test can check that a shared tileset file and the listed objects file
    // are each read only once.
    const auto loader = [&](const std::string& path) {
        ++reads[path];
        return files.at(path);
    };

    // The converter reads the tilesets the map lists; the game reads a room's map with templates
    // only and keeps them as references, reading a listed file just for the tile count that the
    // range after it needs. Either way the added tilesets take the same ranges, so the objects
    // get the same gids and places.
    for (const bool asTheGameReads : {false, true}) {
        SCOPED_TRACE(asTheGameReads ? "as the game reads a room" : "as the converter reads it");
        reads.clear();
        // When the map's tilesets are kept as references, objects.tsx is still read once through
        // the template loader for its tile count.
        const TmxReader::TextLoader tilesetLoader = asTheGameReads ? nullptr : TmxReader::TextLoader(loader);
        TiledMap read = TmxReader::fromText(map, kPath, tilesetLoader, loader);
        EXPECT_EQ(reads["assets/maps/extra/lights.tsx"], 1) << "a tileset two templates share is added once";
        EXPECT_EQ(reads["assets/maps/sets/objects.tsx"], 1);

        struct Listed {
            std::int32_t firstGID;
            std::string name;
            std::string image;
        };
        // Image paths are relative to the map's folder, whichever folder the tileset file was in.
        const std::vector<Listed> expected = {{1, "tiles", "t.png"},
                                              {1025, "objects", "sets/o.png"},
                                              {1089, "lights", "extra/l.png"},
                                              {1099, "tall", "templates/tall.png"}};
        ASSERT_EQ(read.tilesets.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(read.tilesets[i].firstGID, expected[i].firstGID);
            if (asTheGameReads && i == 1) {
                EXPECT_EQ(read.tilesets[i].source, "sets/objects.tsx") << "a listed file stays a reference";
                EXPECT_FALSE(read.tilesets[i].image);
                continue;
            }
            EXPECT_FALSE(read.tilesets[i].source);
            EXPECT_EQ(read.tilesets[i].name, expected[i].name);
            ASSERT_TRUE(read.tilesets[i].image);
            EXPECT_EQ(read.tilesets[i].image->source, expected[i].image);
        }

        const auto& objects = read.layers.at(0).objects;
        ASSERT_EQ(objects.size(), 5u);
        EXPECT_EQ(objects[0].gid, 1090) << "tile 1 of the added tileset";
        EXPECT_TRUE(objects[0].flippedHorizontally);
        EXPECT_EQ(objects[1].gid, 1030) << "the map's own gid wins";
        EXPECT_EQ(objects[2].gid, 1089);
        EXPECT_EQ(objects[3].gid, 1100);
        EXPECT_EQ(objects[4].gid, 1029) << "a listed tileset keeps its place";
        // The added tilesets hold their objects' gids, so placement takes their tile heights.
        EXPECT_EQ(TmxReader::tilesetOfGid(read, objects[3].gid), &read.tilesets[3]);
        TmxReader::fixObjectPlacement(read);
        // Each y drops by the tile height of the tileset the gid falls in. Lights and objects
        // tiles are 16 high and tall tiles 32. So the bell goes 64 − 16 = 48 and the tall object
        // 64 − 32 = 32. The objects tileset kept as a reference has no tile height and falls back
        // to the map's 16.
        const std::vector<std::pair<double, double>> placed = {{16, 16}, {0, -16}, {0, 48}, {0, 32}, {0, -16}};
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(read.layers[0].objects[i].x, placed[i].first) << "object " << i + 1;
            EXPECT_EQ(read.layers[0].objects[i].y, placed[i].second) << "object " << i + 1;
        }
    }

    // A map that embeds every tileset it lists, read as the game reads it: the added tilesets are
    // read through the template loader like the templates that name them, the second one past
    // the first one's range.
    const std::string embedded = mapWith(R"(
      <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" tilecount="320"><image source="t.png"/></tileset>
      <objectgroup>
        <object id="1" template="templates/lamp.tx" x="0" y="0"/>
        <object id="2" template="templates/tall.tx" x="0" y="64"/>
      </objectgroup>)");
    // No tileset loader, and every listed tileset is embedded. With tiles at 1 to 320, lights
    // starts at 321 and tall at 321 + 10 = 331. Lamp's tile 4 from firstgid 3 becomes 322, and
    // tall's tile 2 becomes 332.
    TiledMap alone = TmxReader::fromText(embedded, kPath, {}, loader);
    ASSERT_EQ(alone.tilesets.size(), 3u);
    EXPECT_EQ(alone.tilesets[1].firstGID, 321);
    EXPECT_EQ(alone.tilesets[1].name, "lights");
    ASSERT_TRUE(alone.tilesets[1].image);
    EXPECT_EQ(alone.tilesets[1].image->source, "extra/l.png");
    EXPECT_EQ(alone.tilesets[2].firstGID, 331);
    EXPECT_EQ(alone.tilesets[2].name, "tall");
    EXPECT_EQ(alone.layers.at(0).objects.at(0).gid, 322);
    EXPECT_EQ(alone.layers.at(0).objects.at(1).gid, 332);
    TmxReader::fixObjectPlacement(alone);
    EXPECT_EQ(alone.layers[0].objects[1].y, 32);

    // A map whose first tileset is a file keeps it as a reference when a template reads it for
    // its tile count, so it still has no picture in the map.
    const std::string filedFirst = mapWith(R"(
      <tileset firstgid="1" source="sets/objects.tsx"/>
      <objectgroup><object id="1" template="templates/bell.tx" x="0" y="0"/></objectgroup>)");
    // objects.tsx is read only for its tilecount of 64, so bell's tileset starts at 65, while the
    // listed one stays a reference.
    const TiledMap first = TmxReader::fromText(filedFirst, kPath, {}, loader);
    ASSERT_EQ(first.tilesets.size(), 2u);
    EXPECT_EQ(first.tilesets[0].source, "sets/objects.tsx");
    EXPECT_FALSE(first.tilesets[0].image);
    EXPECT_EQ(first.tilesets[1].firstGID, 65);
    EXPECT_EQ(first.layers.at(0).objects.at(0).gid, 65);
}

// The tiles of a collection of images keep their ids when others are removed, and its gids run to
// its largest id: a tileset added after it starts past that, however the map holds it.
TEST(TmxReader, ATilesetWhoseTileIdsSkipTakesTheGidsUpToItsLargestId) {
    // The props' tiles are 32 pixels high, those of the other tilesets 16.
    const auto files = gapped_tileset::files(32);
    // Keeps only the part of the path after the map's folder: kPath's last "/" is at index 11, so
    // "assets/maps/" is dropped. That makes the file names relative to the map's folder.
    const auto loader = [&files](const std::string& path) { return files.at(path.substr(kPath.rfind('/') + 1)); };
    struct Case {
        const char* label;
        std::string propsListing;
        bool readTilesets;
    };
    // The props tileset appears in three forms: written into the map, a file read through the
    // tileset loader, or a file kept as a reference. All three must give the same gid ranges.
    const std::vector<Case> cases = {
        {"props in the map", gapped_tileset::propsInTheMap(32), false},
        {"props a file the converter reads", gapped_tileset::kPropsAsAFile, true},
        // The game keeps the file as a reference and reads it only for the range after it.
        {"props a file the game reads for its range", gapped_tileset::kPropsAsAFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TiledMap map = TmxReader::fromText(gapped_tileset::map(c.propsListing), kPath,
                                           c.readTilesets ? TmxReader::TextLoader(loader) : nullptr, loader);
        ASSERT_EQ(map.tilesets.size(), 4u);
        EXPECT_EQ(map.tilesets[1].firstGID, 1025);
        EXPECT_EQ(map.tilesets[2].name, "lights");
        // The props tileset starts at 1025 and its largest id is 9, so its gids run to 1034 and
        // lights starts at 1035. Lights' largest id is 4, so it ends at 1039 and tall starts at
        // 1040.
        EXPECT_EQ(map.tilesets[2].firstGID, 1035) << "past the props' tile 9";
        EXPECT_EQ(map.tilesets[3].name, "tall");
        EXPECT_EQ(map.tilesets[3].firstGID, 1040) << "past the lights' tile 4";
        const auto& objects = map.layers.at(0).objects;
        ASSERT_EQ(objects.size(), 3u);
        EXPECT_EQ(objects[1].gid, 1039) << "tile 4 of the lights";
        EXPECT_EQ(objects[2].gid, 1041) << "tile 1 of the tall tileset";
        EXPECT_EQ(TmxReader::tilesetOfGid(map, 1034), &map.tilesets[1]) << "the props' tile 9";
        EXPECT_EQ(TmxReader::tilesetOfGid(map, 1035), &map.tilesets[2]);
        EXPECT_EQ(TmxReader::tilesetOfGid(map, 1039), &map.tilesets[2]);
        EXPECT_EQ(TmxReader::tilesetOfGid(map, 1040), &map.tilesets[3]);
        // When props stays a reference it has no tile height, so placement would use the map's
        // instead of 32 and the y check would not apply.
        if (map.tilesets[1].source) continue;  // a reference has no tile height: placement takes the map's
        TmxReader::fixObjectPlacement(map);
        EXPECT_EQ(map.layers[0].objects[0].y, 32) << "placed by the props' 32-pixel tiles";
    }
}

// Groups nested 150 deep are refused with a message that gives a limit of 100. Twenty levels read
// without error.
TEST(TmxReader, DeeplyNestedGroupsAreRefused) {
    std::string body;
    for (int i = 0; i < 150; ++i) body += "<group>";
    for (int i = 0; i < 150; ++i) body += "</group>";
    const std::string text = errorOf(mapWith(body));
    EXPECT_NE(text.find("nested more than 100 deep"), std::string::npos) << text;
    std::string shallow;
    for (int i = 0; i < 20; ++i) shallow += "<group>";
    for (int i = 0; i < 20; ++i) shallow += "</group>";
    EXPECT_NO_THROW(TmxReader::fromText(mapWith(shallow), kPath));
}

// ---- object placement

namespace {

// Builds a tileset with only the two fields that tilesetOfGid and placement look at.
TiledTileset tilesetAt(std::optional<std::int32_t> firstGID, std::optional<std::int32_t> tileHeight) {
    TiledTileset tileset;
    tileset.firstGID = firstGID;
    tileset.tileHeight = tileHeight;
    return tileset;
}

// Builds an object with no height and no rotation, so placement falls back on the tileset's or the
// map's tile height.
TiledObject objectAt(double x, double y, TiledObjectKind kind, std::int32_t gid = 0) {
    TiledObject object;
    object.x = x;
    object.y = y;
    object.objectType = kind;
    object.gid = gid;
    return object;
}

}  // namespace

// Placement moves an object by the vector (0, −h) turned by its rotation: x gains h·sin θ and y
// gains −h·cos θ. h is the object's height if non-zero, otherwise the tile height of its gid's
// tileset for tile objects, otherwise the map's. Rotated 30° with h = 16 gives x = 8 and y =
// −16·cos 30°. Rotated 90° with h = 24 gives x + 24 and y unchanged.
TEST(TmxReaderPlacement, MovesEachObjectByItsHeightAlongItsRotation) {
    TiledMap map;
    map.tileHeight = 16;
    // Tile heights 16, 24 and none. A gid from 2049 up falls back on the map's 16.
    map.tilesets = {tilesetAt(1, 16), tilesetAt(1025, 24), tilesetAt(2049, std::nullopt)};

    struct Case {
        const char* label;
        TiledObject object;
        double x, y;
    };
    auto withHeight = [](TiledObject o, double h) {
        o.height = h;
        return o;
    };
    auto rotated = [](TiledObject o, double degrees) {
        o.rotation = degrees;
        return o;
    };
    const std::vector<Case> cases = {
        {"own height", withHeight(objectAt(10, 100, TiledObjectKind::Tile, 1030), 40), 10, 60},
        {"zero height takes the tileset's", withHeight(objectAt(10, 100, TiledObjectKind::Tile, 1030), 0), 10, 76},
        {"first tileset", objectAt(0, 96, TiledObjectKind::Tile, 5), 0, 80},
        {"second tileset", objectAt(0, 96, TiledObjectKind::Tile, 1025), 0, 72},
        {"last tileset without tile height", objectAt(0, 96, TiledObjectKind::Tile, 3000), 0, 80},
        {"gid 0 has no tileset", objectAt(0, 96, TiledObjectKind::Tile, 0), 0, 80},
        {"rectangle uses the map's", objectAt(0, 96, TiledObjectKind::Rectangle, 1030), 0, 80},
        {"rectangle with height", withHeight(objectAt(0, 96, TiledObjectKind::Rectangle), 30), 0, 66},
        {"rotated 90", rotated(objectAt(0, 96, TiledObjectKind::Tile, 1025), 90), 24, 96},
        {"rotated 180", rotated(objectAt(0, 96, TiledObjectKind::Tile, 1025), 180), 0, 120},
        {"rotated -90", rotated(withHeight(objectAt(50, 50, TiledObjectKind::Point), 10), -90), 40, 50},
        {"rotated 30", rotated(objectAt(0, 0, TiledObjectKind::Tile, 1), 30), 8, -16 * std::sqrt(3.0) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case works on its own copy of the map, with one object layer holding only that
        // object.
        TiledMap m = map;
        TiledLayer layer;
        layer.kind = TiledLayerKind::Object;
        layer.objects = {c.object};
        m.layers = {layer};
        TmxReader::fixObjectPlacement(m);
        EXPECT_NEAR(m.layers[0].objects[0].x, c.x, 1e-9);
        EXPECT_NEAR(m.layers[0].objects[0].y, c.y, 1e-9);
    }
}

// tilesetOfGid returns nullptr for gids of 0 or less and for an empty list. Otherwise it walks the
// list until it finds a tileset whose firstGID is above the gid and returns the one before it, or
// the last if none is found. A tileset without a firstGID never ends the walk. For gid 5 the walk
// passes 5 and the empty one, stops at 100, and returns tilesets[1].
TEST(TmxReaderPlacement, TilesetSearchFollowsFirstGids) {
    TiledMap map;
    EXPECT_EQ(TmxReader::tilesetOfGid(map, 1), nullptr);
    map.tilesets = {tilesetAt(5, 8), tilesetAt(std::nullopt, 12), tilesetAt(100, 20)};
    EXPECT_EQ(TmxReader::tilesetOfGid(map, 0), nullptr);
    EXPECT_EQ(TmxReader::tilesetOfGid(map, -3), nullptr);
    // The first tileset's firstGID, 5, is already above 4, so there is no tileset before it to
    // return.
    EXPECT_EQ(TmxReader::tilesetOfGid(map, 4), nullptr);           // before the first tileset
    EXPECT_EQ(TmxReader::tilesetOfGid(map, 5), &map.tilesets[1]);  // ended by 100: the one before it
    EXPECT_EQ(TmxReader::tilesetOfGid(map, 99), &map.tilesets[1]);
    EXPECT_EQ(TmxReader::tilesetOfGid(map, 100), &map.tilesets[2]);  // nothing ends the search: the last
    EXPECT_EQ(TmxReader::tilesetOfGid(map, 5000), &map.tilesets[2]);

    // Tilesets stored in place in a binary map carry no first gid: the search always ends on the last.
    TiledMap binary;
    binary.tileHeight = 16;
    binary.tilesets = {tilesetAt(std::nullopt, 16), tilesetAt(std::nullopt, 32)};
    EXPECT_EQ(TmxReader::tilesetOfGid(binary, 1), &binary.tilesets[1]);
    TiledLayer layer;
    layer.kind = TiledLayerKind::Object;
    layer.objects = {objectAt(0, 96, TiledObjectKind::Tile, 1)};
    TiledLayer group;
    group.kind = TiledLayerKind::Group;
    group.layers = {layer};
    binary.layers = {layer, group};
    TmxReader::fixObjectPlacement(binary);
    EXPECT_EQ(binary.layers[0].objects[0].y, 64);
    // The object inside the group is moved too, so placement reaches layers nested in groups.
    EXPECT_EQ(binary.layers[1].layers[0].objects[0].y, 64);
}
