#pragma once
// Reads a room map from its compact binary form (".tmb", little-endian) into the typed map model.
// The file is read strictly in order and checked only as far as reading needs: a truncated file
// raises the input's end-of-data error, an enumeration byte out of range an error naming it.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/BytesReader.hpp"
#include "platform/formats/TiledMap.hpp"

namespace objects {

class BinaryTmxReader {
public:
    BinaryTmxReader() = delete;

    /// One whole map from the input's current position.
    static platform::formats::TiledMap run(platform::core::BytesReader& input);

    /// An int32 count, then that many key/value text pairs; a later key replaces an earlier one.
    static platform::formats::TiledProperties readProperties(platform::core::BytesReader& input);
    /// An int32 count, then that many tileset entries (external references or stored in place).
    static std::vector<platform::formats::TiledTileset> readTilesets(platform::core::BytesReader& input);
    /// Source, width, height and the data flag, which nothing follows.
    static platform::formats::TiledImage readImage(platform::core::BytesReader& input);
    /// The file stores no image data: reads nothing and gives nothing.
    static std::optional<std::vector<std::uint8_t>> readData(platform::core::BytesReader& input);
    /// An int32 count, then that many layer entries; kinds other than tiles (0) and objects (1)
    /// add no layer and have no body.
    static std::vector<platform::formats::TiledLayer> readLayers(platform::core::BytesReader& input);
    /// The header every layer entry starts with: name, opacity, visible, offsets, properties.
    static platform::formats::TiledLayer readBaseLayer(platform::core::BytesReader& input);
};

}  // namespace objects
