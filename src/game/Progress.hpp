#pragma once
// The hero's progress that is not tied to one room, written as one block into the game scene's
// own room save.
// Minimal: the jump flag and the memo flags only; the block has the artefact count 0 where the
// artefact entries go, and the artefacts, the inventory and the diary state are not here yet.

#include <string>
#include <vector>

#include "platform/core/ByteBuffer.hpp"

class Progress {
public:
    /// The jump ability was picked up.
    static inline bool hasJump = false;
    /// Flags set by level scripts and objects.
    static inline std::vector<std::string> memo;

    /// Writes Int32 jump, Int32 artefact count (0), then `memo` as a text list.
    static void save(platform::core::ByteBuffer& bytes);
    /// Reads the block back: jump is true only for 1, artefact entries are passed over, and `memo`
    /// is replaced by the saved list.
    static void load(platform::core::ByteBuffer& bytes);
};
