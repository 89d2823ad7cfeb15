/*
 * Registers ItemModule and carries out the pickup. init requests the grid, the renderer and the
 * bobbing component and subscribes onContact to the grid's contacts. loadProperties resolves
 * "item" through Progress::artefacts and hands the record to initArtefact, which chooses and
 * places the picture. onContact decides whether the inventory can take the artefact. pickup then
 * removes the entity and applies its effects, ending with a sound and any ability granted by the
 * global configuration.
 */
#include "game/modules/pickups/ItemModule.hpp"

#include "game/modules/LevelObjectUtil.hpp"
#include <algorithm>
#include <cctype>

#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/VisualBounceModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/AnimationPlayer.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/RandomSource.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(modules::pickups::ItemModule, "modules.pickups.ItemModule", modules::Module) {
    using T = modules::pickups::ItemModule;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.requiredField("bounce", &T::bounce);
    c.field("art", &T::art);
    c.field("announce", &T::announce);
    c.field("diary", &T::diary);
    // Two positional arguments: the artefact and an optional display picture name.
    c.method("initArtefact", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.initArtefact(a.get<std::shared_ptr<scenes::ArtefactInfo>>(0), a.get<std::optional<std::string>>(1));
        return {};
    });
    c.method("pickup", &T::pickup);
    c.method("onContact", &T::onContact);
    c.staticMethod("onWarpDeviceClick", &T::onWarpDeviceClick);
}

namespace modules::pickups {

namespace {

// Each byte goes through unsigned char, as std::toupper needs; "Rocket Gun" gives the locale key
// "#GOT_ROCKET GUN".
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return text;
}

using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;


// A linear search of Progress::memo for an exact match.
bool hasMemo(const std::string& memo) {
    return std::find(Progress::memo.begin(), Progress::memo.end(), memo) != Progress::memo.end();
}

/// The artefact is the one the global configuration names under the key (a missing key names none).
bool isActivator(const std::string& name, const char* key) {
    // A global configuration that is not an object, a missing key or a non-text value all give
    // false.
    const auto value = Main::globalConfig.isObject() ? Main::globalConfig.get(key) : platform::core::Value();
    return value.isText() && value.asText() == name;
}

}  // namespace

ItemModule::~ItemModule() {
    // The callback is bound again to the same object and method, matching the one added in init,
    // so the grid stops calling into a destroyed module.
    if (grid) grid->onContacted.remove(Contact::bind(this, &ItemModule::onContact));
}

void ItemModule::init() {
    Module::init();
    grid = request<base::GridModule>();
    grid->onContacted.add(Contact::bind(this, &ItemModule::onContact));
    draw = request<visuals::RenderModule>();
    // The renderer is left out of the room save, because loadProperties rebuilds the picture.
    draw->hasSavestate = false;
    bounce = request<visuals::VisualBounceModule>();
    // loadProperties runs after this and may clear it with "noannounce".
    announce = true;
}

void ItemModule::added() {
    Module::added();
    if (parent) parent->fullGlobal = true;
}

void ItemModule::dropBounce() {
    // Calling it twice is harmless: the second call finds bounce null and only clears it again.
    if (bounce && parent) parent->remove(bounce);
    bounce = nullptr;
}

void ItemModule::loadProperties(const PropertyTable& properties) {
    const auto text = [&](const char* key) { return LevelObjectUtil::text(properties, key); };
    const auto name = text("item");
    // A missing "item" gives a null record, and the error then quotes an empty name.
    const auto record = name ? Progress::artefacts.get(*name).as<scenes::ArtefactInfo>() : nullptr;
    if (!record)
        throw platform::core::Error("The item names no artefact of the table: \"" + name.value_or("") + "\"");
    // initArtefact may already drop the bobbing for a "_disp" picture; "nobounce" drops it
    // afterwards in any case.
    initArtefact(record, text("display"));
    diary = text("diary");
    announce = !text("noannounce");
    if (text("nobounce")) dropBounce();
    // Only the exact value "true" leaves the entity visible; any other value hides it.
    if (const auto visible = text("visible"); visible && parent) parent->visible = *visible == "true";
    if (text("rngframe")) {
        const auto sprite = draw->getSprite("icon");
        if (!sprite) throw platform::core::Error("\"rngframe\" needs an animated picture");
        // The random value scales the frame count and is cut to an int; with 8 frames and a value
        // of 0.5 the start frame is 4.
        sprite->player->set_frame(
            static_cast<int>(platform::core::RandomSource::random() * sprite->player->get_frameCount()));
    }
    Module::loadProperties(properties);
}

void ItemModule::initArtefact(const std::shared_ptr<scenes::ArtefactInfo>& artefact,
                              const std::optional<std::string>& display) {
    art = artefact;
    if (!art) throw platform::core::Error("An item needs an artefact");
    std::optional<std::string> shown = display;
    // The atlas "_disp" image wins over the display argument, and animated pictures do not bob.
    if (utils::ImageUtil::hasAuto(art->asset + "_disp")) {
        shown = art->asset + "_disp";
        dropBounce();
    }
    if (shown) {
        auto picture = utils::ImageUtil::autoSprite(shown);
        if (!picture) throw platform::core::Error("The item's picture \"" + *shown + "\" is not in the atlas");
        // Centered in the 16-pixel cell: a picture 10 wide with display_x 0 sits at x 3.
        picture->x = (16 - picture->width) * 0.5 + art->display_x;
        picture->y = art->display_y;
        draw->add("icon", picture);
        return;
    }
    if (!art->display) throw platform::core::Error("The artefact \"" + art->name + "\" has no picture");
    auto picture = utils::ImageUtil::stampCopy(*art->display);
    picture->x = (16 - picture->width) * 0.5 + art->display_x;
    // The stamp keeps its own y, and display_y is added to it.
    picture->y = picture->y + art->display_y;
    draw->add("icon", picture);
    if (bounce) {
        bounce->target = picture;
        // A picture 10 high gets the offset (16-10)/2-3 = 0; the random start phase keeps
        // neighbouring items from bobbing in step.
        bounce->offset = (16 - picture->height) * 0.5 - 3.0;
        bounce->_t = platform::core::RandomSource::random() * 10.0;
    }
}

void ItemModule::onContact(const std::shared_ptr<objects::ModularEntity>& other) {
    // Contacts from anything but the hero, or before an artefact is set, are ignored.
    if (!LevelObjectUtil::isHero(other) || !art) return;
    const auto inventory = Progress::inventory;
    // Coins and crystals are counted, not slotted: a full inventory does not keep them lying.
    const bool fits = !art->item || utils::InventoryManager::checkCoin(*art->item) ||
                      utils::InventoryManager::checkCrystall(*art->item) || (inventory && inventory->freeSlots > 0);
    if (fits) pickup();
}

void ItemModule::pickup() {
    if (!parent || !art) return;
    // Holding the entity here keeps it alive for the rest of pickup, which still reads its
    // position and picture after the scene drops it.
    const auto keep = parent->self();
    std::shared_ptr<scenes::GameScene> game = parent->game.lock();
    // Without a live link to its scene's game, the current in-game scene is used, and with neither
    // the scene effects are skipped.
    if (!game) game = scenes::GameScene::i;
    if (auto* scene = parent->get_scene()) scene->remove(keep);
    art->obtained = true;
    if (art->item && Progress::inventory) Progress::inventory->addItem(*art->item);
    // The warp device gets a clickable notice instead of the usual text.
    if (announce && art->name != "WarpDevice" && game)
        game->showText(LocaleImpl::get("#GOT_" + upper(art->name)));

    // The default sound; coins and crystals choose their own in the branch below.
    std::string sound = "got_item";
    if (game) {
        auto effect = std::make_shared<objects::Effect>(parent->get_x(), parent->get_y());
        effect->initSource(draw ? draw->get("icon") : nullptr);
        effect->fadeMode();
        LevelObjectUtil::showEffect(effect);
    }
    if (diary) scenes::DiaryMenu::unlockDiary(*diary);

    const std::string& name = art->name;
    if (name == "Coin" || name == "CoinStar") {
        if (game) game->showCoins();
        sound = name == "Coin" ? "p4/coin" : "p4/coin_star";
    } else if (name == "Crystall") {
        if (game) game->showCrystalls();
        sound = "p4/crystall";
    } else if (name == "Pantsu") {
        scenes::AchievementsMenu::unlock("PANTSU");
    } else if (name == "Ale") {
        scenes::AchievementsMenu::unlock("BEER");
    } else if (name == "Boots") {
        scenes::AchievementsMenu::unlock("BOOTS");
    } else if (name == "BlueKey") {
        scenes::AchievementsMenu::unlock("SECRET_KEY");
    } else if (name == "Rocket Gun") {
        scenes::AchievementsMenu::unlock("ROBBER");
    } else if (name == "WarpDevice") {
        // The memo toggles: a second warp device pickup erases "__warpDevice" again instead of
        // adding it twice.
        if (hasMemo("__warpDevice"))
            std::erase(Progress::memo, std::string("__warpDevice"));
        else
            Progress::memo.push_back("__warpDevice");
        if (game && game->gui)
            game->gui->showNotice(LocaleImpl::get("#GOT_WARPDEVICE"), platform::core::Callback<>(&ItemModule::onWarpDeviceClick));
        scenes::DiaryMenu::unlockDiaryExt("warp", false, false, true);
    } else if (name == "Mushroom") {
        scenes::AchievementsMenu::unlock("MARIO");
        if (game && game->player) {
            game->player->marioMode = true;
            // The hero's current weapon is selected again once marioMode is set.
            game->player->changeWeapon(game->player->weapon, true);
        }
        // Pushed on every mushroom pickup, even with no hero present.
        Progress::memo.push_back("mario");
    }
    LevelObjectUtil::playCached(sound);

    const auto hero = game ? game->player : nullptr;
    // Only the first matching activator applies. Hook and rocket launcher need a hero, while the
    // jump ability is set in Progress even without a scene.
    if (isActivator(name, "hookActivator")) {
        if (hero) hero->changeWeapon(structs::PlayerWeapon::Hook);
    } else if (isActivator(name, "rocketlauncherActivator")) {
        if (hero) hero->changeWeapon(structs::PlayerWeapon::RocketLauncher);
    } else if (isActivator(name, "jumpActivator")) {
        Progress::hasJump = true;
    }
}

void ItemModule::onWarpDeviceClick() {
    // Nothing happens unless both the engine and the world map scene exist.
    if (auto* engine = platform::engine::EngineGlobals::engine; engine && scenes::MapMenu::i)
        engine->set_scene(scenes::MapMenu::i);
}

}  // namespace modules::pickups
