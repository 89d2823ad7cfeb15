/*
 * Implements the menu base's begin and its two deferred callbacks, which set GuiController's
 * shared click-sound flags back one frame and two frames after a menu opens.
 */
#include "game/scenes/MenuScene.hpp"

#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"

PM_REGISTER_CLASS(scenes::MenuScene, "scenes.MenuScene", scenes::SceneWrapper) {
    using T = scenes::MenuScene;
    c.method("begin", &T::begin);
    c.method("enableClickSound", &T::enableClickSound);
    c.method("enableClickSound2", &T::enableClickSound2);
}

namespace scenes {

void MenuScene::begin() {
    gui::GuiController::clicksound = false;
    Main::nextOnce(Main::Callback::bind(this, &MenuScene::enableClickSound));
    Main::nextDelay(Main::Callback::bind(this, &MenuScene::enableClickSound2), 2);
    // The backdrop colour is applied after the engine's begin, and only when the backdrop scene
    // exists.
    EngineScene::begin();
    if (Scenes::global) Scenes::global->setBackgroundColor(MENU_COLOR);
}

void MenuScene::enableClickSound() { gui::GuiController::clicksound = true; }

void MenuScene::enableClickSound2() { gui::GuiController::noSoundOnce = false; }

}  // namespace scenes
