#pragma once
// A trigger: a one-cell area that runs level scripts when something enters or leaves its cell and,
// with a use script, when the hero uses it with the jump control; with the property "text" the
// hero entering the cell sees the trigger's own localised text. A "visual" property gives it a
// use prompt picture. Every script it runs gets the trigger itself as "this". It saves nothing of
// its own.

#include <memory>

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
class RenderModule;
}

namespace modules::interactive {

class Trigger : public Module {
    PM_CLASS(Trigger)
public:
    Trigger() = default;
    ~Trigger() override;

    /// Listens to the grid's contacts; requests the use hook (neither use is offered yet).
    void init() override;
    /// "enterScript", "leaveScript", "useScript" (offers the jump use), "text", "visual".
    void loadProperties(const PropertyTable& properties) override;

    /// Any entity entered the cell: the enter script, then (for the hero, with "text") the text.
    void onContact(const std::shared_ptr<objects::ModularEntity>& other);
    /// Any entity left the cell: the leave script.
    void onContactEnd(const std::shared_ptr<objects::ModularEntity>& other);
    /// The hero used the trigger: only a use script answering true takes the jump press.
    void onUse();

    /// The locale key of the trigger's text.
    std::string textKey() const;

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<base::InteractionModule> use;
    /// Never set by the trigger; for scripts.
    std::shared_ptr<visuals::RenderModule> draw;
    /// Script names, and the raw "text" property; null when absent.
    platform::core::Value enterScript;
    platform::core::Value leaveScript;
    platform::core::Value useScript;
    platform::core::Value text;
};

}  // namespace modules::interactive
