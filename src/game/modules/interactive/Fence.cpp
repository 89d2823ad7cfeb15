/*
 * A solid barrier that opens by consuming one inventory item, a key unless the properties' lock
 * item names another. init creates two activator entities whose alternative use calls tryOpen.
 * loadProperties, which must follow init, gives those activators the needed item and sets up the
 * sprite. A successful open disables the prompts, sets `opened`, shows the item as an effect, and
 * after OPEN_DELAY frames starts the animation; the animation's loop end (onOpened) finally makes
 * the cell passable. After a load, postload re-applies the saved `opened` state, either instantly
 * open or fully closed.
 */
#include "game/modules/interactive/Fence.hpp"

#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/ProceduralSaveState.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"

// The scripted "open" passes argument 0 as `restore`, defaulting to false, which gives the
// animated opening.
PM_REGISTER_CLASS(modules::interactive::Fence, "modules.interactive.Fence", modules::Module) {
    using T = modules::interactive::Fence;
    c.checkedWrites();
    c.field("opened", &T::opened);
    c.requiredField("leftActivatorOwner", &T::leftActivatorOwner);
    c.requiredField("rightActivatorOwner", &T::rightActivatorOwner);
    c.requiredField("leftActivator", &T::leftActivator);
    c.requiredField("rightActivator", &T::rightActivator);
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.requiredField("solid", &T::solid);
    c.requiredField("sprite", &T::sprite);
    c.field("needId", &T::needId);
    c.field("target", &T::target);
    c.method("tryOpen", &T::tryOpen);
    c.method("open", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.open(a.get<bool>(0, false));
        return {};
    });
    c.method("startFenceOpening", &T::startFenceOpening);
    c.method("onOpened", &T::onOpened);
}

namespace modules::interactive {

Fence::~Fence() {
    for (const auto& prompt : {leftActivator, rightActivator})
        if (prompt && prompt->use) prompt->use->onAltUse.remove(LevelObjectUtil::guarded(this, &Fence::tryOpen));
}

void Fence::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<visuals::RenderModule>();
    solid = request<base::SolidModule>();
    // Adds "door" to the solid component's type names alongside any already present.
    solid->types().push_back("door");
    // Fills the given owner and prompt members. The alternative use goes through a guarded binding
    // of tryOpen.
    const auto makeActivator = [this](std::shared_ptr<objects::ModularEntity>& owner,
                                      std::shared_ptr<visuals::InteractionVisualModule>& prompt) {
        owner = std::make_shared<objects::ModularEntity>();
        prompt = owner->request<visuals::InteractionVisualModule>();
        prompt->use->altUsable = true;
        prompt->use->onAltUse.add(LevelObjectUtil::guarded(this, &Fence::tryOpen));
    };
    makeActivator(leftActivatorOwner, leftActivator);
    makeActivator(rightActivatorOwner, rightActivator);
    const auto states = request<ProceduralSaveState>();
    states->add("left", leftActivatorOwner);
    states->add("right", rightActivatorOwner);
}

void Fence::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    // Uses "sprite" with the "sprite_x"/"sprite_y" offsets when the property is given; otherwise
    // the default picture.
    if (const auto picture = LevelObjectUtil::text(properties, "sprite"))
        sprite = utils::ImageUtil::sprite(*picture, LevelObjectUtil::integer(properties, "sprite_x"),
                                          LevelObjectUtil::integer(properties, "sprite_y"));
    else
        sprite = utils::ImageUtil::sprite(DEFAULT_PICTURE, -1, -2);
    // The animation stays stopped until startFenceOpening. Its loop end frees the cell through
    // onOpened.
    sprite->player->onLoopEnd.add(LevelObjectUtil::guarded(this, &Fence::onOpened));
    sprite->player->playing = false;
    draw->add("sprite", sprite);
    // lockItem supplies both the item that opens the fence and the refusal key. Both activator
    // prompts then show that item.
    const auto lock = LevelObjectUtil::lockItem(properties);
    target = lock.item;
    needId = lock.needId;
    rightActivator->initItem(target);
    leftActivator->initItem(target);
}

void Fence::entityAdded() {
    Module::entityAdded();
    leftActivator->grid->setGrid(grid->rawGridX - 1, grid->rawGridY);
    rightActivator->grid->setGrid(grid->rawGridX + 1, grid->rawGridY);
    // The activators join the fence's scene only when the fence has one.
    if (auto* where = parent ? parent->get_scene() : nullptr) {
        where->add(leftActivatorOwner);
        where->add(rightActivatorOwner);
    }
}

void Fence::entityRemoved() {
    Module::entityRemoved();
    // Each activator leaves whatever scene currently holds it, even if that is not the fence's
    // scene.
    for (const auto& owner : {leftActivatorOwner, rightActivatorOwner})
        if (auto* where = owner->get_scene()) where->remove(owner);
}

void Fence::tryOpen() {
    // An opened fence never consumes a second item.
    if (opened) return;
    if (Progress::inventory && Progress::inventory->useItem(target))
        open(false);
    else
        LevelObjectUtil::refuse(needId);
}

void Fence::setPromptsEnabled(bool enabled) {
    leftActivator->set_enabled(enabled);
    rightActivator->set_enabled(enabled);
}

void Fence::open(bool restore) {
    setPromptsEnabled(false);
    opened = true;
    // Restoring jumps to the last frame and frees the cell at once, with no sound, effect or
    // delay.
    if (restore) {
        if (sprite) {
            sprite->player->set_frame(-1);
            sprite->player->playing = false;
        }
        solid->set_solid(false);
        return;
    }
    // The animated path holds frame 0 until the delayed startFenceOpening plays it. The cell stays
    // solid until onOpened.
    if (sprite) {
        sprite->player->set_frame(0);
        sprite->player->playing = false;
    }
    Main::nextDelay(LevelObjectUtil::guarded(this, &Fence::startFenceOpening), OPEN_DELAY);
    LevelObjectUtil::playCached("fence_open");
    auto effect = std::make_shared<objects::Effect>(grid->rawGridX, grid->rawGridY, true);
    // A key-kind target shows the key picture; any other item shows its record's display. No
    // record means the effect has no picture set.
    if (target.kind() == utils::structs::InventoryItem::Kind::TKey) {
        effect->initAsset(KEY_PICTURE);
    } else if (const auto record = target.record()) {
        effect->initSource(record->display);
    }
    effect->fadeMode();
    LevelObjectUtil::showEffect(effect);
}

void Fence::startFenceOpening() {
    // Without a picture there is no animation to wait for.
    if (sprite)
        sprite->player->playing = true;
    else
        onOpened();
}

void Fence::onOpened() {
    if (sprite) sprite->player->playing = false;
    solid->set_solid(false);
}

void Fence::postload() {
    Module::postload();
    // A closed fence re-enables its prompts, returns to frame 0 and becomes solid again, which
    // undoes any half-run opening.
    if (opened) {
        open(true);
        return;
    }
    setPromptsEnabled(true);
    if (sprite) {
        sprite->player->set_frame(0);
        sprite->player->playing = false;
    }
    solid->set_solid(true);
}

void Fence::onReset() {
    Module::onReset();
    leftActivatorOwner->onReset();
    rightActivatorOwner->onReset();
}

void Fence::globalSave(platform::core::ByteBuffer& stream) {
    Module::globalSave(stream);
    FieldBlockWriter block(stream);
    block.writeBool(openedKey, opened);
}

// Only `opened` is read; other keys are skipped, and a missing key keeps the current value.
void Fence::globalLoad(platform::core::ByteBuffer& stream) {
    Module::globalLoad(stream);
    FieldBlockReader block(stream);
    while (block.next()) {
        if (block.key() == openedKey)
            opened = block.readBool();
        else
            block.skip();
    }
}

}  // namespace modules::interactive
