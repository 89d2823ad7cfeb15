#pragma once
// The weapon the hero carries. The index (None 0, Hook 1, RocketLauncher 2) is what the hero's
// room save stores.

#include "platform/core/EnumInfo.hpp"

namespace modules::structs {

enum class PlayerWeapon { None, Hook, RocketLauncher };

}  // namespace modules::structs

PM_ENUM(modules::structs::PlayerWeapon)
