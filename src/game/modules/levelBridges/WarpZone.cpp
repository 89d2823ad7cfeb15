/*
 * Runs a warp pad. Hero contact either warps the scene to another room (`target`) or moves the
 * hero to (playerX, playerY) in the current room. Each pad hashes its guid and room name in init,
 * and every warp appends that hash to a short static log that unlocks an achievement when the full
 * log holds at most two distinct pads. A pad can start disabled through a map property and be
 * enabled later, optionally through an appearing animation. The disabled flag goes into the global
 * save and is restored on load.
 */
#include "game/modules/levelBridges/WarpZone.hpp"

#include <algorithm>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/Main.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/AnimationPlayer.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Crc32.hpp"
#include "platform/core/Utf8Text.hpp"

PM_REGISTER_CLASS(modules::levelBridges::WarpZone, "modules.levelBridges.WarpZone", modules::Module) {
    using T = modules::levelBridges::WarpZone;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("target", &T::target);
    c.field("playerX", &T::playerX);
    c.field("playerY", &T::playerY);
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.field("myHash", &T::myHash);
    c.requiredField("appear", &T::appear);
    c.field("disabled", &T::disabled);
    c.method("enable", &T::enable);
    c.method("onEnabled", &T::onEnabled);
    c.method("onContact", &T::onContact);
    c.staticVariable("warpLog", &T::warpLog);
}

// Pins the computed key of the "disabled" field, so a change to its inputs fails the build instead
// of orphaning saved values.
static_assert(modules::levelBridges::WarpZone::disabledKey == static_cast<std::int32_t>(0xEB5D5FC6));

namespace modules::levelBridges {

namespace {
using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;
}

WarpZone::~WarpZone() {
    if (grid) grid->onContacted.remove(Contact::bind(this, &WarpZone::onContact));
}

// The bytes hashed are the guid's four bytes, lowest first (0x01020304 gives 04 03 02 01), then
// the low byte of each decoded code point, so names differing only above 0xFF collide.
std::int32_t WarpZone::hashOf(std::int32_t guid, std::string_view mapName) {
    std::vector<std::uint8_t> bytes;
    const auto id = static_cast<std::uint32_t>(guid);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(id >> shift));
    for (const char32_t code : platform::core::Utf8Text::decodeLenient(mapName))
        bytes.push_back(static_cast<std::uint8_t>(code & 0xFF));
    return platform::core::Crc32::of(bytes);
}

void WarpZone::logWarp(std::int32_t hash) {
    warpLog.push_back(hash);
    // Only the most recent LOG_SIZE hashes are kept, oldest dropped first.
    if (warpLog.size() > LOG_SIZE) warpLog.erase(warpLog.begin());
    // A log that is not yet full is never judged.
    if (warpLog.size() != LOG_SIZE) return;
    const std::int32_t first = warpLog[0], second = warpLog[1];
    // Passes when every entry equals one of the first two, so alternating between two pads counts,
    // and so does a log of one repeated pad, where first and second are equal.
    if (std::all_of(warpLog.begin(), warpLog.end(), [&](std::int32_t h) { return h == first || h == second; }))
        scenes::AchievementsMenu::unlock("DIZZY");
}

void WarpZone::init() {
    Module::init();
    grid = request<base::GridModule>();
    grid->onContacted.add(Contact::bind(this, &WarpZone::onContact));
    // The hash needs the parent's guid and room name, so init runs only once the module has a
    // parent.
    myHash = hashOf(parent->guid, parent->mapName);
    draw = request<visuals::RenderModule>();
    draw->add("sprite", utils::ImageUtil::autoSprite(std::string(PAD_PICTURE)));
    // Reset here; loadProperties may set it again from the map.
    disabled = false;
    // The appearing animation is optional; without it, enable shows the pad at once.
    appear = utils::ImageUtil::hasImage(APPEAR_PICTURE) ? utils::ImageUtil::sprite(APPEAR_PICTURE) : nullptr;
    if (appear) {
        draw->add("appear", appear);
        appear->visible = false;
    }
}

void WarpZone::loadProperties(const PropertyTable& properties) {
    // A missing "target" leaves target unset, which makes the pad teleport within the room.
    if (const auto room = LevelObjectUtil::text(properties, "target")) target = scenes::MapMenu::room(*room);
    playerX = LevelObjectUtil::integer(properties, "px");
    playerY = LevelObjectUtil::integer(properties, "py");
    Module::loadProperties(properties);
    // The mere presence of the key disables the pad, whatever its value.
    if (LevelObjectUtil::has(properties, "disabled")) {
        if (const auto pad = draw->get("sprite")) pad->visible = false;
        disabled = true;
    }
}

void WarpZone::enable() {
    if (appear) {
        // onEnabled removes this guarded listener after the first loop, so the animation triggers
        // it once.
        appear->player->onLoopEnd.add(LevelObjectUtil::guarded(this, &WarpZone::onEnabled));
        appear->visible = true;
    }
    disabled = false;
    // Without an appearing animation there is nothing to wait for.
    if (!appear) onEnabled();
}

void WarpZone::onEnabled() {
    // The listener exists only while the appear animation is visible, which enable arranges; when
    // onEnabled is reached from a load, the appear animation is hidden and nothing is removed.
    if (appear && appear->visible) {
        appear->player->onLoopEnd.remove(LevelObjectUtil::guarded(this, &WarpZone::onEnabled));
        appear->visible = false;
    }
    if (const auto pad = draw->get("sprite")) pad->visible = true;
}

void WarpZone::onContact(const std::shared_ptr<objects::ModularEntity>& other) {
    if (disabled || !other || !other->hasFast<PlayerModule>()) return;
    const auto game = LevelObjectUtil::gameOf(*this);
    if (!game || game->cutsceneLock) return;
    // Logged before the target check, so teleports within a room count towards the achievement
    // too.
    logWarp(myHash);
    if (target) {
        // The warp drops this room's objects, this pad among them.
        const auto keep = parent->self();
        game->warp(target, playerX, playerY);
        return;
    }
    const auto& hero = game->player;
    if (!hero) return;
    // Finishing the current step first keeps a move in progress from ending on its old cell after
    // setPos.
    if (hero->movement && hero->movement->moving) hero->movement->finishMoving();
    hero->grid->setPos(playerX, playerY);
    hero->warp();
}

void WarpZone::globalSave(platform::core::ByteBuffer& stream) {
    Module::globalSave(stream);
    FieldBlockWriter block(stream);
    block.writeBool(disabledKey, disabled);
}

void WarpZone::globalLoad(platform::core::ByteBuffer& stream) {
    Module::globalLoad(stream);
    FieldBlockReader block(stream);
    while (block.next()) {
        if (block.key() != disabledKey) {
            block.skip();
            continue;
        }
        disabled = block.readBool();
        if (disabled) {
            // A disabled pad only hides its picture; an enabled one reshows it on the next frame,
            // after the rest of the load.
            if (const auto pad = draw->get("sprite")) pad->visible = false;
        } else {
            Main::next(LevelObjectUtil::guarded(this, &WarpZone::onEnabled));
        }
    }
}

}  // namespace modules::levelBridges
