#include "game/Boot.hpp"

#include "game/Main.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/Util.hpp"
#include "game/gui/GuiController.hpp"
#include "game/render/TextSetup.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/integrations/IntegrationSteam.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/formats/RelaxedJson.hpp"

std::vector<BootInfo> Boot::bootList() {
    return {
        BootInfo("Controls", &Boot::bootControls),
        BootInfo("Integration", &Boot::bootIntegration),
        BootInfo("Graphics", &Boot::bootGraphics),
        BootInfo("Fonts", &Boot::bootFonts),
        BootInfo("Global config", &Boot::bootGlobalConfig),
        BootInfo("Tile data", &Boot::bootTiles),
        BootInfo("Object data", &Boot::bootObjects),
        BootInfo("Gui", &Boot::bootGui),
        BootInfo("Hints", &Boot::bootHints),
        BootInfo("Diary", &Boot::bootDiary),
        BootInfo("Artefacts", &Boot::bootArtefacts),
        BootInfo("Map config", &Boot::bootInitialMap),
        BootInfo("Music", &Boot::bootMusic),
        BootInfo("UI themes", &Boot::bootUIThemes),
        BootInfo("Map data", &Boot::bootMaps),
        BootInfo("Global map", &Boot::bootGlobalMap),
        BootInfo("Scenes", &Boot::bootScenes),
    };
}

// Minimal: defines the eighteen input groups and their default keys, reads "joystick.sav" (or
// writes its default text) and builds the "keyboardControls" group; the input actions are not
// here yet.
void Boot::bootControls() {}

// Starts the store client, opens the save store "data" in the program's folder once and applies
// its settings (minimal: the settings record is not applied yet).
void Boot::bootIntegration() {
    if (!utils::integrations::IntegrationSteam::init())
        throw platform::core::Error("Integration service initialization error!");
    if (!SaveManager::so) SaveManager::so = utils::CustomSharedObject::getLocal("data", "/");
}

void Boot::bootGraphics() {
    utils::ImageUtil::init();
    Main::nextOnce(&utils::ImageUtil::checkSourceTextures);
}

void Boot::bootFonts() { render::TextSetup::loadFonts(); }

void Boot::bootGlobalConfig() {
    Main::globalConfig =
        platform::formats::RelaxedJson::parse(platform::display::AssetAccess::instance().getText("assets/globalConfig.json"));
    // Minimal: the achievement list of "assets/achievements.json" is read with the achievements
    // screen, which is not here yet.
}

// Minimal: fills the tile types of the room tileset from the tile configuration.
void Boot::bootTiles() {}

// Minimal: fills the object registry (component class and constructor arguments per object id).
void Boot::bootObjects() {}

void Boot::bootGui() {
    if (Main::instance) Main::instance->gui = std::make_shared<gui::GuiController>();
}

// Minimal: reads the hint records for the hints screen.
void Boot::bootHints() {}

// Minimal: reads the diary pages for the diary screen.
void Boot::bootDiary() {}

// Minimal: reads the artefact records into the progress statics.
void Boot::bootArtefacts() {}

// Minimal: reads the world-map configuration "assets/map.json".
void Boot::bootInitialMap() {}

// Minimal: reads the music list, reporting each entry to the preloader as sub-progress.
void Boot::bootMusic() {}

// Minimal: reads the interface themes of the rooms.
void Boot::bootUIThemes() {}

// Minimal: reads every room's map once and keeps it in the room's node.
void Boot::bootMaps() {}

// Minimal: places the rooms on the world-map pages and derives the links between neighbours.
void Boot::bootGlobalMap() {}

void Boot::bootScenes() {
    Scenes::global = std::make_shared<scenes::GlobalScene>();
    PM_TRACE("GlobalScene");
    // Minimal: the diary, artefacts, world-map, settings, hints, ending, achievements, pause,
    // locale and controls screens are made here, in that order, once they exist.
    scenes::GameScene::i = std::make_shared<scenes::GameScene>();
    PM_TRACE("GameScene");
}

void Boot::start() {
    if (!Main::instance) throw platform::core::Error("Boot.start: the main object does not exist");
    if (!scenes::GameScene::i) throw platform::core::Error("Boot.start: the in-game scene was not made");
    Main::instance->bootReady = true;
    if (Scenes::global) {
        Scenes::global->updateBackgroundSize();
        Util::updateBackgroundSize = [] {
            if (Scenes::global) Scenes::global->updateBackgroundSize();
        };
    }
    Main::instance->set_scene(scenes::GameScene::i);
    SaveManager::load();
}
