/*
 * Registers KeyModule and runs it. Its setup happens in added, not init: it requests the grid,
 * subscribes onContact, builds the stamp picture and sets up the bobbing. onContact takes the key
 * only for the hero while a slot is free. It removes the entity, adds the key item, shows the text
 * and effect, and marks the "Key" artefact record obtained when the table holds one.
 */
#include "game/modules/pickups/KeyModule.hpp"

#include "game/modules/LevelObjectUtil.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/VisualBounceModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/RandomSource.hpp"

PM_REGISTER_CLASS(modules::pickups::KeyModule, "modules.pickups.KeyModule", modules::Module) {
    using T = modules::pickups::KeyModule;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.requiredField("grid", &T::grid);
    c.method("onContact", &T::onContact);
}

namespace modules::pickups {

namespace {
using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;
}

KeyModule::KeyModule() { active = false; }

KeyModule::~KeyModule() {
    // Rebinding the same object and method matches the callback added in added.
    if (grid) grid->onContacted.remove(Contact::bind(this, &KeyModule::onContact));
}

void KeyModule::added() {
    Module::added();
    grid = request<base::GridModule>();
    grid->onContacted.add(Contact::bind(this, &KeyModule::onContact));
    parent->fullGlobal = true;
    auto picture = utils::ImageUtil::stamp(PICTURE, 2, 3);
    request<visuals::RenderModule>()->add("key", picture);
    auto bounce = request<visuals::VisualBounceModule>();
    // Unlike ItemModule, the bobbing offset is fixed at 3 and does not depend on the picture's
    // height; only the start phase is random.
    bounce->offset = 3.0;
    bounce->_t = platform::core::RandomSource::random() * 10.0;
    bounce->target = picture;
}

void KeyModule::onContact(const std::shared_ptr<objects::ModularEntity>& other) {
    if (!parent || !LevelObjectUtil::isHero(other)) return;
    const auto inventory = Progress::inventory;
    // Without an inventory or a free slot the key stays lying, and contacts keep trying.
    if (!inventory || inventory->freeSlots <= 0) return;
    // Keeps the entity alive after the scene removes it, since its position is read for the effect
    // below.
    const auto keep = parent->self();
    std::shared_ptr<scenes::GameScene> game = parent->game.lock();
    if (!game) game = scenes::GameScene::i;
    if (auto* scene = parent->get_scene()) scene->remove(keep);
    inventory->addItem(utils::structs::InventoryItem::TKey());
    if (game) game->showText(LocaleImpl::get("#GOT_KEY"));
    LevelObjectUtil::playCached("got_key");
    if (game) {
        auto effect = std::make_shared<objects::Effect>(parent->get_x(), parent->get_y());
        // The effect gets its own new stamp of the key picture.
        effect->initSource(utils::ImageUtil::stamp(PICTURE, 2, 3));
        effect->fadeMode();
        LevelObjectUtil::showEffect(effect);
    }
    // Without a "Key" record in the artefact table only the flag is skipped; the key is still
    // taken.
    if (const auto record = Progress::artefacts.get("Key").as<scenes::ArtefactInfo>()) record->obtained = true;
    scenes::DiaryMenu::unlockDiaryExt("key", true, false, true);
}

}  // namespace modules::pickups
