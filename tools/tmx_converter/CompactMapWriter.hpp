#pragma once
// Writes a tile map in the compact binary room-map layout (".tmb", little-endian) that the game
// reads besides TMX: map header, map properties, tilesets (stored in place, or as a reference
// when the TMX tileset was not resolved), tile layers and object groups. Image and group layers
// are not written, nor flip bits of layer cells, object sizes, rotations or non-tile object
// shapes: the layout has no place for them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formats/TiledMap.hpp"

namespace tools::tmx_converter {

class CompactMapWriter {
public:
    /// The bytes of the map's compact file.
    static std::vector<std::uint8_t> write(const platform::formats::TiledMap& map);

    /// Reads a TMX file (external tilesets read from disk) and writes its compact file; the
    /// output's folder is made when missing.
    static void convertFile(const std::string& tmxPath, const std::string& outputPath);
};

}  // namespace tools::tmx_converter
