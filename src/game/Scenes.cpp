/*
 * Builds cutscene players from script files, makes them the engine's scene through Main, and
 * chains them into the intro, the credits, the outro and the two endings. Each ending is a chain
 * of callbacks. The outro player's doneCallback starts the credits, and the credits' doneCallback
 * returns to the in-game scene in the ending's room. Missing pieces throw Error instead of being
 * skipped: Main::instance in setScene, GameScene::i in inGameScene, and the map room in
 * endingRoom. A missing piece therefore shows up as an exception inside whichever step of the
 * chain needed it.
 */
#include "game/Scenes.hpp"

#include "game/Main.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "platform/core/Error.hpp"

using platform::engine::EngineScene;
using scenes::CutsceneMenu;

void Scenes::setScene(std::shared_ptr<EngineScene> scene) {
    // A null Main::instance is refused with an Error rather than dereferenced.
    if (!Main::instance) throw platform::core::Error("Scenes: the main object does not exist");
    Main::instance->set_scene(std::move(scene));
}

std::shared_ptr<CutsceneMenu> Scenes::play(const char* script) {
    // Each call makes a new player, so two sequences never share a backScene or a doneCallback.
    auto player = std::make_shared<CutsceneMenu>();
    player->loadScript(script);
    return player;
}

std::shared_ptr<CutsceneMenu> Scenes::intro(std::shared_ptr<EngineScene> returnScene) {
    auto player = play(INTRO_SCRIPT);
    player->backScene = std::move(returnScene);
    setScene(player);
    return player;
}

std::shared_ptr<CutsceneMenu> Scenes::makeCredits() {
    auto player = play(CREDITS_SCRIPT);
    setScene(player);
    return player;
}

void Scenes::credits() {
    auto player = makeCredits();
    // The switch to the credits is only queued: the current scene is still the one they were
    // opened from.
    player->backScene = Main::instance->get_scene();
}

void Scenes::outro(std::shared_ptr<EngineScene> returnScene) {
    auto player = play(OUTRO_SCRIPT);
    player->backScene = std::move(returnScene);
    setScene(player);
}

void Scenes::normalEnding() {
    auto player = play(OUTRO_SCRIPT);
    // When the outro ends, normalEndingCredits starts the credits, and their callback in turn is
    // normalEndingFinish.
    player->doneCallback = &Scenes::normalEndingCredits;
    // The achievement is unlocked as the ending starts, not after the credits.
    scenes::AchievementsMenu::unlock("THE_GAME");
    setScene(player);
}

void Scenes::normalEndingCredits() { makeCredits()->doneCallback = &Scenes::normalEndingFinish; }

void Scenes::normalEndingFinish() {
    // Both lookups come before setScene, so a missing in-game scene or room throws before any
    // scene switch is queued.
    const auto game = inGameScene();
    const auto room = endingRoom("station");
    setScene(game);
    comeBack(*game, room);
}

void Scenes::secretEnging() {
    auto player = play(SECRET_OUTRO_SCRIPT);
    player->doneCallback = &Scenes::secretEndingCredits;
    setScene(player);
}

void Scenes::secretEndingCredits() { makeCredits()->doneCallback = &Scenes::secretEndingFinish; }

void Scenes::secretEndingFinish() {
    const auto game = inGameScene();
    const auto room = endingRoom("8");
    setScene(game);
    // If the hero has no parent entity, the grid cell is left as it is.
    if (game->player && game->player->parent) {
        // An entity without a GridModule gives null here, and the cell is not set.
        if (const auto grid = game->player->parent->getFast<modules::base::GridModule>()) grid->setGrid(0, 0);
    }
    comeBack(*game, room);
}

std::shared_ptr<scenes::GameScene> Scenes::inGameScene() {
    if (!scenes::GameScene::i) throw platform::core::Error("Scenes: the in-game scene does not exist");
    return scenes::GameScene::i;
}

std::shared_ptr<scenes::MapNode> Scenes::endingRoom(const char* name) {
    auto room = scenes::MapMenu::room(name);
    if (!room) throw platform::core::Error(std::string("Scenes: the world map has no room \"") + name + "\"");
    return room;
}

void Scenes::comeBack(scenes::GameScene& game, const std::shared_ptr<scenes::MapNode>& room) {
    game.loadMap(room);
    // The room fades in from white (0xFFFFFF).
    game.fadeScreen(0xFFFFFF, {}, 1.0, true);
    game.finishing = false;
    // The menu pointer is copied into the callback, which shows it one frame later from Main's
    // next-frame queue; a null menu shows nothing.
    const auto menu = game.mainMenu;
    Main::next(Main::Callback([menu] {
        if (menu) menu->show();
    }));
}
