// Collectable items: what each kind of artefact does when the hero walks into it, the slot rule,
// the pictures chosen from the properties, and the taken item staying gone.

#include "game/modules/pickups/LevelObjectFixture.hpp"

#include "game/modules/pickups/ItemModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/VisualBounceModule.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/utils/SaveState.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "game/objects/Effect.hpp"

namespace {

using objtest::LevelObjectTest;
using modules::pickups::ItemModule;

// The achievement list is replaced with exactly these six ids, all unachieved, so achieved() and
// achievedCount() see only them.
class ItemModuleTest : public LevelObjectTest {
protected:
    void SetUp() override {
        LevelObjectTest::SetUp();
        scenes::AchievementsMenu::data.clear();
        for (const char* id : {"PANTSU", "BEER", "BOOTS", "SECRET_KEY", "ROBBER", "MARIO"})
            scenes::AchievementsMenu::data.push_back(std::make_shared<scenes::Achievement>(id));
    }
    bool achieved(const std::string& id) const {
        for (const auto& a : scenes::AchievementsMenu::data)
            if (a->id == id) return a->achieved;
        // An id that is not in the list reads as not achieved.
        return false;
    }
    int achievedCount() const {
        int n = 0;
        for (const auto& a : scenes::AchievementsMenu::data) n += a->achieved ? 1 : 0;
        return n;
    }
    objtest::EntityPtr item(const std::string& name, objtest::Props extra = {}) {
        // "item" is always set from name, overwriting any "item" passed in extra. The object is
        // built on (4, 7).
        extra["item"] = name;
        return object("modules.pickups.ItemModule", 4, 7, extra);
    }
    void fillSlots() {
        auto filler = artefact("Stone");
        // SLOTS copies of "Stone" fill every slot. The assertion confirms no slot is left.
        for (int i = 0; i < utils::InventoryManager::SLOTS; ++i) Progress::inventory->addItem(*filler->item);
        ASSERT_EQ(Progress::inventory->freeSlots, 0);
    }
};

std::string upper(std::string text) {
    // The cast to unsigned char keeps negative char values out of std::toupper. Only the case
    // changes, so "Rocket Gun" gives "ROCKET GUN".
    for (auto& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

struct PickupCase {
    std::string name;
    bool slot;           // the artefact takes an inventory slot
    std::string sound;
    std::string achievement;  // empty: none
};

// The inventory and the sound list are reset for each case, but the achievements are not, so their
// count adds up across all the cases.
TEST_F(ItemModuleTest, EachKindOfArtefactIsTakenWithItsSoundAndAction) {
    const std::vector<PickupCase> cases = {
        {"Lamp", true, "got_item", ""},          {"Coin", true, "p4/coin", ""},
        {"CoinStar", true, "p4/coin_star", ""},  {"Crystall", true, "p4/crystall", ""},
        {"Pantsu", true, "got_item", "PANTSU"},  {"Ale", false, "got_item", "BEER"},
        {"Boots", true, "got_item", "BOOTS"},    {"BlueKey", true, "got_item", "SECRET_KEY"},
        {"Rocket Gun", true, "got_item", "ROBBER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Progress::inventory = std::make_shared<utils::InventoryManager>();
        effects.clear();
        const auto record = artefact(c.name, c.slot);
        const auto e = item(c.name);
        // The count taken before the contact isolates the single effect this pickup adds.
        const int before = effectsShown();
        touch(e);
        scene->updateLists();
        EXPECT_FALSE(inScene(e));
        EXPECT_TRUE(record->obtained);
        EXPECT_EQ(banner(), "#GOT_" + upper(c.name));
        // The pickup sound, and the sound of the name for the counted ones.
        ASSERT_FALSE(effects.empty());
        EXPECT_EQ(effects.back(), c.sound);
        EXPECT_EQ(effectsShown(), before + 1);
        if (!c.achievement.empty()) {
            EXPECT_TRUE(achieved(c.achievement));
        }
        if (c.name == "Coin" || c.name == "CoinStar") {
            // The fixture config sets starPrice to 5, so one CoinStar adds 5 coins.
            EXPECT_EQ(Progress::inventory->coins, c.name == "Coin" ? 1 : 5);  // a star is worth "starPrice"
        } else if (c.name == "Crystall") {
            EXPECT_EQ(Progress::inventory->crystalls, 1);
        } else if (c.slot) {
            EXPECT_TRUE(Progress::inventory->hasItem(*record->item));
            // A slot artefact fills exactly one slot.
            EXPECT_EQ(Progress::inventory->freeSlots, utils::InventoryManager::SLOTS - 1);
        } else {
            // Ale takes no slot, so every slot is still free.
            EXPECT_EQ(Progress::inventory->freeSlots, utils::InventoryManager::SLOTS);
        }
    }
    // Only the named achievements, one each.
    EXPECT_EQ(achievedCount(), 5);
}

TEST_F(ItemModuleTest, OnlyTheHeroTakesItAndASlotItemWaitsForAFreeSlot) {
    const auto lamp = artefact("Lamp");
    const auto e = item("Lamp");
    // Another object entering the cell is ignored.
    e->getFast<modules::base::GridModule>()->onContacted.dispatch(marker(5, 7));
    EXPECT_TRUE(inScene(e));
    // With every slot full, the hero's contact leaves the lamp in the scene, with no sound, no
    // banner and no obtained flag.
    fillSlots();
    touch(e);
    scene->updateLists();
    EXPECT_TRUE(inScene(e));
    EXPECT_FALSE(lamp->obtained);
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(banner(), "");
    // A free slot, then a new contact.
    Progress::inventory->useItem(*artefact("Stone")->item);
    touch(e);
    scene->updateLists();
    EXPECT_FALSE(inScene(e));
    EXPECT_TRUE(Progress::inventory->hasItem(*lamp->item));
}

TEST_F(ItemModuleTest, ArtefactsWithoutASlotAndCoinsAreTakenWithAFullInventory) {
    fillSlots();
    artefact("Ale", false);
    // The Coin record is a slot artefact, yet coins go to the counter, so it is taken with no slot
    // free.
    artefact("Coin", true);
    const auto ale = item("Ale");
    const auto coin = object("modules.pickups.ItemModule", 5, 7, {{"item", "Coin"}});
    touch(ale);
    touch(coin);
    scene->updateLists();
    EXPECT_FALSE(inScene(ale));
    EXPECT_FALSE(inScene(coin));
    EXPECT_EQ(Progress::inventory->coins, 1);
}

TEST_F(ItemModuleTest, TheHeroWalkingIntoTheItemTakesIt) {
    const auto lamp = artefact("Lamp");
    const auto e = item("Lamp");
    // The hero starts on column 2, so the real walk raises the contact instead of touch().
    ASSERT_TRUE(walkRightTo(4));
    scene->updateLists();
    EXPECT_FALSE(inScene(e));
    EXPECT_TRUE(Progress::inventory->hasItem(*lamp->item));
}

TEST_F(ItemModuleTest, ThePickupEffectStartsWhereTheItemIsShownCameraIncluded) {
    artefact("Lamp");
    auto& camera = platform::engine::EngineGlobals::camera();
    const auto savedCamera = camera;
    // The engine camera is global: it is set to (40, 24) here and restored at the end.
    camera = {40, 24};
    for (const bool follows : {false, true}) {
        SCOPED_TRACE(follows);
        const auto e = item("Lamp");
        e->followCamera = follows;
        touch(e);
        scene->updateLists();
        std::shared_ptr<objects::Effect> effect;
        // Scans the scene for the Effect this contact added.
        for (const auto& entity : scene->getAll())
            if (auto found = std::dynamic_pointer_cast<objects::Effect>(entity)) effect = found;
        ASSERT_NE(effect, nullptr);
        // The item's cell is (4, 7): 64, 112 in the room, shifted by the camera when it follows it.
        EXPECT_DOUBLE_EQ(effect->get_x(), 64 + (follows ? 40 : 0));
        EXPECT_DOUBLE_EQ(effect->get_y(), 112 + (follows ? 24 : 0));
        // The effect is removed so the next iteration finds only its own.
        scene->remove(effect);
        scene->updateLists();
    }
    camera = savedCamera;
}

TEST_F(ItemModuleTest, NoAnnounceKeepsTheBannerSilentButDoesTheRest) {
    artefact("Boots");
    // "noannounce" works by its presence. "diary" names an entry the fixture registered, "tower".
    const auto e = item("Boots", {{"noannounce", ""}, {"diary", "tower"}});
    touch(e);
    EXPECT_EQ(banner(), "");
    EXPECT_TRUE(played("got_item"));
    EXPECT_EQ(effectsShown(), 1);
    EXPECT_TRUE(scenes::DiaryMenu::unlocked("tower"));
    EXPECT_TRUE(achieved("BOOTS"));
}

TEST_F(ItemModuleTest, TheWarpDeviceTogglesItsMemoAndOffersTheWorldMap) {
    artefact("WarpDevice", false);
    // Without its diary entry the device's notice is the last one shown.
    scenes::DiaryMenu::diaryNames.erase("warp");
    touch(item("WarpDevice"));
    EXPECT_EQ(banner(), "");
    // The first device adds "__warpDevice" to the memo.
    EXPECT_EQ(Progress::memo, std::vector<std::string>{"__warpDevice"});
    EXPECT_EQ(scene->gui->noticeTextRaw, "#GOT_WARPDEVICE");
    // Clicking the notice opens the world map.
    scenes::MapMenu::i = std::make_shared<scenes::MapMenu>();
    frame();  // the notice is on screen
    scene->gui->useNotice(true);
    frame();
    EXPECT_EQ(main->get_scene(), scenes::MapMenu::i);
    // The game scene is restored and the static menu reset so later tests don't see it.
    main->set_scene(scene);
    frame();
    scenes::MapMenu::i.reset();
    // A second device takes the memo away again, and unlocks the entry "warp" without its sound.
    scenes::DiaryMenu::diaryNames["warp"] = std::make_shared<scenes::DiaryEntry>("warp");
    effects.clear();
    touch(object("modules.pickups.ItemModule", 6, 7, {{"item", "WarpDevice"}}));
    // The second device removes the memo entry the first one added.
    EXPECT_TRUE(Progress::memo.empty());
    EXPECT_TRUE(scenes::DiaryMenu::unlocked("warp"));
    EXPECT_EQ(effects, std::vector<std::string>{"got_item"});
}

TEST_F(ItemModuleTest, TheMushroomSwitchesTheLookEveryTime) {
    artefact("Mushroom", false);
    touch(item("Mushroom"));
    frame();
    // frame() lets the look change take effect before it is read.
    EXPECT_TRUE(hero->marioMode);
    EXPECT_TRUE(achieved("MARIO"));
    EXPECT_EQ(look(), "alt_none");
    touch(object("modules.pickups.ItemModule", 6, 7, {{"item", "Mushroom"}}));
    // Each mushroom adds one "mario" to the memo, so two pickups leave two entries.
    EXPECT_EQ(Progress::memo, (std::vector<std::string>{"mario", "mario"}));
}

TEST_F(ItemModuleTest, ActivatorsGrantTheirAbilityAfterTheNameAction) {
    // The config is replaced to name the activators. The fixture's TearDown resets it.
    Main::globalConfig = platform::formats::RelaxedJson::parse(
        "{player: {walkSpeed: 64, pushSpeed: 40}, starPrice: 5, hookActivator: 'Boots', rocketlauncherActivator: 'Rocket Gun', "
        "jumpActivator: 'Feather'}");
    artefact("Boots");
    artefact("Rocket Gun");
    artefact("Feather");
    touch(item("Boots"));
    EXPECT_EQ(hero->weapon, modules::structs::PlayerWeapon::Hook);
    EXPECT_TRUE(achieved("BOOTS"));
    touch(object("modules.pickups.ItemModule", 6, 7, {{"item", "Rocket Gun"}}));
    // Rocket Gun replaces the Hook weapon given by Boots.
    EXPECT_EQ(hero->weapon, modules::structs::PlayerWeapon::RocketLauncher);
    // Feather is the configured jump activator, so jumping is granted only once it is taken.
    EXPECT_FALSE(Progress::hasJump);
    touch(object("modules.pickups.ItemModule", 8, 7, {{"item", "Feather"}}));
    EXPECT_TRUE(Progress::hasJump);
}

TEST_F(ItemModuleTest, ThePictureFollowsTheProperties) {
    // The artefact's own picture, bobbing.
    artefact("Lamp", true, "assets/artefacts/lamp");
    auto plain = item("Lamp");
    auto bounce = part<modules::visuals::VisualBounceModule>(plain);
    ASSERT_NE(bounce, nullptr);
    const auto icon = part<modules::visuals::RenderModule>(plain)->get("icon");
    EXPECT_EQ(bounce->target, icon);
    // The 10 x 8 icon sits at x 3, since (16 - 10) / 2 = 3.
    EXPECT_DOUBLE_EQ(icon->x, 3);
    // (16 - 8) * 0.5 = 4 centres the 8 px height in a 16 px cell, and subtracting 3 gives an
    // offset of 1.
    EXPECT_DOUBLE_EQ(bounce->offset, (16 - 8) * 0.5 - 3.0);
    // "display": that animated picture, the whole graphic bobbing.
    auto shown = item("Lamp", {{"display", "assets/artefacts/lamp_on"}});
    bounce = part<modules::visuals::VisualBounceModule>(shown);
    ASSERT_NE(bounce, nullptr);
    // A null target means the bounce moves the whole graphic instead of one sprite.
    EXPECT_EQ(bounce->target, nullptr);
    EXPECT_NE(part<modules::visuals::RenderModule>(shown)->getSprite("icon"), nullptr);
    // "nobounce".
    EXPECT_EQ(part<modules::visuals::VisualBounceModule>(item("Lamp", {{"nobounce", "1"}})), nullptr);
    // An artefact with a "_disp" picture shows it and never bobs, whatever "display" says.
    artefact("Coin", true, "assets/artefacts/coin");
    auto coin = item("Coin", {{"display", "assets/artefacts/lamp_on"}});
    EXPECT_EQ(part<modules::visuals::VisualBounceModule>(coin), nullptr);
    const auto coinIcon = part<modules::visuals::RenderModule>(coin)->getSprite("icon");
    ASSERT_NE(coinIcon, nullptr);
    EXPECT_EQ(coinIcon->player->get_frameCount(), 6);
    // "rngframe" starts the animation at a random frame; "visible" other than "true" hides.
    platform::core::RandomSource::seed(7);
    auto spark = item("Lamp", {{"display", "assets/artefacts/lamp_spark"}, {"rngframe", ""}, {"visible", "no"}});
    EXPECT_FALSE(spark->visible);
    touch(spark);
    // A hidden item is still taken on contact.
    EXPECT_FALSE(inScene(spark));
}

TEST_F(ItemModuleTest, BadPropertiesFailTheBuild) {
    EXPECT_THROW(item("Nothing"), platform::core::Error);
    artefact("Lamp");
    // "display" naming an unregistered picture throws.
    EXPECT_THROW(item("Lamp", {{"display", "assets/artefacts/none"}}), platform::core::Error);
    // "rngframe" without an animated "display" picture throws.
    EXPECT_THROW(item("Lamp", {{"rngframe", ""}}), platform::core::Error);
}

TEST_F(ItemModuleTest, ATakenItemStaysGoneInTheGlobalSnapshot) {
    artefact("Lamp");
    // Id 50 is reused when the item is built again, and the snapshot taken after the pickup
    // removes that rebuilt item.
    auto e = object("modules.pickups.ItemModule", 4, 7, {{"item", "Lamp"}}, {}, 50);
    touch(e);
    scene->updateLists();
    utils::SaveState state;
    state.isGlobal = true;
    state.save({e}, nullptr);
    // The room built again: the item comes back from the map, the snapshot takes it away.
    auto again = object("modules.pickups.ItemModule", 4, 7, {{"item", "Lamp"}}, {}, 50);
    ASSERT_TRUE(inScene(again));
    ASSERT_TRUE(state.load({again}, nullptr));
    scene->updateLists();
    EXPECT_FALSE(inScene(again));
}

}  // namespace
