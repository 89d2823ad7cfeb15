#pragma once
// A fence: a locked barrier on one cell that opens with an inventory item, a key by default or
// the artefact named by the map-object property "item". Two extra entities beside it, the left
// and right activators, carry its use prompts (showing the needed item) and take the hero's
// alternative use from either side. Opening takes the item, plays "fence_open" and a rising
// picture of the item, and after a delay of 9 frames plays the fence's opening animation; the
// cell stays solid (type "door") until that animation has run. While closed the fence also stops
// the hero's hook.
//
// Global state: the base block, then a block of `opened`. The activators are saved with the room
// through the fence's ProceduralSaveState ("left", "right"). A fence restored as opened is open at
// once; one restored as closed is closed again.

#include <cstdint>
#include <memory>
#include <string>

#include "game/modules/Module.hpp"
#include "game/utils/struct/InventoryItem.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtSprite;
}
namespace modules::base {
class GridModule;
class SolidModule;
}  // namespace modules::base
namespace modules::visuals {
class InteractionVisualModule;
class RenderModule;
}  // namespace modules::visuals

namespace modules::interactive {

class Fence : public Module {
    PM_CLASS(Fence)
public:
    static constexpr std::int32_t openedKey = platform::core::FieldKey::of("opened", "Bool");
    /// Frames between a successful use and the start of the opening animation.
    static constexpr int OPEN_DELAY = 9;
    static constexpr const char* DEFAULT_PICTURE = "assets/objects/key_door.gif";
    static constexpr const char* KEY_PICTURE = "assets/objects/key.png";

    Fence() = default;
    ~Fence() override;

    /// The components, the "door" type and the two activators with their prompts.
    void init() override;
    /// The picture ("sprite", "sprite_x", "sprite_y") and the item ("item").
    void loadProperties(const PropertyTable& properties) override;
    /// The activators go beside the fence and into the scene.
    void entityAdded() override;
    void entityRemoved() override;
    void postload() override;
    void onReset() override;
    void globalSave(platform::core::ByteBuffer& stream) override;
    void globalLoad(platform::core::ByteBuffer& stream) override;

    /// The alternative use of an activator: opens with the item, else refuses. Never cancels.
    void tryOpen();
    /// Opens the fence; with `restore`, at once and quietly.
    void open(bool restore = false);
    /// The opening animation starts.
    void startFenceOpening();
    /// The end of the opening animation: the cell is free.
    void onOpened();

    bool opened = false;
    std::shared_ptr<objects::ModularEntity> leftActivatorOwner;
    std::shared_ptr<objects::ModularEntity> rightActivatorOwner;
    std::shared_ptr<visuals::InteractionVisualModule> leftActivator;
    std::shared_ptr<visuals::InteractionVisualModule> rightActivator;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::shared_ptr<base::SolidModule> solid;
    std::shared_ptr<render::ExtSprite> sprite;
    /// The item that opens the fence.
    utils::structs::InventoryItem target = utils::structs::InventoryItem::TKey();
    /// The locale key of the refusal text.
    std::string needId = "#NEED_KEY";

private:
    void setPromptsEnabled(bool enabled);
};

}  // namespace modules::interactive
