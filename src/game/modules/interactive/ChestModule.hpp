#pragma once
// A chest holding one artefact. The hero opens it with the alternative use (the jump input) from
// the chest's cell or from the cell on either side, spending one key; without a key it answers
// "#NEED_KEY" with the sound "no_item" (the use still counts as made). The opened chest vanishes
// and releases its item (a ChestItemModule on an entity of the chest's own), which hops in place,
// or slides one cell aside when the hero stands in the chest's cell, and is then picked up like
// any item.
//
// The chest, its two side entities (prompts and use hooks) and its item entity are saved through
// the chest's ProceduralSaveState ("left", "right", "item"); the chest is full-global and its
// global block holds `unlocked` and `pickedUp`, so a locked, opened or emptied chest stays so after
// leaving the room and after loading. Property: "item", the artefact's name (required: a name
// without a record fails the object's build).

#include <cstdint>
#include <memory>

#include "game/modules/Module.hpp"
#include "platform/core/FieldKey.hpp"

namespace objects {
class ModularEntity;
}
namespace scenes {
class ArtefactInfo;
}
namespace modules::base {
class GridModule;
class InteractionModule;
}  // namespace modules::base
namespace modules::visuals {
class InteractionVisualModule;
class RenderModule;
}  // namespace modules::visuals

namespace modules::interactive {

class ChestModule : public Module {
    PM_CLASS(ChestModule)
public:
    static constexpr std::int32_t unlockedKey = platform::core::FieldKey::of("unlocked", "Bool");
    static constexpr std::int32_t pickedUpKey = platform::core::FieldKey::of("pickedUp", "Bool");
    static constexpr const char* PICTURE = "assets/objects/chest.png";

    /// No per-frame update.
    ChestModule();
    ~ChestModule() override;

    /// The picture, the prompts and use hooks of the chest's cell and of its two side entities,
    /// the item's entity; all registered with the chest's ProceduralSaveState.
    void init() override;
    /// "item": builds the chest's item.
    void loadProperties(const PropertyTable& properties) override;
    /// The side entities join the scene beside the chest.
    void entityAdded() override;
    void entityRemoved() override;
    /// A locked or emptied chest leaves no item in the room.
    void postload() override;
    void onReset() override;
    void globalSave(platform::core::ByteBuffer& stream) override;
    void globalLoad(platform::core::ByteBuffer& stream) override;

    /// The hero used the chest or a side: open with a key, else refuse.
    void onUse();
    /// Opens the chest and releases the item (`silent`: no sound).
    void open(bool silent = false);

    bool unlocked = false;
    bool pickedUp = false;
    std::shared_ptr<scenes::ArtefactInfo> item;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::shared_ptr<base::InteractionModule> use;
    std::shared_ptr<visuals::InteractionVisualModule> useIcon;
    std::shared_ptr<objects::ModularEntity> left;
    std::shared_ptr<visuals::InteractionVisualModule> leftIcon;
    std::shared_ptr<objects::ModularEntity> right;
    std::shared_ptr<visuals::InteractionVisualModule> rightIcon;
    std::shared_ptr<objects::ModularEntity> children;
};

}  // namespace modules::interactive
