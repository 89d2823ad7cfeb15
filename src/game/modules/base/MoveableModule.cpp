/*
 * Drives one linear motion per entity and keeps the grid cell in step with it. move or reverse set
 * up the motion. Each "update" places the entity on the motion's point and, past the midpoint
 * between cells, moves the logical cell through simPosition. Completion snaps the cell to the
 * target and wraps an off-room column. The grid's enter and exit events feed trigger and
 * deTrigger, which keep `triggered` and raise contact events on both sides. save writes a fixed
 * layout; load reads and checks all of it before touching any field.
 */
#include "game/modules/base/MoveableModule.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/Util.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/GameScene.hpp"

using platform::core::Arguments;
using platform::core::ByteBuffer;
using platform::core::Callback;
using platform::core::EOFError;
using platform::core::Function;
using platform::core::Value;
using platform::engine::EaseFunction;
using platform::engine::Easing;
using platform::engine::EngineTween;

namespace {

/// An easing given by name: null for none, a code, a curve's name or a curve function.
EaseFunction easeOfValue(const Value& v) {
    // An int is an easing code, text is a curve name, and a function is looked up by its own name;
    // any other value, null included, gives no easing.
    if (v.isInt()) return Easing::byCode(v.asInt());
    if (v.isText()) return Easing::byName(v.asText());
    if (v.isFunction()) return Easing::byName(v.asFunction()->name());
    return nullptr;
}

Value valueOfEase(EaseFunction ease) {
    if (!ease) return {};
    // Wraps the curve as a script function that applies it to its first argument (0 when none) and
    // carries the curve's name.
    return Value(std::make_shared<Function>(
        [ease](std::span<const Value> args) -> Value { return ease(args.empty() ? 0.0 : args[0].toFloat()); },
        platform::core::CallbackKey::function(ease), std::string(Easing::nameOf(ease))));
}

}  // namespace

PM_REGISTER_CLASS(modules::base::MoveableModule, "modules.base.MoveableModule", modules::Module) {
    using T = modules::base::MoveableModule;
    c.readonlyField("_motion", &T::_motion);
    c.field("_motionSpeed", &T::_motionSpeed);
    c.field("_startX", &T::_startX);
    c.field("_startY", &T::_startY);
    c.field("_startGridX", &T::_startGridX);
    c.field("_startGridY", &T::_startGridY);
    c.field("_targetX", &T::_targetX);
    c.field("_targetY", &T::_targetY);
    c.list("triggered", &T::triggered);
    c.readonlyField("grid", &T::grid);
    c.field("speed", &T::speed);
    c.field("moving", &T::moving);
    c.field("simMoving", &T::simMoving);
    c.field("locked", &T::locked);
    c.list("canMoveToFilters", &T::canMoveToFilters);
    c.list("canStandInsideFilters", &T::canStandInsideFilters);
    c.list("canPassTroughTypes", &T::canPassTroughTypes);
    c.list("cantStayInsideTypes", &T::cantStayInsideTypes);
    c.event("onMovementComplete", &T::onMovementComplete);
    c.event("onPostMovementComplete", &T::onPostMovementComplete);
    c.field("lastTriggerX", &T::lastTriggerX);
    c.field("lastTriggerY", &T::lastTriggerY);
    c.method("move", [](T& self, const Arguments& a) -> Value {
        std::optional<double> speed;
        // Without a third argument the component's `speed` field is used; the fifth argument,
        // byTime, defaults to false.
        if (a.given(2)) speed = a[2].toFloat();
        self.move(a.get<int>(0), a.get<int>(1), speed, easeOfValue(a[3]), a.get<bool>(4, false));
        return {};
    });
    c.method("simMovement", &T::simMovement);
    c.method("simPosition", &T::simPosition);
    c.method("finishMoving", &T::finishMoving);
    c.method("stop", &T::stop);
    c.method("reverse", &T::reverse);
    c.method("canMoveTo", &T::canMoveTo);
    c.method("canStandIn", &T::canStandIn);
    c.method("checkCanMoveTo", &T::checkCanMoveTo);
    c.method("checkCanStadIn", &T::checkCanStadIn);
    c.method("movementComplete", [](T& self, const Arguments& a) -> Value {
        auto tween = a[0].as<EngineTween>();
        self.movementComplete(tween.get());
        return {};
    });
    c.method("updatePos", [](T& self, const Arguments&) -> Value {
        self.updatePos(*self._motion);
        return {};
    });
    c.method("trigger", &T::trigger);
    c.method("deTrigger", &T::deTrigger);
    c.staticMethod("easeToInt", [](const Arguments& a) -> Value { return T::easeToInt(easeOfValue(a[0])); });
    c.staticMethod("intToEase", [](const Arguments& a) -> Value { return valueOfEase(T::intToEase(a.get<int>(0))); });
}

namespace modules::base {

namespace {

constexpr int CELL = GridModule::CELL;

/// The pixel coordinate of a cell coordinate.
double cellPixels(int cell) { return static_cast<double>(cell) * CELL; }

/// Half-up rounding of a pixel coordinate to a cell; nothing for a point that is not finite.
std::optional<int> cellOfPixel(double pixels) {
    // Adding 0.5 before floor moves the cell at the midpoint: 39.9 px gives floor(2.99) = 2, 40 px
    // gives floor(3.0) = 3, and -8 px gives 0. The 1e6 limit keeps the cast inside int range.
    const double cell = std::floor(pixels / CELL + 0.5);
    if (!std::isfinite(cell) || std::abs(cell) > 1e6) return std::nullopt;
    return static_cast<int>(cell);
}

}  // namespace

// The motion's completion calls movementComplete with the tween itself, so a self-completed motion
// snaps the entity to its final point.
MoveableModule::MoveableModule()
    : _motion(std::make_shared<platform::engine::EngineLinearMotion>(
          EngineTween::Listener([this](EngineTween& event) { movementComplete(&event); }),
          platform::engine::TweenMode::Persist)) {
    active = false;
    // The listener is bound the same way in the destructor so that the removal matches this
    // registration.
    _motion->addEventListener("update", EngineTween::Listener::bind(this, &MoveableModule::updatePos));
}

MoveableModule::~MoveableModule() {
    // The entity may keep the motion in its tweens after this component is gone.
    _motion->complete = {};
    _motion->removeEventListener("update", EngineTween::Listener::bind(this, &MoveableModule::updatePos));
    if (platform::engine::EngineTweener* owner = _motion->tweener()) owner->removeTween(*_motion);
    if (grid) {
        // The same binds as in init, so exactly these listeners are removed.
        grid->onGridPosExit.remove(Callback<int, int>::bind(this, &MoveableModule::deTrigger));
        grid->onGridPosEnter.remove(Callback<int, int>::bind(this, &MoveableModule::trigger));
    }
}

// C++ % keeps the sign of the dividend, hence the second modulo: -1 gives (-1 + 16) % 16 = 15, and
// 17 gives 1.
int MoveableModule::wrapColumn(int column) { return ((column % ROOM_COLUMNS) + ROOM_COLUMNS) % ROOM_COLUMNS; }

int MoveableModule::wrapRow(int row) { return ((row % ROOM_ROWS) + ROOM_ROWS) % ROOM_ROWS; }

void MoveableModule::init() {
    triggered.clear();
    // Each init replaces the filter lists with the single default filter, dropping any filter
    // added earlier.
    canMoveToFilters = {[this](int x, int y) { return checkCanMoveTo(x, y); }};
    canStandInsideFilters = {[this](int x, int y) { return checkCanStadIn(x, y); }};
    canPassTroughTypes = {"ladder", "pushBlock", "hook_target", "laser_block"};
    cantStayInsideTypes = {"ground", "crate", "door", "box"};
    speed = 60;
    moving = false;
    locked = false;
    _targetX = _targetY = 0;
    _startGridX = _startGridY = 0;
    // From here the grid's exit and enter events drive deTrigger and trigger for every cell
    // change.
    grid = request<GridModule>();
    grid->onGridPosExit.add(Callback<int, int>::bind(this, &MoveableModule::deTrigger));
    grid->onGridPosEnter.add(Callback<int, int>::bind(this, &MoveableModule::trigger));
    // The motion runs among the entity's own tweens.
    parent->addTween(_motion);
    Module::init();
}

void MoveableModule::move(int cellX, int cellY, std::optional<double> speedOrTime, EaseFunction ease, bool byTime) {
    if (moving || locked || !grid) return;
    // A move to the current cell starts nothing and raises no completion.
    if (grid->rawGridX == cellX && grid->rawGridY == cellY) return;
    // Pixels per second, or seconds when byTime is set.
    const double value = speedOrTime ? *speedOrTime : speed;
    _targetX = cellX;
    _targetY = cellY;
    _startGridX = grid->rawGridX;
    _startGridY = grid->rawGridY;
    _motionSpeed = value;
    moving = true;
    // The motion starts from the entity's current pixels, not from its cell's pixels, so a move
    // begun off-cell continues smoothly.
    _startX = get_x();
    _startY = get_y();
    motionByDuration_ = byTime;
    // Both forms put the motion's point on the start and start it; a motion of no duration
    // completes right here, once.
    if (byTime)
        _motion->setMotion(_startX, _startY, cellPixels(cellX), cellPixels(cellY), value, ease);
    else
        _motion->setMotionSpeed(_startX, _startY, cellPixels(cellX), cellPixels(cellY), value, ease);
}

void MoveableModule::simMovement(int cellX, int cellY) {
    if (moving || locked || !grid) return;
    // No tween is made; the state stays moving until finishMoving or stop.
    if (grid->rawGridX == cellX && grid->rawGridY == cellY) return;
    _targetX = cellX;
    _targetY = cellY;
    moving = true;
    simMoving = true;
}

void MoveableModule::simPosition(int cellX, int cellY) {
    if (!grid) return;
    // Only the column is wrapped; the row is passed on unchanged.
    const int column = wrapColumn(cellX);
    if (grid->rawGridX == column && grid->rawGridY == cellY) return;
    // With autoPos off, setGrid moves only the cell and its events, not the pixels. It is switched
    // back on also when setGrid throws.
    grid->autoPos = false;
    try {
        grid->setGrid(column, cellY);
    } catch (...) {
        grid->autoPos = true;
        throw;
    }
    grid->autoPos = true;
}

void MoveableModule::placeOnMotionPoint() {
    set_x(_motion->x);
    set_y(_motion->y);
}

void MoveableModule::updatePos(EngineTween&) {
    // Once the cell reaches the target, no further cell tracking happens for the rest of the
    // motion.
    placeOnMotionPoint();
    if (!grid || (grid->rawGridX == _targetX && grid->rawGridY == _targetY)) return;
    // From 32 px (cell 2) to 48 px (cell 3), the cell changes to 3 when x reaches 40. simPosition
    // gets the unwrapped column and wraps it itself.
    const std::optional<int> column = cellOfPixel(_motion->x);
    const std::optional<int> row = cellOfPixel(_motion->y);
    // A point beyond the grid (an easing that overshoots a margin cell) keeps the current cell.
    if (column && row && objects::GameMap::contains(wrapColumn(*column), *row)) simPosition(*column, *row);
}

void MoveableModule::movementComplete(EngineTween* event) {
    // Only a self-completed motion passes the tween; finishMoving places the entity before
    // calling.
    if (event) placeOnMotionPoint();
    simMoving = false;
    // simMoving is cleared before listeners run. A cancelled event leaves `moving` set and the
    // cell untouched: the held state.
    onMovementComplete.dispatch();
    if (!onMovementComplete.cancelled() && grid) {
        // setGrid raises exit and enter even for an unchanged cell, so it is skipped when the cell
        // is already the target.
        if (grid->rawGridX != _targetX || grid->rawGridY != _targetY) grid->setGrid(_targetX, _targetY);
        moving = false;
        // A target one room beyond the edge is mirrored: column 16 becomes 0 and -1 becomes 15,
        // with the pixels moved through setX.
        if (_targetX >= ROOM_COLUMNS)
            grid->setX(_targetX - ROOM_COLUMNS);
        else if (_targetX < 0)
            grid->setX(_targetX + ROOM_COLUMNS);
    }
    onPostMovementComplete.dispatch();
}

void MoveableModule::finishMoving() {
    // The entity is put on the current point first, because movementComplete without a tween does
    // not place it.
    if (_motion->active) {
        placeOnMotionPoint();
        _motion->cancel();
    }
    // Also when idle: both events are raised and the grid goes to the last target cell.
    movementComplete();
}

void MoveableModule::stop() {
    // No events; the cell stays where updatePos last put it and the pixels stay where they are.
    _motion->cancel();
    moving = false;
    simMoving = false;
}

void MoveableModule::reverse() {
    if (!moving) return;
    // The cells are swapped also for a simulated motion; only a tweened one gets a new line.
    std::swap(_startGridX, _targetX);
    std::swap(_startGridY, _targetY);
    if (simMoving) return;
    // The same point on the reversed line: going from cell 2 to 5 at percent 0.3, x is 32 + 48 ×
    // 0.3 = 46.4. Reversed, 5 to 2 at 0.7 gives 80 − 48 × 0.7 = 46.4, and the time left equals the
    // time already spent.
    const double p = 1 - _motion->get_percent();
    // The reversed line runs between cell pixels even when the original motion started off-cell.
    _startX = cellPixels(_startGridX);
    _startY = cellPixels(_startGridY);
    const double targetX = cellPixels(_targetX);
    const double targetY = cellPixels(_targetY);
    // setMotion below keeps the old duration, so the motion now counts as timed.
    motionByDuration_ = true;
    _motion->setMotion(_startX, _startY, targetX, targetY, _motion->duration, _motion->ease);
    _motion->x = _startX + (targetX - _startX) * p;
    _motion->y = _startY + (targetY - _startY) * p;
    _motion->set_percent(p);
}

objects::Tile* MoveableModule::wrappedTile(int cellX, int cellY) const {
    const std::shared_ptr<objects::GameMap> map = parent ? parent->map.lock() : nullptr;
    // Both coordinates are wrapped. The result is null without a parent, with an expired map, or
    // without a tile on the cell.
    return map ? map->find(wrapColumn(cellX), wrapRow(cellY)) : nullptr;
}

bool MoveableModule::canMoveTo(int cellX, int cellY) const { return allAccept(canMoveToFilters, cellX, cellY); }

bool MoveableModule::canStandIn(int cellX, int cellY) const {
    return allAccept(canStandInsideFilters, cellX, cellY);
}

bool MoveableModule::checkCanMoveTo(int cellX, int cellY) const {
    // A cell with no tile is passable.
    const objects::Tile* tile = wrappedTile(cellX, cellY);
    return !tile || tile->isOneOfSoft(canPassTroughTypes);
}

bool MoveableModule::checkCanStadIn(int cellX, int cellY) const {
    // Uses every move filter, not only the default one.
    if (!canMoveTo(cellX, cellY)) return false;
    const objects::Tile* tile = wrappedTile(cellX, cellY);
    return !tile || !tile->isOneOf(cantStayInsideTypes);
}

void MoveableModule::endContacts() {
    if (!parent || !grid) return;
    const std::shared_ptr<objects::ModularEntity> self = parent->self();
    // Iterates a copy, because a listener may move entities and so change `triggered` while the
    // loop runs.
    const std::vector<std::shared_ptr<GridModule>> ending = triggered;
    for (const auto& other : ending) {
        other->onContactEnd.dispatch(self);
        grid->onContactEnd.dispatch(other->get_parent());
    }
}

void MoveableModule::trigger(int x, int y) {
    x = wrapColumn(x);
    // setGrid raises enter also for an unchanged cell; this check keeps such repeats from raising
    // the contacts again.
    if (x == lastTriggerX && y == lastTriggerY) return;
    lastTriggerX = x;
    lastTriggerY = y;
    endContacts();
    triggered.clear();
    // Tiles are looked up on the in-game scene's map, not on the entity's own map.
    const auto& scene = scenes::GameScene::i;
    if (!scene || !scene->map || !parent || !grid) return;
    if (const objects::Tile* tile = scene->map->find(x, y))
        for (const auto& entity : tile->objects)
            if (auto other = entity->getFast<GridModule>()) triggered.push_back(std::move(other));
    const std::shared_ptr<objects::ModularEntity> self = parent->self();
    const std::vector<std::shared_ptr<GridModule>> contacting = triggered;
    for (const auto& other : contacting) {
        other->onContacted.dispatch(self);
        grid->onContacted.dispatch(other->get_parent());
    }
}

void MoveableModule::deTrigger(int x, int y) {
    x = wrapColumn(x);
    // Ignores an exit from any cell other than the one whose contacts are active.
    if (x != lastTriggerX || y != lastTriggerY) return;
    endContacts();
    triggered.clear();
}

void MoveableModule::entityRemoved() {
    Module::entityRemoved();
    endContacts();
    // The flags stay as they are; only the tween is stopped.
    if (moving) _motion->cancel();
}

int MoveableModule::easeToInt(EaseFunction ease) { return Easing::codeOf(ease); }

EaseFunction MoveableModule::intToEase(int code) { return Easing::byCode(code); }

double MoveableModule::motionSpeedForSave() const {
    // A motion set up by duration is written as the speed that covers its line in that duration,
    // so it resumes with its own timing; the layout stays the same for every reader.
    if (motionByDuration_ && _motion->duration > 0) return _motion->distance() / _motion->duration;
    // A motion set by speed is written with the speed given to move.
    return _motionSpeed;
}

void MoveableModule::save(ByteBuffer& stream) {
    Module::save(stream);
    Util::writeStringArray(stream, canPassTroughTypes);
    Util::writeStringArray(stream, cantStayInsideTypes);
    if (std::find(canPassTroughTypes.begin(), canPassTroughTypes.end(), "laser_block") == canPassTroughTypes.end())
        canPassTroughTypes.push_back("laser_block");
    stream.writeInt(locked ? 1 : 0);
    stream.writeInt(moving ? 1 : 0);
    stream.writeFloat(speed);
    stream.writeInt(_targetX);
    stream.writeInt(_targetY);
    stream.writeInt(_startGridX);
    stream.writeInt(_startGridY);
    // The motion's tail is written only while the motion runs, and load reads it under the same
    // flag.
    stream.writeInt(_motion->active ? 1 : 0);
    if (_motion->active) {
        stream.writeFloat(_motion->get_percent());
        stream.writeFloat(_startX);
        stream.writeFloat(_startY);
        stream.writeFloat(motionSpeedForSave());
        stream.writeInt(easeToInt(_motion->ease));
    }
}

void MoveableModule::load(ByteBuffer& stream) {
    // Fields follow one another in a fixed order, with no keys, so an extra or missing field
    // shifts every field after it.
    Module::load(stream);
    // The whole record is read and checked before anything changes.
    std::vector<std::string> passTypes;
    std::vector<std::string> stayTypes;
    Util::readStringArray(stream, passTypes);
    Util::readStringArray(stream, stayTypes);
    const bool readLocked = stream.readInt() == 1;
    const bool readMoving = stream.readInt() == 1;
    const double readSpeed = stream.readFloat();
    const int targetX = stream.readInt();
    const int targetY = stream.readInt();
    const int startGridX = stream.readInt();
    const int startGridY = stream.readInt();
    const bool motionActive = stream.readInt() == 1;
    double progress = 0, startX = 0, startY = 0, motionSpeed = 0;
    int easeCode = 0;
    if (motionActive) {
        progress = stream.readFloat();
        startX = stream.readFloat();
        startY = stream.readFloat();
        motionSpeed = stream.readFloat();
        easeCode = stream.readInt();
    }
    // A damaged record throws before any field is changed, leaving the component as it was.
    if (!objects::GameMap::contains(targetX, targetY) || !objects::GameMap::contains(startGridX, startGridY))
        throw EOFError("Damaged movement record: a motion cell lies outside the room grid");
    if (motionActive) {
        const std::optional<int> startColumn = cellOfPixel(startX);
        const std::optional<int> startRow = cellOfPixel(startY);
        if (!std::isfinite(progress) || !std::isfinite(motionSpeed) || !startColumn || !startRow ||
            !objects::GameMap::contains(*startColumn, *startRow))
            throw EOFError("Damaged movement record: the saved motion does not start within the room grid");
    }

    // The old motion is cancelled before its fields are replaced.
    if (_motion->active) _motion->cancel();
    canPassTroughTypes.swap(passTypes);
    cantStayInsideTypes.swap(stayTypes);
    locked = readLocked;
    moving = readMoving;
    // wrapColumn only gives 0..15, so -10 never matches, and the next enter raises contacts for
    // whatever cell it names.
    lastTriggerX = lastTriggerY = -10;
    triggered.clear();
    speed = readSpeed;
    _targetX = targetX;
    _targetY = targetY;
    _startGridX = startGridX;
    _startGridY = startGridY;
    if (motionActive) {
        _startX = startX;
        _startY = startY;
        _motionSpeed = motionSpeed;
        // Restored in the speed form, matching what motionSpeedForSave wrote.
        motionByDuration_ = false;
        _motion->setMotionSpeed(startX, startY, cellPixels(targetX), cellPixels(targetY), motionSpeed, intToEase(easeCode));
        // Out-of-range progress is clamped: a saved 1.3 resumes at the end of the line.
        _motion->set_percent(std::clamp(progress, 0.0, 1.0));
    }
}

}  // namespace modules::base
