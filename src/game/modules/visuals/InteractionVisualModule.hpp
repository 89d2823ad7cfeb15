#pragma once
// The use prompt: a small picture over an interactive object, shown while the hero stands on the
// object's cell. The picture is the jump button's glyph, an item, or any graphic or region the
// object supplies; it floats above the object and bobs with a small mark under it. A graphic handed
// to initIcon is shown unchanged instead, without mark and without bobbing.
//
// The prompt is drawn by an entity of its own (the prompt entity, layer 6) under the layer "icon"
// of that entity's RenderModule; its visibility is the `visible` flag of `icon`. The prompt entity
// enters and leaves the scene with the owner and follows the owner only when `sync` runs.
//
// Bobbing: the mark's and the picture's ProgramAnimations are components of the owner (each has a
// name of its own, so both fit on one entity); both are listed in `externalModules` and run while
// the owner is active in its scene.
//
// Room state: the base block, then a block of autoShow, shown and enabled. The picture is not
// saved; the object rebuilds it when the room is built. After a load the prompt is matched to the
// hero's cell on the next frame; found there without a contact, it goes when he leaves the cell.
//
// Registered as "modules.visuals.InteractionVisualModule".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/SizedGraphic.hpp"
#include "game/utils/struct/InventoryItem.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace modules::visuals {

class InteractionVisualModule : public Module {
    PM_CLASS(InteractionVisualModule)
public:
    using EntityRef = std::shared_ptr<objects::ModularEntity>;
    using GraphicRef = std::shared_ptr<render::SizedGraphic>;

    static constexpr std::int32_t autoShowKey = platform::core::FieldKey::of("autoShow", "Bool");
    static constexpr std::int32_t shownKey = platform::core::FieldKey::of("shown", "Bool");
    static constexpr std::int32_t enabledKey = platform::core::FieldKey::of("enabled", "Bool");

    /// The unit of the bobbing steps, in seconds.
    static constexpr double STEP_DELAY = 0.06;

    /// The text shown for an action's button, in text markup (set by the boot to the controls'
    /// button texts; until then the jump prompt is an empty text).
    static inline std::function<std::string(const std::string&)> hotkeyValue;

    /// Makes the prompt entity, requests the owner's InteractionModule and GridModule, listens to
    /// the grid's contacts and enables the prompt.
    /// Leaves the grid's contact events: a mover may end a contact with the cell after the
    /// prompt's room is gone.
    ~InteractionVisualModule() override;

    void init() override;
    /// Adds the prompt entity to the owner's scene.
    void entityAdded() override;
    /// Takes the prompt entity out of the owner's scene.
    void entityRemoved() override;
    /// Recomputes `shown` from the hero's cell.
    void onReset() override;
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    /// Makes the graphic the floating, bobbing prompt over the mark; the new prompt keeps the old
    /// one's visibility.
    void initGraphic(const GraphicRef& graphic);
    /// initGraphic with a new stamp of the region.
    void initRegion(const std::shared_ptr<platform::engine::TextureRegion>& region);
    /// initGraphic with the key picture for the key item, or with a copy of the artefact's display
    /// picture at x 0, y 0 for an artefact item (nothing when the record or its picture is gone).
    void initItem(const utils::structs::InventoryItem& item);
    /// With a graphic: that graphic itself is the prompt (no mark, no bobbing). Without one: the
    /// jump button's text floats as the prompt.
    void initIcon(const GraphicRef& graphic = nullptr);
    /// Removes the picture and its animations; returns whether the prompt was visible (without a
    /// picture: whether it would be, `shown` and `enabled`).
    bool clear();
    /// Places the prompt and makes it visible; nothing without a picture.
    void show();
    /// Makes the prompt invisible; nothing without a picture.
    void hide();
    /// Puts the prompt entity at the owner's reported position.
    void sync();
    bool get_enabled() const { return enabled; }
    /// Hides the prompt when disabled; when enabled while shown, places and shows it.
    bool set_enabled(bool value);
    /// The hero arrived on the cell (the grid's contact events).
    void onContactStart(const EntityRef& other);
    /// The hero left the cell.
    void onContactEnd(const EntityRef& other);
    /// Shows the prompt when the hero stands on the owner's cell, else hides it.
    void checkPlayer();

    GraphicRef icon;
    /// The two bobbing animations of the current picture (the mark's, then the picture's); empty
    /// when there are none.
    std::vector<std::shared_ptr<Module>> externalModules;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<RenderModule> draw;
    std::shared_ptr<base::InteractionModule> use;
    bool isIcon = false;
    bool isItem = false;
    std::shared_ptr<objects::ModularEntity> renderEnt;
    bool autoShow = true;
    bool shown = false;
    bool enabled = false;

private:
    void setIconVisible(bool value);
    /// Watches the hero's cell changes until he leaves the owner's cell.
    void watchHero(const std::shared_ptr<base::GridModule>& heroGrid);
    void stopWatchingHero();
    /// A cell change of the watched hero: leaving the owner's cell ends his presence here.
    void heroMoved(int oldX, int oldY, int x, int y);

    /// The hero's grid while he stands on the owner's cell with no contact of his movement for
    /// it (a loaded state empties his contact list, so no contact end would come).
    std::weak_ptr<base::GridModule> watchedHero;
};

}  // namespace modules::visuals
