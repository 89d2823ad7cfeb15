#pragma once
// The wooden crate: a one-cell block on the room grid that the walking hero pushes and the hook
// pulls, and that rocket blasts and lasers destroy (they recognise it by this class).
// Minimal: the crate's cell, its type names ("crate", "climb_blocker", "pushable",
// "crate_wood") and its pusher kinds (1 and 2); its picture, the crushing of the hero and the
// crate base class shared with the other crates are not here yet.

#include <memory>

#include "game/modules/Module.hpp"

namespace modules::base {
class GridModule;
class PushableModule;
class SolidModule;
}

namespace modules::crates {

class WoodenCrate : public Module {
    PM_CLASS(WoodenCrate)
public:
    /// Crates get no per-frame update.
    WoodenCrate();

    /// Requests the grid, solidity and pushing components and sets the crate's type names and
    /// pusher kinds.
    void init() override;

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<base::SolidModule> solid;
    std::shared_ptr<base::PushableModule> push;
};

}  // namespace modules::crates
