#pragma once
// A gate button: a plate on the floor, the ceiling or a side wall of its cell, pressed while the
// hero or a pushable object stands on it. All buttons of a room act together: the room's combined
// state is the parity of the pressed buttons (true when an odd number is pressed). Each press and
// release makes every gate of the room re-check its wanted state and raises onStateUpdate with
// the combined state.
//
// A floor button is stepped on by the hero only under normal gravity, a ceiling button only under
// reversed gravity; wall buttons in either. Any pushable object presses any button. The hero or a
// pushable object leaving the cell releases the button, whoever pressed it.
//
// Room state: the base block, then a block of `pressed`. Loading restores `pressed` and the
// pictures without touching the gates (they snap to the combined state a frame later).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/utils/struct/Direction.hpp"
#include "platform/core/TypedEvent.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtImage;
class ExtSprite;
}  // namespace render
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class RenderModule;
}

namespace modules::interactive {

class Gate;

class GateButton : public Module {
    PM_CLASS(GateButton)
public:
    using EntityRef = std::shared_ptr<objects::ModularEntity>;

    static constexpr std::int32_t pressedKey = platform::core::FieldKey::of("pressed", "Bool");

    /// The gates of the current room, in the order they entered the scene.
    static inline std::vector<std::weak_ptr<Gate>> gates;
    /// The buttons of the current room, in the order they entered the scene.
    static inline std::vector<std::weak_ptr<GateButton>> buttons;
    /// Raised with the combined state after every press and release.
    static inline platform::core::TypedEvent<bool> onStateUpdate;

    /// Makes the two pictures for the wall the button sits on.
    explicit GateButton(utils::structs::Direction dir = utils::structs::Direction::Down);

    /// The combined state: false, inverted once for every pressed button of the room.
    static bool get_state();
    /// Forgets the gates and buttons of the previous room (before a room is built).
    static void newMap();
    /// Every gate of the room syncs to the combined state with its animation.
    static void updateState();

    void init() override;
    /// Reads "target".
    void loadProperties(const PropertyTable& properties) override;
    void entityAdded() override;
    void entityRemoved() override;
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    /// Shows the pressed picture, then syncs the gates; counts towards the achievement "PLEASE"
    /// unless the press only restores a saved state.
    void press();
    /// Shows the released picture, then syncs the gates.
    void release();
    /// Unless disabled: every gate of the room toggles, then onStateUpdate is raised.
    void toggleObjects();
    /// Another entity arrived on the cell.
    void onContact(const EntityRef& other);
    /// Another entity left the cell.
    void onContactEnd(const EntityRef& other);
    /// `target` by name: its text, or null.
    platform::core::Value get_target() const;
    platform::core::Value set_target(const platform::core::Value& value);

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    utils::structs::Direction dir = utils::structs::Direction::Down;
    bool pressed = false;
    /// The map-object property "target", for level scripts; none when absent.
    std::optional<std::string> target;
    /// The pressed picture, hidden while released.
    std::shared_ptr<render::ExtImage> on;
    /// The released picture.
    std::shared_ptr<render::ExtSprite> off;
    /// While set, a press or release changes only the button (set by load for one change).
    bool disabled = false;
};

}  // namespace modules::interactive
