// Keys: the pickup into the inventory's key item, with its banner, sound, effect, artefact flag
// and diary entry, and the full-inventory rule.

#include "game/modules/pickups/LevelObjectFixture.hpp"

#include "game/modules/pickups/KeyModule.hpp"
#include "game/modules/visuals/VisualBounceModule.hpp"
#include "game/utils/SaveState.hpp"

namespace {

using objtest::LevelObjectTest;
using utils::structs::InventoryItem;

using KeyModuleTest = LevelObjectTest;

TEST_F(KeyModuleTest, TheHeroWalkingInTakesTheKey) {
    // The Key record takes no slot itself. The key still enters the inventory as TKey and fills
    // one slot.
    const auto keyRecord = artefact("Key", false);
    const auto key = object("modules.pickups.KeyModule", 4, 7);
    // The key is marked fullGlobal, and its bounce offset is 3.
    EXPECT_TRUE(key->fullGlobal);
    const auto bounce = part<modules::visuals::VisualBounceModule>(key);
    ASSERT_NE(bounce, nullptr);
    EXPECT_DOUBLE_EQ(bounce->offset, 3.0);
    ASSERT_TRUE(walkRightTo(4));
    scene->updateLists();
    EXPECT_FALSE(inScene(key));
    EXPECT_TRUE(Progress::inventory->hasItem(InventoryItem::TKey()));
    EXPECT_EQ(Progress::inventory->freeSlots, utils::InventoryManager::SLOTS - 1);
    EXPECT_EQ(banner(), "#GOT_KEY");
    EXPECT_TRUE(played("got_key"));
    EXPECT_EQ(effectsShown(), 1);
    EXPECT_TRUE(keyRecord->obtained);
    // The first key unlocks the diary entry "key", which raises the "#DIARY_UPDATED" notice.
    EXPECT_TRUE(scenes::DiaryMenu::unlocked("key"));
    EXPECT_EQ(scene->gui->noticeTextRaw, "#DIARY_UPDATED");
}

TEST_F(KeyModuleTest, AFullInventoryLeavesTheKeyUntilTheNextContactWithASlot) {
    const auto stone = artefact("Stone");
    for (int i = 0; i < utils::InventoryManager::SLOTS; ++i) Progress::inventory->addItem(*stone->item);
    // No "Key" artefact in the table: the pickup works without it.
    const auto key = object("modules.pickups.KeyModule", 4, 7);
    touch(key);
    scene->updateLists();
    EXPECT_TRUE(inScene(key));
    // A refused pickup plays no sound and adds no effect.
    EXPECT_TRUE(effects.empty());
    Progress::inventory->useItem(*stone->item);
    // A marker is no hero.
    key->getFast<modules::base::GridModule>()->onContacted.dispatch(marker(5, 7));
    EXPECT_TRUE(inScene(key));
    // After the slot was freed, only the hero's new contact takes the key.
    touch(key);
    scene->updateLists();
    EXPECT_FALSE(inScene(key));
    EXPECT_EQ(Progress::inventory->itemCount(InventoryItem::TKey()), 1);
}

TEST_F(KeyModuleTest, TheDiaryEntryIsUnlockedOnceOverTwoKeys) {
    touch(object("modules.pickups.KeyModule", 4, 7));
    EXPECT_TRUE(scenes::DiaryMenu::unlocked("key"));
    EXPECT_EQ(scene->gui->noticeTextRaw, "#DIARY_UPDATED");
    // The notice is cleared by hand so that any new notice from the second key would show.
    scene->gui->removeNotice();
    scene->gui->noticeTextRaw.clear();
    touch(object("modules.pickups.KeyModule", 5, 7));
    // The entry is already unlocked, so the second key raises no notice.
    EXPECT_EQ(scene->gui->noticeTextRaw, "");
    EXPECT_EQ(Progress::inventory->itemCount(InventoryItem::TKey()), 2);
}

TEST_F(KeyModuleTest, ATakenKeyIsAbsentAfterTheRoomIsBuiltAgain) {
    // Id 50 is shared by the taken key and the rebuilt one, and loading the snapshot takes the
    // rebuilt key out of the scene.
    const auto key = object("modules.pickups.KeyModule", 4, 7, {}, {}, 50);
    touch(key);
    scene->updateLists();
    utils::SaveState state;
    state.isGlobal = true;
    state.save({key}, nullptr);
    const auto again = object("modules.pickups.KeyModule", 4, 7, {}, {}, 50);
    ASSERT_TRUE(state.load({again}, nullptr));
    scene->updateLists();
    EXPECT_FALSE(inScene(again));
}

}  // namespace
