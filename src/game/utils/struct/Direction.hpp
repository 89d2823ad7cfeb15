#pragma once
// The four grid directions: facing of doors and gates, sides of room links, menu navigation.
// As a Value each direction is one shared enum value, compared by identity.

#include <string>

#include "platform/core/EnumInfo.hpp"

namespace utils::structs {

enum class Direction { Left, Right, Up, Down };

/// "Direction." followed by the value's name, e.g. "Direction.Down".
std::string toText(Direction direction);

}  // namespace utils::structs

PM_ENUM(utils::structs::Direction)
