/*
 * Builds compact binary map bytes by hand and checks that BinaryTmxReader turns them into the
 * expected TiledMap. MapBytes appends fields in file order. header and fullMap use it to lay out
 * the header, the map properties, the tilesets, the layers and the objects. expectedFullMap holds
 * the TiledMap those bytes must produce. The tests then vary single fields: the leading word,
 * property counts, tileset and layer kinds, flags and enumeration indices. They also cut the data
 * short to check that every early end raises EOFError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/objects/BinaryTmxReader.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/BytesWriter.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/TmxReader.hpp"

using objects::BinaryTmxReader;
using platform::core::BytesReader;
using platform::core::EOFError;
using platform::core::Error;
using namespace platform::formats;

namespace {

/// Hand-made compact map bytes.
class MapBytes {
public:
    // Writes one byte; every builder method returns *this so that fields can be chained in the
    // order the reader consumes them.
    MapBytes& byte(std::int32_t v) {
        out_.writeByte(v);
        return *this;
    }
    // Two-byte integer, used for the object flip fields.
    MapBytes& i16(std::int32_t v) {
        out_.writeInt16(v);
        return *this;
    }
    MapBytes& i32(std::int32_t v) {
        out_.writeInt32(v);
        return *this;
    }
    // Four-byte float, used for opacity and object coordinates.
    MapBytes& f32(double v) {
        out_.writeFloat(v);
        return *this;
    }
    // A text field is its characters followed by a zero byte, so an empty string takes one byte
    // and "k" takes two.
    MapBytes& text(const std::string& v) {
        out_.writeString(v);
        out_.writeByte(0);
        return *this;
    }
    // A property block is a four-byte count followed by that many key and value texts, so an empty
    // block is 4 bytes.
    MapBytes& properties(const std::vector<std::pair<std::string, std::string>>& pairs) {
        i32(static_cast<std::int32_t>(pairs.size()));
        for (const auto& [key, value] : pairs) text(key).text(value);
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return out_.bytes(); }

private:
    platform::core::BytesWriter out_;
};

/// The map header up to the enumerations, with the given bytes for them.
MapBytes header(std::int32_t leadingWord, std::int32_t orientation, std::int32_t renderOrder, std::int32_t staggerAxis,
             std::int32_t staggerIndex) {
    // The leading word comes first, then the orientation and render order as single bytes.
    MapBytes b;
    b.i32(leadingWord).byte(orientation).byte(renderOrder);
    // Width 16, height 10, tile width 16, tile height 16 and hex side length 6, matching
    // expectedFullMap.
    b.i32(16).i32(10).i32(16).i32(16).i32(6);
    // Stagger axis and stagger index are single bytes and are the last of the enumerations.
    b.byte(staggerAxis).byte(staggerIndex);
    // Background colour, then the next object id.
    b.i32(0x402030).i32(9);
    return b;
}

/// A file that holds every kind of record the layout has.
std::vector<std::uint8_t> fullMap(std::int32_t leadingWord) {
    // Indices 3, 2, 1, 1 decode to Hexagonal, LeftDown, stagger axis Y and stagger index Odd.
    MapBytes b = header(leadingWord, 3, 2, 1, 1);
    b.properties({{"load", "start"}, {"foreground", "0x202020"}});
    // Tileset count.
    b.i32(2);
    // Leading int 1, then kind byte 0: a tileset stored in place. Its name "tiles" and that
    // leading int are read but do not appear in the expected tileset. Then tile size 16 by 16,
    // spacing 1, margin 2, count 320, columns 32 and offset (3, -4).
    b.i32(1).byte(0).text("tiles").i32(16).i32(16).i32(1).i32(2).i32(320).i32(32).i32(3).i32(-4);
    // Properties, then an image: source, 512 by 160, then an image data flag that yields no data.
    b.properties({{"kind", "rock"}}).text("tileset.png").i32(512).i32(160).i32(1);
    // Kind byte 1 makes this a reference. It keeps 1025 as firstGID and reads only a source text.
    b.i32(1025).byte(1).text("objects.tsx");
    // Four layer entries, but only two of them become layers.
    b.i32(4);
    // Kind 0 is a tile layer: name, opacity 0.5, visible 1, offset (3, -4) and a property whose
    // value is empty.
    b.i32(0).text("back").f32(0.5).i32(1).i32(3).i32(-4).properties({{"fading", ""}});
    // Tile data: a count of 3, then the tile ids 1, 0 and 6.
    b.i32(3).i32(1).i32(0).i32(6);
    b.i32(2);  // a kind without a body
    // Kind 1 is an object layer. Visible 2 is read as false, because only 1 counts as true.
    b.i32(1).text("objects").f32(1).i32(2).i32(0).i32(0).properties({});
    b.i32(3);
    // Id 7, name "door", empty type, position (240, 128) and object kind 1. Only kind 1 is
    // followed by a gid, here 1030. Then properties, horizontal flip 1 (true) and vertical flip 2
    // (false).
    b.i32(7).text("door").text("").f32(240).f32(128).i32(1).i32(1030).properties({{"a", "b"}}).i16(1).i16(2);
    // Object kind 0 reads no gid, and the flip values are swapped, so only the vertical flip is
    // true.
    b.i32(8).text("").text("zone").f32(1.5).f32(2.25).i32(0).properties({}).i16(2).i16(1);
    // Object kind 5 reads no gid either and leaves objectType at its default.
    b.i32(9).text("odd").text("").f32(0).f32(0).i32(5).properties({{"x", "y"}}).i16(0).i16(0);
    b.i32(7);  // an unknown kind as the last entry
    return b.bytes();
}

TiledMap expectedFullMap() {
    TiledMap map;
    map.orientation = TiledOrientation::Hexagonal;
    map.renderOrder = TiledRenderOrder::LeftDown;
    map.width = 16;
    map.height = 10;
    map.tileWidth = 16;
    map.tileHeight = 16;
    map.hexSideLength = 6;
    map.staggerAxis = TiledStaggerAxis::Y;
    map.staggerIndex = TiledStaggerIndex::Odd;
    map.backgroundColor = 0x402030;
    map.nextObjectId = 9;
    map.properties = {{"load", "start"}, {"foreground", "0x202020"}};

    TiledTileset tiles;
    tiles.tileWidth = 16;
    tiles.tileHeight = 16;
    tiles.spacing = 1;
    tiles.margin = 2;
    tiles.tileCount = 320;
    tiles.columns = 32;
    tiles.tileOffset = {3, -4};
    tiles.properties = {{"kind", "rock"}};
    // Only the source and size come from the bytes; the other image fields stay empty.
    tiles.image = TiledImage{"tileset.png", std::nullopt, 512, 160, std::nullopt, std::nullopt};
    TiledTileset reference;
    reference.firstGID = 1025;
    reference.source = "objects.tsx";
    map.tilesets = {tiles, reference};

    TiledLayer back;
    back.kind = TiledLayerKind::Tile;
    back.name = "back";
    back.opacity = 0.5;
    back.offsetX = 3;
    back.offsetY = -4;
    back.properties = {{"fading", ""}};
    // The tile ids 1, 0 and 6 from the data record, with no encoding or compression.
    back.data = TiledData{std::nullopt, std::nullopt, {{1}, {0}, {6}}};

    TiledLayer group;
    group.kind = TiledLayerKind::Object;
    group.name = "objects";
    group.visible = false;
    TiledObject door;
    door.id = 7;
    door.name = "door";
    door.x = 240;
    door.y = 128;
    door.objectType = TiledObjectKind::Tile;
    door.gid = 1030;
    door.properties = {{"a", "b"}};
    door.flippedHorizontally = true;
    TiledObject zone;
    zone.id = 8;
    zone.type = "zone";
    zone.x = 1.5;
    zone.y = 2.25;
    zone.flippedVertically = true;
    TiledObject odd;
    odd.id = 9;
    odd.name = "odd";
    odd.properties = {{"x", "y"}};
    // The compact map always has a property block, so every object has properties, maybe none.
    for (TiledObject* object : {&door, &zone, &odd}) object->propertiesGiven = true;
    // The door, zone and odd objects, in file order.
    group.objects = {door, zone, odd};
    map.layers = {back, group};
    return map;
}

TiledMap read(const std::vector<std::uint8_t>& bytes) {
    BytesReader input(bytes);
    return BinaryTmxReader::run(input);
}

}  // namespace

// The reader must use up every byte of the full layout. It also fills version with "1.0", which
// the bytes do not hold.
TEST(BinaryTmxReader, ReadsEveryRecordOfTheLayout) {
    const auto bytes = fullMap(0x4D544221);
    BytesReader input(bytes);
    const TiledMap map = BinaryTmxReader::run(input);
    EXPECT_EQ(map, expectedFullMap());
    EXPECT_EQ(map.version, "1.0");
    EXPECT_EQ(input.bytesAvailable(), 0u);
}

TEST(BinaryTmxReader, LeadingWordIsIgnored) {
    // The same map comes back for zero, negative and maximal leading words.
    for (std::int32_t word : {0, -1, 1, 0x7FFFFFFF}) EXPECT_EQ(read(fullMap(word)), expectedFullMap()) << word;
}

TEST(BinaryTmxReader, PropertyBlocks) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        TiledProperties expected;
        std::size_t consumed;
    };
    // The consumed counts are byte positions after the block. A negative count reads only the
    // count itself and ignores the text that follows. The repeated-key case takes 4 for the count,
    // then 2 each for "k", "1", "j", "k" and "2", and 1 for the empty value: 15 bytes.
    const std::vector<Case> cases = {
        {"zero count", MapBytes().i32(0).i32(99).bytes(), {}, 4},
        {"negative count", MapBytes().i32(-3).text("k").text("v").bytes(), {}, 4},
        {"repeated key keeps the last value",
         MapBytes().properties({{"k", "1"}, {"j", ""}, {"k", "2"}}).bytes(),
         {{"k", "2"}, {"j", ""}},
         4 + 2 + 2 + 2 + 1 + 2 + 2},
        {"empty key and value", MapBytes().properties({{"", ""}}).bytes(), {{"", ""}}, 6},
    };
    // SCOPED_TRACE tags every failure in this pass with the case label.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BytesReader input(c.bytes);
        EXPECT_EQ(BinaryTmxReader::readProperties(input), c.expected);
        EXPECT_EQ(input.position(), c.consumed);
    }
}

// An empty source, 32 by 16, then the flag. Whatever the flag value, no image data is read after
// it, so the next int read is 42.
TEST(BinaryTmxReader, ImageDataFlagIsFollowedByTheNextField) {
    for (std::int32_t flag : {0, 1, -7}) {
        const auto bytes = MapBytes().text("").i32(32).i32(16).i32(flag).i32(42).bytes();
        BytesReader input(bytes);
        const TiledImage image = BinaryTmxReader::readImage(input);
        EXPECT_EQ(image, (TiledImage{"", std::nullopt, 32, 16, std::nullopt, std::nullopt})) << flag;
        EXPECT_EQ(input.readInt32(), 42);
    }
    // readData on empty input returns an empty result instead of throwing.
    BytesReader nothing(std::vector<std::uint8_t>{});
    EXPECT_FALSE(BinaryTmxReader::readData(nothing));
}

TEST(BinaryTmxReader, TilesetKindsOtherThanOneAreStoredInPlace) {
    for (std::int32_t kind : {0, 2, 255}) {
        MapBytes b;
        // Count 1, leading int 5, then the kind byte under test, and a full in-place tileset body
        // with tile height 8.
        b.i32(1).i32(5).byte(kind).text("name").i32(8).i32(8).i32(0).i32(0).i32(4).i32(2).i32(0).i32(0);
        b.properties({}).text("a.png").i32(16).i32(16).i32(0);
        BytesReader input(b.bytes());
        const auto tilesets = BinaryTmxReader::readTilesets(input);
        ASSERT_EQ(tilesets.size(), 1u) << kind;
        // For these kinds neither the leading int nor the name is kept.
        EXPECT_FALSE(tilesets[0].firstGID);
        EXPECT_FALSE(tilesets[0].name);
        EXPECT_EQ(tilesets[0].tileHeight, 8);
        EXPECT_EQ(tilesets[0].image->source, "a.png");
        EXPECT_EQ(input.bytesAvailable(), 0u);
    }
}

// A layer's visible field and an object's flip fields are true only when they equal 1; 0, 2, -1
// and 257 are all false.
TEST(BinaryTmxReader, VisibleAndFlipFieldsAreTrueOnlyForOne) {
    for (std::int32_t value : {0, 1, 2, -1, 257}) {
        MapBytes b;
        // One object layer whose visible field is the test value.
        b.i32(1).i32(1).text("g").f32(1).i32(value).i32(0).i32(0).properties({});
        // One tile object at (0, 96) with gid 1025, with both flips set to the test value.
        b.i32(1).i32(1).text("").text("").f32(0).f32(96).i32(1).i32(1025).properties({}).i16(value).i16(value);
        BytesReader input(b.bytes());
        const auto layers = BinaryTmxReader::readLayers(input);
        ASSERT_EQ(layers.size(), 1u);
        const bool expected = value == 1;
        EXPECT_EQ(layers[0].visible, expected) << value;
        EXPECT_EQ(layers[0].objects.at(0).flippedHorizontally, static_cast<std::int16_t>(value) == 1) << value;
        EXPECT_EQ(layers[0].objects.at(0).flippedVertically, static_cast<std::int16_t>(value) == 1) << value;
    }
}

// Each out-of-range index must raise an Error whose text names the field and the index.
TEST(BinaryTmxReader, EnumerationOutOfRangeNamesTheIndex) {
    struct Case {
        MapBytes bytes;
        std::string expected;
    };
    // Out of range are orientation 4, render order 255, stagger axis 2 and stagger index 9.
    const std::vector<Case> cases = {
        {header(0, 4, 0, 0, 0), "Bad orientation in a binary map: index 4"},
        {header(0, 0, 255, 0, 0), "Bad render order in a binary map: index 255"},
        {header(0, 0, 0, 2, 0), "Bad stagger axis in a binary map: index 2"},
        {header(0, 0, 0, 0, 9), "Bad stagger index in a binary map: index 9"},
    };
    for (const Case& c : cases) {
        MapBytes b = c.bytes;
        // Empty properties, zero tilesets and zero layers complete the map, so only the
        // enumeration check can fail.
        b.properties({}).i32(0).i32(0);
        try {
            read(b.bytes());
            ADD_FAILURE() << "no error for " << c.expected;
        } catch (const EOFError& e) {
            ADD_FAILURE() << e.what();
        } catch (const Error& e) {
            EXPECT_NE(e.text().find(c.expected), std::string::npos) << e.text();
        }
    }
    // The highest index of each enumeration is accepted.
    MapBytes b = header(0, 3, 3, 1, 1);
    // Indices 3, 3, 1 and 1 are the largest accepted; orientation 3 is Hexagonal and render order
    // 3 is LeftUp.
    b.properties({}).i32(0).i32(0);
    const TiledMap map = read(b.bytes());
    EXPECT_EQ(map.orientation, TiledOrientation::Hexagonal);
    EXPECT_EQ(map.renderOrder, TiledRenderOrder::LeftUp);
}

// Every proper prefix, including the empty one, must raise EOFError rather than return a partial
// map.
TEST(BinaryTmxReader, EveryTruncationRaisesTheEndOfDataError) {
    const auto bytes = fullMap(0);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        BytesReader input(prefix);
        EXPECT_THROW(BinaryTmxReader::run(input), EOFError) << "length " << length;
    }
}

TEST(BinaryTmxReader, CountsLargerThanTheDataRaiseTheEndOfDataError) {
    // Header, empty map properties and zero tilesets, followed by the given layer bytes.
    const auto withLayers = [](const MapBytes& layers) {
        MapBytes b = header(0, 0, 0, 0, 0);
        b.properties({}).i32(0);
        auto out = b.bytes();
        const auto tail = layers.bytes();
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    // In order: a tile data count of 0x7FFFFFFF with one id; an object count of 0x7FFFFFFF; a
    // layer count of 0x7FFFFFFF with two bodyless kinds; a layer property count of 0x7FFFFFFF with
    // one key; and an unterminated name.
    const std::vector<std::vector<std::uint8_t>> cases = {
        withLayers(MapBytes().i32(1).i32(0).text("t").f32(1).i32(1).i32(0).i32(0).properties({}).i32(0x7FFFFFFF).i32(1)),
        withLayers(MapBytes().i32(1).i32(1).text("o").f32(1).i32(1).i32(0).i32(0).properties({}).i32(0x7FFFFFFF)),
        withLayers(MapBytes().i32(0x7FFFFFFF).i32(5).i32(6)),
        withLayers(MapBytes().i32(1).i32(0).text("t").f32(1).i32(1).i32(0).i32(0).i32(0x7FFFFFFF).text("k")),
        withLayers(MapBytes().i32(1).i32(0).byte('n').byte('o')),  // a text without its zero byte
    };
    // Each oversized count must end in EOFError once the bytes run out.
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_THROW(read(cases[i]), EOFError) << "case " << i;
}

TEST(BinaryTmxReader, PlacementMovesObjectsUpOneTile) {
    // fixObjectPlacement moves objects up by the map's tile height of 16: the door's y goes from
    // 128 to 112 and its x stays 240.
    TiledMap map = read(fullMap(0));
    TmxReader::fixObjectPlacement(map);
    const auto& objects = map.layers.at(1).objects;
    EXPECT_EQ(objects[0].x, 240);
    EXPECT_EQ(objects[0].y, 112);
    // The kind-0 zone object moves up by the same 16.
    EXPECT_EQ(objects[1].y, 2.25 - 16);

    MapBytes b = header(0, 0, 0, 0, 0);
    b.properties({}).i32(0);
    b.i32(1).i32(1).text("o").f32(1).i32(1).i32(0).i32(0).properties({});
    // A single tile object at (32, 96) in a map whose tile height is 16 is expected to end at y
    // 80.
    b.i32(1).i32(1).text("").text("").f32(32).f32(96).i32(1).i32(1025).properties({}).i16(0).i16(0);
    TiledMap small = read(b.bytes());
    TmxReader::fixObjectPlacement(small);
    EXPECT_EQ(small.layers.at(0).objects.at(0).y, 80);
    EXPECT_EQ(small.layers.at(0).objects.at(0).x, 32);
}
