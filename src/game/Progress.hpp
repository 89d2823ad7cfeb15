#pragma once
// The hero's progress that is not tied to one room, written as one block into the game scene's
// own room save.
// Minimal: the block holds the jump flag, the artefacts' obtained flags and the memo flags; the
// inventory block and the diary state block that follow them are not written yet.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ByteBuffer.hpp"
#include "platform/core/TextKeyMap.hpp"

namespace utils {
class InventoryManager;
}

class Progress {
public:
    /// The jump ability was picked up.
    static inline bool hasJump = false;
    /// Artefact name to its record (a scenes::ArtefactInfo instance); filled at boot.
    static inline platform::core::TextKeyMap artefacts;
    /// Flags set by level scripts and objects.
    static inline std::vector<std::string> memo;
    /// The hero's inventory; null until the game scene makes it.
    static inline std::shared_ptr<utils::InventoryManager> inventory;

    /// Writes Int32 jump, Int32 artefact count, per artefact its name (aligned text) and Int32 1
    /// when obtained else 0, in the map's order, then `memo` as a text list.
    static void save(platform::core::ByteBuffer& bytes);
    /// Reads the block back: jump is true only for 1; an artefact of the map is obtained only
    /// for 1, an artefact the map does not hold is passed over; `memo` is replaced by the saved
    /// list.
    static void load(platform::core::ByteBuffer& bytes);
};
