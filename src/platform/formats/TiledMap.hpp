#pragma once
// The typed model of a tile map: what the TMX reader and the compact binary map reader both
// produce. Fields a reader does not fill stay absent (std::nullopt); properties are texts that
// whoever reads them converts.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::formats {

/// Custom properties of a map, tileset, layer or object; a later key replaces an earlier one.
using TiledProperties = std::map<std::string, std::string, std::less<>>;

enum class TiledOrientation { Orthogonal, Isometric, Staggered, Hexagonal };
enum class TiledRenderOrder { RightDown, RightUp, LeftDown, LeftUp };
enum class TiledStaggerAxis { X, Y };
enum class TiledStaggerIndex { Even, Odd };

struct TiledImage {
    std::string source;
    std::optional<std::string> format;
    std::optional<std::int32_t> width;
    std::optional<std::int32_t> height;
    /// 0xRRGGBB
    std::optional<std::int32_t> transparentColor;
    /// Embedded image bytes (never produced by the compact binary map reader).
    std::optional<std::vector<std::uint8_t>> data;

    bool operator==(const TiledImage&) const = default;
};

struct TiledTileOffset {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const TiledTileOffset&) const = default;
};

struct TiledTerrain {
    std::string name;
    std::int32_t tile = 0;
    TiledProperties properties;

    bool operator==(const TiledTerrain&) const = default;
};

/// Per-tile data of a tileset (the `tile` elements of a TMX tileset).
struct TiledTilesetTile {
    std::int32_t id = 0;
    std::optional<std::string> type;
    TiledProperties properties;
    std::optional<TiledImage> image;

    bool operator==(const TiledTilesetTile&) const = default;
};

struct TiledTileset {
    /// Absent for a tileset stored in place in a compact binary map.
    std::optional<std::int32_t> firstGID;
    /// Path of an external tileset file; set only for a reference that was not resolved.
    std::optional<std::string> source;
    std::optional<std::string> name;
    std::optional<std::int32_t> tileWidth;
    std::optional<std::int32_t> tileHeight;
    std::int32_t spacing = 0;
    std::int32_t margin = 0;
    std::optional<std::int32_t> tileCount;
    std::optional<std::int32_t> columns;
    TiledTileOffset tileOffset;
    TiledProperties properties;
    std::optional<TiledImage> image;
    std::vector<TiledTerrain> terrainTypes;
    std::vector<TiledTilesetTile> tiles;

    bool operator==(const TiledTileset&) const = default;
};

/// One cell of a tile layer: its global tile id without the flip bits, and those bits.
struct TiledTile {
    std::int32_t gid = 0;
    bool flippedHorizontally = false;
    bool flippedVertically = false;
    bool flippedDiagonally = false;

    bool operator==(const TiledTile&) const = default;
};

struct TiledData {
    /// "csv" or "base64" when the TMX data was encoded; absent for XML tile elements and for
    /// compact binary maps.
    std::optional<std::string> encoding;
    /// "zlib" or "gzip"; absent when uncompressed.
    std::optional<std::string> compression;
    std::vector<TiledTile> tiles;

    bool operator==(const TiledData&) const = default;
};

enum class TiledObjectKind { Rectangle, Tile, Ellipse, Point, Polygon, Polyline, Text };

struct TiledPoint {
    double x = 0;
    double y = 0;

    bool operator==(const TiledPoint&) const = default;
};

struct TiledObject {
    std::int32_t id = 0;
    std::string name;
    std::string type;
    double x = 0;
    double y = 0;
    std::optional<double> width;
    std::optional<double> height;
    /// Degrees, clockwise.
    std::optional<double> rotation;
    std::optional<bool> visible;
    TiledObjectKind objectType = TiledObjectKind::Rectangle;
    /// The global tile id of a tile object (flip bits removed).
    std::int32_t gid = 0;
    bool flippedHorizontally = false;
    bool flippedVertically = false;
    /// Points of a polygon or polyline, relative to x, y.
    std::vector<TiledPoint> points;
    TiledProperties properties;
    /// The object has a property table, even an empty one: both map readers give every object
    /// one. An object made without it (and without entries) has no properties at all.
    bool propertiesGiven = false;

    bool hasProperties() const { return propertiesGiven || !properties.empty(); }
    bool operator==(const TiledObject&) const = default;
};

enum class TiledLayerKind { Tile, Object, Image, Group };

struct TiledLayer {
    TiledLayerKind kind = TiledLayerKind::Tile;
    std::string name;
    double opacity = 1;
    bool visible = true;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    TiledProperties properties;

    // Tile layers: position and size in tiles as the TMX document gives them (absent for
    // compact binary maps), and the cells.
    std::optional<std::int32_t> x;
    std::optional<std::int32_t> y;
    std::optional<std::int32_t> width;
    std::optional<std::int32_t> height;
    std::optional<TiledData> data;

    // Object groups.
    std::optional<std::string> color;
    std::optional<std::string> drawOrder;
    std::vector<TiledObject> objects;

    // Image layers.
    std::optional<TiledImage> image;

    // Group layers: their child layers, in document order.
    std::vector<TiledLayer> layers;

    bool operator==(const TiledLayer&) const = default;
};

struct TiledMap {
    std::string version = "1.0";
    TiledOrientation orientation = TiledOrientation::Orthogonal;
    TiledRenderOrder renderOrder = TiledRenderOrder::RightDown;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    std::optional<std::int32_t> hexSideLength;
    std::optional<TiledStaggerAxis> staggerAxis;
    std::optional<TiledStaggerIndex> staggerIndex;
    /// 0xRRGGBB; 0 when the map names none.
    std::int32_t backgroundColor = 0;
    std::int32_t nextObjectId = 0;
    TiledProperties properties;
    std::vector<TiledTileset> tilesets;
    /// In document order; the first is drawn deepest.
    std::vector<TiledLayer> layers;

    bool operator==(const TiledMap&) const = default;
};

}  // namespace platform::formats
