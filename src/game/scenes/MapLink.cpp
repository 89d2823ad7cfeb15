/*
 * Registers MapLink with the class system and defines its constructor. Scripts reach left and
 * right through accessors that lock and store the weak pointers, so they see null once a room is
 * gone. stamp and visited are plain fields.
 */
#include "game/scenes/MapLink.hpp"

#include "game/render/ExtSprite.hpp"
#include "game/scenes/MapNode.hpp"

PM_REGISTER_CLASS(scenes::MapLink, "scenes.MapLink", platform::core::Object) {
    using T = scenes::MapLink;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<std::shared_ptr<scenes::MapNode>>(0), a.get<std::shared_ptr<scenes::MapNode>>(1),
                                   a.get<std::shared_ptr<render::ExtSprite>>(2));
    });
    c.property("left", &T::get_left, &T::set_left);
    c.property("right", &T::get_right, &T::set_right);
    c.field("stamp", &T::stamp);
    c.field("visited", &T::visited);
}

namespace scenes {

MapLink::MapLink(const std::shared_ptr<MapNode>& left, const std::shared_ptr<MapNode>& right,
                 std::shared_ptr<render::ExtSprite> stamp)
    : left(left), right(right), stamp(std::move(stamp)) {}

}  // namespace scenes
