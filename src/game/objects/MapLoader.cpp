/*
 * Builds the entities of one room from its Tiled map for a target scene, and takes them out again.
 * loadMap clears the previous room's lists, makes a coloured backdrop and a tinted border, and
 * walks the layers into tile layers, objects, the hero and ladder exits. It then may restore a
 * save state and runs the map's "load" script. addObjects hands the gathered entities to the
 * scene, and unloadMap removes them. The hero's entity and the room grid are made once, in the
 * constructor, and kept from room to room.
 */
#include "game/objects/MapLoader.hpp"

#include "game/ObjectInitData.hpp"
#include "game/Scenes.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/levelBridges/Exit.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SaveState.hpp"
#include "game/utils/Scripter.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/PathText.hpp"
#include "platform/engine/EngineGlobals.hpp"

using modules::base::GridModule;
using platform::core::Error;
using platform::core::Value;
using platform::formats::TiledMap;
using platform::formats::TiledObject;
using utils::structs::Direction;

PM_REGISTER_CLASS(objects::MapLoader, "objects.MapLoader", platform::core::Object) {
    using T = objects::MapLoader;
    c.field("nextFreeID", &T::nextFreeID);
    c.readonlyField("background", &T::background);
    c.readonlyField("foreground", &T::foreground);
    c.readonlyList("entities", &T::entities);
    c.readonlyList("objects", &T::objects);
    c.readonlyList("layers", &T::layers);
    c.readonlyField("player", &T::player);
    c.readonlyField("playerOwner", &T::playerOwner);
    c.readonlyField("resetState", &T::resetState);
    c.readonlyField("map", &T::map);
    c.readonlyField("scripter", &T::scripter);
    c.method("addObjects", [](T& self, const platform::core::Arguments& a) -> Value {
        // Scripts may call addObjects with no argument, which adds no border.
        self.addObjects(a.get<bool>(0, false));
        return {};
    });
    c.method("unloadMap", &T::unloadMap);
    c.method("runStartupScript", &T::runStartupScript);
    c.method("loadSavestate", &T::loadSavestate);
}

namespace objects {

namespace {

void tint(render::ExtStamp& stamp, std::int32_t colour) { stamp.set_color(colour); }

}  // namespace

// The scene is held weakly; scene() throws once it is gone.
MapLoader::MapLoader(const std::shared_ptr<platform::engine::EngineScene>& target)
    : target(target),
      background(std::make_shared<platform::engine::EngineEntity>(0, 0)),
      foreground(std::make_shared<platform::engine::EngineEntity>(0, 0)),
      map(std::make_shared<GameMap>()),
      scripter(std::make_shared<utils::Scripter>(target)) {
    // The hero lives on the one GameMap, so he is not rebuilt between rooms.
    playerOwner = std::make_shared<ModularEntity>(map);
    player = playerOwner->request<modules::PlayerModule>();
    playerOwner->request<GridModule>();  // the hero stands on a cell, (0, 0) until placed
}

std::shared_ptr<platform::engine::EngineScene> MapLoader::scene() const {
    auto scene = target.lock();
    if (!scene) throw Error("The room builder's scene no longer exists");
    return scene;
}

std::int32_t MapLoader::roomColor(const TiledMap& map) {
    // A background colour of 0 counts as unset.
    return map.backgroundColor == 0 ? DEFAULT_COLOR : map.backgroundColor;
}

std::int32_t MapLoader::borderColor(const TiledMap& map) {
    auto it = map.properties.find("foreground");
    if (it == map.properties.end()) return roomColor(map);
    // A "foreground" text that holds no integer tints the border with 0.
    return platform::core::NumberText::parseInt(it->second).value_or(0);
}

void MapLoader::loadMap(std::shared_ptr<const TiledMap> room, const std::string& name, bool ladderExits,
                        std::shared_ptr<utils::SaveState> savedState, const Value& scriptTarget) {
    if (!room) throw Error("No map for room \"" + name + "\"");
    // The id counter, the lists and the id map start empty for each room; the hero's entity is
    // kept.
    nextFreeID = 0;
    mapFile = room;
    mapName = name;
    entities.clear();
    objects.clear();
    layers.clear();
    ids.clear();

    const int layerCount = static_cast<int>(room->layers.size());
    const std::int32_t colour = roomColor(*room);

    // The white region is stretched over the whole screen and tinted, giving a solid backdrop.
    auto backdrop = std::make_shared<render::ExtStamp>(utils::ImageUtil::whiteReg, 0, 0);
    backdrop->scaleX = platform::engine::EngineGlobals::width;
    backdrop->scaleY = platform::engine::EngineGlobals::height;
    tint(*backdrop, colour);
    background->set_graphic(backdrop);
    // With 2 layers the backdrop gets layer 17 and walkLayers starts from 16, one below it; the
    // border later takes layer 1.
    background->set_layer(3 * layerCount + 11);
    entities.push_back(background);

    // Only the first tileset is used, and only when its image is stored in the map.
    if (room->tilesets.empty() || !room->tilesets.front().image)
        throw Error("Room \"" + name + "\": the first tileset has no image in the map");
    const auto atlas =
        getAtlas(platform::core::PathText::normalize(std::string(MAP_FOLDER) + room->tilesets.front().image->source));

    // wantsLadderExit reads this flag.
    ladderExits_ = ladderExits;
    walkLayers(*room, atlas, 3 * layerCount + 10);

    auto border = utils::ImageUtil::stamp(BORDER_PICTURE);
    tint(*border, borderColor(*room));
    foreground->set_graphic(border);
    foreground->set_layer(1);

    // The save state is applied after all objects and layers exist, since its load is given those
    // lists. Without a state, any earlier reset state is dropped.
    if (savedState)
        loadSavestate(savedState);
    else
        resetState = nullptr;
    // The startup script runs last, on the fully built room.
    if (!scriptTarget.isNull()) runStartupScript(scriptTarget);
}

bool MapLoader::wantsLadderExit(int column, int row) {
    // tile throws for a cell outside the grid.
    return ladderExits_ && !map->tile(column, row).isType("ladder");
}

void MapLoader::makeLadderExit(int column, int row, int depth) {
    // Row 0 gives an upward exit; any other row gives a downward one.
    auto exit = spawnObject(modules::levelBridges::Exit::staticClass(),
                            {platform::core::ValueConvert<Direction>::to(row == 0 ? Direction::Up : Direction::Down)},
                            depth, column, row, ladderExitKey(column, row));
    entities.push_back(exit);
    objects.push_back(exit);
}

void MapLoader::addTileLayer(const std::shared_ptr<MapLayer>& layer) {
    entities.push_back(layer);
    layers.push_back(layer);
}

void MapLoader::createObject(const TiledObject& object, std::int32_t objectId, int depth) {
    walkObject(object, objectId, depth);
}

bool MapLoader::isPlayerMarker(const ObjectInitData& entry) const {
    // The marker is exactly one text argument, "player".
    return entry.args.size() == 1 && entry.args[0].isText() && entry.args[0].asText() == "player";
}

void MapLoader::makeObject(const ObjectInitData& entry, const TiledObject& object, std::int32_t, int depth) {
    auto entity = spawnObject(*entry.module, entry.args, depth, cellOf(object.x, object), cellOf(object.y, object),
                              object.id, object.hasProperties() ? &object.properties : nullptr, object.name,
                              object.type);
    entities.push_back(entity);
    objects.push_back(entity);
}

void MapLoader::placePlayer(const TiledObject& object, int depth) {
    const auto grid = playerOwner->getFast<GridModule>();
    // The hero keeps his cell when already placed. Only a hero at cell (0, 0), where the
    // constructor leaves him, is moved to the marker.
    if (grid->rawGridX == 0 && grid->rawGridY == 0) grid->setPos(cellOf(object.x, object), cellOf(object.y, object));
    playerOwner->mapName = mapName.value_or("");
    playerOwner->guid = object.id;
    playerOwner->set_layer(depth);
    // Like a spawned object, the hero is recorded under the marker's id, so lookups by that id
    // find him.
    noteId(object.id, nextFreeID);
    ids[object.id] = playerOwner;
    entities.push_back(playerOwner);
    // Properties load after the hero is listed and given his layer.
    playerOwner->loadProperties(object.properties);
}

std::shared_ptr<ModularEntity> MapLoader::spawnObject(const platform::core::ClassInfo& moduleClass,
                                                      const std::vector<Value>& args, int depth, int column, int row,
                                                      std::int32_t id,
                                                      const platform::formats::TiledProperties* properties,
                                                      const std::optional<std::string>& name,
                                                      const std::optional<std::string>& typeName) {
    auto entity = std::make_shared<ModularEntity>(map);
    // An unnamed room gives its entities an empty map name.
    entity->mapName = mapName.value_or("");
    entity->guid = id;
    entity->set_layer(depth);
    noteId(id, nextFreeID);
    // An empty name keeps the entity's default name.
    if (name && !name->empty()) entity->name = *name;
    if (typeName) entity->typeName = *typeName;
    // A repeated id replaces the earlier entity in the id map, so only the later one is found by
    // id.
    ids[id] = entity;
    entity->request(moduleClass, args);
    // The grid position is set only if the requested module left a grid module on the entity.
    // Properties load last, after every module is in place.
    if (auto grid = entity->getFast<GridModule>()) grid->setGrid(column, row);
    if (properties) entity->loadProperties(*properties);
    return entity;
}

bool MapLoader::loadSavestate(const std::shared_ptr<utils::SaveState>& state) {
    // resetState ends up as either the state just loaded or null.
    if (state && state->load(objects, &layers, true)) {
        resetState = state;
        return true;
    }
    resetState = nullptr;
    return false;
}

void MapLoader::runStartupScript(const Value& scriptTarget) {
    if (!mapFile) return;
    auto it = mapFile->properties.find("load");
    // The "load" property's text is run as a script for scriptTarget; a map without one runs
    // nothing.
    if (it != mapFile->properties.end()) scripter->runScript(it->second, scriptTarget);
}

void MapLoader::addObjects(bool withBorder) {
    const auto target = scene();
    target->addList(entities);
    if (Scenes::global) {
        const auto backdrop = std::dynamic_pointer_cast<render::ExtStamp>(background->get_graphic());
        // The scene-wide background colour follows the backdrop's tint.
        if (backdrop) Scenes::global->setBackgroundColor(static_cast<std::uint32_t>(backdrop->get_color()));
    }
    if (withBorder) target->add(foreground);
}

void MapLoader::unloadMap() {
    // Nothing is loaded when no room name is set.
    if (!mapName) return;
    const auto target = scene();
    target->removeList(entities);
    // Also cancels a border that is only queued for adding.
    target->remove(foreground);
    entities.clear();
    objects.clear();
    layers.clear();
    ids.clear();
    mapName.reset();
    mapFile = nullptr;
    // This applies the queued removals at once.
    target->updateLists(false);
}

std::shared_ptr<CompactTileAtlas> MapLoader::getAtlas(const std::string& path) {
    // Atlases are cached by file name alone, so same-named pictures in two folders share one atlas
    // and its tiles.
    const std::string key = platform::core::PathText::baseName(path);
    if (auto cached = tilesets->get(key).as<CompactTileAtlas>()) return cached;
    const auto frames = utils::ImageUtil::frames(path);
    // The first frame of the picture supplies the region.
    if (!frames || frames->empty() || !frames->front() || !frames->front()->region)
        throw Error("No atlas picture \"" + path + "\" for a tile set");
    auto atlas = std::make_shared<CompactTileAtlas>(frames->front()->region);
    tilesets->set(key, Value(atlas));
    return atlas;
}

}  // namespace objects
