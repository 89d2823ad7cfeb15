/*
 * Runs a room-edge door: while it is open, hero contact moves the scene to the neighbouring room;
 * while it is closed, a separate prompt entity beside it offers a use that spends the required
 * item. init creates the frame and prompt entities and subscribes to the grid's contacts and the
 * prompt's alt-use. loadProperties then builds the pictures and applies `opened`, and
 * entityAdded/entityRemoved move the two helper entities in and out of the scene with the door.
 * open and close keep `opened`, the pictures and the prompt's enabled state in step, and the
 * global save stores them in one field.
 */
#include "game/modules/levelBridges/Door.hpp"

#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/Main.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/ProceduralSaveState.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/Laser.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtImage.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "game/utils/InventoryManager.hpp"

PM_REGISTER_CLASS(modules::levelBridges::Door, "modules.levelBridges.Door", modules::Module) {
    using T = modules::levelBridges::Door;
    // The script constructor defaults to an open door, as the C++ one does.
    c.checkedWrites();
    // A missing direction leaves the door on the right edge, where any value but Left puts it.
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<utils::structs::Direction>(0, utils::structs::Direction::Right),
                                   a.get<bool>(1, true));
    });
    c.field("opened", &T::opened);
    c.field("dir", &T::dir);
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.requiredField("closed", &T::closed);
    c.field("frame", &T::frame);
    c.requiredField("frameEnt", &T::frameEnt);
    c.field("ignoreNext", &T::ignoreNext);
    c.requiredField("activatorOwner", &T::activatorOwner);
    c.requiredField("activator", &T::activator);
    c.field("needId", &T::needId);
    c.field("target", &T::target);
    // The getter exposes the Module pointers as a list; the setter takes lasers and upcasts them
    // when assigning.
    c.staticVariable<std::vector<std::shared_ptr<modules::interactive::Laser>>>(
        "lasers", [] { return platform::core::ValueConvert<std::vector<std::shared_ptr<modules::Module>>>::to(T::lasers); },
        [](const std::vector<std::shared_ptr<modules::interactive::Laser>>& lasers) {
            T::lasers.assign(lasers.begin(), lasers.end());
        });
    // Wrapped so that a script call without an argument opens the door with sound (silent false).
    c.method("open", [](T& door, const platform::core::Arguments& a) {
        door.open(a.get<bool>(0, false));
        return platform::core::Value();
    });
    c.method("close", &T::close);
    c.method("tryOpen", &T::tryOpen);
    c.method("ignore", &T::ignore);
    c.method("deignore", &T::deignore);
    c.method("onContact", &T::onContact);
    c.method("onContactEnd", &T::onContactEnd);
}

namespace modules::levelBridges {

using platform::core::Value;
using utils::structs::Direction;
using utils::structs::InventoryItem;

namespace {

using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;

}  // namespace

Door::Door(Direction dir, bool opened) : opened(opened), dir(dir) {}

Door::~Door() {
    if (grid) {
        grid->onContacted.remove(Contact::bind(this, &Door::onContact));
        grid->onContactEnd.remove(Contact::bind(this, &Door::onContactEnd));
    }
    // The alt-use hook is removed only when the prompt and its use component exist, which init may
    // not have reached.
    if (activator && activator->use) activator->use->onAltUse.remove(platform::core::Callback<>::bind(this, &Door::tryOpen));
}

void Door::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<visuals::RenderModule>();
    grid->onContacted.add(Contact::bind(this, &Door::onContact));
    grid->onContactEnd.add(Contact::bind(this, &Door::onContactEnd));
    // The frame entity starts inactive; it is only shown and saved.
    frameEnt = std::make_shared<objects::ModularEntity>();
    frameEnt->active = false;
    activatorOwner = std::make_shared<objects::ModularEntity>();
    activator = activatorOwner->request<visuals::InteractionVisualModule>();
    activator->use->altUsable = true;
    activator->use->onAltUse.add(platform::core::Callback<>::bind(this, &Door::tryOpen));
    // Registered under fixed names so the door's saved state carries both helper entities.
    const auto saved = request<ProceduralSaveState>();
    saved->add("activator", activatorOwner);
    saved->add("frame", frameEnt);
}

void Door::loadProperties(const PropertyTable& properties) {
    const auto frameDraw = frameEnt->request<visuals::RenderModule>();

    // lockItem yields both the item and the locale key of the "needed" text.
    const auto lock = LevelObjectUtil::lockItem(properties);
    target = lock.item;
    needId = lock.needId;
    activator->initItem(*target);
    // The prompt is enabled only while the door is closed; open and close keep it so below.
    activator->set_enabled(!opened);

    std::shared_ptr<render::ExtImage> openPicture;
    if (const auto sprite = properties.find("sprite"); sprite != properties.end()) {
        const int x = LevelObjectUtil::integer(properties, "sprite_x");
        const int y = LevelObjectUtil::integer(properties, "sprite_y");
        const std::string& name = sprite->second;
        // With "sprite" set, each picture falls back on its own. For sprite "gate" with only
        // "gate_open" present, the open picture is custom, the closed one is the default at (0,
        // -4), and there is no frame at all. Without "sprite", the default frame is used.
        openPicture = utils::ImageUtil::hasAuto(name + "_open") ? utils::ImageUtil::autoSprite(name + "_open", x, y)
                                                                 : utils::ImageUtil::image(OPEN_PICTURE, 0, -4);
        closed = utils::ImageUtil::hasAuto(name + "_closed") ? utils::ImageUtil::autoSprite(name + "_closed", x, y)
                                                              : utils::ImageUtil::image(CLOSED_PICTURE, 0, -4);
        frame = utils::ImageUtil::hasAuto(name + "_frame") ? utils::ImageUtil::autoSprite(name + "_frame", x, y)
                                                            : nullptr;
    } else {
        openPicture = utils::ImageUtil::image(OPEN_PICTURE, 0, -4);
        closed = utils::ImageUtil::image(CLOSED_PICTURE, 0, -4);
        frame = utils::ImageUtil::image(FRAME_PICTURE, 0, -4);
    }
    draw->add("open", openPicture);
    draw->add("closed", closed);
    if (frame) frameDraw->add("frame", frame);
    // Only Right mirrors the pictures; any other non-Left value keeps them unmirrored.
    if (dir == Direction::Right) {
        openPicture->flipped = true;
        closed->flipped = true;
        if (frame) frame->flipped = true;
    }

    // Applied silently so loading a room plays no sound and shows no effect.
    if (opened)
        open(true);
    else
        close();

    // Layers relative to the starting layer L: the door moves to L+1 and the frame to L-1. For
    // example, 5 becomes 6 for the door and 4 for the frame.
    parent->set_layer(parent->get_layer() + 1);
    frameEnt->set_x(parent->get_x());
    frameEnt->set_y(parent->get_y());
    frameEnt->set_layer(parent->get_layer() - 2);
    Module::loadProperties(properties);
}

void Door::entityAdded() {
    Module::entityAdded();
    if (const auto game = LevelObjectUtil::gameOf(*this)) {
        game->add(frameEnt);
        game->add(activatorOwner);
    }
    // The prompt sits on the room side: a Left door at grid x 0 puts it at x 1, and any other door
    // at x 9 puts it at x 8.
    activator->grid->setGrid(grid->rawGridX + (dir == Direction::Left ? 1 : -1), grid->rawGridY);
}

void Door::entityRemoved() {
    Module::entityRemoved();
    if (const auto game = LevelObjectUtil::gameOf(*this)) {
        game->remove(frameEnt);
        game->remove(activatorOwner);
    }
}

void Door::onReset() {
    Module::onReset();
    activatorOwner->onReset();
}

void Door::globalSave(platform::core::ByteBuffer& stream) {
    Module::globalSave(stream);
    FieldBlockWriter block(stream);
    // One field holds the open flag as an Int32 (1 or 0) followed by the prompt's own save block.
    block.writeField(openedKey, [&](platform::core::ByteBuffer& s) {
        s.writeInt(opened ? 1 : 0);
        activator->save(s);
    });
}

void Door::globalLoad(platform::core::ByteBuffer& stream) {
    Module::globalLoad(stream);
    FieldBlockReader block(stream);
    // Fields with other keys are skipped, so unknown fields in a save are tolerated; a repeated
    // "opened" field is applied each time.
    while (block.next()) {
        if (block.key() != openedKey) {
            block.skip();
            continue;
        }
        if (block.readBool())
            open(true);
        else
            close();
        activator->load(stream);
    }
}

// The frame entity and picture are shown, the closed picture is hidden, and the prompt is disabled
// before the early return, so a silent open ends in the same state.
void Door::open(bool silent) {
    opened = true;
    frameEnt->visible = true;
    if (frame) frame->visible = true;
    if (closed) closed->visible = false;
    activator->set_enabled(false);
    if (silent) return;
    LevelObjectUtil::playCached("door_open");
    std::shared_ptr<objects::Effect> effect;
    // No target or a key target shows the key picture; an artefact shows its record's display; an
    // artefact with no record or no display shows no effect.
    if (!target || target->kind() == InventoryItem::Kind::TKey) {
        effect = std::make_shared<objects::Effect>(grid->rawGridX, grid->rawGridY, true);
        effect->initAsset(KEY_PICTURE);
    } else if (const auto record = target->record(); record && record->display) {
        effect = std::make_shared<objects::Effect>(grid->rawGridX, grid->rawGridY, true);
        effect->initSource(record->display);
    }
    if (!effect) return;
    effect->fadeMode();
    LevelObjectUtil::showEffect(effect);
}

void Door::close() {
    opened = false;
    frameEnt->visible = false;
    if (frame) frame->visible = false;
    activator->set_enabled(true);
    if (closed) closed->visible = true;
}

void Door::tryOpen() {
    if (opened) return;
    // useItem consumes the item; only this path opens with sound and effect.
    if (target && Progress::inventory && Progress::inventory->useItem(*target)) {
        open(false);
        return;
    }
    // Reached with no target, no inventory, or a failed use. The text appears only when a scene is
    // found, but the alt-use is cancelled either way.
    if (const auto game = LevelObjectUtil::gameOf(*this)) game->showText(LocaleImpl::get(needId));
    activator->use->onAltUse.cancel();
}

void Door::onContact(const std::shared_ptr<objects::ModularEntity>& other) {
    // Cheap guards come first: ignored contacts, a closed door, a missing parent or entity, or a
    // non-hero entity end the check.
    if (ignoreNext || !opened || !parent || !other || !other->hasFast<PlayerModule>()) return;
    const std::shared_ptr<scenes::GameScene> game = LevelObjectUtil::gameOf(*this);
    if (!game || game->cutsceneLock) return;
    // Fills the shared scratch list with this scene's laser modules.
    game->getModules(interactive::Laser::staticClass(), lasers);
    // Written by name, the list holds only lasers, though a null among them.
    for (const auto& laser : lasers) {
        if (laser && std::static_pointer_cast<interactive::Laser>(laser)->checkPlayerContact()) {
            // Cleared before every return so the scratch list is empty between contacts.
            lasers.clear();
            return;
        }
    }
    lasers.clear();
    // The room change drops this room's objects, this door among them: it stays alive until
    // the contact is handled.
    const auto keep = parent->self();
    if (dir == Direction::Left)
        game->transitLeft();
    else
        game->transitRight();
}

void Door::onContactEnd(const std::shared_ptr<objects::ModularEntity>& other) {
    // Only the hero leaving clears ignoreNext; other entities leaving leave it set.
    if (other && other->hasFast<PlayerModule>()) ignoreNext = false;
}

// Empty text when the door needs no item.
std::string Door::get_targetName() const { return target ? target->name() : std::string(); }

}  // namespace modules::levelBridges
// Pins the computed field key to a fixed value, so a change to the key's inputs or to its hashing
// fails the build instead of leaving saved "opened" fields unread.
static_assert(modules::levelBridges::Door::openedKey == static_cast<std::int32_t>(0x3B1A1B73));
