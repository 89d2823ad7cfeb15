// The sample world's tower played in-process on its built asset folder: the room built by the
// in-game scene from its map and the object configuration with its pickups and pedestals, then
// the hero walks right over the key and the coin, and the inventory counts both.
#include <gtest/gtest.h>

#include <memory>

#include "SampleRoomScene.hpp"
#include "game/Progress.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/interactive/ArtefactSlot.hpp"
#include "game/modules/interactive/ChestModule.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/interactive/ShopEntry.hpp"
#include "game/modules/interactive/WeaponSlotModule.hpp"
#include "game/modules/pickups/ItemModule.hpp"
#include "game/modules/pickups/KeyModule.hpp"
#include "game/modules/technical/DiaryTrigger.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/InventoryManager.hpp"

namespace {

class TowerPickupsTest : public SampleRoomScene {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openRoomScene(true)); }
};

TEST_F(TowerPickupsTest, TheHeroWalksOverTheKeyAndTheCoinAndTheInventoryCountsThem) {
    game_->loadMap(std::make_shared<scenes::MapNode>("tower"));
    frame();

    // The room's objects from the map and the object configuration.
    const auto key = only<modules::pickups::KeyModule>();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(cellOf(key), std::make_pair(2, 7));
    const auto items = game_->getModules<modules::pickups::ItemModule>();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(cellOf(items[0]), std::make_pair(3, 7));
    EXPECT_EQ(items[0]->art->name, "Coin");
    EXPECT_EQ(cellOf(only<modules::interactive::ChestModule>()), std::make_pair(5, 7));
    EXPECT_EQ(cellOf(only<modules::technical::DiaryTrigger>()), std::make_pair(6, 7));
    EXPECT_EQ(cellOf(only<modules::interactive::WeaponSlotModule>()), std::make_pair(10, 7));
    EXPECT_EQ(cellOf(only<modules::interactive::ArtefactSlot>()), std::make_pair(12, 7));
    EXPECT_EQ(cellOf(only<modules::interactive::ShopEntry>()), std::make_pair(13, 7));
    EXPECT_EQ(only<modules::interactive::ShopEntry>()->price, 2);

    // The hero stands left of the key and walks right onto the coin.
    const auto hero = game_->player;
    hero->mildReset();
    hero->grid->setPos(1, 7);
    const auto heroCell = [&] { return std::make_pair(hero->grid->rawGridX, hero->grid->rawGridY); };
    for (int i = 0; i < 600 && heroCell().first < 3; ++i) {
        if (!hero->movement->moving && hero->get_controllable()) hero->walkRight();
        frame();
    }
    for (int i = 0; i < 60 && hero->movement->moving; ++i) frame();
    ASSERT_EQ(heroCell(), std::make_pair(3, 7));

    const auto& inventory = Progress::inventory;
    EXPECT_EQ(inventory->itemCount(utils::structs::InventoryItem::TKey()), 1);
    EXPECT_EQ(inventory->coins, 1);
    EXPECT_EQ(inventory->freeSlots, utils::InventoryManager::SLOTS - 1);
    EXPECT_EQ(key->parent->get_scene(), nullptr);
    EXPECT_EQ(items[0]->parent->get_scene(), nullptr);
    // The coin on the platform is still there.
    EXPECT_EQ(items[1]->parent->get_scene(), game_.get());
}

}  // namespace
