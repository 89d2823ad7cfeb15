#pragma once
// A gate: a one-cell block that is shown (closed, solid) or hidden (open, passable) and follows
// the combined state of the room's gate buttons: a gate built with `defaultShown` false is shown
// exactly while the combined state is true, one built with it true exactly while it is false.
//
// Toggling animates: closing plays the gate's frames backwards and is solid at once; the object
// in the cell is pushed one cell outwards two frames later. Opening plays them forwards and is
// passable at once; the objects above and below re-check their fall, a floor (Down) or ceiling
// (Up) gate pulls the object resting on it into its cell, and the cell keeps blocking lasers
// (temporary type "laser_block") until the end of frame 3. A hero who cannot stand where a gate
// moves him dies. Changes wanted during an animation are applied when it ends.
//
// The solid component's type names ("climb_blocker", "box") are the gate's grid types. The hero's
// hook reads `isShown`.
//
// Room state: the base block, then a block of isShown and desiredState. After a load every gate
// snaps to the combined state one frame later.

#include <cstdint>
#include <memory>

#include "game/modules/Module.hpp"
#include "game/modules/interactive/GateState.hpp"
#include "game/utils/struct/Direction.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtSprite;
}
namespace modules::base {
class GridModule;
class MoveableModule;
class SolidModule;
}  // namespace modules::base
namespace modules::visuals {
class RenderModule;
}

namespace modules::interactive {

class Gate : public Module {
    PM_CLASS(Gate)
public:
    static constexpr std::int32_t isShownKey = platform::core::FieldKey::of("isShown", "Bool");
    static constexpr std::int32_t desiredStateKey = platform::core::FieldKey::of("desiredState", "Bool");
    /// Seconds of a move made for the gate (pushing out, pulling in).
    static constexpr double MOVE_TIME = 0.4;
    /// Frames between the start of a closing and the push out of its cell.
    static constexpr int PUSH_DELAY = 2;
    /// The frame whose end stops the opening gate from blocking lasers.
    static constexpr int LASER_BLOCK_FRAME = 3;

    /// The first gate of the run registers the gate sound.
    static inline bool basicInit = false;

    explicit Gate(utils::structs::Direction dir = utils::structs::Direction::Down, bool defaultShown = false);

    void init() override;
    void entityAdded() override;
    void entityRemoved() override;
    void postload() override;
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    /// Syncs to the combined state with the animation (nothing while one runs: its end applies it).
    void toggle();
    /// Flips at once, without animation, sound or moving anything.
    void fastToggle();
    /// Snaps to the combined state without animation (always re-applied).
    void updateState();
    /// The end of the animation's loop.
    void onToggled();
    /// The end of the animation's frame 3: lasers pass again.
    void laserBlockTimer();
    /// Not solid; the objects above and below re-check their fall.
    void disable();
    /// Moves the object to the cell over 0.4 s (cubic ease-in); a hero who cannot stand there dies.
    void moveTarget(const std::shared_ptr<base::MoveableModule>& target, int x, int y);
    /// Pushes the object in the gate's cell one cell outwards.
    void pushEntOutwards();

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<base::SolidModule> solid;
    std::shared_ptr<visuals::RenderModule> draw;
    utils::structs::Direction dir = utils::structs::Direction::Down;
    bool defaultShown = false;
    /// The state the gate has or animates to.
    bool isShown = false;
    /// The state the buttons want.
    bool desiredState = false;
    /// The gate animation: frame 0 closed, the last frame open.
    std::shared_ptr<render::ExtSprite> sprite;
    GateState state = GateState::Hidden;
    /// Kept for level scripts; nothing sets it.
    std::shared_ptr<objects::ModularEntity> pushedEnt;

private:
    /// The gate's wanted look from the buttons.
    bool wanted() const;
    int lastFrame() const;
};

}  // namespace modules::interactive
