/*
 * Builds the menus' back buttons and registers them as "utils.GuiUtil". Both buttons come from
 * makeBack, which places the button at BACK_Y, binds the "back" hotkey, keeps it out of neighbour
 * linking and recentres it on every language change. backButton's action is onBackClick, which
 * closes a pending new-game question before making the game scene current.
 */
#include "game/utils/GuiUtil.hpp"

#include "game/LocaleImpl.hpp"
#include "game/gui/NewGameConfirmation.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/core/Function.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(utils::GuiUtil, "utils.GuiUtil", platform::core::Object) {
    using T = utils::GuiUtil;
    using platform::core::Arguments;
    using platform::core::Value;
    using platform::engine::EngineScene;
    c.staticMethod("backButton", [](const Arguments& a) { return Value(T::backButton(a[0].as<EngineScene>().get())); });
    c.staticMethod("altBack", [](const Arguments& a) {
        // An argument that is not a function leaves the button with an action that does nothing.
        const auto action = a[1].isFunction() ? a[1].asFunction() : nullptr;
        return Value(T::altBack(a[0].as<EngineScene>().get(), [action] {
            if (action) action->call({});
        }));
    });
    c.staticMethod("onBackClick", &T::onBackClick);
}

namespace utils {

using gui::shared::TextButton;
using platform::engine::EngineGlobals;

std::shared_ptr<TextButton> GuiUtil::backButton(platform::engine::EngineScene* scene) {
    return makeBack(scene, "#MENU_BACK", &GuiUtil::onBackClick);
}

std::shared_ptr<TextButton> GuiUtil::altBack(platform::engine::EngineScene* scene, std::function<void()> action) {
    return makeBack(scene, "#MENU_BACK_SM", std::move(action));
}

void GuiUtil::onBackClick() {
    // A new-game question open over the screen closes with it instead of staying marked shown.
    gui::NewGameConfirmation::hide();
    // With no engine the click only hides the question.
    if (EngineGlobals::engine) EngineGlobals::engine->set_scene(scenes::GameScene::i);
}

void GuiUtil::updateTextButton(TextButton& button) { button.set_x((EngineGlobals::width - button.width) * 0.5); }

std::shared_ptr<TextButton> GuiUtil::makeBack(platform::engine::EngineScene* scene, const std::string& key,
                                              std::function<void()> action) {
    auto button = std::make_shared<TextButton>(key, 0, BACK_Y, std::move(action));
    // Added after the button's own locale listener, so it runs once the label is laid out anew.
    std::weak_ptr<TextButton> weak = button;
    // The listener holds a weak pointer, so it does not keep a discarded button alive; once the
    // button is gone the listener does nothing.
    LocaleImpl::onLocaleChange.add([weak] {
        if (auto b = weak.lock()) updateTextButton(*b);
    });
    if (scene) scene->add(button);
    button->button->linkTo = false;
    button->hotkey = "back";
    // The first position is one pixel left of the centre that updateTextButton sets later. With a
    // width of 320 and a button 60 wide, x starts at 129 and becomes 130 after a language change.
    button->set_x((EngineGlobals::width - button->width) * 0.5 - 1);
    return button;
}

}  // namespace utils
