#pragma once
// The hero's progress that is not tied to one room, written as one block into the game scene's
// own room save (by the singleton saver, after its weapon-slot state).
//
// Progress block (big-endian):
//   Int32 jump (1 when hasJump)
//   Int32 A, then A x (aligned text artefact name, Int32 1 when obtained else 0), map order
//   text list memo (Int32 count, aligned texts)
//   inventory block (utils::InventoryManager)
//   diary state block (scenes::DiaryMenu)

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ByteBuffer.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TextKeyMap.hpp"

namespace utils {
class InventoryManager;
}

class Progress : public platform::core::Object {
    PM_CLASS(Progress)
public:
    /// The jump ability was picked up.
    static inline bool hasJump = false;
    /// Artefact name to its record (a scenes::ArtefactInfo instance); filled at boot.
    static inline platform::core::TextKeyMap artefacts;
    /// Flags set by level scripts and objects.
    static inline std::vector<std::string> memo;
    /// The hero's inventory; null until the game scene makes it.
    static inline std::shared_ptr<utils::InventoryManager> inventory;

    /// Writes the block at the buffer's position (without an inventory, the block of an empty
    /// one).
    static void save(platform::core::ByteBuffer& bytes);
    /// Reads the whole block, then applies it: jump is true only for 1; an artefact of the map
    /// is obtained only for 1, one the map does not hold is passed over; `memo` is replaced by
    /// the saved list; the inventory and the diary take their blocks. A block cut short throws
    /// EOFError naming where it broke off, and then nothing has changed.
    static void load(platform::core::ByteBuffer& bytes);
};
