#pragma once
// Where each line of a text sits horizontally inside its canvas width.

#include "platform/core/EnumInfo.hpp"

namespace render {

enum class Align { Left, Right, Center };

}  // namespace render

PM_ENUM(render::Align)
