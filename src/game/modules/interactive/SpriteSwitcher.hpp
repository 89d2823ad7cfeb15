#pragma once
// A podium with a bobbing item that switches the hero's look: the podium whose property "sprite"
// is "mario" shows a mushroom and turns the alternative look on, any other shows a hat and turns
// it off. A podium shows its item and its use prompt only while using it would change the look;
// every podium of the scene checks again after any look change (`onSwitch`), after the room's
// state is loaded (the look lives with the hero and may have changed since the room was saved)
// and one frame after a room reset. The use (the hero's jump input) is never refused. No saved
// state of its own.

#include <memory>
#include <string>

#include "game/modules/Module.hpp"
#include "platform/core/TypedEvent.hpp"

namespace render {
class ExtSprite;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class InteractionVisualModule;
class RenderModule;
class VisualBounceModule;
}  // namespace modules::visuals

namespace modules::interactive {

class SpriteSwitcher : public Module {
    PM_CLASS(SpriteSwitcher)
public:
    static constexpr const char* MUSHROOM = "assets/artefacts/mushroom.png";
    static constexpr const char* HAT = "assets/objects/hat.png";

    /// Raised after every look change by a podium.
    static platform::core::TypedEvent<>& onSwitch();

    SpriteSwitcher() = default;
    ~SpriteSwitcher() override;

    /// The grid, the pictures, the prompt with its use, the bobbing; no saved state.
    void init() override;
    /// "sprite": the podium's look, its item picture and the podium picture.
    void loadProperties(const PropertyTable& properties) override;
    /// Listens to onSwitch while in the scene.
    void entityAdded() override;
    void entityRemoved() override;
    /// checkSwitch: the item and prompt come back from the room's state as the hero's look was then.
    void postload() override;
    /// checkSwitch on the next frame.
    void onReset() override;

    /// The hero used the podium: switch the look when it differs.
    void onUse();
    /// The item and the prompt shown exactly while using the podium would change the look.
    void checkSwitch();
    /// The podium turns the alternative look on.
    bool turnsOn() const { return setTo == "mario"; }

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::shared_ptr<visuals::InteractionVisualModule> use;
    std::shared_ptr<visuals::VisualBounceModule> bounce;
    std::shared_ptr<render::ExtSprite> sprite;
    std::string setTo;
};

}  // namespace modules::interactive
