#pragma once
// The room grid: the 16 x 10 cells of a room (16 pixels a cell) and a margin of 4 cells on every
// side, one Tile per cell. The tile of cell (x, y) is grid[x + 4][y + 4], for x in -4..19 and
// y in -4..13; the grid never wraps (a margin cell is a tile of its own). The tiles are made with
// the map and live as long as it; `clear` empties them.
//
// The map is an engine entity at (0, 0) without graphic or mask; it draws nothing.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Tile.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace objects {

class GameMap : public platform::engine::EngineEntity {
    PM_CLASS(GameMap)
public:
    static constexpr int MARGIN = 4;
    static constexpr int COLUMNS = 24;
    static constexpr int ROWS = 18;

    using Column = std::array<std::shared_ptr<Tile>, ROWS>;

    GameMap();

    /// Empties every tile; the tiles themselves stay. No entity is told.
    void clear();
    void addTileType(int x, int y, const std::string& type);
    /// Adds each name of the list, in list order.
    void addTileTypes(int x, int y, const std::vector<std::string>& types);
    void removeTileType(int x, int y, const std::string& type);

    /// The tile of cell (x, y); Error for a cell outside columns -4..19 and rows -4..13.
    Tile& tile(int x, int y) const;
    /// The tile of cell (x, y), or null for a cell outside the grid.
    Tile* find(int x, int y) const;
    /// Cell (x, y) lies within the grid.
    static bool contains(int x, int y);
    /// `grid` by name: an array of the columns, each an array of its tiles.
    platform::core::Value get_grid() const;

    /// Column-major: grid[x + 4][y + 4] is the tile of cell (x, y).
    std::array<Column, COLUMNS> grid;
};

}  // namespace objects
