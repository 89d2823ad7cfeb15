#pragma once
// One room of the world: its place on the world map (page px, py and cell x, y), its marks and
// preview there, its map (read once and kept), the links to its neighbours and its saved states.
//
// The leave state (`local`) and the global state (`global`) keep their streams in the save
// manager's tables under the room's name, so they reach the save file; the checkpoint state
// (`cleanState`), taken each time the room is entered, lives only in memory.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ClassBuilder.hpp"

namespace platform::formats {
struct TiledMap;
}
namespace render {
class ExtSprite;
class ExtStamp;
}  // namespace render
namespace objects {
class MapLayer;
class ModularEntity;
}  // namespace objects
namespace utils {
class SaveState;
}

namespace scenes {

class MapLink;

class MapNode : public platform::core::Object {
    PM_CLASS(MapNode)
public:
    MapNode(std::string name = "", std::int32_t index = 0, std::shared_ptr<render::ExtSprite> preview = nullptr,
            std::optional<std::string> ambient = std::nullopt, std::shared_ptr<render::ExtStamp> node = nullptr,
            std::shared_ptr<render::ExtStamp> nodeVisited = nullptr, bool artefact = false, std::int32_t px = 0,
            std::int32_t py = 0, std::int32_t x = 0, std::int32_t y = 0);

    /// The room's name: its key everywhere and the base name of its map file; never changes.
    std::string name;
    /// The room's map; null until Boot::bootMap reads it, then kept for the whole run.
    std::shared_ptr<platform::formats::TiledMap> tmx;
    /// The room number shown on the world map, 1 for the first room placed.
    std::int32_t index = 0;
    /// The preview picture on the world map, or null.
    std::shared_ptr<render::ExtSprite> preview;
    /// The mark on the world map before and after the room has been visited.
    std::shared_ptr<render::ExtStamp> node;
    std::shared_ptr<render::ExtStamp> nodeVisited;
    /// The room's ambient name (its music and interface theme), or none.
    std::optional<std::string> ambient;
    /// The room holds an artefact; its marks are the artefact's pictures.
    bool artefact = false;
    /// The hero has entered the room.
    bool visited = false;
    /// The leave state, the global state and the checkpoint state; null until saved.
    std::shared_ptr<utils::SaveState> local;
    std::shared_ptr<utils::SaveState> global;
    std::shared_ptr<utils::SaveState> cleanState;
    /// The world-map page.
    std::int32_t px = 0;
    std::int32_t py = 0;
    /// The cell within the page: column 0 to 4, row 0 to 2.
    std::int32_t x = 0;
    std::int32_t y = 0;
    /// The links to the neighbouring rooms; null where there is none.
    std::shared_ptr<MapLink> left;
    std::shared_ptr<MapLink> right;
    std::shared_ptr<MapLink> top;
    std::shared_ptr<MapLink> bottom;

    using EntityList = std::vector<std::shared_ptr<objects::ModularEntity>>;
    using LayerList = std::vector<std::shared_ptr<objects::MapLayer>>;

    /// Takes the leave state and the global state of the room's objects and tile layers.
    void save(const EntityList& entities, const LayerList& layers);
    /// Restores the room: the leave state (else the checkpoint state), then the global state,
    /// applying the in-game scene's queued additions and removals after each; then every
    /// entity's postload. True when every state used matched the room.
    bool load(const EntityList& entities, const LayerList& layers);
    /// Takes a fresh checkpoint state.
    void checkpoint(const EntityList& entities, const LayerList& layers);
    /// Forgets the room's states and visit (a new game); clears the right and bottom links'
    /// visits, so cleaning every room clears every link.
    void clean();
    /// Rebuilds the leave and global states from the save manager's tables after the save file
    /// was read; the room counts as visited when either table holds it.
    void restore();

    /// The ambient as a value: its text, or null.
    platform::core::Value get_ambient() const;
    platform::core::Value set_ambient(const platform::core::Value& value);
    /// The map as a value: a read-only view of the kept map, or null while it is not read.
    platform::core::Value get_tmx() const;
    /// Null forgets the map (the next Boot::bootMap reads it again); a map view keeps that view's
    /// map. Anything else is an error.
    platform::core::Value set_tmx(const platform::core::Value& value);
};

}  // namespace scenes
