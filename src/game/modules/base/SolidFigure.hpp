#pragma once
// One named part of a composite solid: cell offsets (x columns, y rows) from the entity's solid
// cell, in the order added, and whether the part is solid while the composite is applied.

#include <memory>
#include <vector>

#include "game/utils/struct/IntPoint.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace modules::base {

class SolidFigure : public platform::core::Object {
    PM_CLASS(SolidFigure)
public:
    SolidFigure() = default;

    bool active = true;
    std::vector<std::shared_ptr<utils::structs::IntPoint>> cells;
};

}  // namespace modules::base
