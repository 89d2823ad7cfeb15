#pragma once
// The base of every crate: a one-cell block on the room grid that falls under its own gravity and
// is moved only by the pushers its kind admits (PushableModule). It requests its sibling
// components, puts "crate" and "climb_blocker" among its cell's type names ("pushable" comes from
// the pushing component) and kills the hero when it comes to rest in the hero's cell: a contact
// with the hero that the hero is not pushing, while the hero is not falling, is checked again one
// frame later.
//
// Crates get no per-frame update and save only the base blocks; their cell, fall, gravity and
// movement are saved by the sibling components.

#include <memory>

#include "game/modules/Module.hpp"

namespace objects {
class ModularEntity;
}
namespace modules::base {
class GridModule;
class PushableModule;
class SolidModule;
}  // namespace modules::base
namespace modules::visuals {
class RenderModule;
}

namespace modules::crates {

class CrateBase : public Module {
    PM_CLASS(CrateBase)
public:
    using EntityRef = std::shared_ptr<objects::ModularEntity>;

    /// Crates get no per-frame update.
    CrateBase();

    /// Requests the grid, solidity, pushing and drawing components, adds the type names and
    /// listens to the contacts of the crate's cell.
    void init() override;
    /// Another entity shares the crate's cell: the hero is checked again next frame.
    void onContact(const EntityRef& other);
    /// Kills the hero still standing in the crate's cell (unless, taken as standing still, it
    /// would start to fall from it).
    void checkPlayerShouldDie();

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<base::SolidModule> solid;
    std::shared_ptr<base::PushableModule> push;
    std::shared_ptr<visuals::RenderModule> draw;
};

}  // namespace modules::crates
