/*
 * Holds one artefact behind a key lock. init builds the chest's picture and prompt, two side
 * entities whose alternative use routes to the same onUse, and an item entity (`children`).
 * Because loadProperties attaches the ChestItemModule to that entity, init must run first. A
 * successful onUse spends one key and calls open, which puts the item entity into the scene, takes
 * the chest's own entity out, and places the item on the chest's cell. The `unlocked` and
 * `pickedUp` flags travel in the global block, and postload uses them to decide whether the item
 * entity may stay in the room.
 */
#include "game/modules/interactive/ChestModule.hpp"

#include "game/modules/LevelObjectUtil.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/ProceduralSaveState.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/pickups/ChestItemModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/Error.hpp"

// Registers the class for scripts and saving. The scripted "open" reads an optional bool at
// argument 0, defaulting to false, so the sound plays unless a script asks for silence.
PM_REGISTER_CLASS(modules::interactive::ChestModule, "modules.interactive.ChestModule", modules::Module) {
    using T = modules::interactive::ChestModule;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("unlocked", &T::unlocked);
    c.field("pickedUp", &T::pickedUp);
    c.requiredField("item", &T::item);
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.requiredField("use", &T::use);
    c.requiredField("useIcon", &T::useIcon);
    c.requiredField("left", &T::left);
    c.requiredField("leftIcon", &T::leftIcon);
    c.requiredField("right", &T::right);
    c.requiredField("rightIcon", &T::rightIcon);
    c.requiredField("children", &T::children);
    c.method("onUse", &T::onUse);
    c.method("open", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.open(a.get<bool>(0, false));
        return {};
    });
}

namespace modules::interactive {

namespace {

using Use = platform::core::Callback<>;


}  // namespace

ChestModule::ChestModule() { active = false; }

// Rebinds onUse the way init bound it, so that the listener can be taken off each side icon's use
// and the chest's own use. The null checks cover a module that never ran init.
ChestModule::~ChestModule() {
    const Use listener = Use::bind(this, &ChestModule::onUse);
    for (const auto& icon : {useIcon, leftIcon, rightIcon})
        if (icon && icon->use) icon->use->onAltUse.remove(listener);
    if (use) use->onAltUse.remove(listener);
}

void ChestModule::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<visuals::RenderModule>();
    use = request<base::InteractionModule>();
    useIcon = request<visuals::InteractionVisualModule>();
    // Marks the owning entity full-global, which the global block written by globalSave depends
    // on.
    parent->fullGlobal = true;
    draw->add("chest", utils::ImageUtil::stamp(PICTURE, 1, 2));
    // Every prompt, on the chest and on both sides, shows a key as the needed item.
    const auto key = utils::structs::InventoryItem::TKey();
    useIcon->initItem(key);
    // Both flags start false here; globalLoad and postload later bring back any saved state.
    unlocked = false;
    pickedUp = false;
    use->altUsable = true;
    use->onAltUse.add(Use::bind(this, &ChestModule::onUse));

    // Builds one side entity with its own interaction visual and hooks its alternative use to this
    // chest's onUse. Using a side therefore acts exactly like using the chest. entityAdded places
    // the side entities later.
    const auto side = [&](std::shared_ptr<visuals::InteractionVisualModule>& icon) {
        auto entity = std::make_shared<objects::ModularEntity>();
        icon = entity->request<visuals::InteractionVisualModule>();
        icon->use->altUsable = true;
        icon->use->onAltUse.add(Use::bind(this, &ChestModule::onUse));
        icon->initItem(key);
        return entity;
    };
    left = side(leftIcon);
    right = side(rightIcon);
    const auto saver = request<ProceduralSaveState>();
    saver->add("left", left);
    saver->add("right", right);
    // The item entity exists before loadProperties, which attaches the item module to it.
    children = std::make_shared<objects::ModularEntity>();
    saver->add("item", children);
    // Registering the item entity as a temporary object of the game happens only when a game scene
    // is found.
    if (const auto game = LevelObjectUtil::gameOf(*this)) game->temporaryObjects.push_back(children);
}

// Fails the build when "item" is absent or names no artefact record; the message quotes the name,
// or is empty when the property is missing. The item module receives the artefact and this chest
// as its two arguments.
void ChestModule::loadProperties(const PropertyTable& properties) {
    const auto found = properties.find("item");
    item = found != properties.end() ? Progress::artefacts.get(found->second).as<scenes::ArtefactInfo>() : nullptr;
    if (!item)
        throw platform::core::Error("The chest names no artefact of the table: \"" +
                                    (found != properties.end() ? found->second : std::string()) + "\"");
    children->request<pickups::ChestItemModule>(
        {platform::core::Value(item), platform::core::Value(std::static_pointer_cast<platform::core::Object>(shared_from_this()))});
}

// The sides sit one cell left and right on the chest's row. A chest at (5,3), for example, gets
// sides at (4,3) and (6,3).
void ChestModule::entityAdded() {
    Module::entityAdded();
    if (const auto game = LevelObjectUtil::gameOf(*this)) {
        game->add(left);
        game->add(right);
    }
    leftIcon->grid->setGrid(grid->rawGridX - 1, grid->rawGridY);
    rightIcon->grid->setGrid(grid->rawGridX + 1, grid->rawGridY);
}

void ChestModule::entityRemoved() {
    Module::entityRemoved();
    if (const auto game = LevelObjectUtil::gameOf(*this)) {
        game->remove(left);
        game->remove(right);
    }
}

void ChestModule::onReset() {
    Module::onReset();
    left->onReset();
    right->onReset();
}

// Only an opened chest whose item is still unclaimed keeps the item entity in the scene. A chest
// that is locked, or whose item is already picked up, removes the item entity.
void ChestModule::postload() {
    Module::postload();
    if ((!unlocked || pickedUp) && children->get_scene())
        if (const auto game = scenes::GameScene::i) game->remove(children);
}

// useItem consumes one key only on success. A null inventory or a missing key falls through to the
// "#NEED_KEY" refusal.
void ChestModule::onUse() {
    const auto inventory = Progress::inventory;
    if (inventory && inventory->useItem(utils::structs::InventoryItem::TKey())) {
        open(false);
        return;
    }
    LevelObjectUtil::refuse("#NEED_KEY");
}

void ChestModule::open(bool silent) {
    if (!silent) LevelObjectUtil::playCached("chest_open");
    const auto game = scenes::GameScene::i;
    // Holds a strong reference to the chest's entity across its removal, so this module stays
    // alive for the rest of the method.
    const auto keep = parent ? parent->self() : nullptr;
    if (game) {
        game->add(children);
        if (keep) game->remove(keep);
    }
    // Set even without a game scene, so the opened state is still saved.
    unlocked = true;
    const auto itemModule = children->getFast<pickups::ChestItemModule>();
    if (!itemModule) return;
    itemModule->grid->setGrid(grid->rawGridX, grid->rawGridY);
    const auto hero = game ? game->player : nullptr;
    // The item calls unstuck when the hero shares the chest's cell; otherwise it calls jump.
    if (hero && hero->grid && hero->grid->rawGridX == grid->rawGridX && hero->grid->rawGridY == grid->rawGridY)
        itemModule->unstuck();
    else
        itemModule->jump();
}

void ChestModule::globalSave(platform::core::ByteBuffer& stream) {
    Module::globalSave(stream);
    FieldBlockWriter block(stream);
    block.writeBool(unlockedKey, unlocked);
    block.writeBool(pickedUpKey, pickedUp);
}

// Keys may come in any order, and unknown keys are skipped. A missing key leaves the value set by
// init.
void ChestModule::globalLoad(platform::core::ByteBuffer& stream) {
    Module::globalLoad(stream);
    FieldBlockReader block(stream);
    while (block.next()) {
        switch (block.key()) {
            case unlockedKey: unlocked = block.readBool(); break;
            case pickedUpKey: pickedUp = block.readBool(); break;
            default: block.skip();
        }
    }
}

}  // namespace modules::interactive
