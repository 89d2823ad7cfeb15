/*
 * Registers the weapon enum under its script name, with value names in index order.
 */
#include "game/modules/struct/PlayerWeapon.hpp"

#include "platform/core/ClassBuilder.hpp"

PM_REGISTER_ENUM(modules::structs::PlayerWeapon, "modules.struct.PlayerWeapon", "None", "Hook", "RocketLauncher")
