#pragma once
// The save orchestration.
// Minimal: the open save store, the maps of room saves and the loading flag, and a load that
// only traces; resuming or starting a game and writing the save record are not here yet.

#include <memory>

#include "game/utils/CustomSharedObject.hpp"
#include "platform/core/TextKeyMap.hpp"

class SaveManager {
public:
    /// The open save store; null until the boot step "Integration" opens it.
    static inline std::shared_ptr<utils::CustomSharedObject> so;

    /// Room saves of the rooms' own objects, by save name; each value is a byte buffer (a Value
    /// holding std::shared_ptr<platform::core::ByteBuffer>). Written by utils::SaveState.
    static inline std::shared_ptr<platform::core::TextKeyMap> localStates =
        std::make_shared<platform::core::TextKeyMap>();
    /// Room saves of the objects kept across rooms, by save name; values as in localStates.
    static inline std::shared_ptr<platform::core::TextKeyMap> globalStates =
        std::make_shared<platform::core::TextKeyMap>();
    /// True while a room save restores entities (room transits do nothing meanwhile).
    static inline bool loadSequence = false;

    /// Called once by the end of the boot, on the main thread, with the in-game scene current.
    /// Minimal: traces "SaveManager: load" and does nothing more.
    static void load();
};
