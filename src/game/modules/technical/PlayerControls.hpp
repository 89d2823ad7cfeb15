#pragma once
// Turns the input actions into the hero's actions, once per frame. Each frame one of four groups
// may act, in this priority: fire (use or weapon), jump (use, climb or jump), vertical movement
// (ladders and climbs), horizontal movement (turn, walk, push). A fire or jump press made while
// the hero is busy is remembered and carried out in the first free frame, unless the button was
// released meanwhile. On a ladder only the vertical group runs.
//
// Room state: the base block only; the remembered presses live in memory.

#include <memory>

#include "game/modules/Module.hpp"

namespace modules {
class PlayerModule;
}
namespace modules::base {
class MoveableModule;
}

namespace modules::technical {

class PlayerControls : public Module {
    PM_CLASS(PlayerControls)
public:
    PlayerControls() = default;

    void init() override;
    void update() override;

    /// The hero is held (not controllable) or moving.
    bool playerBusy() const;
    /// Each handles its group for this frame; true ends the chain of groups for this frame.
    bool updateActions();
    bool updateJump();
    bool updateVerticalMovement();
    bool updateHorizontalMovement();

    /// The hero module of the same entity (held weakly: the hero module holds this one).
    std::shared_ptr<PlayerModule> get_player() const { return player_.lock(); }

    std::shared_ptr<base::MoveableModule> movement;
    /// A jump press waits for the hero to be free.
    bool smoothJump = false;
    /// A fire press waits for the hero to be free.
    bool smoothFire = false;

private:
    /// The buffered press rule shared by fire and jump.
    bool updateButton(bool& buffered, bool pressed, bool released, bool taken, void (PlayerModule::*action)());

    std::weak_ptr<PlayerModule> player_;
};

}  // namespace modules::technical
