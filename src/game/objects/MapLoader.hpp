#pragma once
// The room builder: turns one room's map into the entities of a playable room and puts them into
// a target scene. A room is a solid backdrop in the room's colour, one MapLayer per visible tile
// layer, the tile types of every cell written into the builder's own room grid, one entity of
// components per map object (created by class from the object registry, Constants::OBJECT_DATA),
// a border drawn in front of everything, and the builder's own hero entity placed where the map
// marks the player's start.
//
// Calling order: constructor, loadMap, addObjects, runStartupScript (any time after loadMap),
// unloadMap. Every entity is made with the builder's grid as its map.
//
// Depths: with n map layers (of every kind), the map layers get the engine layers 3n + 10,
// 3n + 7, ... in map order, the backdrop 3n + 11 and the border 1; the objects of an object group
// and the ladder exits of a tile layer take their layer's number.
//
// Ladder exits (an Exit at every top- or bottom-row cell that a tile layer first makes a ladder)
// take the ladder-exit key of their cell as id (RoomMapWalker::ladderExitKey). The layer, cell
// and object walk is the one the in-game scene uses too (RoomMapWalker).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/objects/CompactTileAtlas.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/RoomMapWalker.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/formats/TiledMap.hpp"

namespace modules {
class PlayerModule;
}
namespace utils {
class SaveState;
class Scripter;
}

namespace objects {

class MapLoader : public platform::core::Object, public RoomMapWalker {
    PM_CLASS(MapLoader)
public:
    using EntityList = std::vector<std::shared_ptr<platform::engine::EngineEntity>>;

    /// Room colour of a map whose background colour is 0.
    static constexpr std::int32_t DEFAULT_COLOR = 0x0D415F;
    static constexpr const char* BORDER_PICTURE = "assets/gui/border.png";
    static constexpr const char* MAP_FOLDER = "assets/maps/";

    /// A builder for the scene (not owned): its own grid, hero entity, border, backdrop and
    /// script host. Nothing is added to the scene.
    explicit MapLoader(const std::shared_ptr<platform::engine::EngineScene>& target);

    /// Builds the room (nothing goes into the scene): backdrop, tile layers and their tile types
    /// (with ladder exits when asked), map objects, border; then applies the saved state when one
    /// is given and runs the start-up script when a script target (not null) is given. An object
    /// without a registry entry, or whose entry names no class and is not the player marker, is
    /// traced and left out; any other error passes to the caller with the lists as far as filled.
    void loadMap(std::shared_ptr<const platform::formats::TiledMap> map, const std::string& name, bool ladderExits,
                 std::shared_ptr<utils::SaveState> savedState = nullptr,
                 const platform::core::Value& scriptTarget = {});
    /// Queues `entities` into the target, fades the game's backdrop to the room colour, and
    /// queues the border when asked.
    void addObjects(bool withBorder = false);
    /// Takes the room out of the target (removals applied at once, additions left queued) and
    /// forgets it; nothing when no room is loaded. The hero, its cell and nextFreeID stay.
    void unloadMap();
    /// Makes the entity of one map object of object id `objectId` at the given depth.
    void createObject(const platform::formats::TiledObject& object, std::int32_t objectId, int depth);
    /// Makes one entity with the component class (created with the arguments) at the cell, with
    /// the id; it is not added to the scene. A name that is not empty becomes the entity's
    /// engine name; a type name (the empty one included) becomes its typeName.
    std::shared_ptr<ModularEntity> spawnObject(const platform::core::ClassInfo& moduleClass,
                                               const std::vector<platform::core::Value>& args, int depth,
                                               int column, int row, std::int32_t id,
                                               const platform::formats::TiledProperties* properties = nullptr,
                                               const std::optional<std::string>& name = std::nullopt,
                                               const std::optional<std::string>& typeName = std::nullopt);
    /// Applies a room save to `objects` and `layers` (in order); true, with resetState = state,
    /// when it was applied; false, with resetState null, otherwise.
    bool loadSavestate(const std::shared_ptr<utils::SaveState>& state);
    /// Runs the script named by the map property "load" with the target as `this`; nothing
    /// without the property.
    void runStartupScript(const platform::core::Value& scriptTarget);

    /// The tile atlas of a tileset picture, made once per picture file name (no folder, no
    /// extension) and kept for the whole run. core::Error when the atlas index lacks the picture.
    static std::shared_ptr<CompactTileAtlas> getAtlas(const std::string& path);
    /// The room colour of a map: its background colour, DEFAULT_COLOR for 0.
    static std::int32_t roomColor(const platform::formats::TiledMap& map);
    /// The border colour: the map property "foreground" read as an integer (0 without digits),
    /// else the room colour.
    static std::int32_t borderColor(const platform::formats::TiledMap& map);

    /// One more than the highest id placed so far; 0 when a room starts loading.
    std::int32_t nextFreeID = 0;
    std::weak_ptr<platform::engine::EngineScene> target;
    /// The loaded room's name; none when no room is loaded.
    std::optional<std::string> mapName;
    std::shared_ptr<const platform::formats::TiledMap> mapFile;
    /// The room's solid backdrop and the border in front; made once.
    std::shared_ptr<platform::engine::EngineEntity> background;
    std::shared_ptr<platform::engine::EngineEntity> foreground;
    /// What addObjects puts into the target, in building order: the backdrop, then per map layer
    /// its ladder exits, layer entity or objects, and the hero entity when the map places it.
    EntityList entities;
    /// The map objects and ladder exits in building order: the entity list of the room save.
    std::vector<std::shared_ptr<ModularEntity>> objects;
    /// The tile layer entities in map order: the layer list of the room save.
    std::vector<std::shared_ptr<MapLayer>> layers;
    /// Every entity made for a map object (the hero entity included), by id; a later entity of
    /// the same id replaces an earlier one.
    std::map<std::int32_t, std::shared_ptr<ModularEntity>> ids;
    std::shared_ptr<modules::PlayerModule> player;
    std::shared_ptr<ModularEntity> playerOwner;
    /// The room save applied by the last loadMap, or null.
    std::shared_ptr<utils::SaveState> resetState;
    /// The builder's room grid; never cleared.
    std::shared_ptr<GameMap> map;
    std::shared_ptr<utils::Scripter> scripter;

    /// Tileset picture file name (no folder, no extension) to its CompactTileAtlas.
    static inline std::shared_ptr<platform::core::TextKeyMap> tilesets = std::make_shared<platform::core::TextKeyMap>();

private:
    /// The target; core::Error when the scene is gone.
    std::shared_ptr<platform::engine::EngineScene> scene() const;

    // The walk over the map (RoomMapWalker): ladder exits only when asked for, at cells that no
    // earlier tile layer made a ladder.
    GameMap& roomGrid() override { return *map; }
    bool wantsLadderExit(int column, int row) override;
    void makeLadderExit(int column, int row, int depth) override;
    void addTileLayer(const std::shared_ptr<MapLayer>& layer) override;
    bool isPlayerMarker(const ObjectInitData& entry) const override;
    void placePlayer(const platform::formats::TiledObject& object, int depth) override;
    void makeObject(const ObjectInitData& entry, const platform::formats::TiledObject& object, std::int32_t objectId,
                    int depth) override;

    /// The build asks for ladder exits.
    bool ladderExits_ = false;
};

}  // namespace objects
