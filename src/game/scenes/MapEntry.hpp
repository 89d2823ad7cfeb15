#pragma once
// One page of the world map: its area name and its 5 columns of 3 cells, each a room or null,
// indexed grid[column][row].

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassBuilder.hpp"

namespace scenes {

class MapNode;

class MapEntry : public platform::core::Object {
    PM_CLASS(MapEntry)
public:
    using Grid = std::vector<std::vector<std::shared_ptr<MapNode>>>;

    static constexpr int COLUMNS = 5;
    static constexpr int ROWS = 3;

    /// An empty grid: COLUMNS columns of ROWS empty cells.
    static Grid emptyGrid();

    MapEntry(std::string name = "", Grid grid = emptyGrid()) : name(std::move(name)), grid(std::move(grid)) {}

    /// The area name; empty until the configuration names it.
    std::string name;
    Grid grid;
};

}  // namespace scenes
