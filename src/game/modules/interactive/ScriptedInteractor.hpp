#pragma once
// A scripted interactor: a one-cell object that the hero uses with the jump control to run a level
// script. While its condition list holds it can be used: a use records its memo, runs its script
// and takes the object out of the room, unless the script calls `cancel`. The whole entity lives
// in the global save (fullGlobal), so a removed interactor stays gone on later visits. Its prompt
// shows the picture of the property "item", else the jump glyph. Level scripts find it with
// getTrigger.

#include <memory>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "platform/core/Value.hpp"

namespace objects {
class ModularEntity;
}
namespace modules::base {
class GridModule;
class InteractionModule;
}  // namespace modules::base
namespace modules::visuals {
class InteractionVisualModule;
}

namespace modules::interactive {

class ScriptedInteractor : public Module {
    PM_CLASS(ScriptedInteractor)
public:
    /// Gets no per-frame update.
    ScriptedInteractor() { active = false; }
    ~ScriptedInteractor() override;

    void init() override;
    /// "memo", "condition", "item", "script".
    void loadProperties(const PropertyTable& properties) override;
    /// The entity's whole state goes into the global save.
    void added() override;

    /// Keeps the object in the room after the use under way (for its own script).
    void cancel() { removeSelf = false; }
    /// Any contact: the prompt shows only while the conditions hold.
    void onContact(const std::shared_ptr<objects::ModularEntity>& other);
    /// The jump use; never refused, so the press is always taken.
    void onInteract();

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<base::InteractionModule> use;
    std::shared_ptr<visuals::InteractionVisualModule> icon;
    /// The memo recorded on use, or null.
    platform::core::Value memo;
    std::vector<std::string> conditions;
    /// The script run on use, or null.
    platform::core::Value script;
    /// The entity leaves the room after the current use.
    bool removeSelf = false;
};

}  // namespace modules::interactive
