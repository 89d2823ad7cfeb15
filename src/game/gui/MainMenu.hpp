#pragma once
// The title menu: five entries (new game, continue, settings, credits, exit) on the right of the
// screen over a backdrop picture and a logo, shown as a modal layer of the focus controller over
// the in-game scene while the hero is held with the lock reason "main_menu". The in-game scene
// makes it once and keeps it for the whole run.
//
// `shown` stays set while the settings screen or the credits opened from the menu are current,
// so that the in-game scene shows the menu again when it begins once more; such a second `show`
// adds no entities (they are still in the scene) and builds a fresh layer.

#include <memory>
#include <vector>

#include "game/gui/MainMenuButton.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace gui {

class MainMenu : public platform::core::Object {
    PM_CLASS(MainMenu)
public:
    MainMenu();

    /// Puts the menu on screen (when not yet there), opens its layer, holds the hero and focuses
    /// the continue entry.
    void show();
    /// Takes the menu off the screen, closes its layer and frees the hero.
    void hide();
    /// Holds the hero again while the menu is up: a restart or a death behind the menu resets
    /// him, which releases every reason that held him, and his saved state never carries the
    /// menu's hold.
    void keepPlayerHeld();

    void onNewGameClick();
    void onContinueClick();
    void onSettingsClick();
    void onCreditsClick();
    void onExitClick();

    /// The five entries, then the backdrop, then the logo.
    std::vector<std::shared_ptr<platform::engine::EngineEntity>> gui;
    /// The selectables of the five entries, in entry order.
    std::vector<std::shared_ptr<components::ButtonComponent>> buttons;
    /// The menu is on screen, or is to be shown again when the in-game scene begins.
    bool shown = false;

private:
    void holdPlayer();
};

}  // namespace gui
