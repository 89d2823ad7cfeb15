/*
 * Wires every crate's sibling components and kills a hero caught under the crate. A contact on the
 * crate's cell from the hero, while the hero is neither pushing this crate nor falling, schedules
 * checkPlayerShouldDie for the next frame. That check repeats both tests and also needs the hero
 * to share the crate's raw cell.
 */
#include "game/modules/crates/CrateBase.hpp"

#include "game/Main.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"

PM_REGISTER_CLASS(modules::crates::CrateBase, "modules.crates.CrateBase", modules::Module) {
    using T = modules::crates::CrateBase;
    c.checkedWrites();
    c.requiredField("grid", &T::grid);
    c.requiredField("solid", &T::solid);
    c.requiredField("push", &T::push);
    c.requiredField("draw", &T::draw);
    c.method("onContact", &T::onContact);
    c.method("checkPlayerShouldDie", &T::checkPlayerShouldDie);
}

namespace modules::crates {

CrateBase::CrateBase() { active = false; }

void CrateBase::init() {
    Module::init();
    grid = request<base::GridModule>();
    solid = request<base::SolidModule>();
    // The names go into the grid component's types list through the solid component, so they are
    // on the crate's tile whenever it is solid.
    solid->types().push_back("crate");
    solid->types().push_back("climb_blocker");
    push = request<base::PushableModule>();
    draw = request<visuals::RenderModule>();
    solid->grid->onContacted.add(LevelObjectUtil::guarded(this, &CrateBase::onContact));
}

void CrateBase::onContact(const EntityRef& other) {
    const auto player = other ? other->getFast<PlayerModule>() : nullptr;
    if (!player) return;
    // The hero pushing this very crate is spared.
    if (player->pushedObject.get() == parent) return;
    if (player->grav && player->grav->falling) return;
    Main::next(LevelObjectUtil::guarded(this, &CrateBase::checkPlayerShouldDie));
}

void CrateBase::checkPlayerShouldDie() {
    const auto game = LevelObjectUtil::gameOf(*this);
    const auto player = game ? game->player : nullptr;
    if (!player || !player->grid) return;
    if (player->pushedObject.get() == parent) return;
    if (player->grav && player->grav->falling) return;
    // Both cells are compared by raw grid coordinates; a hero that left the cell before the check
    // lives.
    if (player->grid->rawGridX != grid->rawGridX || player->grid->rawGridY != grid->rawGridY) return;
    const auto& movement = player->movement;
    if (movement && movement->moving) {
        // Taken as standing still, would the hero start to fall from this cell? Then it escapes.
        movement->moving = false;
        if (player->grav) player->grav->checkFalling();
        // moving is restored whatever checkFalling found, so only the falling flag can differ
        // after the test.
        movement->moving = true;
        // A hero still not falling after the test dies, as a hero standing still does below.
        if (!(player->grav && player->grav->falling)) player->kill();
        return;
    }
    player->kill();
}

}  // namespace modules::crates
