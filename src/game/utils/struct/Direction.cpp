#include "game/utils/struct/Direction.hpp"

#include "platform/core/ClassBuilder.hpp"

PM_REGISTER_ENUM(utils::structs::Direction, "utils.struct.Direction", "Left", "Right", "Up", "Down")

namespace utils::structs {

std::string toText(Direction direction) {
    const auto& names = platform::core::EnumTraits<Direction>::info().constructors();
    return "Direction." + names[static_cast<std::size_t>(direction)].name;
}

}  // namespace utils::structs
