#pragma once
// The look and solidity of a gate, in index order: Shown (closed and solid), Showing (the closing
// animation runs; already solid), Hiding (the opening animation runs; no longer solid), Hidden
// (open).

#include "platform/core/EnumInfo.hpp"

namespace modules::interactive {

enum class GateState { Shown, Showing, Hiding, Hidden };

}  // namespace modules::interactive

PM_ENUM(modules::interactive::GateState)
