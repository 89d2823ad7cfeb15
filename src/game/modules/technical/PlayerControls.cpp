/*
 * Turns input into actions on the hero module of the same entity, once per frame. update tries the
 * four group handlers in priority order and stops at the first one that returns true. updateButton
 * holds the rule that fire and jump share, using the public smoothFire and smoothJump flags as
 * each button's pending press. init must run before update or playerBusy, because both rely on the
 * movement link and the weak hero link it sets.
 */
#include "game/modules/technical/PlayerControls.hpp"

#include "game/Controls.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/MoveableModule.hpp"

PM_REGISTER_CLASS(modules::technical::PlayerControls, "modules.technical.PlayerControls", modules::Module) {
    using T = modules::technical::PlayerControls;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.readonlyField("movement", &T::movement);
    c.property("player", &T::get_player);
    c.field("smoothJump", &T::smoothJump);
    c.field("smoothFire", &T::smoothFire);
    c.method("playerBusy", &T::playerBusy);
    c.method("updateActions", &T::updateActions);
    c.method("updateJump", &T::updateJump);
    c.method("updateVerticalMovement", &T::updateVerticalMovement);
    c.method("updateHorizontalMovement", &T::updateHorizontalMovement);
}

namespace modules::technical {

void PlayerControls::init() {
    Module::init();
    movement = request<base::MoveableModule>();
    player_ = request<PlayerModule>();
}

bool PlayerControls::playerBusy() const {
    const auto player = get_player();
    // Busy means one of three things: the hero is gone, it is not controllable, or its movement
    // module is mid-step. movement is dereferenced without a check, so this needs init to have
    // run.
    return !player || !player->get_controllable() || movement->moving;
}

void PlayerControls::update() {
    Module::update();
    const auto player = get_player();
    // Both links come from init. Without either one, no group runs and nothing is buffered.
    if (!player || !movement) return;
    // A nonzero ladderAxis skips the fire and jump handlers entirely. Presses made on a ladder are
    // therefore neither carried out nor remembered in that frame.
    if (player->ladderAxis != 0) {
        updateVerticalMovement();
        return;
    }
    // Each handler returns true only when the hero ends up busy, or when no hero exists. In that
    // case the lower-priority groups wait for a later frame.
    if (updateActions()) return;
    if (updateJump()) return;
    if (updateVerticalMovement()) return;
    updateHorizontalMovement();
}

bool PlayerControls::updateButton(bool& buffered, bool pressed, bool released, bool taken,
                                  void (PlayerModule::*action)()) {
    // A buffered press that something else took since (a note, a board, a screen) is theirs.
    if (taken) buffered = false;
    // While busy, only the pending flag changes: a release drops it and a press sets it. Returning
    // false lets the lower groups run in this frame anyway.
    if (playerBusy()) {
        if (released)
            buffered = false;
        else if (pressed)
            buffered = true;
        return false;
    }
    // With no pending and no new press, control falls through to the next group.
    if (!buffered && !pressed) return false;
    // The flag is cleared before the action, so the press is spent exactly once even if the action
    // makes the hero busy.
    buffered = false;
    const auto player = get_player();
    ((*player).*action)();
    // This is true when the action left the hero busy, for example by starting a move, and that
    // ends this frame's chain.
    return playerBusy();
}

bool PlayerControls::updateActions() {
    return updateButton(smoothFire, Controls::firePress(), Controls::fireRelease(), Controls::fireTaken(),
                        &PlayerModule::fire);
}

bool PlayerControls::updateJump() {
    return updateButton(smoothJump, Controls::jumpPress(), Controls::jumpRelease(), Controls::jumpTaken(),
                        &PlayerModule::jump);
}

bool PlayerControls::updateVerticalMovement() {
    const int axis = Controls::verticalAxis();
    const auto player = get_player();
    // A missing hero returns true, so update stops at this group.
    if (!player) return true;
    if (axis == -1)
        player->goUp();
    else if (axis == 1)
        player->goDown();
    // With no vertical input this still reports the busy state, so a hero that is mid-step skips
    // horizontal movement.
    return playerBusy();
}

bool PlayerControls::updateHorizontalMovement() {
    const int axis = Controls::horizontalAxis();
    const auto player = get_player();
    if (!player) return true;
    if (axis == -1)
        player->walkLeft();
    else if (axis == 1)
        player->walkRight();
    return playerBusy();
}

}  // namespace modules::technical
