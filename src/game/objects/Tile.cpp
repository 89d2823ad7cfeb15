/*
 * Holds the state of one grid cell. Counted type names come from addType and removeType and answer
 * isType, isOneOf and isOneOfSoft. A list of entities, kept free of duplicates, answers
 * hasObjectOfAnyType through each entity's grid component. Scripts reach all of it through the
 * registration.
 */
#include "game/objects/Tile.hpp"

#include <algorithm>

#include "game/modules/base/GridModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapNode.hpp"

PM_REGISTER_CLASS(objects::Tile, "objects.Tile", platform::core::Object) {
    using T = objects::Tile;
    c.property("types", &T::get_types);
    c.readonlyList("objects", &T::objects);
    c.method("addType", &T::addType);
    c.method("removeType", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.removeType(a.get<std::string>(0));
        return {};
    });
    c.method("isType", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        return self.isType(a.get<std::string>(0));
    });
    c.method("isOneOf", &T::isOneOf);
    c.method("isOneOfSoft", &T::isOneOfSoft);
    c.method("hasObjectOfAnyType", &T::hasObjectOfAnyType);
    c.method("addObject", &T::addObject);
    c.method("removeObject", &T::removeObject);
}

namespace objects {

namespace {

bool anyShared(const Tile::TypeList& a, const Tile::TypeList& b) {
    for (const auto& x : a)
        for (const auto& y : b)
            if (x == y) return true;
    return false;
}

}  // namespace

// operator[] creates a missing name at 0, so the first add leaves it at 1.
void Tile::addType(const std::string& type) { ++types[type]; }

void Tile::removeType(std::string_view type) {
    auto it = types.find(type);
    if (it == types.end()) return;
    // Two adds and one remove leave the name at count 1; the second remove erases it.
    if (--it->second <= 0) types.erase(it);
}

bool Tile::isType(std::string_view type) const { return types.find(type) != types.end(); }

bool Tile::isOneOf(const TypeList& list) const {
    for (const auto& type : list)
        if (types.find(type) != types.end()) return true;
    return false;
}

// An empty cell passes any list, even an empty one.
bool Tile::isOneOfSoft(const TypeList& list) const { return types.empty() || isOneOf(list); }

bool Tile::hasObjectOfAnyType(const TypeList& list) const {
    for (const auto& entity : objects) {
        // Entities without a grid component are skipped.
        const auto grid = entity->getFast<modules::base::GridModule>();
        if (grid && anyShared(grid->types, list)) return true;
    }
    return false;
}

void Tile::addObject(const std::shared_ptr<ModularEntity>& entity) {
    if (!entity) return;
    const auto& scene = scenes::GameScene::i;
    // Entities of another room are left off. One with an empty map name, or added while no scene
    // or active map exists, is always listed.
    if (!entity->mapName.empty() && scene && scene->activeMap && scene->activeMap->name != entity->mapName) return;
    // Linear search, so adding the same entity twice keeps one entry.
    if (std::find(objects.begin(), objects.end(), entity) == objects.end()) objects.push_back(entity);
}

void Tile::removeObject(const std::shared_ptr<ModularEntity>& entity) {
    auto it = std::find(objects.begin(), objects.end(), entity);
    if (it != objects.end()) objects.erase(it);
}

}  // namespace objects

platform::core::Value objects::Tile::get_types() const {
    // Built anew on each read, so scripts get a snapshot that later count changes don't touch.
    platform::core::Value counts = platform::core::Value::object();
    for (const auto& [name, count] : types) counts.set(name, count);
    return counts;
}
