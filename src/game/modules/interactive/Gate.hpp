#pragma once
// A gate that rises and sinks on its buttons.
// Minimal: only the shown flag that the hero's hook reads; the gate's movement, pictures,
// solidity, buttons and save are not here yet.

#include "game/modules/Module.hpp"

namespace modules::interactive {

class Gate : public Module {
    PM_CLASS(Gate)
public:
    Gate() = default;

    /// The gate is up; only then does it catch the hook.
    bool isShown = true;
};

}  // namespace modules::interactive
