#pragma once
// A pedestal on which the hero places one particular artefact from the inventory (the hero's
// jump input, the alternative use). Placing it spends the artefact, plays the artefact's
// activation picture, then shows its "done" picture for good, appends the optional memo once and
// runs the optional level script. Until then the pedestal shows the artefact's "inactive" picture
// and, while the hero stands on it, a bobbing arrow and a floating picture of the wanted artefact.
// The pictures and offsets come from the artefact's record. A hero standing in the pedestal's
// column when it activates steps off to the left, else to the right, else is held
// ("artefact_slot") until the pedestal is done. `completed` is set once `done` has run when there
// is no activation picture (so the pedestal's script sees it uncompleted), and as the activation
// picture starts otherwise.
//
// Refusals cancel the alternative use, so the hero's jump goes ahead: without the artefact
// ("#NEED_" + its name in capitals, sound "no_item"), and with the conditions failing (the
// object's own text "#map_<room>_slot_<id>_conditionText" of the table "auto" when the property
// "conditionText" is present, else "#SEQUENCE_WAIT"). A completed pedestal answers these checks
// again, but never takes a second copy of its artefact.
//
// Properties: "memo", "condition" (condition list), "conditionText", "script", "item" (the
// artefact's name; required: a name without a record fails the object's build).
// Global save: the base block, then a block with `completed`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "platform/core/FieldKey.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtSprite;
class ExtStamp;
class ProgramAnimation;
}  // namespace render
namespace scenes {
class ArtefactInfo;
}
namespace modules::base {
class GridModule;
class InteractionModule;
}  // namespace modules::base
namespace modules::visuals {
class RenderModule;
}

namespace modules::interactive {

class ArtefactSlot : public Module {
    PM_CLASS(ArtefactSlot)
public:
    static constexpr double STEP_DELAY = 0.06;
    static constexpr std::int32_t completedKey = platform::core::FieldKey::of("completed", "Bool");
    static constexpr const char* LOCK = "artefact_slot";

    ArtefactSlot() = default;
    ~ArtefactSlot() override;

    /// The grid, the pictures, the use (alternative only) and the contacts.
    void init() override;
    /// Reads the properties and builds the pictures of the artefact's record.
    void loadProperties(const PropertyTable& properties) override;
    /// A completed pedestal shows its done picture again (no script, no memo).
    void postload() override;
    void globalSave(platform::core::ByteBuffer& stream) override;
    void globalLoad(platform::core::ByteBuffer& stream) override;

    /// The hero used the pedestal.
    void onUse();
    /// Places the artefact.
    void activate();
    /// The activation picture ended its first loop.
    void onActivated();
    /// Shows the completed state; without `restore` also runs the script and sets the memo.
    void done(bool restore = false);
    void onContactStart(const std::shared_ptr<objects::ModularEntity>& other);
    void onContactEnd(const std::shared_ptr<objects::ModularEntity>& other);

    /// `conditions` by name: a list of texts, or null for none.
    platform::core::Value get_conditions() const;
    platform::core::Value set_conditions(const platform::core::Value& value);

    /// The locale key of this object's condition text.
    std::string conditionTextKey() const;

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::shared_ptr<base::InteractionModule> use;
    bool completed = false;
    std::shared_ptr<scenes::ArtefactInfo> art;
    std::shared_ptr<render::ExtSprite> inactive;
    std::shared_ptr<render::ExtSprite> activation;
    std::shared_ptr<render::ExtSprite> activated;
    std::optional<std::string> memo;
    std::optional<std::vector<std::string>> conditions;
    std::optional<std::string> conditionFailText;
    std::optional<std::string> script;
    std::shared_ptr<render::ExtSprite> arrow;
    std::shared_ptr<render::ExtStamp> icon;
    /// The bobbing of the arrow and of the icon: two components of the entity.
    std::shared_ptr<render::ProgramAnimation> arrowMotion;
    std::shared_ptr<render::ProgramAnimation> iconMotion;

private:
    void setPromptVisible(bool value);
};

}  // namespace modules::interactive
