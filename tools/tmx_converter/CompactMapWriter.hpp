#pragma once
// Writes a tile map in the compact binary room-map layout (".tmb", little-endian) that the game
// reads besides TMX: map header, map properties, tilesets (stored in place, or as a reference
// when the TMX tileset was not resolved), tile layers and object groups.
//
// What the layout has no place for and rooms do not read is left out: flip bits of layer cells,
// the widths of objects and the shapes of objects other than tile objects (written as
// rectangles), per-tile data of tilesets, colours and draw orders of object groups. What would
// change the room is refused with an error naming it: an image or group layer (every layer takes
// a depth step in a room), and a tile object that the placement rule would put elsewhere once
// read back (its height or rotation, or the first gid of a tileset stored in place, is lost).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formats/TiledMap.hpp"

namespace tools::tmx_converter {

class CompactMapWriter {
public:
    /// The bytes of the map's compact file; core::Error for a map the layout cannot hold.
    static std::vector<std::uint8_t> write(const platform::formats::TiledMap& map);

    /// Reads a TMX file (external tilesets and object templates read from disk) and writes its
    /// compact file; the output's folder is made when missing. The file is written through a
    /// temporary file beside it and renamed over the old one only when whole, so a failed write
    /// leaves the old output unchanged and no other file.
    static void convertFile(const std::string& tmxPath, const std::string& outputPath);
};

}  // namespace tools::tmx_converter
