/*
 * A podium that switches the hero's `marioMode`. "mario" turns the mode on with a mushroom; any
 * other setting turns it off with a hat. onUse changes the hero and dispatches the shared static
 * onSwitch event. Every podium in the scene listens between entityAdded and entityRemoved, and
 * answers with checkSwitch, which shows the item and enables the prompt only while a use would
 * change the mode. postload and a deferred call after onReset run the same check.
 */
#include "game/modules/interactive/SpriteSwitcher.hpp"

#include "game/Main.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/VisualBounceModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"

PM_REGISTER_CLASS(modules::interactive::SpriteSwitcher, "modules.interactive.SpriteSwitcher", modules::Module) {
    using T = modules::interactive::SpriteSwitcher;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.requiredField("use", &T::use);
    c.requiredField("bounce", &T::bounce);
    c.requiredField("sprite", &T::sprite);
    c.field("setTo", &T::setTo);
    c.method("onUse", &T::onUse);
    c.method("checkSwitch", &T::checkSwitch);
    c.staticEvent("onSwitch", [] () -> platform::core::TypedEvent<>& { return T::onSwitch(); });
}

namespace modules::interactive {

// Created on the first call and never freed here, so a podium's destructor can still reach it late
// in shutdown.
platform::core::TypedEvent<>& SpriteSwitcher::onSwitch() {
    // Kept for the whole run.
    static auto* event = new platform::core::TypedEvent<>();
    return *event;
}

SpriteSwitcher::~SpriteSwitcher() {
    // Matches the addition made in entityAdded, for a podium destroyed without entityRemoved.
    onSwitch().remove(LevelObjectUtil::guarded(this, &SpriteSwitcher::checkSwitch));
    if (use && use->use) use->use->onAltUse.remove(platform::core::Callback<>::bind(this, &SpriteSwitcher::onUse));
}

void SpriteSwitcher::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<visuals::RenderModule>();
    use = request<visuals::InteractionVisualModule>();
    use->use->altUsable = true;
    use->use->onAltUse.add(platform::core::Callback<>::bind(this, &SpriteSwitcher::onUse));
    use->initIcon();
    bounce = request<visuals::VisualBounceModule>();
    // This module keeps no saved state.
    hasSavestate = false;
}

void SpriteSwitcher::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    const auto found = properties.find("sprite");
    // A missing "sprite" property leaves `setTo` empty, so turnsOn is false and the podium shows
    // the hat.
    setTo = found != properties.end() ? found->second : std::string();
    sprite = utils::ImageUtil::sprite(turnsOn() ? MUSHROOM : HAT);
    draw->add("podium", utils::ImageUtil::sprite("assets/objects/gun_spot.png", 0, 12));
    // Centring must come before `bounce->offset` reads the sprite's y.
    sprite->centerRelatively(16, 16, 0, 0);
    draw->add("sprite", sprite);
    bounce->target = sprite;
    bounce->offset = sprite->y;
}

void SpriteSwitcher::entityAdded() {
    Module::entityAdded();
    onSwitch().add(LevelObjectUtil::guarded(this, &SpriteSwitcher::checkSwitch));
}

void SpriteSwitcher::entityRemoved() {
    Module::entityRemoved();
    onSwitch().remove(LevelObjectUtil::guarded(this, &SpriteSwitcher::checkSwitch));
}

void SpriteSwitcher::postload() {
    Module::postload();
    checkSwitch();
}

void SpriteSwitcher::onReset() {
    Module::onReset();
    std::weak_ptr<platform::core::Object> weak = weak_from_this();
    // Holds only a weak pointer, so a podium destroyed before the next frame is skipped.
    Main::next(Main::Callback([weak] {
        if (auto self = weak.lock()) static_cast<SpriteSwitcher&>(*self).checkSwitch();
    }));
}

void SpriteSwitcher::onUse() {
    const bool wanted = turnsOn();
    const auto game = LevelObjectUtil::gameOf(*this);
    const auto hero = game ? game->player : nullptr;
    // Does nothing without a hero, or when the hero already has the wanted mode; in that case no
    // event is raised either.
    if (!hero || hero->marioMode == wanted) return;
    hero->marioMode = wanted;
    // Re-equips the hero's current weapon, with the flag true, after the mode flips.
    hero->changeWeapon(hero->weapon, true);
    // Every listening podium, this one included, re-runs checkSwitch.
    onSwitch().dispatch();
}

void SpriteSwitcher::checkSwitch() {
    const auto game = LevelObjectUtil::gameOf(*this);
    const auto hero = game ? game->player : nullptr;
    // A missing hero counts as mode off. For example, a mushroom podium with the mode off gives
    // false != true, so it shows; after the use, true != true, so it hides.
    const bool show = (hero && hero->marioMode) != turnsOn();
    if (sprite) sprite->visible = show;
    if (use) use->set_enabled(show);
}

}  // namespace modules::interactive
