/*
 * Runs level scripts when an entity enters or leaves this cell, and when the hero uses it if a use
 * script is set. init subscribes to the grid's contacts and requests the use hook. loadProperties
 * reads the scripts and the text, connects the alternative use only when there is a use script,
 * and optionally builds a hidden prompt picture. Each handler keeps itself alive through
 * shared_from_this while a script runs, and passes itself to the script as its value.
 */
#include "game/modules/interactive/Trigger.hpp"

#include <optional>

#include "game/LocaleImpl.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/Main.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/Scripter.hpp"

PM_REGISTER_CLASS(modules::interactive::Trigger, "modules.interactive.Trigger", modules::Module) {
    using T = modules::interactive::Trigger;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.requiredField("grid", &T::grid);
    c.requiredField("use", &T::use);
    c.field("draw", &T::draw);
    c.field("enterScript", &T::enterScript).takes<std::optional<std::string>>();
    c.field("leaveScript", &T::leaveScript).takes<std::optional<std::string>>();
    c.field("useScript", &T::useScript).takes<std::optional<std::string>>();
    c.field("text", &T::text).takes<std::optional<std::string>>();
    c.method("onContact", &T::onContact);
    c.method("onContactEnd", &T::onContactEnd);
    c.method("onUse", &T::onUse);
}

namespace modules::interactive {

using platform::core::Value;

namespace {
using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;
}

Trigger::~Trigger() {
    if (grid) {
        grid->onContacted.remove(Contact::bind(this, &Trigger::onContact));
        grid->onContactEnd.remove(Contact::bind(this, &Trigger::onContactEnd));
    }
    // Removes onUse even when no use script ever connected it.
    if (use) use->onAltUse.remove(platform::core::Callback<>::bind(this, &Trigger::onUse));
}

void Trigger::init() {
    Module::init();
    grid = request<base::GridModule>();
    grid->onContacted.add(Contact::bind(this, &Trigger::onContact));
    grid->onContactEnd.add(Contact::bind(this, &Trigger::onContactEnd));
    // Nothing is connected to the hook here; loadProperties connects it only when a use script is
    // present.
    use = request<base::InteractionModule>();
}

void Trigger::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    // Each of these is null when its property is absent; the handlers test for null before
    // running.
    enterScript = LevelObjectUtil::textValue(properties, "enterScript");
    leaveScript = LevelObjectUtil::textValue(properties, "leaveScript");
    useScript = LevelObjectUtil::textValue(properties, "useScript");
    text = LevelObjectUtil::textValue(properties, "text");
    if (!useScript.isNull()) {
        use->altUsable = true;
        use->onAltUse.add(platform::core::Callback<>::bind(this, &Trigger::onUse));
    }
    if (const auto visual = LevelObjectUtil::text(properties, "visual")) {
        // An atlas picture is used when one exists; otherwise a placeholder picture at offset (1,
        // -19).
        std::shared_ptr<render::SizedGraphic> picture = utils::ImageUtil::hasAuto(*visual)
                                                            ? std::shared_ptr<render::SizedGraphic>(utils::ImageUtil::autoSprite(*visual))
                                                            : utils::ImageUtil::sprite("assets/objects/unknown.gif", 1, -19);
        // The picture starts hidden. The interaction visual is requested only when there is a
        // "visual" property.
        picture->visible = false;
        request<visuals::InteractionVisualModule>()->initIcon(picture);
    }
}

std::string Trigger::textKey() const {
    // Needs a parent. For example, mapName "hall" and guid 7 give "#map_hall_trigger_7_text".
    return "#map_" + parent->mapName + "_trigger_" + std::to_string(parent->guid) + "_text";
}

void Trigger::onContact(const std::shared_ptr<objects::ModularEntity>& other) {
    // A script may take the trigger out of the room.
    const auto keep = shared_from_this();
    // The enter script runs for any entity, before the text, and the text is shown only to the
    // player.
    if (!enterScript.isNull()) utils::Scripter::run(enterScript.toText(), Value(keep));
    if (!text.isNull() && other && other->hasFast<PlayerModule>()) {
        if (const auto game = LevelObjectUtil::gameOf(*this)) game->showText(LocaleImpl::get(textKey(), "auto"));
    }
}

void Trigger::onContactEnd(const std::shared_ptr<objects::ModularEntity>&) {
    // Kept alive for the same reason as in onContact.
    const auto keep = shared_from_this();
    if (!leaveScript.isNull()) utils::Scripter::run(leaveScript.toText(), Value(keep));
}

void Trigger::onUse() {
    const auto keep = shared_from_this();
    if (!useScript.isNull()) {
        const Value result = utils::Scripter::run(useScript.toText(), Value(keep));
        // For example, a script returning true returns here. A script returning false or a
        // non-bool value, or no use script at all, reaches the cancel call.
        if (result.isBool() && result.toBool()) return;
    }
    use->onAltUse.cancel();
}

}  // namespace modules::interactive
