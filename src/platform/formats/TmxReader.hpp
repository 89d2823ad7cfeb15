#pragma once
// Reads TMX tile maps (the XML tile-map format) into the typed model, and places map objects the
// way rooms use them.
//
// Read: map attributes, properties (attribute or text form; typed values kept as text), tilesets
// embedded or external, images, tile layers (CSV, base64 plain/zlib/gzip, or <tile> elements;
// the flip bits split off each gid), object groups (tile, rectangle, ellipse, point, polygon,
// polyline and text objects), image layers and group layers. Bad input raises core::Error whose
// text starts with the map's path.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/formats/TiledMap.hpp"

namespace platform::formats {

class TmxReader {
public:
    TmxReader() = delete;

    /// Reads one TMX document. `path` names the map in error texts and locates external
    /// tilesets: a tileset with `source` is read through `loadText` (given the source joined to
    /// the map's folder) when a loader is given, and kept as a reference (first gid and source
    /// only) otherwise. Image paths of an external tileset are made relative to the map's folder.
    static TiledMap fromText(std::string_view xmlText, const std::string& path,
                             const std::function<std::string(const std::string&)>& loadText = {});

    /// Moves every object of every object group from its stored anchor to the place rooms use:
    /// with h the object's height (when present and not 0), else for a tile object the tile
    /// height of the tileset holding its gid (else the map's), else the map's tile height, and a
    /// the object's rotation, x += h sin(a) and y -= h cos(a).
    static void fixObjectPlacement(TiledMap& map);

    /// The tileset that holds a gid: none for a gid of 0 or less; otherwise the one before the
    /// first tileset whose firstGID is present and greater than the gid (none when that is the
    /// first), or the last tileset when no tileset ends the search.
    static const TiledTileset* tilesetOfGid(const TiledMap& map, std::int32_t gid);
};

}  // namespace platform::formats
