/*
 * Builds and draws a tile layer. The constructor cuts the atlas into tiles and fills two parallel
 * row-major cell arrays: _grid holds the index each cell reports and _map the region it draws.
 * setTile and clearTile keep the two arrays in step through cellIndex, which rejects any cell
 * outside the grid. Both render methods first put the snapped drawing position in _point through
 * placeAt, then walk the cells in window pixels. renderMasked first narrows the row and column
 * range to the clip rectangle and moves _point onto the first kept cell.
 */
#include "game/render/AtlasTilemap.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

PM_REGISTER_CLASS(render::AtlasTilemap, "render.AtlasTilemap", render::SizedGraphic) {
    using T = render::AtlasTilemap;
    using platform::core::Arguments;
    using platform::core::Value;
    c.constructor([](const Arguments& a) {
        // Script arguments come in the order atlas, width, height, tile width, tile height, all
        // required.
        return std::make_shared<T>(a.get<std::shared_ptr<platform::engine::EngineTileAtlas>>(0), a.get<int>(1),
                                   a.get<int>(2), a.get<int>(3), a.get<int>(4));
    });
    c.readonlyField("_width", &T::_width);
    c.readonlyField("_height", &T::_height);
    c.readonlyField("_atlas", &T::_atlas);
    c.readonlyList("_grid", &T::_grid);
    c.readonlyField("tileWidth", &T::tileWidth);
    c.readonlyField("tileHeight", &T::tileHeight);
    c.method("setTile", [](T& map, const Arguments& a) -> Value {
        // A script call without an index sets tile 0.
        map.setTile(a.get<int>(0), a.get<int>(1), a.get<int>(2, 0));
        return {};
    });
    c.method("getTile", &T::getTile);
    c.method("clearTile", &T::clearTile);
}

namespace render {

using platform::display::Point2D;
using platform::display::Rect;

namespace {

/// floor(v) held within [low, high]; NaN gives low.
int floorWithin(double v, int low, int high) {
    const double f = std::floor(v);
    // Any comparison with NaN is false, so NaN takes this branch too; with low 0 and high 5, -0.5
    // gives 0, 7.9 gives 5 and 3.7 gives 3.
    if (!(f >= low)) return low;
    if (f > high) return high;
    return static_cast<int>(f);
}

}  // namespace

AtlasTilemap::AtlasTilemap(std::shared_ptr<platform::engine::EngineTileAtlas> atlas, int width, int height,
                           int tileWidth, int tileHeight)
    : _atlas(std::move(atlas)), tileWidth(tileWidth), tileHeight(tileHeight) {
    if (!_atlas) throw platform::core::Error("A tile map needs a tile atlas");
    if (width < 0 || height < 0 || tileWidth < 1 || tileHeight < 1) {
        throw platform::core::Error("Invalid tile map of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels in tiles of " + std::to_string(tileWidth) + " x " +
                                    std::to_string(tileHeight));
    }
    this->width = width;
    this->height = height;
    // Integer division drops partial cells: 100 pixels in 16-pixel tiles give 6 columns, while
    // width stays 100.
    _width = width / tileWidth;
    _height = height / tileHeight;
    _atlas->prepare(tileWidth, tileHeight);
    // The count is multiplied in size_t, not int.
    const auto cells = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height);
    _map.assign(cells, nullptr);
    // Fresh cells report index 0 with no region, the same state clearTile leaves.
    _grid.assign(cells, 0);
}

std::size_t AtlasTilemap::cellIndex(int column, int row) const {
    if (column < 0 || column >= _width || row < 0 || row >= _height) {
        throw platform::core::Error("No cell (" + std::to_string(column) + ", " + std::to_string(row) + ") in a tile map of " +
                                    std::to_string(_width) + " x " + std::to_string(_height) + " cells");
    }
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(column);
}

void AtlasTilemap::setTile(int column, int row, int index) {
    const std::size_t cell = cellIndex(column, row);
    _grid[cell] = index;
    // A negative index is still stored and reported by getTile, but the cell draws nothing.
    _map[cell] = index >= 0 ? _atlas->getRegion(index) : nullptr;
}

int AtlasTilemap::getTile(int column, int row) const { return _grid[cellIndex(column, row)]; }

void AtlasTilemap::clearTile(int column, int row) {
    const std::size_t cell = cellIndex(column, row);
    _grid[cell] = 0;
    _map[cell] = nullptr;
}

void AtlasTilemap::placeAt(const Point2D& point, const Point2D& camera) {
    // The camera shift is scaled by scrollX and scrollY, so a layer with scroll 0 stays fixed on
    // screen.
    _point = Point2D{snap(point.x + x - camera.x * scrollX), snap(point.y + y - camera.y * scrollY)};
}

void AtlasTilemap::renderAtlas(int layer, const Point2D& point, const Point2D& camera) {
    placeAt(point, camera);
    const auto& screen = platform::engine::EngineGlobals::screen();
    const double sx = screen.get_fullScaleX();
    const double sy = screen.get_fullScaleY();
    const double stepX = tileWidth * sx;
    const double stepY = tileHeight * sy;
    double wy = _point.y * sy;
    for (int r = 0; r < _height; ++r) {
        const double top = std::floor(wy);
        // Example: tile height 16 and window scale 1.5 give stepY 24; a row at wy 10.3 starts at
        // 10, the next row edge is floor(34.3) = 34, so rowScale is 24 / 16 = 1.5. The next row
        // starts at that same 34, so rows meet exactly.
        const double rowScale = (std::floor(wy + stepY) - top) / tileHeight;
        const auto* cell = _map.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(_width);
        double wx = _point.x * sx;
        for (int c = 0; c < _width; ++c) {
            if (const auto& region = cell[c]) {
                const double left = std::floor(wx);
                region->draw(left, top, (std::floor(wx + stepX) - left) / tileWidth, rowScale, 0, red, green, blue,
                             alpha);
            }
            wx += stepX;
        }
        wy += stepY;
    }
}

void AtlasTilemap::renderMasked(int layer, const Point2D& point, const Point2D& camera, const Rect& clip) {
    placeAt(point, camera);
    int firstColumn = 0;
    int endColumn = _width;
    int firstRow = 0;
    int endRow = _height;
    // The right side is tested before _point.x is moved. Example: width 160, tiles 16, _point.x 0,
    // clip right 100: the 60-pixel excess gives floor(3.75) = 3 dropped columns, so the straddling
    // column is kept.
    if (width + _point.x > clip.right()) {
        endColumn -= floorWithin((width + _point.x - clip.right()) / tileWidth, 0, _width);
    }
    if (clip.x > _point.x) {
        firstColumn = floorWithin((clip.x - _point.x) / tileWidth, 0, _width);
        // _point.x moves onto the first kept column, so the loop below starts drawing at that
        // column's place.
        _point.x += firstColumn * tileWidth;
    }
    if (height + _point.y > clip.bottom()) {
        endRow -= floorWithin((height + _point.y - clip.bottom()) / tileHeight, 0, _height);
    }
    if (clip.y > _point.y) {
        firstRow = floorWithin((clip.y - _point.y) / tileHeight, 0, _height);
        _point.y += firstRow * tileHeight;
    }

    const auto& screen = platform::engine::EngineGlobals::screen();
    const double sx = screen.get_fullScaleX();
    const double sy = screen.get_fullScaleY();
    const double stepX = tileWidth * sx;
    const double stepY = tileHeight * sy;
    double wy = _point.y * sy;
    for (int r = firstRow; r < endRow; ++r) {
        double wx = _point.x * sx;
        for (int c = firstColumn; c < endColumn; ++c) {
            if (const auto& region = _map[static_cast<std::size_t>(r) * static_cast<std::size_t>(_width) +
                                          static_cast<std::size_t>(c)]) {
                // Each tile's position is floored on its own and drawn at the window scale, not
                // stretched to the next cell's edge.
                region->draw(std::floor(wx), std::floor(wy), sx, sy, 0, red, green, blue, alpha);
            }
            wx += stepX;
        }
        wy += stepY;
    }
}

}  // namespace render
