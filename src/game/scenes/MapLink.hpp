#pragma once
// A passage between two neighbouring rooms, held by both of them (one room's `right` and the
// other's `left`, or `bottom` and `top`).
//
// The rooms own their links; a link only points back at its rooms (weakly), so the room graph
// holds no ownership cycle.

#include <memory>

#include "platform/core/ClassBuilder.hpp"

namespace render {
class ExtSprite;
}

namespace scenes {

class MapNode;

class MapLink : public platform::core::Object {
    PM_CLASS(MapLink)
public:
    MapLink(const std::shared_ptr<MapNode>& left = nullptr, const std::shared_ptr<MapNode>& right = nullptr,
            std::shared_ptr<render::ExtSprite> stamp = nullptr);

    /// The room whose map made the link (whatever side it is on), and the room at the other end.
    std::weak_ptr<MapNode> left;
    std::weak_ptr<MapNode> right;
    /// The link's picture on the world map: a connector or a page arrow.
    std::shared_ptr<render::ExtSprite> stamp;
    /// The hero has passed through the link; not kept in the save file.
    bool visited = false;

    std::shared_ptr<MapNode> get_left() const { return left.lock(); }
    std::shared_ptr<MapNode> get_right() const { return right.lock(); }
    std::shared_ptr<MapNode> set_left(const std::shared_ptr<MapNode>& room) {
        left = room;
        return room;
    }
    std::shared_ptr<MapNode> set_right(const std::shared_ptr<MapNode>& room) {
        right = room;
        return room;
    }
};

}  // namespace scenes
