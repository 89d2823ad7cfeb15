#pragma once
// A door at the left or right edge of a room, leading to the neighbouring room on that side.
// The world-map boot step reads the doors of each room's map to link the rooms; the in-game scene
// finds the doors by class to put an arriving hero on one and to end the arrival lock.
// Minimal: the cell, the fields `dir`, `opened` and `ignoreNext`, and the room change when the
// hero steps onto an open door (ignored while `ignoreNext` or the scene's cutscene lock is set,
// until the hero leaves the cell the door was ignoring it on). The door's pictures, its use
// prompt, opening with a key or an artefact, the refusal while a laser touches the hero and its
// global save are not here yet.

#include <memory>

#include "game/modules/Module.hpp"
#include "game/utils/struct/Direction.hpp"

namespace objects {
class ModularEntity;
}
namespace modules::base {
class GridModule;
}

namespace modules::levelBridges {

class Door : public Module {
    PM_CLASS(Door)
public:
    explicit Door(utils::structs::Direction dir = utils::structs::Direction::Right, bool opened = true);
    /// Leaves its grid's contact events: an entity that stood on the door may end the contact
    /// after the door is gone.
    ~Door() override;

    /// Requests the grid component and listens to its contacts.
    void init() override;

    /// Sets `ignoreNext`.
    void ignore() { ignoreNext = true; }
    /// Clears `ignoreNext`.
    void deignore() { ignoreNext = false; }
    /// Another entity entered the door's cell: the hero on an open door leaves the room through
    /// the door's edge (a Left door through the left edge, any other through the right edge),
    /// unless the door ignores contacts or the scene's cutscene lock is set.
    void onContact(const std::shared_ptr<objects::ModularEntity>& other);
    /// Another entity left the door's cell: the hero leaving ends `ignoreNext`.
    void onContactEnd(const std::shared_ptr<objects::ModularEntity>& other);

    /// The door is open and can be passed.
    bool opened = true;
    /// The edge the door leads through: Left, or any other value for the right edge.
    utils::structs::Direction dir = utils::structs::Direction::Right;
    std::shared_ptr<base::GridModule> grid;
    /// While set, contacts are ignored.
    bool ignoreNext = false;
};

}  // namespace modules::levelBridges
