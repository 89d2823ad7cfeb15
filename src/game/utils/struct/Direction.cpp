#include "game/utils/struct/Direction.hpp"

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/EnumText.hpp"

PM_REGISTER_ENUM(utils::structs::Direction, "utils.struct.Direction", "Left", "Right", "Up", "Down")

namespace {
// A direction reads as text with its enum's name first: "Direction.Down".
[[maybe_unused, gnu::used]] const bool directionTextQualified =
    (platform::core::qualifyEnumText(platform::core::EnumTraits<utils::structs::Direction>::info()), true);
}  // namespace

namespace utils::structs {

std::string toText(Direction direction) {
    return platform::core::ValueConvert<Direction>::to(direction).toText();
}

}  // namespace utils::structs
