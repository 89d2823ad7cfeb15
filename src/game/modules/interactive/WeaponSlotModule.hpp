#pragma once
// The weapon slots' shared state: which slot of the world is taken (the object id of its entity
// and the name of its room), written into every room save through the singleton saver.
// Minimal: only the taken-slot pair and its record; the slot component itself (pictures, contact
// with the hero, marking the taken slot of the current room on load) is not here yet.

#include <cstdint>
#include <string>

#include "platform/core/ByteBuffer.hpp"

namespace modules::interactive {

class WeaponSlotModule {
public:
    /// The guid of the entity whose slot is taken; -1 when none.
    static inline std::int32_t takenSlot = -1;
    /// The room name of that entity; empty when none.
    static inline std::string takenSlotMap;

    /// Writes Int32 takenSlot, then takenSlotMap as an aligned text.
    static void Save(platform::core::ByteBuffer& stream);
    /// Reads exactly what Save wrote back into the pair.
    static void Load(platform::core::ByteBuffer& stream);
};

}  // namespace modules::interactive
