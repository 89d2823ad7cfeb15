#pragma once
// A door at the left or right edge of a room, leading to the neighbouring room on that side. The
// hero stepping onto an open door leaves the room through the door's edge. A closed door shows a
// use prompt on the cell beside it (on the room side); the hero opens it there with the jump
// control, giving up the item the door needs: any one key, or the artefact named by the map
// property "item".
//
// Two more entities belong to the door: the frame picture, drawn one layer in front of the door,
// and the prompt with its use hook. Both enter and leave the scene with the door and are saved
// with it under the names "frame" and "activator".
//
// Global state: the base block, then one field, `opened` (Bool), whose value is followed, inside
// the same field, by the prompt's room-save block. The room save is the base one. A door whose
// "item" names no artefact of the artefact table cannot be built.
//
// The world-map boot step reads the doors of each room's map to link the rooms; the in-game scene
// finds the doors by class to put an arriving hero on one and to end the arrival lock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/utils/struct/Direction.hpp"
#include "game/utils/struct/InventoryItem.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtImage;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class InteractionVisualModule;
class RenderModule;
}  // namespace modules::visuals

namespace modules::levelBridges {

class Door : public Module {
    PM_CLASS(Door)
public:
    static constexpr std::int32_t openedKey = platform::core::FieldKey::of("opened", "Bool");
    static constexpr const char* OPEN_PICTURE = "assets/objects/door_open.png";
    static constexpr const char* CLOSED_PICTURE = "assets/objects/door_closed.png";
    static constexpr const char* FRAME_PICTURE = "assets/objects/door_frame.png";
    static constexpr const char* KEY_PICTURE = "assets/objects/key.png";

    explicit Door(utils::structs::Direction dir = utils::structs::Direction::Right, bool opened = true);
    /// Leaves the events it listens to: an entity that stood on the door may end the contact
    /// after the door is gone.
    ~Door() override;

    /// Requests the grid and render components, listens to the grid's contacts, makes the frame
    /// entity and the prompt entity and registers both with the door's saved state.
    void init() override;
    /// "item" (the artefact that opens the door; a key without it), "sprite", "sprite_x",
    /// "sprite_y" (custom pictures "<sprite>_open", "_closed", "_frame" at that offset); builds
    /// the pictures (mirrored for a Right door), opens or closes the door and sets the layers.
    void loadProperties(const PropertyTable& properties) override;
    /// Adds the frame and the prompt to the scene and puts the prompt beside the door.
    void entityAdded() override;
    void entityRemoved() override;
    /// Passes the reset on to the prompt's entity.
    void onReset() override;
    void globalSave(platform::core::ByteBuffer& stream) override;
    void globalLoad(platform::core::ByteBuffer& stream) override;

    /// Opens the door; unless silent with the sound "door_open" and the rising picture of the item.
    void open(bool silent = false);
    /// Closes the door: the prompt is enabled again.
    void close();
    /// The hero used the prompt: the door opens when the inventory gives up the needed item;
    /// otherwise the banner says what is needed and the use is refused (the hero jumps).
    void tryOpen();
    /// Sets `ignoreNext`.
    void ignore() { ignoreNext = true; }
    /// Clears `ignoreNext`.
    void deignore() { ignoreNext = false; }
    /// Another entity entered the door's cell: the hero on an open door leaves the room through
    /// the door's edge (a Left door through the left edge, any other through the right edge),
    /// unless the door ignores contacts, the scene's cutscene lock is set, or a laser beam ends on
    /// the hero.
    void onContact(const std::shared_ptr<objects::ModularEntity>& other);
    /// Another entity left the door's cell: the hero leaving ends `ignoreNext`.
    void onContactEnd(const std::shared_ptr<objects::ModularEntity>& other);

    /// The needed item by name for scripts: "TKey" or the artefact's name.
    std::string get_targetName() const;

    /// The door is open and can be passed.
    bool opened = true;
    /// The edge the door leads through: Left, or any other value for the right edge.
    utils::structs::Direction dir = utils::structs::Direction::Right;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    /// The picture of the layer "closed".
    std::shared_ptr<render::ExtImage> closed;
    /// The frame picture on the frame entity, or null for a custom door without one.
    std::shared_ptr<render::ExtImage> frame;
    std::shared_ptr<objects::ModularEntity> frameEnt;
    /// While set, contacts are ignored.
    bool ignoreNext = false;
    /// The prompt's entity and the prompt, whose use hook opens the door.
    std::shared_ptr<objects::ModularEntity> activatorOwner;
    std::shared_ptr<visuals::InteractionVisualModule> activator;
    /// Locale key of the text shown when the item is missing.
    std::string needId;
    /// The item that opens the door.
    std::optional<utils::structs::InventoryItem> target;

    /// Scratch list of the room's lasers while a contact is checked; empty otherwise.
    static inline std::vector<std::shared_ptr<Module>> lasers;
};

}  // namespace modules::levelBridges
