#pragma once
// One room of the world.
// Minimal: only the room's name; its place on the world map, its links and its saved states are
// not here yet.

#include <string>

#include "platform/core/ClassBuilder.hpp"

namespace scenes {

class MapNode : public platform::core::Object {
    PM_CLASS(MapNode)
public:
    explicit MapNode(std::string name = "") : name(std::move(name)) {}

    /// The room's name; never changes.
    std::string name;
};

}  // namespace scenes
