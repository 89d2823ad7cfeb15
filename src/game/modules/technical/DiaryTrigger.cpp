/*
 * Registers DiaryTrigger and implements its contact handling. init subscribes onContact to grid
 * contacts, and loadProperties reads "note" and "diary". onContact either hands the note to the
 * scene's overlay together with the entry name, or unlocks the entry at once.
 */
#include "game/modules/technical/DiaryTrigger.hpp"

#include "game/modules/LevelObjectUtil.hpp"
#include "game/LocaleImpl.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/visuals/NoteDisplay.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/core/TextTools.hpp"

namespace {
using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;
}  // namespace

PM_REGISTER_CLASS(modules::technical::DiaryTrigger, "modules.technical.DiaryTrigger", modules::Module) {
    using T = modules::technical::DiaryTrigger;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("note", &T::note);
    c.field("diary", &T::diary);
    c.requiredField("grid", &T::grid);
    c.method("onContact", &T::onContact);
}

namespace modules::technical {

DiaryTrigger::~DiaryTrigger() {
    // Rebinding the same object and method matches the callback added in init.
    if (grid) grid->onContacted.remove(Contact::bind(this, &DiaryTrigger::onContact));
}

void DiaryTrigger::init() {
    Module::init();
    grid = request<base::GridModule>();
    grid->onContacted.add(Contact::bind(this, &DiaryTrigger::onContact));
}

void DiaryTrigger::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    if (const auto found = properties.find("note"); found != properties.end())
        note = platform::core::TextTools::replace(found->second, "\\N", "\n");
    if (const auto found = properties.find("diary"); found != properties.end()) diary = found->second;
}

std::string DiaryTrigger::noteKey() const {
    // In room "cave" with id 12 the key is "#map_cave_diary_12_note"; without an entity it is
    // "#map__diary_0_note".
    return "#map_" + (parent ? parent->mapName : std::string()) + "_diary_" +
           std::to_string(parent ? parent->guid : 0) + "_note";
}

void DiaryTrigger::onContact(const std::shared_ptr<objects::ModularEntity>& other) {
    if (!LevelObjectUtil::isHero(other)) return;
    // With no entry, or one already unlocked, the contact does nothing.
    if (!diary || scenes::DiaryMenu::unlocked(*diary)) return;
    if (note) {
        std::shared_ptr<scenes::GameScene> game = parent ? parent->game.lock() : nullptr;
        if (!game) game = scenes::GameScene::i;
        // Without a scene or a note overlay nothing is shown, and the entry stays locked.
        if (game && game->noteDisplay) game->noteDisplay->show(LocaleImpl::get(noteKey(), "auto"), diary);
        return;
    }
    scenes::DiaryMenu::unlockDiary(*diary);
}

}  // namespace modules::technical
