/*
 * Builds the yes/no popup once and then moves its entities into the active scene and back out,
 * opening a modal layer on the focus controller while it is up. show records the scene it used, so
 * hide removes the entities from that same scene. Two Controls hooks let the menu hotkeys ask
 * whether the popup is open and close it before they switch scenes. Accepting closes the popup
 * before the progress reset and the handler run.
 */
#include "game/gui/NewGameConfirmation.hpp"

#include "game/Controls.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiServices.hpp"
#include "game/render/BlitText.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(gui::NewGameConfirmation, "gui.NewGameConfirmation", platform::core::Object) {
    using T = gui::NewGameConfirmation;
    c.staticMethod("show", &T::show);
    c.staticMethod("hide", &T::hide);
    c.staticField("shown", [] { return platform::core::Value(T::shown); });
    c.method("onAccept", &T::onAccept);
    c.method("onCancel", &T::onCancel);
}

namespace gui {

namespace {

using platform::engine::EngineEntity;
using platform::engine::EngineScene;

// Null when there is no engine yet; show then adds the entities to no scene but still opens the
// controller layer.
std::shared_ptr<EngineScene> activeScene() {
    auto* engine = platform::engine::EngineGlobals::engine;
    return engine ? engine->get_scene() : nullptr;
}

/// The scene switch of the menu hot keys closes the popup first.
const bool hooked = [] {
    // The initializer of the otherwise unused constant `hooked` installs both hooks, so no call is
    // needed to wire them.
    Controls::newGameConfirmationShown = [] { return NewGameConfirmation::shown; };
    Controls::hideNewGameConfirmation = [] { NewGameConfirmation::hide(); };
    return true;
}();

}  // namespace

NewGameConfirmation::NewGameConfirmation() {
    auto background = std::make_shared<EngineEntity>(50, 28, PictureFallback::stamp("assets/gui/options/popup.png"));
    background->set_layer(BACKGROUND_LAYER);
    auto question = std::make_shared<render::BlitText>("hooge", 150, 0);
    question->align = render::Align::Center;
    question->red = 104.0 / 255;
    question->green = 169.0 / 255;
    question->blue = 65.0 / 255;
    question->listenLocale("#CONFIRM_NEW_GAME");
    auto questionEnt = std::make_shared<EngineEntity>(53, 54, question);
    questionEnt->set_layer(CONTENT_LAYER);
    yes = PictureFallback::button("assets/gui/options/yep", 103, 82, [this] { onAccept(); }, 12, 12);
    yes->set_layer(CONTENT_LAYER);
    no = PictureFallback::button("assets/gui/options/nope", 143, 82, [this] { onCancel(); }, 12, 12);
    no->set_layer(CONTENT_LAYER);
    // The buttons are linked by hand rather than by the linker. no sits right of yes (x 143
    // against 103), so left from no reaches yes and right from yes reaches no.
    no->button->left = yes->button;
    yes->button->right = no->button;
    // The order matters: buttons[0] is the no selectable, which show focuses.
    gui = {background, no, yes, questionEnt};
    buttons = {no->button, yes->button};
}

void NewGameConfirmation::show() {
    if (shown) return;
    // The popup is made lazily on the first show, and every later show reuses the same entities.
    if (!i) i = std::make_shared<NewGameConfirmation>();
    auto scene = activeScene();
    i->scene_ = scene;
    if (scene)
        for (const auto& entity : i->gui) scene->add(entity);
    if (auto* controller = GuiController::i) {
        controller->addLayer();
        controller->deselectable = false;
    }
    // Both selectables are activated after the layer is added, and then no (buttons[0]) gets the
    // focus.
    GuiController::activate(i->buttons[0].get());
    GuiController::activate(i->buttons[1].get());
    if (GuiController::i) GuiController::i->select(i->buttons[0].get());
    shown = true;
}

void NewGameConfirmation::hide() {
    if (!i || !shown) return;
    // Removal goes through the remembered scene, not the current one. If that scene is gone, the
    // lock fails and there is nothing to remove from.
    if (auto scene = i->scene_.lock())
        for (const auto& entity : i->gui) scene->remove(entity);
    i->scene_.reset();
    if (GuiController::i) GuiController::i->removeLayer();
    shown = false;
}

void NewGameConfirmation::onCancel() { hide(); }

void NewGameConfirmation::onAccept() {
    // hide runs first, so the popup's layer is gone before the reset and the handler act on the
    // layer beneath.
    hide();
    GuiServices::resetProgress();
    if (resetClickHandler) resetClickHandler();
}

}  // namespace gui
