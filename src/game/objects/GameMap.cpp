/*
 * Holds one Tile for each cell of the room and its margin, and maps cell coordinates to them. tile
 * throws for a cell off the grid, find gives null for one, and contains tests the same bounds. The
 * add and remove methods all go through tile. Scripts see the grid as nested arrays.
 */
#include "game/objects/GameMap.hpp"

#include "platform/core/Error.hpp"

PM_REGISTER_CLASS(objects::GameMap, "objects.GameMap", platform::engine::EngineEntity) {
    using T = objects::GameMap;
    c.property("grid", &T::get_grid);
    c.method("clear", &T::clear);
    c.method("addTileType", &T::addTileType);
    c.method("addTileTypes", &T::addTileTypes);
    c.method("removeTileType", &T::removeTileType);
}

namespace objects {

GameMap::GameMap() {
    // Each cell gets its own Tile, so no two cells share types or objects.
    for (auto& column : grid)
        for (auto& tile : column) tile = std::make_shared<Tile>();
}

void GameMap::clear() {
    for (auto& column : grid) {
        for (auto& tile : column) {
            tile->types.clear();
            tile->objects.clear();
        }
    }
}

Tile& GameMap::tile(int x, int y) const {
    // Cell (-4, -4) becomes grid[0][0], and cell (19, 13) becomes grid[23][17], the last tile.
    const int column = x + MARGIN;
    const int row = y + MARGIN;
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        throw platform::core::Error("Cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                    ") is outside the room grid");
    return *grid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

Tile* GameMap::find(int x, int y) const {
    if (!contains(x, y)) return nullptr;
    return grid[static_cast<std::size_t>(x + MARGIN)][static_cast<std::size_t>(y + MARGIN)].get();
}

bool GameMap::contains(int x, int y) {
    return x >= -MARGIN && x < COLUMNS - MARGIN && y >= -MARGIN && y < ROWS - MARGIN;
}

void GameMap::addTileType(int x, int y, const std::string& type) { tile(x, y).addType(type); }

void GameMap::addTileTypes(int x, int y, const std::vector<std::string>& types) {
    // The tile is looked up once, so a cell off the grid throws before any type is added.
    Tile& t = tile(x, y);
    for (const auto& type : types) t.addType(type);
}

void GameMap::removeTileType(int x, int y, const std::string& type) { tile(x, y).removeType(type); }

}  // namespace objects

platform::core::Value objects::GameMap::get_grid() const {
    std::vector<platform::core::Value> columns;
    columns.reserve(grid.size());
    for (const Column& column : grid) {
        // Each shared tile pointer becomes one Value in the column's array.
        std::vector<platform::core::Value> tiles(column.begin(), column.end());
        columns.push_back(platform::core::Value::array(std::move(tiles)));
    }
    return platform::core::Value::array(std::move(columns));
}
