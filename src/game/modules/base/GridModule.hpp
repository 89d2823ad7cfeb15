#pragma once
// The component that puts an entity on a cell of the room grid.
// Minimal: only the entity's own type names, which Tile::hasObjectOfAnyType asks about; the cell,
// the moves, the events and the saved block are not here yet.

#include <string>
#include <vector>

#include "game/modules/Module.hpp"

namespace modules::base {

class GridModule : public Module {
    PM_CLASS(GridModule)
public:
    GridModule() { active = false; }

    /// The entity's type names.
    std::vector<std::string> types;
};

}  // namespace modules::base
