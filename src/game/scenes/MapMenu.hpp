#pragma once
// The world-map screen and the tables of the room graph: rooms by name, pages by page column
// and row, interface themes by ambient name. The boot steps "UI themes" and "Map data" fill the
// tables; they are only read afterwards.
// Minimal: the screen itself (page display, selection, link pictures, warp) is not here yet;
// only the tables and the look-ups over them.

#include <cstdint>
#include <memory>

#include "platform/core/IntKeyMap.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/engine/EngineScene.hpp"

namespace scenes {

class MapLink;
class MapNode;

class MapMenu : public platform::engine::EngineScene {
    PM_CLASS(MapMenu)
public:
    MapMenu() = default;

    /// Room name to its MapNode.
    static inline platform::core::TextKeyMap index;
    /// Page column to an IntKeyMap of page row to the page's MapEntry.
    static inline platform::core::IntKeyMap regions;
    /// Ambient name to the folder of its interface theme (texts).
    static inline platform::core::TextKeyMap uiPath;
    /// The world-map screen; null until it is made.
    static inline std::shared_ptr<MapMenu> i;

    /// The room in cell (column, row) of page (pageX, pageY); null when no room was placed on that
    /// page, the cell is empty or lies outside the page's 5 x 3 cells.
    static std::shared_ptr<MapNode> mapAt(std::int32_t pageX, std::int32_t pageY, std::int32_t column,
                                          std::int32_t row);
    /// The room at the other end of the link: its `right` when its `left` is this very room, else
    /// its `left`.
    static std::shared_ptr<MapNode> fromLink(const std::shared_ptr<MapNode>& room, const MapLink& link);
    /// The room of that name; null when there is none.
    static std::shared_ptr<MapNode> room(std::string_view name);
};

}  // namespace scenes
