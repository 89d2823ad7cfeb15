/*
 * Shows a localised text when the hero touches this cell or uses it with the jump control. init
 * wires the grid's contacts and the interaction prompt and must run before loadProperties, which
 * adds the bouncing icon to `draw`. Contacts and uses both go through tryActivate, gated by
 * canBeActivated. A reading sets `_shown`, and for a one-time scroll also `shown`. Only `shown` is
 * written to the global state; globalLoad restores it through set_shown, which also re-evaluates
 * the icon and schedules a check of the prompt for the next frame.
 */
#include "game/modules/interactive/Scroll.hpp"

#include <optional>

#include "game/LocaleImpl.hpp"
#include "game/Util.hpp"
#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/Main.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/VisualBounceModule.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/RandomSource.hpp"

PM_REGISTER_CLASS(modules::interactive::Scroll, "modules.interactive.Scroll", modules::Module) {
    using T = modules::interactive::Scroll;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.field("conditions", &T::conditions).nullAsEmpty();
    c.field("text", &T::text).takes<std::optional<std::string>>();
    c.field("oneTime", &T::oneTime);
    c.property("shown", &T::get_shown, &T::set_shown);
    c.field("_shown", &T::_shown);
    c.field("icon", &T::icon);
    c.field("isStory", &T::isStory);
    c.requiredField("use", &T::use);
    c.staticVariable("showHints", &T::showHints);
    c.method("canBeActivated", &T::canBeActivated);
    c.method("onContact", &T::onContact);
    c.method("enableInteractor", &T::enableInteractor);
    c.method("checkEnabled", &T::checkEnabled);
    c.method("onInteract", &T::onInteract);
    c.method("tryActivate", &T::tryActivate);
}

// Pins shownKey to a fixed value. A change to FieldKey::of, or to the field's name or type, then
// fails the build instead of changing the key that globalSave writes and globalLoad matches.
static_assert(modules::interactive::Scroll::shownKey == static_cast<std::int32_t>(0x1D3F759B));

namespace modules::interactive {

namespace {

using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;
}

Scroll::~Scroll() {
    // Removes the same bound callbacks that init added. `grid` and `use` stay null when init never
    // ran, so each removal is guarded.
    if (grid) grid->onContacted.remove(Contact::bind(this, &Scroll::onContact));
    if (use && use->use) use->use->onAltUse.remove(platform::core::Callback<>::bind(this, &Scroll::onInteract));
}

void Scroll::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<visuals::RenderModule>();
    grid->onContacted.add(Contact::bind(this, &Scroll::onContact));
    use = request<visuals::InteractionVisualModule>();
    // The prompt starts with no icon and switched off; only enableInteractor turns it on.
    // altUsable lets the jump press reach onInteract even before that.
    use->initIcon(nullptr);
    use->set_enabled(false);
    use->use->altUsable = true;
    use->use->onAltUse.add(platform::core::Callback<>::bind(this, &Scroll::onInteract));
}

void Scroll::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    // `text` is only set when the property exists. The reading itself fetches its string by
    // textKey, not from this field.
    if (const auto value = LevelObjectUtil::text(properties, "text")) text = LevelObjectUtil::lineBreaks(*value);
    if (LevelObjectUtil::has(properties, "story")) isStory = true;
    conditions = LevelObjectUtil::conditionList(properties, "condition").value_or(std::vector<std::string>{});
    if (!LevelObjectUtil::has(properties, "noicon")) {
        icon = utils::ImageUtil::stamp(ICON_PICTURE, 2, 3);
        const auto bounce = request<visuals::VisualBounceModule>();
        // The bounce's `_t` starts from a random draw scaled by 10 instead of a value shared by
        // every scroll.
        bounce->_t = platform::core::RandomSource::random() * 10;
        bounce->offset = 3.0;
        bounce->target = icon;
        draw->add("icon", icon);
    }
    if (LevelObjectUtil::has(properties, "onetime")) oneTime = true;
}

bool Scroll::canBeActivated(bool force) {
    // A one-time scroll already read is refused even when forced. A hint scroll with showHints off
    // passes only with force, which onInteract supplies. For example, with isStory false,
    // showHints false and force false, the result is false.
    return !(oneTime && shown) && Util::canActivate(conditions) && (isStory || showHints || force);
}

void Scroll::entityAdded() {
    Module::entityAdded();
    // Evaluated without force, so a hint scroll hides its picture while hints are off.
    if (icon) icon->visible = canBeActivated(false);
}

void Scroll::onContact(const std::shared_ptr<objects::ModularEntity>& other) {
    // Ignores contacts by anything but the player, and all contacts once the prompt is on; from
    // then on only the jump use reads the scroll.
    if (!other || !other->hasFast<PlayerModule>() || use->get_enabled()) return;
    tryActivate(false);
    // tryActivate has already run with the prompt still off; the prompt is switched on one frame
    // later, through the guarded callback.
    Main::next(LevelObjectUtil::guarded(this, &Scroll::enableInteractor));
}

void Scroll::enableInteractor() {
    // A one-time scroll never turns its prompt on. With showHints on, the prompt is enabled but
    // hidden.
    use->set_enabled(!oneTime);
    if (showHints) use->hide();
}

void Scroll::checkEnabled() {
    // Restores the prompt only for a scroll that has read itself since it was built.
    if (_shown) enableInteractor();
}

void Scroll::onInteract() { tryActivate(true); }

void Scroll::tryActivate(bool force) {
    if (!canBeActivated(force)) return;
    LevelObjectUtil::playCached("scroll");
    // Without a game scene no text appears, but the flags below are still set.
    if (const auto game = LevelObjectUtil::gameOf(*this)) game->showText(LocaleImpl::get(textKey(), "auto"));
    _shown = true;
    // Only a one-time scroll records `shown`, which is the value that is saved. Its picture then
    // disappears for good.
    if (oneTime) {
        shown = true;
        if (icon) icon->visible = false;
    }
}

bool Scroll::set_shown(bool value) {
    shown = value;
    // The icon is re-evaluated at once, and the prompt is checked on the next frame.
    if (icon) icon->visible = canBeActivated(false);
    Main::next(LevelObjectUtil::guarded(this, &Scroll::checkEnabled));
    return shown;
}

std::string Scroll::textKey() const {
    // Needs a parent. For example, mapName "cave" and guid 12 give "#map_cave_hint_12_text".
    return "#map_" + parent->mapName + "_hint_" + std::to_string(parent->guid) + "_text";
}

void Scroll::globalSave(platform::core::ByteBuffer& stream) {
    Module::globalSave(stream);
    FieldBlockWriter block(stream);
    // One field follows the base block. The reader below skips keys it does not know.
    block.writeBool(shownKey, shown);
}

void Scroll::globalLoad(platform::core::ByteBuffer& stream) {
    Module::globalLoad(stream);
    FieldBlockReader block(stream);
    // Reads every field of the block. Unknown keys are skipped, and `shown` goes through set_shown
    // so the icon and prompt follow the loaded value.
    while (block.next()) {
        if (block.key() == shownKey)
            set_shown(block.readBool());
        else
            block.skip();
    }
}

}  // namespace modules::interactive
