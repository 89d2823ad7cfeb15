#pragma once
// Reads TMX tile maps (the XML tile-map format) into the typed model, and places map objects the
// way rooms use them.
//
// Read: map attributes, properties (attribute or text form; typed values kept as text), tilesets
// embedded or external, images, tile layers (CSV, base64 plain/zlib/gzip, or <tile> elements;
// the flip bits split off each gid), object groups (tile, rectangle, ellipse, point, polygon,
// polyline and text objects, also placed from object templates), image layers and group layers.
// Bad input raises core::Error whose text starts with the map's path.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/formats/TiledMap.hpp"

namespace platform::formats {

class TmxReader {
public:
    TmxReader() = delete;

    using TextLoader = std::function<std::string(const std::string&)>;

    /// Reads one TMX document. `path` names the map in error texts and locates the files it
    /// names, each taken relative to the map's folder (unless absolute).
    ///
    /// A tileset with `source` is read through `loadTileset` when a loader is given, and kept as
    /// a reference (first gid and source only) otherwise. Image paths of an external tileset are
    /// made relative to the map's folder.
    ///
    /// An object with a `template` attribute is placed from that object template (a ".tx"
    /// document: an optional tileset reference and one object), read through `loadTemplate`: the
    /// template's object gives every attribute, shape and property that the map's object does not
    /// give itself (properties are merged by name), and a tile object's gid is moved from the
    /// template's tileset reference into the range of the map's tileset of the same file, flip
    /// bits kept. A tileset file that only templates name joins the map's tilesets after the
    /// listed ones, its first gid just past the range of the tileset before it (which runs to
    /// the larger of its tile count and its largest tile id + 1: a collection of images may skip
    /// ids); it is read through `loadTileset`, or through `loadTemplate` when there is none. When
    /// the tileset before it is kept as a reference, its file is read through `loadTemplate` for
    /// its tile count and tile ids, and the tileset stays a reference. A template that cannot be
    /// read (no loader, a missing or broken file, a new tileset after one whose tile count is
    /// unknown) fails the read with an error naming the map and the template.
    static TiledMap fromText(std::string_view xmlText, const std::string& path, const TextLoader& loadTileset = {},
                             const TextLoader& loadTemplate = {});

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
