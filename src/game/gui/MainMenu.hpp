#pragma once
// The title menu shown over the in-game scene, owned by the in-game scene for the whole run.
// Minimal: `show` only records that the menu was shown (`shown`); its entries, backdrop and logo,
// the hero's lock and `hide` are not here yet.

#include "platform/core/ClassBuilder.hpp"

namespace gui {

class MainMenu : public platform::core::Object {
    PM_CLASS(MainMenu)
public:
    MainMenu() = default;

    /// Shows the title menu.
    void show();

    /// The menu is on screen.
    bool shown = false;
};

}  // namespace gui
