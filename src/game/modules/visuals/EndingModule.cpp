/*
 * Runs the ending screen as a state machine inside update, driven by pause, gratz's alpha,
 * textCaret and guiActive. The stages are a countdown, a fade, typing on alternate frames, and two
 * chained tweens on the banner whose completion callbacks open the modal prompt. entityAdded
 * restarts the timers and adds the banner and prompt to the current scene; entityRemoved takes
 * them off that same scene. reset then advances the CutsceneMenu. init builds every text object
 * and must run before loadProperties fills them.
 */
#include "game/modules/visuals/EndingModule.hpp"

#include <algorithm>

#include "game/Controls.hpp"
#include "game/gui/GuiController.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/Utf8Text.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/KeyCodes.hpp"

using platform::core::Value;
using platform::engine::EngineGlobals;
using platform::engine::EngineTween;

PM_REGISTER_CLASS(modules::visuals::EndingModule, "modules.visuals.EndingModule", modules::Module) {
    using T = modules::visuals::EndingModule;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.readonlyField("gratz", &T::gratz);
    c.readonlyField("youFailed", &T::youFailed);
    c.field("pause", &T::pause);
    c.field("guiActive", &T::guiActive);
    c.field("textCaret", &T::textCaret);
    c.method("reset", &T::reset);
}

namespace modules::visuals {

namespace {

// Returns the pixel width of a text in the "main" font; it is used to size and centre the banner
// and the prompt.
int widthOf(const char* text) { return render::BlitText::calculateDimensions(text, "main").x; }

}  // namespace

EndingModule::~EndingModule() = default;

void EndingModule::init() {
    Module::init();
    textCaret = 0;
    gratz = std::make_shared<render::BlitText>("information", 255, 25, 0, 16);
    gratz->align = render::Align::Center;
    gratzShadow = std::make_shared<render::BlitText>("information_shadow", 255, 25, 3, 19);
    gratzShadow->align = render::Align::Center;
    youFailed = std::make_shared<render::BlitText>("hooge", 160, 160, 23, 51);
    youFailed->set_color(0x56B8FD);
    youFailedShadow = std::make_shared<render::BlitText>("hooge", 160, 160, 24, 52);
    youFailedShadow->set_color(0x031C31);
    // The button spans the whole screen, so a click anywhere answers the prompt.
    doneButton = std::make_shared<gui::components::SimpleBox>(0, 0, EngineGlobals::width, EngineGlobals::height);
    doneButton->onClick.add(platform::core::Callback<>::bind(this, &EndingModule::reset));
    // The banner is sized to its text so showBanner can start it exactly one width off the left
    // edge.
    done = std::make_shared<gui::shared::RainbowText>(DONE_TEXT, 0, 137, render::Align::Left, widthOf(DONE_TEXT), false,
                                                      true);
    done->visible = false;
    const int skipWidth = widthOf(SKIP_TEXT);
    skip = std::make_shared<gui::shared::RainbowText>(SKIP_TEXT, 0, 137, render::Align::Left, skipWidth, false, true);
    // The prompt is centred once: x = (screen width - skipWidth) / 2.
    skip->set_x((EngineGlobals::width - skipWidth) * 0.5);
    skip->visible = false;
    grid = request<base::GridModule>();
    draw = request<RenderModule>();
    draw->add("a", gratzShadow);
    draw->add("b", gratz);
    draw->add("c", youFailedShadow);
    draw->add("d", youFailed);
}

void EndingModule::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    const auto gratzText = properties.find("gratz");
    // Without the property the banner is cleared (a null text); only "fail" reads as "null".
    gratz->set_text(gratzText == properties.end() ? std::nullopt : std::optional<std::string>(gratzText->second));
    // The shadow copies the raw text, so a missing "gratz" clears it too.
    gratzShadow->set_text(gratz->textRaw);
    const auto fail = properties.find("fail");
    // Each literal backslash-N pair becomes a real newline before typing starts.
    text = platform::core::TextTools::replace(fail == properties.end() ? std::string("null") : fail->second, "\\N",
                                              "\n");
}

void EndingModule::entityAdded() {
    if (auto* gui = gui::GuiController::i) gui->doUpdate = true;
    // Each entry restarts the wait and hides the line. textCaret and the typed text are reset only
    // in init.
    pause = WAIT;
    guiActive = false;
    gratz->alpha = 0;
    gratzShadow->alpha = 0;
    // The scene is remembered, so entityRemoved and reset use the scene that received the banner
    // even if scene changes later.
    shownIn_ = scene;
    if (shownIn_) {
        shownIn_->add(done);
        shownIn_->add(skip);
    }
}

void EndingModule::entityRemoved() {
    if (shownIn_) {
        shownIn_->remove(done);
        shownIn_->remove(skip);
    }
    shownIn_ = nullptr;
}

void EndingModule::update() {
    Module::update();
    const double elapsed = EngineGlobals::elapsed;
    if (guiActive) {
        using platform::engine::EngineInput;
        // Any key held or released, or any pad input, answers the prompt. takeAll is called before
        // reset, so the same input is marked taken when the cutscene moves on.
        if (EngineInput::check(platform::engine::KeyCodes::Any) || EngineInput::released(platform::engine::KeyCodes::Any) ||
            Controls::joystickInput()) {
            Controls::takeAll();
            reset();
        }
        // The prompt blinks: each full second flips its visibility and carries the remainder over.
        // For example, a pause of 1.02 becomes 0.02.
        pause += elapsed;
        if (pause > 1.0) {
            pause -= 1.0;
            skip->visible = !skip->visible;
        }
        return;
    }
    // pause counts down from WAIT and may end slightly below zero; the fade starts on the next
    // frame.
    if (pause > 0) {
        pause -= elapsed;
        return;
    }
    if (gratz->alpha < 1) {
        // The line fades in over half a second, since alpha rises by twice the elapsed seconds and
        // is capped at 1.
        gratz->alpha = std::min(1.0, gratz->alpha + elapsed * 2);
        gratzShadow->alpha = gratz->alpha;
    }
    // This flips every frame, so at most one character is typed every second frame.
    skipFrame = !skipFrame;
    const auto length = static_cast<std::int32_t>(text.size());
    // Typing waits until alpha passes 0.8, which is about 0.4 s into the fade.
    if (gratz->alpha > 0.8 && textCaret < length && skipFrame) {
        const auto at = static_cast<std::size_t>(textCaret);
        std::size_t next = at;
        // nextLenient moves next past one character, so a multibyte character is added whole.
        // textCaret counts bytes, not characters.
        platform::core::Utf8Text::nextLenient(text, next);
        const std::string character = text.substr(at, next - at);
        textCaret = static_cast<std::int32_t>(next);
        youFailed->addText(character);
        youFailedShadow->addText(character);
        // The banner starts on the same frame that the last character appears.
        if (textCaret == length) showBanner();
    } else if (length == 0 && gratz->alpha > 0.8) {
        // Nothing to type: the banner comes at once.
        showBanner();
    }
}

void EndingModule::showBanner() {
    // With empty text this is reached on every frame, and the flag makes the banner start only
    // once.
    if (bannerStarted_) return;
    bannerStarted_ = true;
    // The banner starts fully off the left edge, then after 0.4 s slides over 1 s to x = (screen
    // width - banner width) / 2.
    done->set_x(-done->width);
    done->visible = true;
    platform::engine::TweenOptions options;
    options.delay = 0.4;
    options.ease = &platform::engine::Easing::backOut;
    options.complete = EngineTween::Listener::bind(this, &EndingModule::onDoneShown);
    options.tweener = done.get();
    EngineGlobals::tween(Value(std::static_pointer_cast<platform::engine::EngineEntity>(done)),
                         Value::object({{"x", Value((EngineGlobals::width - done->width) * 0.5)}}), 1.0, options);
}

void EndingModule::onDoneShown(EngineTween&) {
    platform::engine::TweenOptions options;
    // After 4 s the banner eases out over 1 s to x = screen width, just past the right edge.
    options.delay = 4;
    options.ease = &platform::engine::Easing::backIn;
    options.complete = EngineTween::Listener::bind(this, &EndingModule::onDoneHidden);
    options.tweener = done.get();
    EngineGlobals::tween(Value(std::static_pointer_cast<platform::engine::EngineEntity>(done)),
                         Value::object({{"x", Value(EngineGlobals::width)}}), 1.0, options);
}

void EndingModule::onDoneHidden(EngineTween&) {
    if (auto* gui = gui::GuiController::i) {
        // A new GUI layer takes the full-screen button, activated and selected so a confirm
        // triggers reset. deselectable false keeps the button selected.
        gui->addLayer();
        gui::GuiController::activate(doneButton.get());
        gui->deselectable = false;
        gui->select(doneButton.get());
    }
    // guiActive is set even without a GuiController, so keys and pad still answer the prompt.
    guiActive = true;
}

void EndingModule::reset() {
    // One answer per prompt: a key still held on the next frames does not continue again.
    if (!guiActive) return;
    guiActive = false;
    // This removes the layer that onDoneHidden added.
    if (auto* gui = gui::GuiController::i) gui->removeLayer();
    // If no scene was remembered, the current scene is used. A scene that is not a CutsceneMenu is
    // not advanced.
    if (auto* player = dynamic_cast<scenes::CutsceneMenu*>(shownIn_ ? shownIn_ : scene)) player->next();
}

}  // namespace modules::visuals
