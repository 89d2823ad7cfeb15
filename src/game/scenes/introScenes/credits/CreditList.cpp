/*
 * Runs a credits list as a cutscene part. init loads the text asset named by "list", wraps it in
 * an entity, arms the upward scroll and builds a full-screen click box. show adds the entity and
 * makes the box the GUI's active, keyboard-mode target. Both the end of the scroll (close) and a
 * click (onSkip) ask the owner for the next command.
 */
#include "game/scenes/introScenes/credits/CreditList.hpp"

#include "game/Main.hpp"
#include "game/gui/GuiController.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"

using platform::core::Value;
using platform::engine::EngineGlobals;
using platform::engine::EngineTween;
using platform::engine::TweenMode;

static const scenes::introScenes::ICutscene::PartClass<scenes::introScenes::credits::CreditList> creditListPartClass;

PM_REGISTER_CLASS(scenes::introScenes::credits::CreditList, "scenes.introScenes.credits.CreditList",
                  platform::core::Object) {
    using T = scenes::introScenes::credits::CreditList;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.method("onSkip", &T::onSkip);
}

namespace scenes::introScenes::credits {

void CreditList::init(CutsceneMenu& menu, const Value& args) {
    owner = &menu;
    const Value list = args.get("list");
    // A missing "list", or one that is not text, fails at init with an error.
    if (!list.isText()) throw platform::core::Error("A credits list needs the path of its text in \"list\"");
    text_ = std::make_shared<render::BlitText>("hooge", EngineGlobals::width, 0, 0, 0);
    text_->align = render::Align::Center;
    text_->set_color(0x0073CE);
    text_->addText(platform::display::AssetAccess::instance().getText(list.asText()));
    disp = std::make_shared<platform::engine::EngineEntity>(0, 0, text_);
    startScroll();
    button = std::make_shared<gui::components::SimpleBox>(0, 0, EngineGlobals::width, EngineGlobals::height);
    // A click anywhere on the screen-sized box ends the list.
    button->onClick.add(platform::core::Callback<>::bind(this, &CreditList::onSkip));
}

void CreditList::startScroll() {
    motion = std::make_shared<motions::PositionTween>(EngineTween::Listener::bind(this, &CreditList::close),
                                                      TweenMode::OneShot);
    motion->target = text_;
    disp->addTween(motion, false);
    // The text moves from y = screen height to y = minus its own height at SPEED. For example,
    // with a 180-pixel screen and a 400-pixel text, it travels 580 pixels in 29 s.
    motion->setMotionSpeed(0, EngineGlobals::height, 0, -text_->height, SPEED);
}

void CreditList::show() {
    // A list shown again (after going back) scrolls again.
    if (shown_) {
        // The old motion is cancelled before a new one is armed, so the list starts over from the
        // bottom edge.
        if (motion) motion->cancel();
        startScroll();
    }
    shown_ = true;
    owner->add(disp);
    if (auto* gui = gui::GuiController::i) {
        gui->clear();
        gui->deselectable = false;
        // The box becomes both the active control and the keyboard target, so keyboard input
        // reaches the skip as well as clicks.
        gui::GuiController::activate(button.get());
        gui->activateKeyboardMode(button.get());
    }
}

void CreditList::hide() { owner->remove(disp); }

void CreditList::close(EngineTween&) { owner->next(); }

void CreditList::onSkip() { owner->next(); }

}  // namespace scenes::introScenes::credits
