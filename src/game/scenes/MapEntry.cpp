/*
 * Registers MapEntry with the class system, with the grid argument optional. It also builds the
 * empty grid: COLUMNS outer vectors of ROWS null rooms each, so a cell is read as
 * grid[column][row].
 */
#include "game/scenes/MapEntry.hpp"

#include "game/scenes/MapNode.hpp"

PM_REGISTER_CLASS(scenes::MapEntry, "scenes.MapEntry", platform::core::Object) {
    using T = scenes::MapEntry;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<std::string>(0), a.given(1) ? a.get<T::Grid>(1) : T::emptyGrid());
    });
    c.field("name", &T::name);
    c.field("grid", &T::grid);
}

namespace scenes {

MapEntry::Grid MapEntry::emptyGrid() {
    return Grid(COLUMNS, std::vector<std::shared_ptr<MapNode>>(ROWS));
}

}  // namespace scenes
