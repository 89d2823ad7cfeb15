/*
 * Checks for a fall at the end of each move: added subscribes checkFalling to the movement
 * component's onPostMovementComplete. checkFalling scans from the entity's row along gravityVector
 * for the first floor cell and hands the fall to the movement component. set_reverseGravity flips
 * the direction and the vector together, and load restores the flags without moving anything.
 */
#include "game/modules/base/GravityModule.hpp"

#include <cstdlib>
#include <optional>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "platform/engine/Easing.hpp"

using platform::core::ByteBuffer;
using platform::core::Callback;
using platform::engine::Easing;

PM_REGISTER_CLASS(modules::base::GravityModule, "modules.base.GravityModule", modules::Module) {
    using T = modules::base::GravityModule;
    c.readonlyField("grid", &T::grid);
    c.readonlyField("movement", &T::movement);
    c.list("canStayOn", &T::canStayOn);
    c.list("canWalkOnFilters", &T::canWalkOnFilters);
    c.event("onFallBegin", &T::onFallBegin);
    c.event("onFallEnd", &T::onFallEnd);
    c.event("onGravityReverse", &T::onGravityReverse);
    c.property("reverseGravity", &T::get_reverseGravity, &T::set_reverseGravity);
    c.field("gravityVector", &T::gravityVector);
    c.field("falling", &T::falling);
    c.field("fallingDistance", &T::fallingDistance);
    c.field("antiGravity", &T::antiGravity);
    c.method("checkFalling", &T::checkFalling);
    c.method("canWalkOn", &T::canWalkOn);
    c.method("checkCanWalkOn", &T::checkCanWalkOn);
    c.method("isObjectAtSameGravity", &T::isObjectAtSameGravity);
}

namespace modules::base {

GravityModule::GravityModule() { active = false; }

// Removes the listener that added registered; movement is null when added never ran.
GravityModule::~GravityModule() {
    if (movement)
        movement->onPostMovementComplete.remove(Callback<>::bind(this, &GravityModule::checkFalling));
}

void GravityModule::added() {
    Module::added();
    movement = request<MoveableModule>();
    grid = movement->grid;
    canWalkOnFilters = {[this](int x, int y) { return checkCanWalkOn(x, y); }};
    canStayOn = {"ground", "box", "crate"};
    movement->onPostMovementComplete.add(Callback<>::bind(this, &GravityModule::checkFalling));
    antiGravity = false;
    falling = false;
}

bool GravityModule::canWalkOn(int cellX, int cellY) const { return allAccept(canWalkOnFilters, cellX, cellY); }

bool GravityModule::checkCanWalkOn(int cellX, int cellY) const {
    // A cell the entity cannot stand in counts as floor, which stops a fall just before that cell.
    if (!movement->canStandIn(cellX, cellY)) return true;
    const std::shared_ptr<objects::GameMap> map = parent ? parent->map.lock() : nullptr;
    const objects::Tile* tile =
        map ? map->find(MoveableModule::wrapColumn(cellX), MoveableModule::wrapRow(cellY)) : nullptr;
    if (tile && tile->isOneOf(canStayOn)) return true;
    return isObjectAtSameGravity(cellX, cellY);
}

bool GravityModule::isObjectAtSameGravity(int cellX, int cellY) const {
    const std::shared_ptr<objects::GameMap> map = parent ? parent->map.lock() : nullptr;
    if (!map) return false;
    const objects::Tile* tile = map->find(MoveableModule::wrapColumn(cellX), MoveableModule::wrapRow(cellY));
    if (!tile) return false;
    for (const auto& entity : tile->objects) {
        const auto other = entity->getFast<GravityModule>();
        // Only an object whose grid has one of this entity's canStayOn types, and which has the
        // same gravity direction, carries it.
        if (other && other->grid && other->grid->hasType(canStayOn) && other->reverseGravity == reverseGravity)
            return true;
    }
    return false;
}

void GravityModule::checkFalling() {
    // A fall in progress is ended first, so onFallEnd fires once per fall even when no new fall
    // follows.
    if (falling) onFallEnd.dispatch();
    falling = false;
    if (antiGravity || !movement || !grid) return;
    if (movement->locked) return;
    // An entity left outside the room by a fall is moved to the row just outside the opposite
    // edge: row -1 becomes ROOM_ROWS and ROOM_ROWS becomes -1, so the fall continues through the
    // room.
    if (grid->rawGridY < 0)
        grid->setY(MoveableModule::ROOM_ROWS);
    else if (grid->rawGridY >= MoveableModule::ROOM_ROWS)
        grid->setY(-1);
    if (movement->moving || movement->locked) return;

    const int column = grid->rawGridX;
    const int row = grid->rawGridY;
    const int limit = reverseGravity ? -1 : MoveableModule::ROOM_ROWS;
    // step is the sign of gravityVector; if the vector is 0, step is 0, y never moves, the bound
    // ends the loop and nothing falls.
    const int step = (gravityVector > 0) - (gravityVector < 0);
    int y = row;
    // From any row the wrap above leaves, the limit is at most 11 steps away; the bound keeps a
    // gravityVector written out of step with reverseGravity from scanning for ever.
    for (int steps = 0; y != limit && steps <= MoveableModule::ROOM_ROWS + 1; ++steps) {
        y += step;
        // The first floor stops the scan one cell short of it: from row 3 with floor at 7, y runs
        // 4 to 7 and settles on 6, a fall of 3; floor at 4 leaves y at 3 and nothing falls.
        if (canWalkOn(column, y)) {
            y -= step;
            break;
        }
    }
    if (y == row) return;

    falling = true;
    fallingDistance = std::abs(y - row);
    onFallBegin.dispatch();
    const double s = movement->speed;
    double fallSpeed;
    platform::engine::EaseFunction ease = nullptr;
    // Example: speed 4 gives 8 for one cell, and 4 * 3 / 1.5 = 8 for three cells, which are eased.
    if (fallingDistance == 1) {
        fallSpeed = 2 * s;
    } else {
        fallSpeed = s * fallingDistance / 1.5;
        // y equals limit only when no floor was met, so quadOut marks a fall out of the room and
        // bounceOut a landing.
        ease = y == limit ? &Easing::quadOut : &Easing::bounceOut;
    }
    movement->move(column, y, fallSpeed, ease);
}

bool GravityModule::set_reverseGravity(bool value) {
    if (value == reverseGravity) return value;
    reverseGravity = value;
    gravityVector = value ? -1 : 1;
    // An entity on the row just outside an edge is in the middle of a wrap: its move is finished
    // and falling is checked at once, so it does not stay outside under the new direction.
    if (grid && (grid->rawGridY == MoveableModule::ROOM_ROWS || grid->rawGridY == -1)) {
        if (movement && movement->moving) movement->finishMoving();
        checkFalling();
    }
    onGravityReverse.dispatch(value);
    return value;
}

void GravityModule::save(ByteBuffer& stream) {
    Module::save(stream);
    FieldBlockWriter block(stream);
    block.writeStringArray(canStayOnKey, canStayOn);
    block.writeBool(reverseGravityKey, reverseGravity);
    block.writeInt(gravityVectorKey, gravityVector);
    block.writeBool(fallingKey, falling);
    block.writeBool(antiGravityKey, antiGravity);
}

void GravityModule::load(ByteBuffer& stream) {
    Module::load(stream);
    std::optional<std::vector<std::string>> readCanStayOn;
    std::optional<bool> readReverse;
    std::optional<bool> readFalling;
    std::optional<bool> readAntiGravity;
    std::optional<std::int32_t> readVector;
    FieldBlockReader block(stream);
    while (block.next()) {
        switch (block.key()) {
            case canStayOnKey: block.readStringArray(readCanStayOn.emplace()); break;
            case reverseGravityKey: readReverse = block.readBool(); break;
            case gravityVectorKey: readVector = block.readInt(); break;
            case fallingKey: readFalling = block.readBool(); break;
            case antiGravityKey: readAntiGravity = block.readBool(); break;
            default: block.skip();
        }
    }
    // Applied only once the whole block is read, as a restored state: no move is finished and no
    // fall checked here (the record of the movement component carries the motion under way).
    if (readCanStayOn) canStayOn.swap(*readCanStayOn);
    if (readFalling) falling = *readFalling;
    if (readAntiGravity) antiGravity = *readAntiGravity;
    // A missing flag keeps the current direction; onGravityReverse fires below only when the
    // loaded direction differs.
    const bool reversed = readReverse.value_or(reverseGravity);
    const bool changed = reversed != reverseGravity;
    reverseGravity = reversed;
    // The saved vector is kept as it was, even one a level script set apart from the flag.
    gravityVector = readVector.value_or(reversed ? -1 : 1);
    if (changed) onGravityReverse.dispatch(reversed);
}

}  // namespace modules::base
