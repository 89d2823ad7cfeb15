/*
 * Builds the title menu: five stacked entries, each with a click handler that is a member function
 * of this menu, followed by a backdrop and a logo. `show` adds those entities to the in-game scene
 * and hides the HUD. It then opens a linker layer, hands the five selectables to it, links them
 * and focuses the continue entry. `hide` undoes this: it removes the entities, pops the layer,
 * frees the hero, brings the HUD back unless the game is finishing, and detaches the new-game
 * question from the menu.
 */
#include "game/gui/MainMenu.hpp"

#include "game/Scenes.hpp"
#include "game/gui/GameGui.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/NewGameConfirmation.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(gui::MainMenu, "gui.MainMenu", platform::core::Object) {
    using T = gui::MainMenu;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("shown", &T::shown);
    c.method("show", &T::show);
    c.method("hide", &T::hide);
    c.method("onNewGameClick", &T::onNewGameClick);
    c.method("onContinueClick", &T::onContinueClick);
    c.method("onSettingsClick", &T::onSettingsClick);
    c.method("onCreditsClick", &T::onCreditsClick);
    c.method("onExitClick", &T::onExitClick);
}

namespace gui {

namespace {

using platform::engine::EngineEntity;

// Makes an entity at (x, y) that shows the picture's stamp on the given draw layer.
std::shared_ptr<EngineEntity> pictureEntity(const char* picture, double x, double y, int layer) {
    auto entity = std::make_shared<EngineEntity>(x, y, PictureFallback::stamp(picture));
    entity->set_layer(layer);
    return entity;
}

}  // namespace

MainMenu::MainMenu() {
    // The order of this table fixes each entry's vertical position and its index in `buttons`;
    // `show` relies on index 1 being continue.
    const std::pair<const char*, void (MainMenu::*)()> entries[] = {
        {"#START_NEW_GAME", &MainMenu::onNewGameClick}, {"#START_CONTINUE", &MainMenu::onContinueClick},
        {"#START_SETTINGS", &MainMenu::onSettingsClick}, {"#START_CREDITS", &MainMenu::onCreditsClick},
        {"#START_EXIT", &MainMenu::onExitClick}};
    const MainMenuButton* previous = nullptr;
    for (const auto& item : entries) {
        const auto action = item.second;
        // The member pointer is copied into the lambda, so each entry calls its own handler on
        // this menu.
        auto entry = std::make_shared<MainMenuButton>(item.first, previous, [this, action] { (this->*action)(); });
        entry->set_layer(1);
        gui.push_back(entry);
        buttons.push_back(entry->button);
        // Each entry is placed under the previous one, so the tops run 16, 27, 38, 49 and 60 with
        // FIRST_Y 16 and STEP 11.
        previous = entry.get();
    }
    gui.push_back(pictureEntity("assets/gui/mm/bg.png", 0, 0, 5));
    gui.push_back(pictureEntity("assets/gui/mm/logo.png", 0, 118, 1));
    shown = false;
}

void MainMenu::show() {
    auto& game = scenes::GameScene::i;
    if (!shown && game)
        for (const auto& entity : gui) game->add(entity);
    // The HUD's buttons lie on a layer in front of the backdrop: they leave while the title
    // menu is up, and come back when it goes.
    if (game && game->gui && game->gui->guiMode != GuiMode::GHidden) {
        // The current mode is disabled before being overwritten with GHidden; `hide` later
        // restores GInactive, not the mode that was active here.
        game->gui->disableMode(game->gui->guiMode);
        game->gui->guiMode = GuiMode::GHidden;
    }
    // This must come before the appends below, which dereference GuiLinker::buttons without a
    // check; the collection exists only between `beginLayer` and `end`.
    GuiLinker::beginLayer();
    if (auto* controller = GuiController::i) {
        controller->canAutochangeMode = true;
        // These flags are set on the freshly pushed layer; with deselectable off, the focus stays
        // on one of the entries.
        controller->deselectable = false;
        controller->mouseMode = false;
    }
    holdPlayer();
    for (const auto& b : buttons) GuiLinker::buttons->push_back(b);
    GuiLinker::end();
    // The focus is set after `end`, once the entries are linked and activated.
    if (GuiController::i) GuiController::i->select(buttons[1].get());
    shown = true;
}

void MainMenu::hide() {
    shown = false;
    auto& game = scenes::GameScene::i;
    if (game)
        for (const auto& entity : gui) game->remove(entity);
    if (auto* controller = GuiController::i) {
        // Pops the layer that `show` pushed through `beginLayer`.
        controller->removeLayer();
        controller->canAutochangeMode = false;
        controller->mouseMode = true;
    }
    // Releases the same lock reason that `holdPlayer` takes.
    if (game && game->player) game->player->unlock("main_menu");
    // The HUD returns only if it is still hidden and the game is not finishing, so the HUD hidden
    // at the end of the game stays hidden.
    if (game && game->gui && game->gui->guiMode == GuiMode::GHidden && !game->finishing)
        game->gui->setMode(GuiMode::GInactive);
    // `onNewGameClick` pointed this handler at `hide` on this menu; clearing it stops a later
    // question from closing the menu.
    if (NewGameConfirmation::i) NewGameConfirmation::i->resetClickHandler = nullptr;
}

void MainMenu::keepPlayerHeld() {
    if (shown) holdPlayer();
}

void MainMenu::holdPlayer() {
    if (const auto& game = scenes::GameScene::i; game && game->player) game->player->lock("main_menu");
}

void MainMenu::onNewGameClick() {
    NewGameConfirmation::show();
    // This assumes `NewGameConfirmation::show` leaves an instance in place. After this, the
    // question's reset handler closes the title menu.
    NewGameConfirmation::i->resetClickHandler = [this] { hide(); };
}

void MainMenu::onContinueClick() { hide(); }

void MainMenu::onSettingsClick() {
    // `shown` stays set, so the menu appears again when the in-game scene begins once more.
    if (auto* engine = platform::engine::EngineGlobals::engine; engine && scenes::OptionsMenu::i)
        engine->set_scene(scenes::OptionsMenu::i);
}

void MainMenu::onCreditsClick() { Scenes::credits(); }

void MainMenu::onExitClick() {
    PM_TRACE("onExitClick");
    platform::display::SystemServices::exit(0);
}

}  // namespace gui
