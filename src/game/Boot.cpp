/*
 * Holds the ordered list of boot steps and the main-thread end of the boot. bootList pairs each
 * preloader label with the function that performs that step. start first checks that the main
 * object and the in-game scene exist. It then marks the boot done, fits the backdrop, installs a
 * resize hook, switches to the in-game scene and loads the save.
 */
#include "game/Boot.hpp"

#include "game/Main.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/Util.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "platform/core/Error.hpp"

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

void Boot::start() {
    if (!Main::instance) throw platform::core::Error("Boot.start: the main object does not exist");
    // GameScene::i is set by the last step, "Scenes", so start can only pass once that step has
    // completed.
    if (!scenes::GameScene::i) throw platform::core::Error("Boot.start: the in-game scene was not made");
    Main::instance->bootReady = true;
    if (Scenes::global) {
        Scenes::global->updateBackgroundSize();
        // Later backdrop fits go through this hook, which looks up Scenes::global again on every
        // call instead of holding on to the scene.
        Util::updateBackgroundSize = [] {
            if (Scenes::global) Scenes::global->updateBackgroundSize();
        };
    }
    Main::instance->set_scene(scenes::GameScene::i);
    SaveManager::load();
}

