/*
 * Listens to the gate buttons' onStateUpdate while its entity is in the scene. The first true
 * state starts the one-shot animation, sets `retracted` and adds the hook type to its cell's grid
 * types. The end of the animation loop stops playback, so the sprite rests on its last frame.
 * `retracted` travels through globalSave and globalLoad, and postload rebuilds the frame and the
 * grid type from it.
 */
#include "game/modules/interactive/HookTarget.hpp"

#include <algorithm>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/utils/ImageUtil.hpp"

PM_REGISTER_CLASS(modules::interactive::HookTarget, "modules.interactive.HookTarget", modules::Module) {
    using T = modules::interactive::HookTarget;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments& a) { return std::make_shared<T>(a.get<bool>(0, true)); });
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.requiredField("sprite", &T::sprite);
    c.field("retracted", &T::retracted);
    c.method("handlePress", &T::handlePress);
    c.method("onRetracted", &T::onRetracted);
}

namespace modules::interactive {

HookTarget::HookTarget(bool right) {
    // The constructor flag only shifts the picture horizontally.
    sprite = utils::ImageUtil::sprite("assets/objects/hook_target.gif", right ? 12 : -4, 0);
}

// Removing the listener here as well means the static event keeps no callback for a destroyed
// module, whether or not entityRemoved ran. Removal matches the guarded key that entityAdded used.
HookTarget::~HookTarget() { GateButton::onStateUpdate.remove(LevelObjectUtil::guarded(this, &HookTarget::handlePress)); }

void HookTarget::init() {
    Module::init();
    retracted = false;
    grid = request<base::GridModule>();
    draw = request<visuals::RenderModule>();
    // Stays paused until the first true state starts it.
    sprite->player->playing = false;
    sprite->player->onLoopEnd.add(LevelObjectUtil::guarded(this, &HookTarget::onRetracted));
    draw->add("sprite", sprite);
}

void HookTarget::entityAdded() {
    Module::entityAdded();
    GateButton::onStateUpdate.add(LevelObjectUtil::guarded(this, &HookTarget::handlePress));
}

void HookTarget::entityRemoved() {
    Module::entityRemoved();
    GateButton::onStateUpdate.remove(LevelObjectUtil::guarded(this, &HookTarget::handlePress));
}

void HookTarget::handlePress(bool state) {
    // A false state, or any state after the first retraction, does nothing, so later presses never
    // replay the animation or the sound.
    if (retracted || !state) return;
    sprite->player->playing = true;
    retracted = true;
    makeCatchable();
    LevelObjectUtil::playCached("hook_target");
}

void HookTarget::onRetracted() { sprite->player->playing = false; }

void HookTarget::makeCatchable() {
    auto& types = grid->types;
    // The type is only added when it is absent, so repeated calls leave a single entry.
    if (std::find(types.begin(), types.end(), HOOK_TYPE) == types.end()) types.push_back(HOOK_TYPE);
}

void HookTarget::postload() {
    Module::postload();
    sprite->player->set_frame(retracted ? -1 : 0);
    sprite->player->playing = false;
    // A target restored as retracted must still catch the hook: the room was built again from
    // its map, so its cell lost the type the retraction had given it.
    if (retracted) makeCatchable();
}

void HookTarget::globalSave(platform::core::ByteBuffer& stream) {
    Module::globalSave(stream);
    FieldBlockWriter block(stream);
    block.writeBool(retractedKey, retracted);
}

void HookTarget::globalLoad(platform::core::ByteBuffer& stream) {
    Module::globalLoad(stream);
    FieldBlockReader block(stream);
    // Unknown keys are skipped; `retracted` stays unchanged when its block is missing.
    while (block.next()) {
        if (block.key() == retractedKey)
            retracted = block.readBool();
        else
            block.skip();
    }
}

}  // namespace modules::interactive
