#pragma once
// A fence across a cell, which a key or a switch opens.
// Minimal: only the opened flag that the hero's hook reads; the fence's pictures, solidity,
// opening and save are not here yet.

#include "game/modules/Module.hpp"

namespace modules::interactive {

class Fence : public Module {
    PM_CLASS(Fence)
public:
    Fence() = default;

    /// An opened fence does not catch the hook.
    bool opened = false;
};

}  // namespace modules::interactive
