/*
 * Turns a parsed Tiled map into the bytes of a compact map and writes them to a file. write first
 * refuses maps that the compact form cannot hold unchanged: those with image or group layers, and
 * those with tile objects that would move once height, rotation or an in-place tileset's first gid
 * are gone. It then writes a header, the map's properties, its tilesets and its tile and object
 * layers through one BytesWriter. convertFile reads the TMX text, prefixes write's errors with the
 * TMX path and replaces the output file in one step.
 */
#include "tools/tmx_converter/CompactMapWriter.hpp"

#include <cstdio>
#include <string_view>

#include "platform/core/AtomicFile.hpp"
#include "platform/core/BytesWriter.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/PathText.hpp"
#include "platform/formats/TmxReader.hpp"

namespace tools::tmx_converter {

using platform::core::BytesWriter;
using platform::formats::TiledImage;
using platform::formats::TiledLayer;
using platform::formats::TiledLayerKind;
using platform::formats::TiledMap;
using platform::formats::TiledObject;
using platform::formats::TiledObjectKind;
using platform::formats::TiledProperties;
using platform::formats::TiledTileset;

namespace {

constexpr std::int32_t kLeadingWord = 0;
constexpr std::int32_t kTilesetInPlace = 0;
constexpr std::int32_t kTilesetReference = 1;
constexpr std::int32_t kTileLayer = 0;
constexpr std::int32_t kObjectLayer = 1;

// Texts end with a zero byte, so a zero inside would cut them short. The error quotes the text up
// to that zero.
void writeText(BytesWriter& out, std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        throw platform::core::Error("A text of a compact map cannot hold a zero byte: \"" +
                                    std::string(text.substr(0, text.find('\0'))) + "...\"");
    out.writeString(text);
    out.writeByte(0);
}

void writeCount(BytesWriter& out, std::size_t count) {
    // Counts are stored as signed 32-bit words, so 2147483647 is the largest that fits.
    if (count > 0x7FFFFFFF) throw platform::core::Error("Too many entries for a compact map");
    out.writeInt32(static_cast<std::int32_t>(count));
}

void writeProperties(BytesWriter& out, const TiledProperties& properties) {
    writeCount(out, properties.size());
    // Pairs follow the properties container's own iteration order.
    for (const auto& [key, value] : properties) {
        writeText(out, key);
        writeText(out, value);
    }
}

void writeImage(BytesWriter& out, const TiledImage& image) {
    writeText(out, image.source);
    // Missing sizes are written as 0, and the last word always says that no image data follows.
    out.writeInt32(image.width.value_or(0));
    out.writeInt32(image.height.value_or(0));
    out.writeInt32(0);  // no embedded data
}

void writeTileset(BytesWriter& out, const TiledTileset& tileset) {
    // The first gid comes first in both forms. A reference then holds only its source text after
    // the flag byte.
    out.writeInt32(tileset.firstGID.value_or(0));
    if (tileset.source) {
        out.writeByte(kTilesetReference);
        writeText(out, *tileset.source);
        return;
    }
    out.writeByte(kTilesetInPlace);
    // Absent fields become an empty name or 0, and a tileset without an image gets a default
    // TiledImage.
    writeText(out, tileset.name.value_or(""));
    out.writeInt32(tileset.tileWidth.value_or(0));
    out.writeInt32(tileset.tileHeight.value_or(0));
    out.writeInt32(tileset.spacing);
    out.writeInt32(tileset.margin);
    out.writeInt32(tileset.tileCount.value_or(0));
    out.writeInt32(tileset.columns.value_or(0));
    out.writeInt32(tileset.tileOffset.x);
    out.writeInt32(tileset.tileOffset.y);
    writeProperties(out, tileset.properties);
    writeImage(out, tileset.image.value_or(TiledImage{}));
}

void writeLayerHeader(BytesWriter& out, const TiledLayer& layer) {
    writeText(out, layer.name);
    out.writeFloat(layer.opacity);
    out.writeInt32(layer.visible ? 1 : 0);
    out.writeInt32(layer.offsetX);
    out.writeInt32(layer.offsetY);
    writeProperties(out, layer.properties);
}

void writeObject(BytesWriter& out, const TiledObject& object) {
    out.writeInt32(object.id);
    writeText(out, object.name);
    writeText(out, object.type);
    out.writeFloat(object.x);
    out.writeFloat(object.y);
    // A tile object carries 1 and its gid, and any other kind only 0. Height and rotation are
    // never written, which is why refuseObjectsThatWouldMove runs before writing.
    if (object.objectType == TiledObjectKind::Tile) {
        out.writeInt32(1);
        out.writeInt32(object.gid);
    } else {
        out.writeInt32(0);
    }
    writeProperties(out, object.properties);
    out.writeInt16(object.flippedHorizontally ? 1 : 0);
    out.writeInt16(object.flippedVertically ? 1 : 0);
}

std::string numberText(double value) {
    char text[32];
    // %g keeps six significant digits: 90 prints as "90", 0.1 as "0.1" and 10000000 as "1e+07".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string layerName(const TiledLayer& layer) { return "layer \"" + layer.name + "\""; }

/// Image and group layers have no place in the layout, and every layer of a room takes a depth
/// step: leaving one out would move the others.
void refuseLayersWithoutPlace(const TiledMap& map) {
    // Stops at the first image or group layer; layers of other kinds pass.
    for (const TiledLayer& layer : map.layers) {
        if (layer.kind != TiledLayerKind::Image && layer.kind != TiledLayerKind::Group) continue;
        throw platform::core::Error(layerName(layer) + " is " +
                                    (layer.kind == TiledLayerKind::Image ? "an image layer" : "a group layer") +
                                    ", which a compact map cannot hold; leaving it out would change the depth of "
                                    "the room's layers");
    }
}

/// The map with its object positions as the layout stores them, in 32-bit floats.
TiledMap withStoredPositions(TiledMap map) {
    for (TiledLayer& layer : map.layers) {
        for (TiledObject& object : layer.objects) {
            // Rounding through float makes both maps compare at the precision the file keeps: 0.1
            // becomes 0.100000001490116.
            object.x = static_cast<float>(object.x);
            object.y = static_cast<float>(object.y);
        }
    }
    return map;
}

/// The map as the compact reader gives it back, for the placement rule: tilesets stored in place
/// lose their first gid, objects their height and rotation.
TiledMap asReadBack(const TiledMap& map) {
    TiledMap read = withStoredPositions(map);
    // Only tilesets stored in place lose their first gid; references keep theirs.
    for (TiledTileset& tileset : read.tilesets)
        if (!tileset.source) tileset.firstGID.reset();
    for (TiledLayer& layer : read.layers) {
        for (TiledObject& object : layer.objects) {
            object.height.reset();
            object.rotation.reset();
        }
    }
    return read;
}

/// Rooms build their objects from tile objects at their places after the placement rule. A
/// tile object that the rule would put elsewhere once its height and rotation are gone, or once
/// its tileset has lost its first gid, would move in the room: such a map is refused.
void refuseObjectsThatWouldMove(const TiledMap& map) {
    TiledMap stored = withStoredPositions(map);
    TiledMap readBack = asReadBack(map);
    // The placement rule runs on both copies. Layers and objects keep their order, so the same
    // indices pick the same object in map, stored and readBack.
    platform::formats::TmxReader::fixObjectPlacement(stored);
    platform::formats::TmxReader::fixObjectPlacement(readBack);
    for (std::size_t l = 0; l < map.layers.size(); ++l) {
        for (std::size_t o = 0; o < map.layers[l].objects.size(); ++o) {
            const TiledObject& object = map.layers[l].objects[o];
            const TiledObject& meant = stored.layers[l].objects[o];
            const TiledObject& compact = readBack.layers[l].objects[o];
            // Objects that are not tile objects pass, and so do tile objects that land on the same
            // spot either way.
            if (object.objectType != TiledObjectKind::Tile || (meant.x == compact.x && meant.y == compact.y)) continue;
            std::string cause;
            // A nonzero rotation is named first, then a nonzero height. When neither is set, the
            // tileset's first gid is named, e.g. "its rotation (90 degrees)" for a tile object
            // turned by 90.
            if (object.rotation && *object.rotation != 0)
                cause = "its rotation (" + numberText(*object.rotation) + " degrees)";
            else if (object.height && *object.height != 0)
                cause = "its height (" + numberText(*object.height) + " pixels)";
            else
                cause = "the first gid of the tileset that holds its gid " + std::to_string(object.gid);
            throw platform::core::Error("object " + std::to_string(object.id) + " \"" + object.name + "\" of " +
                                        layerName(map.layers[l]) + " would be placed elsewhere: a compact map cannot "
                                        "hold " + cause + ", so it would lie at " + numberText(compact.x) + ", " +
                                        numberText(compact.y) + " instead of " + numberText(meant.x) + ", " +
                                        numberText(meant.y));
        }
    }
}

}  // namespace

std::vector<std::uint8_t> CompactMapWriter::write(const TiledMap& map) {
    // Both checks run before any byte is written, so a refused map yields no partial output.
    refuseLayersWithoutPlace(map);
    refuseObjectsThatWouldMove(map);
    BytesWriter out;
    out.writeInt32(kLeadingWord);
    out.writeByte(static_cast<std::int32_t>(map.orientation));
    out.writeByte(static_cast<std::int32_t>(map.renderOrder));
    out.writeInt32(map.width);
    out.writeInt32(map.height);
    out.writeInt32(map.tileWidth);
    out.writeInt32(map.tileHeight);
    // An absent hex side length is written as 0 and absent stagger settings as X and Even, so
    // every map's header has the same size.
    out.writeInt32(map.hexSideLength.value_or(0));
    out.writeByte(static_cast<std::int32_t>(map.staggerAxis.value_or(platform::formats::TiledStaggerAxis::X)));
    out.writeByte(static_cast<std::int32_t>(map.staggerIndex.value_or(platform::formats::TiledStaggerIndex::Even)));
    out.writeInt32(map.backgroundColor);
    out.writeInt32(map.nextObjectId);
    writeProperties(out, map.properties);

    writeCount(out, map.tilesets.size());
    for (const TiledTileset& tileset : map.tilesets) writeTileset(out, tileset);

    writeCount(out, map.layers.size());
    for (const TiledLayer& layer : map.layers) {
        if (layer.kind == TiledLayerKind::Tile) {
            out.writeInt32(kTileLayer);
            writeLayerHeader(out, layer);
            // A tile layer without data is written with a count of 0 and no gids; otherwise each
            // gid is one 32-bit word.
            writeCount(out, layer.data ? layer.data->tiles.size() : 0);
            if (layer.data)
                for (const auto& tile : layer.data->tiles) out.writeInt32(tile.gid);
        } else if (layer.kind == TiledLayerKind::Object) {
            out.writeInt32(kObjectLayer);
            writeLayerHeader(out, layer);
            writeCount(out, layer.objects.size());
            for (const TiledObject& object : layer.objects) writeObject(out, object);
        }
    }
    return out.take();
}

void CompactMapWriter::convertFile(const std::string& tmxPath, const std::string& outputPath) {
    using platform::core::FileAccess;
    // The same file reader serves both callbacks of TmxReader::fromText.
    const auto readFile = [](const std::string& path) { return FileAccess::readText(path); };
    const TiledMap map =
        platform::formats::TmxReader::fromText(FileAccess::readText(tmxPath), tmxPath, readFile, readFile);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = write(map);
    } catch (const platform::core::Error& error) {
        // Only errors from write get the TMX path prefix; errors from reading and parsing pass
        // through unchanged.
        throw platform::core::Error(tmxPath + ": " + error.text());
    }
    const std::string folder = platform::core::PathText::directory(outputPath);
    // An output path without a folder part creates no directory.
    if (!folder.empty()) FileAccess::createDirectory(folder);
    // Through a temporary file: a write that fails half-way leaves the old output as it was.
    platform::core::AtomicFile::replace(outputPath,
                                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace tools::tmx_converter
