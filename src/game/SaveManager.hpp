#pragma once
// The save orchestration.
// Minimal: only the open save store and a load that only traces; resuming or starting a game,
// saving and the snapshots are not here yet.

#include <memory>

#include "game/utils/CustomSharedObject.hpp"

class SaveManager {
public:
    /// The open save store; null until the boot step "Integration" opens it.
    static inline std::shared_ptr<utils::CustomSharedObject> so;

    /// Called once by the end of the boot, on the main thread, with the in-game scene current.
    /// Minimal: traces "SaveManager: load" and does nothing more.
    static void load();
};
