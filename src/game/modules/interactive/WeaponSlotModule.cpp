/*
 * Gives the hero a pedestal's weapon on contact and records, in the static pair
 * takenSlot/takenSlotMap, the one pedestal whose picture stays hidden. init builds the weapon
 * picture, the pedestal stamp and the bobbing, and subscribes onContact to the grid's contacts;
 * the destructor removes that same binding. onContact restores the previous pedestal when it is in
 * the same room, hands over the weapon, then moves or clears the pair. Save and Load carry the
 * pair through room saves, and load defers checkDisplay by one frame so restored pictures are
 * corrected afterwards.
 */
#include "game/modules/interactive/WeaponSlotModule.hpp"

#include "game/modules/LevelObjectUtil.hpp"
#include "game/Main.hpp"
#include "game/Util.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/VisualBounceModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtImage.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/RandomSource.hpp"

// The script constructor's defaults (None, not upside) match the C++ defaults, so a slot built
// with no arguments is an upright hands-free pedestal.
PM_REGISTER_CLASS(modules::interactive::WeaponSlotModule, "modules.interactive.WeaponSlotModule", modules::Module) {
    using T = modules::interactive::WeaponSlotModule;
    c.checkedWrites();
    using modules::structs::PlayerWeapon;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<PlayerWeapon>(0, PlayerWeapon::None), a.get<bool>(1, false));
    });
    c.requiredField("sprite", &T::sprite);
    c.field("weapon", &T::weapon);
    c.field("upside", &T::upside);
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.requiredField("bounce", &T::bounce);
    c.method("onContact", &T::onContact);
    c.method("setTaken", &T::setTaken);
    c.method("checkDisplay", &T::checkDisplay);
    c.staticMethod("Save", [](const platform::core::Arguments& a) -> platform::core::Value {
        const auto stream = a.get<std::shared_ptr<platform::core::ByteBuffer>>(0);
        // A null buffer throws here, before the static pair is read or written.
        if (!stream) throw platform::core::Error("WeaponSlotModule.Save needs a byte stream");
        T::Save(*stream);
        return {};
    });
    c.staticMethod("Load", [](const platform::core::Arguments& a) -> platform::core::Value {
        const auto stream = a.get<std::shared_ptr<platform::core::ByteBuffer>>(0);
        if (!stream) throw platform::core::Error("WeaponSlotModule.Load needs a byte stream");
        T::Load(*stream);
        return {};
    });
    // Scripts read and write the same pair that isTaken compares, so changing one without the
    // other can leave no slot matching.
    c.staticVariable("takenSlot", &T::takenSlot);
    c.staticVariable("takenSlotMap", &T::takenSlotMap);
}

namespace modules::interactive {

namespace {

using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;

// Asset path, x offset, and y offsets for the upright and the upside pose.
struct Picture {
    const char* name;
    int x;
    int y;
    int upsideY;
};

// Any other weapon, None included, gets the hands-free picture, whose upside y is 0; an upside
// Hook draws at (-1, 7) and an upright one at (-1, 2).
Picture pictureOf(structs::PlayerWeapon weapon) {
    switch (weapon) {
        case structs::PlayerWeapon::Hook: return {"assets/objects/hook.png", -1, 2, 7};
        case structs::PlayerWeapon::RocketLauncher: return {"assets/objects/rocketlauncher.png", 1, 2, 7};
        default: return {"assets/objects/handsfree.png", 3, 0, 0};
    }
}


/// The slot component of the current room's object with that id, or null.
std::shared_ptr<WeaponSlotModule> slotInRoom(const scenes::GameScene& game, std::int32_t id) {
    // An id that is absent or maps to a null entity gives null, so -1 or a stale id is harmless.
    const auto found = game.guids.find(id);
    if (found == game.guids.end() || !found->second) return nullptr;
    return found->second->getFast<WeaponSlotModule>();
}

}  // namespace

WeaponSlotModule::WeaponSlotModule(structs::PlayerWeapon weapon, bool upside) : weapon(weapon), upside(upside) {
    // Starts inactive; the slot's behaviour comes from contact callbacks and loads.
    active = false;
}

WeaponSlotModule::~WeaponSlotModule() {
    // A fresh bind of the same object and method matches the binding added in init; the check
    // covers a slot destroyed before init.
    if (grid) grid->onContacted.remove(Contact::bind(this, &WeaponSlotModule::onContact));
}

void WeaponSlotModule::init() {
    Module::init();
    const Picture picture = pictureOf(weapon);
    sprite = utils::ImageUtil::image(picture.name, picture.x, upside ? picture.upsideY : picture.y);
    if (upside) {
        // An upside hands-free pedestal is only raised to y 5, overriding its upsideY of 0; upside
        // weapons are mirrored on both axes instead.
        if (weapon == structs::PlayerWeapon::None) {
            sprite->y = 5;
        } else {
            sprite->upsided = true;
            sprite->flipped = true;
        }
    }
    grid = request<base::GridModule>();
    grid->onContacted.add(Contact::bind(this, &WeaponSlotModule::onContact));
    draw = request<visuals::RenderModule>();
    draw->add("spot", upside ? utils::ImageUtil::stamp("assets/objects/gun_spot_2.png", 0, 0)
                             : utils::ImageUtil::stamp("assets/objects/gun_spot.png", 0, 12));
    draw->add("sprite", sprite);
    bounce = request<visuals::VisualBounceModule>();
    // A random starting phase keeps neighbouring slots from bobbing in step.
    bounce->_t = platform::core::RandomSource::random() * 10;
    // The bobbing centres on the picture's resting y, including the y 5 override above.
    bounce->offset = sprite->y;
    bounce->target = sprite;
}

void WeaponSlotModule::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    // Raised after the base properties so the layer adjustment applies to the layer those
    // properties set.
    if (parent) parent->set_layer(parent->get_layer() + 1);
}

void WeaponSlotModule::load(platform::core::ByteBuffer& stream) {
    Module::load(stream);
    // After the whole room state, the picture's saved visibility included, has been applied.
    std::weak_ptr<platform::core::Object> weak = weak_from_this();
    Main::next(Main::Callback([weak] {
        if (auto self = weak.lock()) static_cast<WeaponSlotModule&>(*self).checkDisplay();
    }));
}

bool WeaponSlotModule::isTaken() const {
    // Both parts must match, since the same guid can occur in different rooms.
    return parent && takenSlot == parent->guid && takenSlotMap == parent->mapName;
}

void WeaponSlotModule::onContact(const std::shared_ptr<objects::ModularEntity>& other) {
    // The taken slot ignores contacts, so standing on it again changes nothing.
    if (!parent || isTaken()) return;
    if (!LevelObjectUtil::isHero(other)) return;
    const auto game = LevelObjectUtil::gameOf(*this);
    // Only a previous slot in this room is shown at once; one in another room is shown by its
    // checkDisplay on that room's next load, because isTaken is false there by then.
    if (game && takenSlotMap == parent->mapName && takenSlot != -1)
        if (const auto previous = slotInRoom(*game, takenSlot)) previous->setTaken(false);
    // The weapon is handed over even when it is None, which leaves the hero hands-free.
    if (const auto hero = other->getFast<PlayerModule>()) hero->changeWeapon(weapon);
    if (weapon != structs::PlayerWeapon::None) {
        sprite->visible = false;
        takenSlot = parent->guid;
        takenSlotMap = parent->mapName;
        LevelObjectUtil::playCached("got_item");
    } else {
        resetTaken();
        LevelObjectUtil::playCached("remove_weapon");
    }
}

void WeaponSlotModule::setTaken(bool taken) {
    // Does nothing before init has built the sprite.
    if (sprite) sprite->visible = !taken;
}

void WeaponSlotModule::checkDisplay() {
    // Only ever shows the picture; hiding the taken slot comes from the saved render state or from
    // Load.
    if (!isTaken()) setTaken(false);
}

void WeaponSlotModule::Save(platform::core::ByteBuffer& stream) {
    // Load must read the fields in this order.
    stream.writeInt(takenSlot);
    Util::writeAlignedUTF(stream, takenSlotMap);
}

void WeaponSlotModule::Load(platform::core::ByteBuffer& stream) {
    // Both values are read into locals before the statics change, so an exception while reading
    // the text leaves the old pair intact.
    const std::int32_t slot = stream.readInt();
    std::string map = Util::readAlignedUTF(stream);
    takenSlot = slot;
    takenSlotMap = std::move(map);
    const auto game = scenes::GameScene::i;
    // When the taken slot is in another room, nothing is marked here; that room's loaded state
    // handles it.
    if (!game || !game->activeMap || game->activeMap->name != takenSlotMap) return;
    if (const auto slotModule = slotInRoom(*game, takenSlot)) slotModule->setTaken(true);
}

void WeaponSlotModule::resetTaken() {
    // -1 and an empty name are the "none" values that the other methods test for.
    takenSlot = -1;
    takenSlotMap.clear();
}

}  // namespace modules::interactive
