/*
 * Keeps named figures of cell offsets and mirrors the solid component's type names onto their
 * cells. init subscribes solidify and desolidify to the SolidModule's events; these put the names
 * on, or take them off, every active figure around the given cell. applied, applyX and applyY
 * remember the last solidify, so that enable and disable can act on a single figure at that same
 * cell.
 */
#include "game/modules/base/ComplexSolidModule.hpp"

#include "game/modules/base/SolidModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"

using platform::core::Callback;
using platform::core::Value;

PM_REGISTER_CLASS(modules::base::ComplexSolidModule, "modules.base.ComplexSolidModule", modules::Module) {
    using T = modules::base::ComplexSolidModule;
    c.readonlyField("solid", &T::solid);
    c.field("applied", &T::applied);
    c.field("applyX", &T::applyX);
    c.field("applyY", &T::applyY);
    c.property("names", &T::get_names);
    c.method("add", &T::add);
    c.method("enable", &T::enable);
    c.method("disable", &T::disable);
    c.method("solidify", &T::solidify);
    c.method("desolidify", &T::desolidify);
}

namespace modules::base {

// The listeners are bound to this object and must be removed before it goes; solid is null when
// init never ran, and then there is nothing to remove.
ComplexSolidModule::~ComplexSolidModule() {
    if (solid) {
        solid->onSolidified.remove(Callback<int, int>::bind(this, &ComplexSolidModule::solidify));
        solid->onDesolidified.remove(Callback<int, int>::bind(this, &ComplexSolidModule::desolidify));
    }
}

void ComplexSolidModule::init() {
    Module::init();
    solid = request<SolidModule>();
    solid->onSolidified.add(Callback<int, int>::bind(this, &ComplexSolidModule::solidify));
    solid->onDesolidified.add(Callback<int, int>::bind(this, &ComplexSolidModule::desolidify));
    // names is emptied after subscribing, so figures added before init do not survive it.
    names.clear();
}

void ComplexSolidModule::add(const std::string& name, int x, int y) {
    // operator[] inserts an empty pointer for a new name, which the next line fills; an existing
    // figure only gains one more cell.
    std::shared_ptr<SolidFigure>& figure = names[name];
    if (!figure) figure = std::make_shared<SolidFigure>();
    figure->cells.push_back(std::make_shared<utils::structs::IntPoint>(x, y));
}

void ComplexSolidModule::apply(const SolidFigure& figure, int x, int y, bool put) {
    const std::shared_ptr<objects::GameMap> map = parent ? parent->map.lock() : nullptr;
    if (!map || !solid) return;
    const std::vector<std::string>& types = solid->types();
    for (const auto& cell : figure.cells) {
        objects::Tile* tile = map->find(x + cell->x, y + cell->y);
        if (!tile) continue;
        for (const auto& type : types) {
            if (put)
                tile->addType(type);
            else
                tile->removeType(type);
        }
    }
}

// enable and disable act on the tiles only when the figure's flag changes: an active figure's
// names are on its cells exactly once while applied, so a repeated enable adds no second count
// (that no disable would take away) and a repeated disable takes away no count that another
// source put on those cells. A name that no figure has changes nothing.
void ComplexSolidModule::enable(const std::string& name) {
    auto it = names.find(name);
    if (it == names.end()) return;
    SolidFigure& figure = *it->second;
    if (figure.active) return;
    // The tiles change before the flag, and only while applied; otherwise the figure waits for the
    // next solidify.
    if (applied) apply(figure, applyX, applyY, true);
    figure.active = true;
}

void ComplexSolidModule::disable(const std::string& name) {
    auto it = names.find(name);
    if (it == names.end()) return;
    SolidFigure& figure = *it->second;
    if (!figure.active) return;
    if (applied) apply(figure, applyX, applyY, false);
    figure.active = false;
}

void ComplexSolidModule::solidify(int x, int y) {
    // The anchor is stored so that a later enable or disable works at this same cell.
    applyX = x;
    applyY = y;
    applied = true;
    for (const auto& [name, figure] : names)
        if (figure->active) apply(*figure, x, y, true);
}

void ComplexSolidModule::desolidify(int x, int y) {
    // The names are removed at the cell this call receives, not at applyX/applyY.
    for (const auto& [name, figure] : names)
        if (figure->active) apply(*figure, x, y, false);
    applied = false;
}

Value ComplexSolidModule::get_names() const {
    Value object = Value::object();
    // A new object is built on each read, so figures added later show up only on the next read.
    for (const auto& [name, figure] : names) object.set(name, Value(figure));
    return object;
}

}  // namespace modules::base
