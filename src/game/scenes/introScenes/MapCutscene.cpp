/*
 * Plays a room map as a cutscene part. init reads the TMX asset named in the args and builds it
 * through a map loader bound to the player's scene. show adds the map's objects, refreshes the
 * player's lists and runs the map's startup script with this part as its value. hide unloads the
 * map again. The script ends the part through next or fast, which forward to the player.
 */
#include "game/scenes/introScenes/MapCutscene.hpp"

#include "game/Main.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/introScenes/MotionScene.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/formats/TmxReader.hpp"

using platform::core::Value;

// Puts the class into the set of cutscene part classes at static initialisation, so a script's
// class name can be checked against it.
static const scenes::introScenes::ICutscene::PartClass<scenes::introScenes::MapCutscene> mapCutscenePartClass;

// Scripts may read hidden but not set it, and end the part by calling next or fast.
PM_REGISTER_CLASS(scenes::introScenes::MapCutscene, "scenes.introScenes.MapCutscene", platform::core::Object) {
    using T = scenes::introScenes::MapCutscene;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.readonlyField("hidden", &T::hidden);
    c.method("next", &T::next);
    c.method("fast", &T::fast);
}

namespace scenes::introScenes {

MapCutscene::~MapCutscene() = default;

void MapCutscene::init(CutsceneMenu& menu, const Value& args) {
    owner = &menu;
    hidden = true;
    // The loader builds into the player's own scene, reached through the player's shared pointer.
    loader = std::make_shared<objects::MapLoader>(std::static_pointer_cast<platform::engine::EngineScene>(
        std::static_pointer_cast<CutsceneMenu>(menu.shared_from_this())));
    const Value name = args.get("name");
    // An absent or non-text "name" stops init before any asset is read.
    if (!name.isText()) throw platform::core::Error("A map cutscene needs the path of its map");
    const std::string& path = name.asText();
    const auto& assets = platform::display::AssetAccess::instance();
    auto map = std::make_shared<platform::formats::TiledMap>(platform::formats::TmxReader::fromText(
        assets.getText(path), path, {}, [&assets](const std::string& file) { return assets.getText(file); }));
    platform::formats::TmxReader::fixObjectPlacement(*map);
    map_ = map;
    path_ = path;
    loader->loadMap(map_, path_, false);
    // Only a Bool true makes the button. In every other case skip stays null, and show and hide
    // leave out the button steps.
    if (args.get("buttons").isBool() && args.get("buttons").asBool()) {
        skip = MotionScene::makeSkipButton();
        skip->onClick = [&menu] { menu.skip(); };
        skipEnt = std::make_shared<platform::engine::EngineEntity>(0, 0, skip);
    }
}

void MapCutscene::show() {
    hidden = false;
    // After hide the loader holds no map name, so the room is built again from the map kept in
    // map_.
    if (!loader->mapName) loader->loadMap(map_, path_, false);
    loader->addObjects(true);
    owner->updateLists(true);
    // The script receives this part as its value, which is how it reaches next() and fast().
    loader->runStartupScript(Value(std::static_pointer_cast<MapCutscene>(shared_from_this())));
    // Unlike a motion scene, this passes true, so the focus controller may also switch between
    // keyboard and mouse.
    if (skip) MotionScene::showSkipButton(*owner, skipEnt, *skip, true);
}

void MapCutscene::hide() {
    loader->unloadMap();
    hidden = true;
    if (skip) MotionScene::hideSkipButton(*owner, skipEnt);
}

void MapCutscene::next() { owner->next(false); }

void MapCutscene::fast() { owner->next(true); }

void MapCutscene::release() { loader.reset(); }

}  // namespace scenes::introScenes
