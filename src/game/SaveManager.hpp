#pragma once
// The save orchestration.
// Minimal: only the open save store; loading, saving and the snapshots are not here yet.

#include <memory>

#include "game/utils/CustomSharedObject.hpp"

class SaveManager {
public:
    /// The open save store; null until the boot step "Integration" opens it.
    static inline std::shared_ptr<utils::CustomSharedObject> so;
};
