#pragma once
// A door at the left or right edge of a room, leading to the neighbouring room on that side.
// The world-map boot step reads the doors of each room's map to link the rooms.
// Minimal: only the constructor and the fields `dir`, `opened` and `ignoreNext`; the door's
// pictures, its use prompt, opening with a key or an artefact, the transit on contact and its
// global save are not here yet.

#include "game/modules/Module.hpp"
#include "game/utils/struct/Direction.hpp"

namespace modules::levelBridges {

class Door : public Module {
    PM_CLASS(Door)
public:
    explicit Door(utils::structs::Direction dir = utils::structs::Direction::Right, bool opened = true);

    /// The door is open and can be passed.
    bool opened = true;
    /// The edge the door leads through: Left, or any other value for the right edge.
    utils::structs::Direction dir = utils::structs::Direction::Right;
    /// While set, contacts are ignored.
    bool ignoreNext = false;
};

}  // namespace modules::levelBridges
