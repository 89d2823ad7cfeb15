#pragma once
// The back button at the bottom centre of the menu screens: a localised text button that the
// "back" hotkey also clicks, that no other element gets as a neighbour, and that centres itself
// again when the language changes. `backButton` returns to the game; `altBack` is the short
// variant with the caller's action.

#include <functional>
#include <memory>

#include "game/gui/shared/TextButton.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineScene.hpp"

namespace utils {

class GuiUtil : public platform::core::Object {
    PM_CLASS(GuiUtil)
public:
    static constexpr int BACK_Y = 143;

    /// The "#MENU_BACK" button, which returns to the game; added to the scene when one is given.
    static std::shared_ptr<gui::shared::TextButton> backButton(platform::engine::EngineScene* scene);
    /// The "#MENU_BACK_SM" button running the action.
    static std::shared_ptr<gui::shared::TextButton> altBack(platform::engine::EngineScene* scene,
                                                            std::function<void()> action);
    /// Makes the in-game scene current.
    static void onBackClick();
    /// Centres the button horizontally on the screen.
    static void updateTextButton(gui::shared::TextButton& button);

private:
    static std::shared_ptr<gui::shared::TextButton> makeBack(platform::engine::EngineScene* scene,
                                                             const std::string& key, std::function<void()> action);
};

}  // namespace utils
