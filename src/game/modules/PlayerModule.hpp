#pragma once
// The hero component.
// Minimal: only the weapon in hand; moving, climbing, the weapons' use, locks, animations and the
// hero's save part are not here yet.

#include "game/modules/Module.hpp"
#include "game/modules/struct/PlayerWeapon.hpp"

namespace modules {

class PlayerModule : public Module {
    PM_CLASS(PlayerModule)
public:
    PlayerModule() = default;

    /// The weapon in hand.
    structs::PlayerWeapon weapon = structs::PlayerWeapon::None;
};

}  // namespace modules
