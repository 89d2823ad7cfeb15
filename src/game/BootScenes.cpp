// The boot steps "Gui" and "Scenes": the GUI controller and the screens.
#include "game/Boot.hpp"

#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactsMenu.hpp"
#include "game/scenes/ControlsMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/EndingScene.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "game/scenes/HintsMenu.hpp"
#include "game/scenes/LocaleMenu.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/PauseMenu.hpp"
#include "platform/core/TraceLog.hpp"

void Boot::bootGui() {
    // Without a main object this step does nothing and no controller is kept.
    if (Main::instance) Main::instance->gui = std::make_shared<gui::GuiController>();
}

void Boot::bootScenes() {
    Scenes::global = std::make_shared<scenes::GlobalScene>();
    // Each trace follows its constructor, so if a constructor throws, the last traced name shows
    // how far the step got.
    PM_TRACE("GlobalScene");
    scenes::DiaryMenu::i = std::make_shared<scenes::DiaryMenu>();
    // The diary and artefacts screens are reachable both through their own i and through the
    // Scenes slot, and both refer to one object.
    Scenes::diary = scenes::DiaryMenu::i;
    PM_TRACE("DiaryMenu");
    scenes::ArtefactsMenu::i = std::make_shared<scenes::ArtefactsMenu>();
    Scenes::artefacts = scenes::ArtefactsMenu::i;
    PM_TRACE("ArtefactsMenu");
    Scenes::map = scenes::MapMenu::create();
    PM_TRACE("MapMenu");
    scenes::OptionsMenu::i = std::make_shared<scenes::OptionsMenu>();
    PM_TRACE("OptionsMenu");
    scenes::HintsMenu::create();
    PM_TRACE("HintsMenu");
    scenes::EndingScene::create();
    PM_TRACE("EndingScene");
    scenes::AchievementsMenu::create();
    PM_TRACE("AchievementsMenu");
    Scenes::pause = std::make_shared<scenes::PauseMenu>();
    PM_TRACE("PauseMenu");
    Scenes::locales = std::make_shared<scenes::LocaleMenu>();
    PM_TRACE("LocaleMenu");
    Scenes::controls = std::make_shared<scenes::ControlsMenu>();
    PM_TRACE("ControlsMenu");
    // The in-game scene is made last, and Boot::start throws unless GameScene::i is set by then.
    scenes::GameScene::create();
    PM_TRACE("GameScene");
}
