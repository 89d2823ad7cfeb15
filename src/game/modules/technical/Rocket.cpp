/*
 * Flies a rocket by chaining callbacks. Each finished step of its movement module calls nextTile,
 * which starts the next step, and each cell entered on the grid module calls checkExplosion.
 * exploded_ is a latch that every entry point checks, so the blast runs once and any later
 * callbacks do nothing. destroy applies the blast to what stands in the wrapped cell through
 * onContact, plays the sound, adds the effect and queues the rocket's removal. init must precede
 * setup, because setup uses grid, movement and draw.
 */
#include "game/modules/technical/Rocket.hpp"

#include <string>

#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/crates/WoodenCrate.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/Callback.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineSound.hpp"

using platform::core::Callback;

PM_REGISTER_CLASS(modules::technical::Rocket, "modules.technical.Rocket", modules::Module) {
    using T = modules::technical::Rocket;
    c.readonlyField("grid", &T::grid);
    c.readonlyField("movement", &T::movement);
    c.readonlyField("draw", &T::draw);
    c.field("axis", &T::axis);
    c.field("fullLoop", &T::fullLoop);
    c.method("setup", &T::setup);
    c.method("nextTile", &T::nextTile);
    c.method("checkExplosion", &T::checkExplosion);
    c.method("destroy", &T::destroy);
    c.method("onContact", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.onContact(a[0].as<objects::ModularEntity>());
        return {};
    });
}

namespace modules::technical {

using base::MoveableModule;

Rocket::~Rocket() {
    // Removes the same bound callbacks that init added, so the grid and movement modules keep no
    // calls into this rocket.
    if (grid) grid->onGridPosEnter.remove(Callback<int, int>::bind(this, &Rocket::checkExplosion));
    if (movement) movement->onPostMovementComplete.remove(Callback<>::bind(this, &Rocket::nextTile));
}

void Rocket::init() {
    Module::init();
    grid = request<base::GridModule>();
    movement = request<MoveableModule>();
    draw = request<visuals::RenderModule>();
    grid->onGridPosEnter.add(Callback<int, int>::bind(this, &Rocket::checkExplosion));
    movement->onPostMovementComplete.add(Callback<>::bind(this, &Rocket::nextTile));
    movement->canPassTroughTypes.push_back("passable");
}

void Rocket::setup(int x, int y, int axis, int layer) {
    // fullLoop is computed from x before setGrid places the rocket. Any start-cell check raised by
    // that placement therefore already sees the first crossing counted.
    fullLoop = x == -1 || x == MoveableModule::ROOM_COLUMNS;
    this->axis = axis;
    grid->setGrid(x, y);
    parent->set_layer(layer);
    const auto sprite = utils::ImageUtil::sprite(PICTURE, axis == 1 ? -2 : 8, 7);
    if (axis == 1) sprite->flipped = true;
    draw->add("main", sprite);
    movement->speed = SPEED;
}

void Rocket::entityAdded() {
    Module::entityAdded();
    // The flag can only be set here if setup's placement found the start cell blocked and
    // exploded.
    if (exploded_) {
        // Exploded on its start cell before it entered the scene.
        leaveScene();
        return;
    }
    nextTile();
}

void Rocket::nextTile() {
    if (exploded_) return;
    // Each step targets the neighbouring column in the same row. For example, at column 5 with
    // axis -1 the next target is column 4.
    movement->move(grid->get_gridX() + axis, grid->get_gridY());
}

void Rocket::checkExplosion(int x, int y) {
    if (exploded_) return;
    // The step onto column 16 (flying right) or -1 (flying left) crosses the room edge.
    const bool crossing = (axis == -1 && x == -1) || (axis == 1 && x == MoveableModule::ROOM_COLUMNS);
    // movement->moving is false while setup places the rocket, so a start just outside the room is
    // not counted a second time. The first real crossing only sets fullLoop, and the next crossing
    // explodes. For example, a rocket flying right from column 3 sets fullLoop on entering column
    // 16, wraps round, and ends on entering 16 again.
    if (crossing && movement->moving) {
        if (fullLoop) {
            destroy();
            scenes::AchievementsMenu::unlock(std::string(ACHIEVEMENT));
            return;
        }
        fullLoop = true;
    }
    // Every entered cell is tested, including a crossing cell, and any cell the movement module
    // refuses explodes the rocket.
    if (!movement->canStandIn(x, y)) destroy();
}

void Rocket::destroy() {
    // This guards against a second explosion and against a rocket with no entity.
    if (exploded_ || !parent) return;
    exploded_ = true;
    // The scene may drop the entity while the explosion runs.
    const std::shared_ptr<objects::ModularEntity> self = parent->self();
    const std::shared_ptr<scenes::GameScene> game = scenes::GameScene::i;

    if (game) {
        // While crossing, the rocket's own cell can be -1 or ROOM_COLUMNS, so the column and row
        // are wrapped before looking for a pushable object.
        const auto pushable = game->moduleAt<base::PushableModule>(MoveableModule::wrapColumn(grid->get_gridX()),
                                                                   MoveableModule::wrapRow(grid->get_gridY()));
        if (pushable) onContact(pushable->get_parent());
    }

    visuals::SfxModule::playSound(platform::core::Value(utils::SoundUtil::cachedSfx(std::string(EXPLOSION_SOUND))),
                                  1.0);

    if (game) {
        auto effect = std::make_shared<objects::Effect>(get_x() + 8, get_y() + 8, false);
        effect->initAsset(std::string(EXPLOSION_PICTURE));
        effect->animationMode();
        game->add(effect);
        // updateLists applies the effect's addition now, ahead of the removal that leaveScene
        // queues.
        game->updateLists();
    }

    // Queued after the lists above were applied: a step that is still finishing ends while the
    // rocket is in its scene.
    leaveScene();
}

void Rocket::onContact(const std::shared_ptr<objects::ModularEntity>& entity) {
    // A null entity, or one without a pushable module, is left alone.
    if (!entity) return;
    const auto p = entity->getFast<base::PushableModule>();
    if (!p) return;
    // A wooden crate leaves its scene outright, with no pusher check and no target cell.
    if (entity->hasFast<crates::WoodenCrate>()) {
        if (platform::engine::EngineScene* scene = entity->get_scene()) scene->remove(entity);
        return;
    }
    // The object must accept BLAST_PUSHER and must have both grid and movement. Its target is one
    // cell along the rocket's axis in its own row; for example, an object at (5, 2) hit by a
    // left-flying rocket goes to (4, 2).
    if (!p->grid || !p->movement || !p->canBePushed(BLAST_PUSHER, true)) return;
    const int x = p->grid->get_gridX() + axis;
    const int y = p->grid->get_gridY();
    if (p->movement->canStandIn(x, y)) p->movement->move(x, y, SPEED);
}

void Rocket::leaveScene() {
    // If the entity has no scene, nothing is removed.
    if (platform::engine::EngineScene* scene = parent ? parent->get_scene() : nullptr) scene->remove(parent->self());
}

}  // namespace modules::technical
