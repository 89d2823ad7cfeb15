/*
 * Opens a full-screen panel when the sign's interaction module reports an alt use. Two number
 * tweens on the sign's entity drive the panel, and their completion listeners move it through its
 * phases. onUse fades the background in. onAlphaAnimated then starts the scroll sliding up, and
 * onGuiAnimated marks the panel shown. While the panel is shown and still, update waits for input
 * and starts both closing tweens; onGuiAnimated then finds `shown` set and tears the panel down.
 * The same two listeners therefore handle opening and closing, told apart only by `shown`.
 */
#include "game/modules/interactive/InformationSign.hpp"

#include <cmath>

#include "game/Controls.hpp"
#include "game/gui/GameGui.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/Main.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/engine/Easing.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineNumTween.hpp"

PM_REGISTER_CLASS(modules::interactive::InformationSign, "modules.interactive.InformationSign", modules::Module) {
    using T = modules::interactive::InformationSign;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.requiredField("grid", &T::grid);
    c.requiredField("use", &T::use);
    c.requiredField("useIcon", &T::useIcon);
    c.requiredField("guiEnt", &T::guiEnt);
    c.requiredField("guiBg", &T::guiBg);
    c.requiredField("guiScroll", &T::guiScroll);
    c.requiredField("guiHint", &T::guiHint);
    c.requiredField("bgAlphaTween", &T::bgAlphaTween);
    c.requiredField("guiMoveTween", &T::guiMoveTween);
    c.field("shown", &T::shown);
    c.method("onUse", &T::onUse);
    c.method("onAlphaAnimated", [](T& self, const platform::core::Arguments&) -> platform::core::Value {
        self.onAlphaAnimated(*self.bgAlphaTween);
        return {};
    });
    c.method("onGuiAnimated", [](T& self, const platform::core::Arguments&) -> platform::core::Value {
        self.onGuiAnimated(*self.guiMoveTween);
        return {};
    });
    c.staticField("SCROLL_SHOWN_Y", [] { return platform::core::Value(T::SCROLL_SHOWN_Y); });
}

namespace modules::interactive {

using platform::engine::EngineGlobals;
using platform::engine::EngineInput;
using platform::engine::EngineTween;

namespace {

// Yields null when no Main instance exists; every caller checks for this.
gui::GuiController* guiController() { return Main::instance ? Main::instance->gui.get() : nullptr; }

}  // namespace

InformationSign::~InformationSign() {
    // Removal matches the callback bound in init by this object and method.
    if (use) use->onAltUse.remove(platform::core::Callback<>::bind(this, &InformationSign::onUse));
}

void InformationSign::init() {
    Module::init();
    shown = false;
    grid = request<base::GridModule>();
    use = request<base::InteractionModule>();
    use->altUsable = true;
    use->onAltUse.add(platform::core::Callback<>::bind(this, &InformationSign::onUse));
    useIcon = request<visuals::InteractionVisualModule>();
    useIcon->initIcon(nullptr);
    // The panel is its own entity with its own render module, hidden until the sign is used.
    guiEnt = std::make_shared<objects::ModularEntity>();
    const auto panel = guiEnt->request<visuals::RenderModule>();
    guiBg = utils::ImageUtil::stamp("assets/gui/sign/bg.png");
    guiBg->relative = false;
    guiScroll = utils::ImageUtil::stamp("assets/gui/sign/scroll.png", 8, 0);
    guiScroll->relative = false;
    panel->add("bg", guiBg);
    panel->add("scrll", guiScroll);
    guiEnt->visible = false;
    // The sign's entity owns the tweens and the tweens call back into the sign: the callbacks
    // must not keep it alive.
    std::weak_ptr<platform::core::Object> weak = weak_from_this();
    // Each listener holds only a weak reference, so it does nothing once the sign is gone. It is
    // keyed by the method alone.
    auto callback = [weak](void (InformationSign::*method)(EngineTween&)) {
        return EngineTween::Listener::withKey(
            [weak, method](EngineTween& tween) {
                if (auto self = weak.lock()) (static_cast<InformationSign&>(*self).*method)(tween);
            },
            platform::core::CallbackKey::member(nullptr, method));
    };
    bgAlphaTween = std::make_shared<platform::engine::EngineNumTween>(callback(&InformationSign::onAlphaAnimated));
    guiMoveTween = std::make_shared<platform::engine::EngineNumTween>(callback(&InformationSign::onGuiAnimated));
    // Adding the tweens to the sign's entity is what makes them run.
    parent->addTween(bgAlphaTween);
    parent->addTween(guiMoveTween);
}

void InformationSign::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    const auto hint = LevelObjectUtil::text(properties, "hint");
    // The picture's x comes from the scroll's x, truncated to an int (8 stays 8). Without a "hint"
    // property `guiHint` becomes null and nothing is added.
    guiHint = hint ? utils::ImageUtil::autoSprite("assets/signs/" + *hint, static_cast<int>(std::trunc(guiScroll->x)))
                   : nullptr;
    if (guiHint) {
        guiHint->relative = false;
        guiEnt->getFast<visuals::RenderModule>()->add("hint", guiHint);
    }
}

void InformationSign::entityAdded() {
    Module::entityAdded();
    // Without a game scene the panel entity is never added, and entityRemoved likewise skips
    // removing it.
    if (const auto game = LevelObjectUtil::gameOf(*this)) game->add(guiEnt);
}

void InformationSign::entityRemoved() {
    Module::entityRemoved();
    if (const auto game = LevelObjectUtil::gameOf(*this)) game->remove(guiEnt);
}

// Locks the hero and pushes a modal layer before anything moves. Only the fade-in starts here; the
// scroll slides up when it ends.
void InformationSign::onUse() {
    const auto game = LevelObjectUtil::gameOf(*this);
    if (game && game->player) game->player->lock("sign");
    LevelObjectUtil::playCached("scroll");
    if (auto* controller = guiController()) controller->addLayer();
    useIcon->set_enabled(false);
    guiEnt->visible = true;
    // Starts the scroll and picture 10 pixels below the screen's bottom edge; with a height of 240
    // that is y 250.
    const double below = EngineGlobals::height + 10;
    guiScroll->y = below;
    if (guiHint) guiHint->y = below;
    guiBg->alpha = 0;
    bgAlphaTween->tween(0, 1, 0.2);
}

void InformationSign::update() {
    Module::update();
    // Tween values are copied into the pictures each frame, but only while a tween is active.
    if (bgAlphaTween->active) guiBg->alpha = bgAlphaTween->value;
    if (guiMoveTween->active) {
        guiScroll->y = guiMoveTween->value;
        if (guiHint) guiHint->y = guiMoveTween->value;
    } else if (shown) {
        if (Controls::joystickInput() || EngineInput::check(-1) || EngineInput::released(-1) ||
            EngineInput::mouseReleased(-1)) {
            // The press that closes the board is the board's, up to its release.
            Controls::takeAll();
            bgAlphaTween->tween(1, 0, 0.4);
            // `shown` stays true while closing, so when the fade ends onAlphaAnimated does not
            // start a new slide. The slide's end then calls onGuiAnimated, which takes the
            // teardown branch.
            guiMoveTween->tween(SCROLL_SHOWN_Y, -200, 0.8, platform::engine::Easing::backIn);
        }
    }
}

void InformationSign::onAlphaAnimated(EngineTween&) {
    // Sets the final alpha, which update may not have applied on the tween's last frame.
    guiBg->alpha = bgAlphaTween->value;
    if (!shown) guiMoveTween->tween(guiScroll->y, SCROLL_SHOWN_Y, 0.8, platform::engine::Easing::backOut);
}

void InformationSign::onGuiAnimated(EngineTween&) {
    // The end of the closing slide: the sound, the modal layer, the icon, the GUI mode and the
    // hero's lock are all undone here.
    if (shown) {
        shown = false;
        LevelObjectUtil::playCached("scroll");
        guiEnt->visible = false;
        if (auto* controller = guiController()) controller->removeLayer();
        useIcon->set_enabled(true);
        const auto game = LevelObjectUtil::gameOf(*this);
        if (game && game->gui) game->gui->setMode(gui::GuiMode::GInactive);
        if (game && game->player) game->player->unlock("sign");
        return;
    }
    shown = true;
    // Pins the scroll and picture to the exact resting y once the opening slide ends.
    guiScroll->y = SCROLL_SHOWN_Y;
    if (guiHint) guiHint->y = SCROLL_SHOWN_Y;
}

void InformationSign::load(platform::core::ByteBuffer& stream) {
    // A panel that was up gives back its modal layer and the hero, or the menus stay shut out.
    if (guiEnt->visible) {
        if (auto* controller = guiController()) controller->removeLayer();
        const auto game = LevelObjectUtil::gameOf(*this);
        if (game && game->player) game->player->unlock("sign");
    }
    guiEnt->visible = false;
    // Deactivating the tweens stops update from applying them, so the panel stays closed.
    bgAlphaTween->active = false;
    guiMoveTween->active = false;
    useIcon->set_enabled(true);
    shown = false;
    Module::load(stream);
}

}  // namespace modules::interactive
