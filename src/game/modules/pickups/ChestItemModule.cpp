/*
 * Registers the chest item and drives its two motions. The chest builds it with an artefact and
 * itself, and init puts it on the chest's layer and cell before building the picture. jump and
 * unstuck each raise inAnimation and start a bounce-out path motion on the entity; both report to
 * onJumpEnd, which lowers the flag and offers the item to a hero on its cell. pickup then checks
 * the flag and the chest's state before the base pickup runs.
 */
#include "game/modules/pickups/ChestItemModule.hpp"

#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/interactive/ChestModule.hpp"
#include "game/modules/visuals/TweenFollower.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/engine/Easing.hpp"
#include "platform/engine/EnginePathMotion.hpp"

// Scripts build it from two positional arguments, the artefact and the owning chest; "chest" goes
// through the weak-pointer getter and setter.
PM_REGISTER_CLASS(modules::pickups::ChestItemModule, "modules.pickups.ChestItemModule", modules::pickups::ItemModule) {
    using T = modules::pickups::ChestItemModule;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a[0].as<scenes::ArtefactInfo>(), a[1].as<modules::interactive::ChestModule>());
    });
    c.property("chest", &T::get_chest, &T::set_chest);
    c.field("inAnimation", &T::inAnimation);
    c.method("jump", &T::jump);
    c.method("unstuck", &T::unstuck);
    c.method("onJumpEnd", [](T& self, const platform::core::Arguments&) -> platform::core::Value {
        platform::engine::EngineTween ended;  // the motion itself is not read
        self.onJumpEnd(ended);
        return {};
    });
}

namespace modules::pickups {

namespace {


// Cells outside columns -4..19 or rows -4..13, or an entity with no live map, count as not ground,
// so unstuck treats them as open.
bool isGround(const objects::ModularEntity* entity, int x, int y) {
    const auto map = entity ? entity->map.lock() : nullptr;
    if (!map || x < -4 || x >= 20 || y < -4 || y >= 14) return false;
    return map->tile(x, y).isType("ground");
}

}  // namespace

ChestItemModule::ChestItemModule(std::shared_ptr<scenes::ArtefactInfo> artefact,
                                 const std::shared_ptr<interactive::ChestModule>& owner)
    : chest(owner) {
    // art belongs to ItemModule, so it is assigned in the body; a derived constructor cannot
    // initialize it in its initializer list.
    art = std::move(artefact);
}

void ChestItemModule::init() {
    ItemModule::init();
    const auto owner = chest.lock();
    // Drawing on the chest's layer keeps the item at the chest's depth; skipped when either entity
    // is missing.
    if (owner && owner->parent && parent) parent->set_layer(owner->parent->get_layer());
    // ItemModule::init has already requested grid, so only the chest's grid needs checking here.
    if (owner && owner->grid) grid->setGrid(owner->grid->rawGridX, owner->grid->rawGridY);
    // No display name is passed: initArtefact uses the "_disp" asset if there is one, else the
    // artefact's still picture.
    initArtefact(art, std::nullopt);
}

void ChestItemModule::startMotion(const std::shared_ptr<platform::engine::EnginePathMotion>& motion, double duration) {
    // The entity owns the tween, and TweenFollower ties the entity's position to the motion's
    // path.
    parent->addTween(motion);
    motion->setMotion(duration, &platform::engine::Easing::bounceOut);
    visuals::TweenFollower::add(motion, parent->self());
}

void ChestItemModule::jump() {
    if (!parent) return;
    // Raised before the motion starts, so pickup refuses the item for the whole hop.
    inAnimation = true;
    auto motion = std::make_shared<platform::engine::EnginePathMotion>(
        platform::engine::EngineTween::Listener::bind(this, &ChestItemModule::onJumpEnd));
    const double x = parent->get_x(), y = parent->get_y();
    // Three points: start, 8 pixels up, start again; from y 64 the path runs 64, 56, 64.
    motion->addPoint(x, y);
    motion->addPoint(x, y - 8);
    motion->addPoint(x, y);
    startMotion(motion, 0.7);
}

void ChestItemModule::unstuck() {
    if (!parent) return;
    const int column = grid->rawGridX, row = grid->rawGridY;
    const bool rightBlocked = isGround(parent, column + 1, row);
    // Walled in on both sides there is nowhere to slide: the item hops where it is.
    if (rightBlocked && isGround(parent, column - 1, row)) {
        jump();
        return;
    }
    inAnimation = true;
    // With ground on the right, d is -1: the curve peaks at x-8, y-16 and ends at x-16, one cell
    // to the left.
    const int d = rightBlocked ? -1 : 1;
    auto motion = std::make_shared<platform::engine::EnginePathMotion>(
        platform::engine::EngineTween::Listener::bind(this, &ChestItemModule::onJumpEnd));
    const double x = parent->get_x(), y = parent->get_y();
    motion->addPoint(x, y);
    motion->addCurve(x + 8 * d, y - 16, x + 16 * d, y);
    // The cell moves at once, before the slide, so onJumpEnd compares the hero with the
    // destination cell.
    grid->set_gridX(column + d);
    startMotion(motion, 0.8);
}

void ChestItemModule::onJumpEnd(platform::engine::EngineTween&) {
    // Cleared before the hero check, because pickup refuses while inAnimation is set.
    inAnimation = false;
    const auto game = LevelObjectUtil::gameOf(*this);
    if (!game || !game->player || !game->player->grid || !game->playerOwner) return;
    // onContact still checks that this is the hero and that the inventory has room.
    if (game->player->grid->rawGridX == grid->rawGridX && game->player->grid->rawGridY == grid->rawGridY)
        onContact(game->playerOwner);
}

void ChestItemModule::pickup() {
    const auto owner = chest.lock();
    if (inAnimation || !owner || !owner->unlocked || owner->pickedUp) return;
    ItemModule::pickup();
    // Set after the base pickup, so a second contact sees pickedUp and returns at once.
    owner->pickedUp = true;
}

}  // namespace modules::pickups
