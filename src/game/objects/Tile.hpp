#pragma once
// One cell of the room grid: the type names on the cell, each counted (a name added n times stays
// until it is removed n times), and the entities standing on it, in the order they were added.
// Every blocking and passability test of the game is a question to a Tile. Type names are free
// texts compared exactly.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ClassBuilder.hpp"

namespace objects {

class ModularEntity;

class Tile : public platform::core::Object {
    PM_CLASS(Tile)
public:
    using TypeList = std::vector<std::string>;

    Tile() = default;

    /// One more count of the name.
    void addType(const std::string& type);
    /// One count less; the name leaves the cell when its count reaches 0. Unknown names: nothing.
    void removeType(std::string_view type);
    /// The name is on the cell.
    bool isType(std::string_view type) const;
    /// At least one name of the list is on the cell (false for an empty list or an empty cell).
    bool isOneOf(const TypeList& types) const;
    /// True for a cell without any name, otherwise isOneOf: the passability test of movement.
    bool isOneOfSoft(const TypeList& types) const;
    /// An entity on the cell carries one of the names in its own grid component's type names.
    bool hasObjectOfAnyType(const TypeList& types) const;
    /// Lists the entity, unless it is listed already or it belongs to another room than the one
    /// being played.
    void addObject(const std::shared_ptr<ModularEntity>& entity);
    /// Takes the entity off the list; nothing when it is not there.
    void removeObject(const std::shared_ptr<ModularEntity>& entity);
    /// `types` by name: an object of the names on the cell with their counts, as they are now.
    platform::core::Value get_types() const;

    /// The names on the cell with their counts (a name is on the cell while it is a key).
    std::map<std::string, int, std::less<>> types;
    /// The entities standing on the cell, in the order added, each at most once; not owned by the
    /// tile in the game's sense (it never takes one off by itself), but kept alive while listed.
    std::vector<std::shared_ptr<ModularEntity>> objects;
};

}  // namespace objects
