/*
 * Holds the entity's cell and keeps the map's tile listing, the pixel position and the grid events
 * in step with it. Every change of rawGridX and rawGridY here goes through columnStep and rowStep,
 * which move the listing to the new tile first. The gridX/gridY setters, setGrid and the
 * setX/setY/setPos wrappers add the pixel move when autoPos is set and the events when _gridEvent
 * is set. The room record is read whole and checked against the grid before anything is applied.
 */
#include "game/modules/base/GridModule.hpp"

#include <optional>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "platform/core/NumberText.hpp"

using platform::core::ByteBuffer;

PM_REGISTER_CLASS(modules::base::GridModule, "modules.base.GridModule", modules::Module) {
    using T = modules::base::GridModule;
    c.property("gridX", &T::get_gridX, &T::set_gridX);
    c.property("gridY", &T::get_gridY, &T::set_gridY);
    c.field("_gridEvent", &T::_gridEvent);
    c.property("relGridX", &T::get_relGridX);
    c.property("relGridY", &T::get_relGridY);
    c.property("rawGridX", &T::get_rawGridX, &T::set_rawGridX);
    c.property("rawGridY", &T::get_rawGridY, &T::set_rawGridY);
    c.list("types", &T::types);
    c.event("onGridPosEnter", &T::onGridPosEnter);
    c.event("onGridPosExit", &T::onGridPosExit);
    c.event("onGridPosChange", &T::onGridPosChange);
    c.event("onContacted", &T::onContacted);
    c.event("onContactEnd", &T::onContactEnd);
    c.field("autoPos", &T::autoPos);
    c.field("useGlobalSave", &T::useGlobalSave);
    c.method("setGrid", &T::setGrid);
    c.method("setPos", &T::setPos);
    c.method("setX", &T::setX);
    c.method("setY", &T::setY);
    c.method("hasType", &T::hasType);
}

namespace modules::base {

namespace {

/// The pixel coordinate of a cell coordinate.
double pixelsOf(int cell) { return static_cast<double>(cell) * GridModule::CELL; }

}  // namespace

GridModule::GridModule() { active = false; }

std::shared_ptr<objects::GameMap> GridModule::roomMap() const { return parent ? parent->map.lock() : nullptr; }

void GridModule::moveListing(int x, int y) {
    const std::shared_ptr<objects::GameMap> map = roomMap();
    if (!map) return;
    // The new tile first: a cell outside the grid is refused before the entity leaves its tile.
    objects::Tile& target = map->tile(x, y);
    const std::shared_ptr<objects::ModularEntity> entity = parent->self();
    // The current tile is found from the old rawGridX/rawGridY, which is why the callers update
    // those only after this call.
    if (objects::Tile* current = map->find(rawGridX, rawGridY)) current->removeObject(entity);
    target.addObject(entity);
}

void GridModule::columnStep(int column) {
    if (column == rawGridX) return;
    moveListing(column, rawGridY);
    rawGridX = column;
}

void GridModule::rowStep(int row) {
    if (row == rawGridY) return;
    moveListing(rawGridX, row);
    rawGridY = row;
}

// The raw setters move the listing but change neither the pixel position nor raise any event.
int GridModule::set_rawGridX(int x) {
    columnStep(x);
    return x;
}

int GridModule::set_rawGridY(int y) {
    rowStep(y);
    return y;
}

void GridModule::raiseMoveEvents(int oldX, int oldY) {
    const int x = rawGridX;
    const int y = rawGridY;
    onGridPosChange.dispatch(oldX, oldY, x, y);
    // Listeners see the change first, then the exit from the old cell, then the entry into the new
    // one.
    onGridPosExit.dispatch(oldX, oldY);
    onGridPosEnter.dispatch(x, y);
    _gridEvent = true;
}

void GridModule::setGrid(int x, int y) {
    const int oldX = rawGridX;
    const int oldY = rawGridY;
    // Column first, then row: on a diagonal move the listing passes through tile (x, oldY) before
    // (x, y), so both cells must be on the grid.
    columnStep(x);
    rowStep(y);
    if (autoPos && parent) {
        parent->set_x(pixelsOf(x));
        parent->set_y(pixelsOf(y));
    }
    // oldX and oldY were taken before either step, so one set of events covers both axes.
    if (_gridEvent) raiseMoveEvents(oldX, oldY);
}

void GridModule::setPos(int x, int y) {
    const bool keep = autoPos;
    // autoPos is forced only for this call and then restored, so setPos always moves the pixels
    // without changing the setting.
    autoPos = true;
    setGrid(x, y);
    autoPos = keep;
}

int GridModule::set_gridX(int x) {
    const int oldX = rawGridX;
    columnStep(x);
    if (autoPos && parent) parent->set_x(pixelsOf(x));
    if (_gridEvent) raiseMoveEvents(oldX, rawGridY);
    return rawGridX;
}

int GridModule::set_gridY(int y) {
    const int oldY = rawGridY;
    rowStep(y);
    if (autoPos && parent) parent->set_y(pixelsOf(y));
    if (_gridEvent) raiseMoveEvents(rawGridX, oldY);
    return rawGridY;
}

void GridModule::setX(int x) {
    const bool keep = autoPos;
    autoPos = true;
    set_gridX(x);
    autoPos = keep;
}

void GridModule::setY(int y) {
    const bool keep = autoPos;
    autoPos = true;
    set_gridY(y);
    autoPos = keep;
}

// Multiplying by 0.0625 divides by 16: a pixel x of 40 reads as 2.5.
double GridModule::get_relGridX() const { return get_x() * 0.0625; }

double GridModule::get_relGridY() const { return get_y() * 0.0625; }

bool GridModule::hasType(const std::vector<std::string>& list) const {
    // True at the first shared name; false when either list is empty.
    for (const auto& type : types)
        for (const auto& name : list)
            if (type == name) return true;
    return false;
}

void GridModule::init() {
    Module::init();
    if (parent) {
        parent->width = CELL;
        parent->height = CELL;
    }
}

void GridModule::loadProperties(const PropertyTable& properties) {
    using platform::core::NumberText;
    // xy shifts both axes by the same amount, and x and y then add their own shifts: xy 2 with x 1
    // moves x by 3 and y by 2.
    if (auto it = properties.find("xy"); it != properties.end()) {
        const double d = NumberText::parseFloat(it->second);
        set_x(get_x() + d);
        set_y(get_y() + d);
    }
    if (auto it = properties.find("x"); it != properties.end()) set_x(get_x() + NumberText::parseFloat(it->second));
    if (auto it = properties.find("y"); it != properties.end()) set_y(get_y() + NumberText::parseFloat(it->second));
    // The key's presence alone sets the flag; its value is not read.
    if (properties.count("global_pos")) useGlobalSave = true;
    Module::loadProperties(properties);
}

void GridModule::entityAdded() {
    const std::shared_ptr<objects::GameMap> map = roomMap();
    if (!map) return;
    // A cell off the grid has no tile, so in that case the entity is simply not listed.
    if (objects::Tile* tile = map->find(rawGridX, rawGridY)) tile->addObject(parent->self());
}

void GridModule::entityRemoved() {
    const std::shared_ptr<objects::GameMap> map = roomMap();
    if (!map) return;
    if (objects::Tile* tile = map->find(rawGridX, rawGridY)) tile->removeObject(parent->self());
}

void GridModule::postload() {
    const int x = rawGridX;
    const int y = rawGridY;
    // After a load, listeners get the current cell as both the old and the new position, with
    // enter first.
    onGridPosEnter.dispatch(x, y);
    onGridPosChange.dispatch(x, y, x, y);
    if (useGlobalSave) {
        forcedGlobal = true;
        if (parent) {
            parent->set_x(pixelsOf(rawGridX));
            parent->set_y(pixelsOf(rawGridY));
        }
    }
}

void GridModule::loadGlobalVersion(ByteBuffer& stream, std::int32_t savedVersion) {
    // Only saved version 0 is read; any other version reads nothing from the stream.
    if (savedVersion == 0) globalLoad(stream);
}

void GridModule::save(ByteBuffer& stream) {
    Module::save(stream);
    FieldBlockWriter block(stream);
    block.writeInt(rawGridXKey, rawGridX);
    block.writeInt(rawGridYKey, rawGridY);
    block.writeStringArray(typesKey, types);
    block.writeBool(autoPosKey, autoPos);
}

void GridModule::load(ByteBuffer& stream) {
    Module::load(stream);
    // Every field is read before any is applied, so a record cut short changes nothing here.
    std::optional<int> x;
    std::optional<int> y;
    std::optional<std::vector<std::string>> readTypes;
    std::optional<bool> readAutoPos;
    FieldBlockReader block(stream);
    while (block.next()) {
        switch (block.key()) {
            case rawGridXKey: x = block.readInt(); break;
            case rawGridYKey: y = block.readInt(); break;
            case typesKey: block.readStringArray(readTypes.emplace()); break;
            case autoPosKey: readAutoPos = block.readBool(); break;
            default: block.skip();
        }
    }
    // The cell that would result, loaded or kept, is checked before any field is applied; a record
    // that names a cell outside the grid throws and leaves the entity unchanged.
    if (!objects::GameMap::contains(x.value_or(rawGridX), y.value_or(rawGridY)))
        throw platform::core::EOFError("Damaged grid record: cell (" + std::to_string(x.value_or(rawGridX)) + ", " +
                                       std::to_string(y.value_or(rawGridY)) + ") is outside the room grid");
    if (readTypes) types.swap(*readTypes);  // the same list object stays
    if (readAutoPos) autoPos = *readAutoPos;
    // Column, then row, through the stepping methods so the tile listing follows; no pixel move or
    // event happens here.
    if (x) columnStep(*x);
    if (y) rowStep(*y);
}

}  // namespace modules::base
