/*
 * Sells one article that the hero buys with the jump use. init wires the grid's enter and leave
 * contacts and the prompt's alternative use, and must precede loadProperties, which fills `draw`
 * and `activator`. loadProperties resolves the picture, the inventory item and the price, and
 * throws when either the picture or the artefact is unknown. onUse opens a confirmation; only when
 * it is accepted does checkResult charge the coins, store the item, mark its artefact as obtained,
 * play a fading effect and remove the entity. added marks the entity full-global.
 */
#include "game/modules/interactive/ShopEntry.hpp"

#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/gui/Dialog.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/core/Error.hpp"

PM_REGISTER_CLASS(modules::interactive::ShopEntry, "modules.interactive.ShopEntry", modules::Module) {
    using T = modules::interactive::ShopEntry;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("itemSource", &T::itemSource);
    c.field("item", &T::item);
    c.field("mugshot", &T::mugshot);
    c.field("price", &T::price);
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.requiredField("activator", &T::activator);
    c.method("onContactStart", &T::onContactStart);
    c.method("onContactEnd", &T::onContactEnd);
    c.method("onUse", &T::onUse);
    c.method("checkResult", &T::checkResult);
}

namespace modules::interactive {

namespace {
using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;
}

// Undoes init's subscriptions; both members are null if init never ran.
ShopEntry::~ShopEntry() {
    if (grid) {
        grid->onContacted.remove(Contact::bind(this, &ShopEntry::onContactStart));
        grid->onContactEnd.remove(Contact::bind(this, &ShopEntry::onContactEnd));
    }
    if (activator && activator->use)
        activator->use->onAltUse.remove(platform::core::Callback<>::bind(this, &ShopEntry::onUse));
}

void ShopEntry::init() {
    Module::init();
    grid = request<base::GridModule>();
    grid->onContacted.add(Contact::bind(this, &ShopEntry::onContactStart));
    grid->onContactEnd.add(Contact::bind(this, &ShopEntry::onContactEnd));
    draw = request<visuals::RenderModule>();
    activator = request<visuals::InteractionVisualModule>();
    // The jump press on this cell is routed to onUse.
    activator->use->altUsable = true;
    activator->use->onAltUse.add(platform::core::Callback<>::bind(this, &ShopEntry::onUse));
}

void ShopEntry::added() {
    Module::added();
    // Sets `fullGlobal` on the parent entity.
    if (parent) parent->fullGlobal = true;
}

void ShopEntry::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    itemSource = LevelObjectUtil::text(properties, "sprite").value_or("");
    auto picture = utils::ImageUtil::autoSprite(itemSource);
    // A picture missing from the atlas throws, which fails the build of the object.
    if (!picture) throw platform::core::Error("The shop entry's picture \"" + itemSource + "\" is not in the atlas");
    const bool hasX = LevelObjectUtil::has(properties, "sprite_x");
    const bool hasY = LevelObjectUtil::has(properties, "sprite_y");
    // With neither offset given, the picture is centred in the 16 by 16 cell. With only one, just
    // that axis is set and the other keeps the sprite's own value; a value that is not a number
    // becomes 0.
    if (!hasX && !hasY) {
        picture->centerRelatively(16, 16);
    } else {
        if (hasX) picture->x = LevelObjectUtil::integer(properties, "sprite_x", 0);
        if (hasY) picture->y = LevelObjectUtil::integer(properties, "sprite_y", 0);
    }
    draw->add("sprite", picture);
    mugshot = LevelObjectUtil::text(properties, "mugshot").value_or("");

    const std::string name = LevelObjectUtil::text(properties, "item").value_or("");
    // Both spellings give a key. Any other name must have a record in Progress::artefacts.
    if (name == "key" || name == "Key") {
        item = utils::structs::InventoryItem::TKey();
    } else {
        const auto record = Progress::artefacts.get(name).as<scenes::ArtefactInfo>();
        if (!record) throw platform::core::Error("The shop entry sells no artefact of the table: \"" + name + "\"");
        item = utils::structs::InventoryItem::TArtefact(record);
    }
    // Absent: the usual price; present without a number: free.
    price = LevelObjectUtil::has(properties, "price") ? LevelObjectUtil::integer(properties, "price", 0) : DEFAULT_PRICE;

    // The price label is a 40 by 16 text in the digit font, nudged one pixel left and up, and
    // becomes the prompt's graphic.
    auto label = std::make_shared<render::BlitText>(PRICE_FONT, 40, 16);
    label->set_text(std::to_string(price));
    label->x -= 1;
    label->y -= 1;
    activator->initGraphic(label);
}

void ShopEntry::onContactStart(const std::shared_ptr<objects::ModularEntity>& other) {
    if (!LevelObjectUtil::isHero(other)) return;
    // The coin counter is shown while the hero is on the cell and hidden again by onContactEnd.
    if (const auto game = LevelObjectUtil::gameOf(*this)) game->showCoins(false);
}

void ShopEntry::onContactEnd(const std::shared_ptr<objects::ModularEntity>& other) {
    if (!LevelObjectUtil::isHero(other)) return;
    if (const auto game = LevelObjectUtil::gameOf(*this)) game->hideCoins();
}

void ShopEntry::onUse() {
    const auto game = LevelObjectUtil::gameOf(*this);
    const auto inventory = Progress::inventory;
    // Ignores the use while a conversation is busy, or when there is no game, dialog or inventory.
    if (!game || !game->dialog || !inventory || game->dialog->busy) return;
    const auto& dialog = game->dialog;
    // A missing free slot is reported before a lack of coins. For example, with price 5: 5 coins
    // and 1 free slot asks for confirmation; 10 coins and 0 slots says "#need_free_slot"; 3 coins
    // and 2 slots says "#not_enough_coins_<mugshot>".
    if (inventory->coins >= price && inventory->freeSlots > 0) {
        dialog->showAccept({LocaleImpl::get("#need_coins_" + mugshot)}, mugshot);
        // Only the confirmation installs checkResult; the two refusals leave `onComplete`
        // untouched.
        dialog->onComplete = LevelObjectUtil::guarded(this, &ShopEntry::checkResult);
    } else if (inventory->freeSlots <= 0) {
        dialog->show({LocaleImpl::get("#need_free_slot")}, mugshot);
    } else {
        dialog->show({LocaleImpl::get("#not_enough_coins_" + mugshot)}, mugshot);
    }
}

void ShopEntry::checkResult() {
    const auto game = LevelObjectUtil::gameOf(*this);
    // A denied confirmation returns here and leaves coins, inventory and the entity unchanged.
    if (!game || !game->dialog || !game->dialog->accepted || !parent) return;
    LevelObjectUtil::playCached("p4/bought_item");
    if (const auto inventory = Progress::inventory) {
        // The price is subtracted and the article added without checking the coins or slots again.
        inventory->coins -= price;
        if (item) inventory->addItem(*item);
    }
    // A bought article is owned like one picked up: the artefacts shelf shows it lit.
    if (item) {
        // A key has no record of its own, so the "Key" artefact record is marked obtained instead.
        const auto record = item->kind() == utils::structs::InventoryItem::Kind::TKey
                                ? Progress::artefacts.get("Key").as<scenes::ArtefactInfo>()
                                : item->record();
        if (record) record->obtained = true;
    }
    // The effect starts at the entry's grid cell, shows the article's picture, fades, and takes
    // the entity's layer.
    auto effect = std::make_shared<objects::Effect>(grid->rawGridX, grid->rawGridY, true);
    effect->initAsset(itemSource);
    effect->fadeMode();
    LevelObjectUtil::showEffect(effect);
    effect->set_layer(parent->get_layer());
    // Removing the entity comes last, after every read of `parent` and `grid`.
    if (auto* scene = parent->get_scene()) scene->remove(parent->self());
}

}  // namespace modules::interactive
