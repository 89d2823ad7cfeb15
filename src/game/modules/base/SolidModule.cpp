/*
 * Keeps the entity's type names on the tile of its recorded cell while solidity is on. init hooks
 * the grid component's exit and enter events, so each move takes the names off the old cell and
 * puts them, with every temporary name, on the new one. entityAdded and entityRemoved do the same
 * on scene entry and exit, and set_solid switches it by hand. Removals of its own names go through
 * takeOwnNamesOff and namesOnTiles_, so counts held by other sources on a tile are left alone.
 * Load only clears the tiles and restores fields; the names come back on the next enter event or
 * scene entry.
 */
#include "game/modules/base/SolidModule.hpp"

#include <algorithm>
#include <optional>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"

using platform::core::ByteBuffer;
using platform::core::Callback;

PM_REGISTER_CLASS(modules::base::SolidModule, "modules.base.SolidModule", modules::Module) {
    using T = modules::base::SolidModule;
    c.readonlyField("grid", &T::grid);
    c.field("_solidX", &T::_solidX);
    c.field("_solidY", &T::_solidY);
    c.field("_solidApplied", &T::_solidApplied);
    // The list is written through set_types, so writes land in whatever list types_ points to: the
    // grid component's own list once init has run.
    c.list("types", &T::types, &T::set_types);
    c.method("get_types", &T::get_types);
    c.method("set_types", &T::set_types);
    c.event("onSolidified", &T::onSolidified);
    c.event("onDesolidified", &T::onDesolidified);
    c.field("_isActive", &T::_isActive);
    c.property("solid", &T::get_solid, &T::set_solid);
    c.list("temporarySolid", &T::temporarySolid);
    c.method("solidify", &T::solidify);
    c.method("desolidify", &T::desolidify);
    c.method("eventDesolidify", &T::eventDesolidify);
    c.method("resolidify", &T::resolidify);
    c.method("tmpSolid", &T::tmpSolid);
    c.method("tmpUnsolid", &T::tmpUnsolid);
    c.method("tmpIsSolid", &T::tmpIsSolid);
    c.method("tmpIsSolidList", &T::tmpIsSolidList);
}

namespace modules::base {

// As with crates, active false keeps the component out of per-frame updates.
SolidModule::SolidModule() { active = false; }

// The two listeners were added in init; removing them with equal bindings keeps the grid from
// calling into a destroyed component.
SolidModule::~SolidModule() {
    if (grid) {
        grid->onGridPosExit.remove(Callback<int, int>::bind(this, &SolidModule::eventDesolidify));
        grid->onGridPosEnter.remove(Callback<int, int>::bind(this, &SolidModule::resolidify));
    }
}

std::vector<std::string> SolidModule::set_types(const std::vector<std::string>& value) {
    // Assigns through types_, so after init the grid component's list is replaced in place and
    // every holder of it sees the change.
    types_->assign(value.begin(), value.end());
    return value;
}

objects::Tile* SolidModule::solidTile() const {
    // Null without a parent or once its map is gone; solidify and desolidify then only change the
    // flags and raise their events.
    const std::shared_ptr<objects::GameMap> map = parent ? parent->map.lock() : nullptr;
    return map ? &map->tile(_solidX, _solidY) : nullptr;
}

bool SolidModule::inScene() const { return parent && parent->get_scene(); }

void SolidModule::solidify() {
    _solidApplied = true;
    // Set together with _solidApplied, so the guarded removals know these names are now on a tile.
    namesOnTiles_ = true;
    if (objects::Tile* tile = solidTile())
        for (const auto& type : *types_) tile->addType(type);
    onSolidified.dispatch(_solidX, _solidY);
}

void SolidModule::desolidify() {
    _solidApplied = false;
    namesOnTiles_ = false;
    if (objects::Tile* tile = solidTile())
        for (const auto& type : *types_) tile->removeType(type);
    onDesolidified.dispatch(_solidX, _solidY);
}

void SolidModule::takeOwnNamesOff() {
    // Only names this component put on a tile come off; after a load namesOnTiles_ is false, so a
    // restored _solidApplied alone never removes a count.
    if (namesOnTiles_) desolidify();
}

void SolidModule::eventDesolidify(int, int) {
    // Outside a scene or with solidity off the tiles are left alone; entityAdded puts the names on
    // at the next scene entry.
    if (!_isActive || !inScene()) return;
    takeOwnNamesOff();
    // Iterates a copy of the list; the temporaries stay in it and only lose their tile, to be
    // moved by resolidify on the next enter.
    for (const auto& temporary : std::vector(temporarySolid)) temporary->desolidify();
}

// Everything comes off the old cell first, then each temporary and the recorded cell move to (x,
// y) before the names go on; an enter at (5, 3) after (4, 3) leaves nothing on (4, 3).
void SolidModule::resolidify(int x, int y) {
    if (!_isActive || !inScene()) return;
    takeOwnNamesOff();
    for (const auto& temporary : std::vector(temporarySolid)) {
        temporary->desolidify();
        temporary->x = x;
        temporary->y = y;
        temporary->solidify();
    }
    _solidX = x;
    _solidY = y;
    solidify();
}

bool SolidModule::set_solid(bool value) {
    // A repeated value changes nothing, so it cannot double the counts on a tile.
    if (value == _isActive) return value;
    _isActive = value;
    // The names come off both ways; switching on then reads the grid's current raw cell, so they
    // go where the entity stands now, not where they last were.
    takeOwnNamesOff();
    if (value) {
        if (grid) {
            _solidX = grid->rawGridX;
            _solidY = grid->rawGridY;
        }
        solidify();
    }
    return value;
}

void SolidModule::tmpSolid(const std::string& type) {
    // Dropping an earlier temporary of the same name keeps at most one per name, so two calls with
    // one name still hold a single count.
    tmpUnsolid(type);
    // The temporary takes the current recorded cell; without an in-game scene its solidify adds
    // nothing and applied stays false.
    auto temporary = std::make_shared<TemporarySolidType>(type, _solidX, _solidY);
    temporary->solidify();
    temporarySolid.push_back(std::move(temporary));
}

void SolidModule::tmpUnsolid(const std::string& type) {
    auto it = std::find_if(temporarySolid.begin(), temporarySolid.end(),
                           [&](const std::shared_ptr<TemporarySolidType>& t) { return t->type == type; });
    if (it == temporarySolid.end()) return;
    // The shared pointer is copied before the erase, so the object lives until its name is off the
    // tile.
    const std::shared_ptr<TemporarySolidType> temporary = *it;
    temporarySolid.erase(it);
    temporary->desolidify();
}

bool SolidModule::tmpIsSolid(const std::string& type) const {
    return std::any_of(temporarySolid.begin(), temporarySolid.end(),
                       [&](const std::shared_ptr<TemporarySolidType>& t) { return t->type == type; });
}

// True when any temporary's name appears in list; an empty list or no temporaries give false.
bool SolidModule::tmpIsSolidList(const std::vector<std::string>& list) const {
    return std::any_of(temporarySolid.begin(), temporarySolid.end(), [&](const std::shared_ptr<TemporarySolidType>& t) {
        return std::find(list.begin(), list.end(), t->type) != list.end();
    });
}

void SolidModule::init() {
    Module::init();
    grid = request<GridModule>();
    // From here on types() and the registered list alias the grid component's types, so names
    // added by sibling components reach the grid's tests.
    types_ = &grid->types;
    grid->onGridPosExit.add(Callback<int, int>::bind(this, &SolidModule::eventDesolidify));
    grid->onGridPosEnter.add(Callback<int, int>::bind(this, &SolidModule::resolidify));
}

void SolidModule::entityAdded() {
    Module::entityAdded();
    // Whatever is still on a tile comes off before the grid's raw cell is read again, so an entity
    // re-added elsewhere leaves nothing at the old cell.
    takeOwnNamesOff();
    if (grid) {
        _solidX = grid->rawGridX;
        _solidY = grid->rawGridY;
    }
    if (_isActive) solidify();
}

void SolidModule::entityRemoved() {
    Module::entityRemoved();
    takeOwnNamesOff();
}

// A keyed block: load reads by key and skips unknown keys, so a field may be missing and the
// others still load.
void SolidModule::save(ByteBuffer& stream) {
    Module::save(stream);
    FieldBlockWriter block(stream);
    block.writeInt(solidXKey, _solidX);
    block.writeInt(solidYKey, _solidY);
    block.writeBool(solidAppliedKey, _solidApplied);
    block.writeBool(isActiveKey, _isActive);
    block.writeObjectArray(temporarySolidKey, temporarySolid);
}

void SolidModule::load(ByteBuffer& stream) {
    Module::load(stream);
    std::optional<int> x;
    std::optional<int> y;
    std::optional<bool> applied;
    std::optional<bool> isActive;
    std::optional<std::vector<std::shared_ptr<TemporarySolidType>>> temporaries;
    FieldBlockReader block(stream);
    while (block.next()) {
        switch (block.key()) {
            case solidXKey: x = block.readInt(); break;
            case solidYKey: y = block.readInt(); break;
            case solidAppliedKey: applied = block.readBool(); break;
            case isActiveKey: isActive = block.readBool(); break;
            case temporarySolidKey: block.readObjectArray(temporaries.emplace()); break;
            default: block.skip();
        }
    }
    // The column is checked against row 0 and the row against column 0, so each coordinate is
    // tested on its own, and the throw comes before any state changes.
    if ((x && !objects::GameMap::contains(*x, 0)) || (y && !objects::GameMap::contains(0, *y)))
        throw platform::core::EOFError("Damaged solid record: cell outside the room grid");
    // What this component put on the tiles comes off before the recorded cell changes (a block
    // without the cell leaves them); the names come back at the next enter event (postload) or
    // scene entry.
    if (x) {
        takeOwnNamesOff();
        // Temporaries come off by their own applied flag before the list is replaced, since
        // objects dropped by the swap could no longer take their names off.
        for (const auto& temporary : temporarySolid) temporary->desolidify();
    }
    if (x) _solidX = *x;
    if (y) _solidY = *y;
    if (applied) _solidApplied = *applied;  // the flag only
    if (isActive) _isActive = *isActive;
    // The list is replaced only when the block held the array; otherwise the old temporaries stay.
    if (temporaries) temporarySolid.swap(*temporaries);
}

}  // namespace modules::base
