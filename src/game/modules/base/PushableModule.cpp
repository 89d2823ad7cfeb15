/*
 * Makes an entity pushable on top of its grid, movement, gravity and solid components, which init
 * requests. It stops treating "pushBlock" cells as passable and adds "pushable" to the solid
 * types. canBePushed admits the pushers in pushableBy, refusing while an entity with the same
 * gravity rests on this one. Leaving a cell, or leaving the room, makes the gravity components
 * just above and below that cell check whether they now fall. The pusher list is saved as a keyed
 * block.
 */
#include "game/modules/base/PushableModule.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/scenes/GameScene.hpp"

using platform::core::Arguments;
using platform::core::ByteBuffer;
using platform::core::Callback;
using platform::core::Value;

PM_REGISTER_CLASS(modules::base::PushableModule, "modules.base.PushableModule", modules::Module) {
    using T = modules::base::PushableModule;
    c.list("pushableBy", &T::pushableBy);
    c.readonlyField("grid", &T::grid);
    c.readonlyField("movement", &T::movement);
    c.readonlyField("grav", &T::grav);
    c.readonlyField("solid", &T::solid);
    c.method("canBePushed", [](T& self, const Arguments& a) -> Value {
        return self.canBePushed(a.get<int>(0), a.get<bool>(1, false));
    });
    c.method("updateStackFall", &T::updateStackFall);
}

namespace modules::base {

namespace {

/// The gravity component of the first entity on cell (x, y) of the in-game scene's grid that has
/// one; none outside the grid.
std::shared_ptr<GravityModule> gravityAt(int x, int y) {
    const auto& scene = scenes::GameScene::i;
    // No component without a scene, without a map, or outside the grid.
    if (!scene || !scene->map || !objects::GameMap::contains(x, y)) return nullptr;
    return scene->moduleAt<GravityModule>(x, y);
}

}  // namespace

PushableModule::PushableModule() { active = false; }

PushableModule::~PushableModule() {
    if (grid) grid->onGridPosExit.remove(Callback<int, int>::bind(this, &PushableModule::updateStackFall));
}

void PushableModule::init() {
    Module::init();
    pushableBy.clear();
    grid = request<GridModule>();
    grid->onGridPosExit.add(Callback<int, int>::bind(this, &PushableModule::updateStackFall));
    movement = request<MoveableModule>();
    auto& pass = movement->canPassTroughTypes;
    // Removes only the first "pushBlock" entry, so a cell carrying that type now blocks this
    // entity.
    if (auto it = std::find(pass.begin(), pass.end(), "pushBlock"); it != pass.end()) pass.erase(it);
    grav = request<GravityModule>();
    solid = request<SolidModule>();
    solid->types().push_back("pushable");
}

bool PushableModule::canBePushed(Pusher kind, bool skipStackCheck) const {
    if (!skipStackCheck && grid && grav) {
        // The cell on top against gravity: from (5, 7), gravity 1 looks at (5, 6) and gravity -1
        // at (5, 8).
        const auto above = gravityAt(grid->rawGridX, grid->rawGridY - grav->gravityVector);
        if (above && above->gravityVector == grav->gravityVector) return false;
    }
    return std::find(pushableBy.begin(), pushableBy.end(), kind) != pushableBy.end();
}

void PushableModule::updateStackFall(int x, int y) {
    // Both vertical neighbours are checked, whatever the gravity, so a stack on either side can
    // start falling.
    if (const auto above = gravityAt(x, y - 1)) above->checkFalling();
    if (const auto below = gravityAt(x, y + 1)) below->checkFalling();
}

void PushableModule::entityRemoved() {
    Module::entityRemoved();
    if (grid) updateStackFall(grid->rawGridX, grid->rawGridY);
}

void PushableModule::save(ByteBuffer& stream) {
    Module::save(stream);
    FieldBlockWriter block(stream);
    block.writeIntArray(pushableByKey, pushableBy);
}

void PushableModule::load(ByteBuffer& stream) {
    Module::load(stream);
    std::optional<std::vector<Pusher>> readPushers;
    FieldBlockReader block(stream);
    while (block.next()) {
        if (block.key() == pushableByKey)
            block.readIntArray(readPushers.emplace());
        else
            block.skip();
    }
    // An absent key leaves the current pusher list in place.
    if (readPushers) pushableBy.swap(*readPushers);
}

}  // namespace modules::base
