#include "game/scenes/MapMenu.hpp"

#include "game/scenes/MapEntry.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapNode.hpp"

PM_REGISTER_CLASS(scenes::MapMenu, "scenes.MapMenu", platform::engine::EngineScene) {
    using T = scenes::MapMenu;
    c.staticMethod("mapAt", &T::mapAt);
    c.staticMethod("fromLink", [](const platform::core::Arguments& a) -> platform::core::Value {
        const auto link = a.get<std::shared_ptr<scenes::MapLink>>(1);
        if (!link) throw platform::core::Error("MapMenu.fromLink: no link given");
        return platform::core::Value(T::fromLink(a.get<std::shared_ptr<scenes::MapNode>>(0), *link));
    });
}

namespace scenes {

std::shared_ptr<MapNode> MapMenu::mapAt(std::int32_t pageX, std::int32_t pageY, std::int32_t column,
                                        std::int32_t row) {
    const auto pages = regions.get(pageX).as<platform::core::IntKeyMap>();
    if (!pages) return nullptr;
    const auto entry = pages->get(pageY).as<MapEntry>();
    if (!entry || column < 0 || row < 0) return nullptr;
    const auto c = static_cast<std::size_t>(column);
    const auto r = static_cast<std::size_t>(row);
    if (c >= entry->grid.size() || r >= entry->grid[c].size()) return nullptr;
    return entry->grid[c][r];
}

std::shared_ptr<MapNode> MapMenu::fromLink(const std::shared_ptr<MapNode>& room, const MapLink& link) {
    return link.left.lock() == room ? link.right.lock() : link.left.lock();
}

std::shared_ptr<MapNode> MapMenu::room(std::string_view name) { return index.get(name).as<MapNode>(); }

}  // namespace scenes
