/*
 * Reads a Tiled map from a compact binary stream in one forward pass. run reads the map header,
 * then its properties, tilesets and layers, each list prefixed by an Int32 count. Every field is
 * read in the exact order it was written, so moving any read shifts all that follow. Text ends at
 * a zero byte, enums are one-byte indices checked against their tables, and images never carry
 * inline data.
 */
#include "game/objects/BinaryTmxReader.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/Error.hpp"

namespace objects {

using platform::core::BytesReader;
using platform::formats::TiledImage;
using platform::formats::TiledLayer;
using platform::formats::TiledLayerKind;
using platform::formats::TiledMap;
using platform::formats::TiledObject;
using platform::formats::TiledObjectKind;
using platform::formats::TiledProperties;
using platform::formats::TiledTile;
using platform::formats::TiledTileset;

namespace {

// Format codes: a tileset kind byte of 1 means external, layer kinds 0 and 1 are tile and object
// layers, and object kind 1 is a tile object.
constexpr std::int32_t kExternalTileset = 1;
constexpr std::int32_t kTileLayer = 0;
constexpr std::int32_t kObjectLayer = 1;
constexpr std::int32_t kTileObject = 1;

std::string readText(BytesReader& input) { return input.readUntil(0); }

template <typename Enum, std::size_t N>
Enum readEnum(BytesReader& input, const std::array<Enum, N>& values, const char* what) {
    const std::int32_t index = input.readByte();
    // Any index at or past N throws an error naming the field instead of reading past the table;
    // for example, 4 fails for the four orientations.
    if (static_cast<std::size_t>(index) >= N)
        throw platform::core::Error(std::string("Bad ") + what + " in a binary map: index " + std::to_string(index));
    return values[static_cast<std::size_t>(index)];
}

TiledObject readObject(BytesReader& input) {
    TiledObject object;
    object.id = input.readInt32();
    object.name = readText(input);
    object.type = readText(input);
    object.x = input.readFloat();
    object.y = input.readFloat();
    // Any other kind code makes a rectangle, which has no gid in the stream.
    if (input.readInt32() == kTileObject) {
        object.objectType = TiledObjectKind::Tile;
        object.gid = input.readInt32();
    } else {
        object.objectType = TiledObjectKind::Rectangle;
    }
    object.properties = BinaryTmxReader::readProperties(input);
    // Marked as given even when the count was 0, since every object carries a property block.
    object.propertiesGiven = true;
    // Each flip is an Int16 that counts as set only when it equals 1.
    object.flippedHorizontally = input.readInt16() == 1;
    object.flippedVertically = input.readInt16() == 1;
    return object;
}

}  // namespace

TiledMap BinaryTmxReader::run(BytesReader& input) {
    using namespace platform::formats;
    TiledMap map;
    // A leading Int32 is read and discarded.
    input.readInt32();
    map.orientation = readEnum(input,
                               std::array{TiledOrientation::Orthogonal, TiledOrientation::Isometric,
                                          TiledOrientation::Staggered, TiledOrientation::Hexagonal},
                               "orientation");
    map.renderOrder = readEnum(input,
                               std::array{TiledRenderOrder::RightDown, TiledRenderOrder::RightUp,
                                          TiledRenderOrder::LeftDown, TiledRenderOrder::LeftUp},
                               "render order");
    map.width = input.readInt32();
    map.height = input.readInt32();
    map.tileWidth = input.readInt32();
    map.tileHeight = input.readInt32();
    // Read for every orientation, not only hexagonal, because the field is always in the stream.
    map.hexSideLength = input.readInt32();
    // With two entries each, only bytes 0 and 1 are accepted for stagger axis and index.
    map.staggerAxis = readEnum(input, std::array{TiledStaggerAxis::X, TiledStaggerAxis::Y}, "stagger axis");
    map.staggerIndex = readEnum(input, std::array{TiledStaggerIndex::Even, TiledStaggerIndex::Odd}, "stagger index");
    map.backgroundColor = input.readInt32();
    map.nextObjectId = input.readInt32();
    map.properties = readProperties(input);
    map.tilesets = readTilesets(input);
    map.layers = readLayers(input);
    return map;
}

TiledProperties BinaryTmxReader::readProperties(BytesReader& input) {
    TiledProperties properties;
    const std::int32_t count = input.readInt32();
    // A count of 0 or below gives no properties, and a key repeated later overwrites the earlier
    // value.
    for (std::int32_t i = 0; i < count; ++i) {
        // The key is read into its own variable first because in properties[readText()] =
        // readText() the right side would be read before the key.
        std::string key = readText(input);
        properties[std::move(key)] = readText(input);
    }
    return properties;
}

std::vector<TiledTileset> BinaryTmxReader::readTilesets(BytesReader& input) {
    std::vector<TiledTileset> tilesets;
    const std::int32_t count = input.readInt32();
    for (std::int32_t i = 0; i < count; ++i) {
        TiledTileset tileset;
        const std::int32_t firstGID = input.readInt32();
        // An external tileset holds only its firstGID and source path.
        if (input.readByte() == kExternalTileset) {
            tileset.firstGID = firstGID;
            tileset.source = readText(input);
        } else {
            readText(input);  // the name is not kept
            tileset.tileWidth = input.readInt32();
            tileset.tileHeight = input.readInt32();
            tileset.spacing = input.readInt32();
            tileset.margin = input.readInt32();
            tileset.tileCount = input.readInt32();
            tileset.columns = input.readInt32();
            tileset.tileOffset.x = input.readInt32();
            tileset.tileOffset.y = input.readInt32();
            tileset.properties = readProperties(input);
            tileset.image = readImage(input);
        }
        tilesets.push_back(std::move(tileset));
    }
    return tilesets;
}

TiledImage BinaryTmxReader::readImage(BytesReader& input) {
    TiledImage image;
    image.source = readText(input);
    image.width = input.readInt32();
    image.height = input.readInt32();
    input.readInt32();  // the data flag: no data follows whatever it says
    image.data = readData(input);
    return image;
}

// Consumes no bytes and always gives no data.
std::optional<std::vector<std::uint8_t>> BinaryTmxReader::readData(BytesReader&) { return std::nullopt; }

std::vector<TiledLayer> BinaryTmxReader::readLayers(BytesReader& input) {
    std::vector<TiledLayer> layers;
    const std::int32_t count = input.readInt32();
    for (std::int32_t i = 0; i < count; ++i) {
        // A kind other than 0 or 1 adds no layer and reads nothing more for it.
        const std::int32_t kind = input.readInt32();
        if (kind == kTileLayer) {
            TiledLayer layer = readBaseLayer(input);
            layer.kind = TiledLayerKind::Tile;
            const std::int32_t tiles = input.readInt32();
            // emplace gives even a zero-tile layer a present, empty data block, and a negative
            // count reads no tiles.
            layer.data.emplace();
            // The count is trusted only as far as the bytes left can back it.
            if (tiles > 0)
                layer.data->tiles.reserve(
                    std::min<std::size_t>(static_cast<std::size_t>(tiles), input.bytesAvailable() / 4));
            for (std::int32_t t = 0; t < tiles; ++t) {
                TiledTile tile;
                tile.gid = input.readInt32();
                layer.data->tiles.push_back(tile);
            }
            layers.push_back(std::move(layer));
        } else if (kind == kObjectLayer) {
            TiledLayer layer = readBaseLayer(input);
            layer.kind = TiledLayerKind::Object;
            const std::int32_t objects = input.readInt32();
            for (std::int32_t o = 0; o < objects; ++o) layer.objects.push_back(readObject(input));
            layers.push_back(std::move(layer));
        }
    }
    return layers;
}

// These fields are shared by both layer kinds and read right after the kind code; visible is true
// only for the value 1.
TiledLayer BinaryTmxReader::readBaseLayer(BytesReader& input) {
    TiledLayer layer;
    layer.name = readText(input);
    layer.opacity = input.readFloat();
    layer.visible = input.readInt32() == 1;
    layer.offsetX = input.readInt32();
    layer.offsetY = input.readInt32();
    layer.properties = readProperties(input);
    return layer;
}

}  // namespace objects
