// The sample world's tower played in-process on its built asset folder: the room built by the
// in-game scene from its map and the object configuration with its pickups and pedestals, then
// the hero walks right over the key and the coin, and the inventory counts both.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/Scenes.hpp"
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
#include "game/objects/MapLoader.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace fs = std::filesystem;

namespace {


class TowerPickupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDirectory_ = fs::current_path();
        const fs::path folder = PM_ASSET_DIR;
        ASSERT_TRUE(fs::exists(folder / "manifest")) << "the asset folder is not built: " << folder;
        fs::current_path(folder);
        Main::boot();
        platform::display::AssetAccess::setInstance(std::make_shared<DefaultAssetLibrary>(folder.string(), false));
        platform::engine::EngineGlobals::reset();
        platform::core::TraceLog::setOutput(
            [this](const platform::core::Value& v, const platform::core::TracePosition*) { traces_.push_back(v.toText()); });
        utils::ImageUtil::init();
        Boot::bootGlobalConfig();
        Boot::bootTiles();
        Boot::bootObjects();
        Boot::bootArtefacts();

        main_ = std::make_shared<Main>();
        // Drawn at zoom 1 by the software back end, as the headless host lays a screen out, but
        // without attaching the engine (that would start the preloader and its boot).
        platform::engine::EngineGlobals::engine = main_.get();
        platform::engine::EngineGlobals::windowWidth = 256;
        platform::engine::EngineGlobals::windowHeight = 160;
        platform::engine::EngineGlobals::screen().scale = 1;
        platform::engine::EngineGlobals::resize(256, 160);
        main_->setRenderBackend(&backend_);
        main_->bootReady = true;
        game_ = scenes::GameScene::create();
        game_->firstBoot = false;
        main_->set_scene(game_);
        frame();
    }
    void TearDown() override {
        if (game_) {
            game_->removeAll();
            game_->updateLists();
            game_->map->clear();
        }
        if (main_) main_->setRenderBackend(nullptr);
        platform::engine::EngineGlobals::engine = nullptr;
        game_.reset();
        main_.reset();
        modules::interactive::GateButton::newMap();
        Progress::artefacts.clear();
        Boot::artefacts.clear();
        Progress::inventory.reset();
        modules::interactive::WeaponSlotModule::resetTaken();
        scenes::GameScene::i.reset();
        Scenes::global.reset();
        objects::MapLoader::tilesets->clear();
        Constants::TILE_TYPES.clear();
        Constants::OBJECT_DATA.clear();
        scenes::AchievementsMenu::data.clear();
        Main::globalConfig = platform::core::Value();
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::engine::DrawList::current().clear();
        platform::engine::EngineGlobals::reset();
        platform::display::AssetAccess::setInstance(nullptr);
        platform::core::TraceLog::setOutput({});
        Main::boot();
        if (!previousDirectory_.empty()) fs::current_path(previousDirectory_);
    }

    void frame() { main_->frame(1.0 / 60); }
    template <class T>
    std::shared_ptr<T> only() const {
        const auto found = game_->getModules<T>();
        EXPECT_EQ(found.size(), 1u) << T::staticClass().name();
        return found.empty() ? nullptr : found.front();
    }
    static std::pair<int, int> cellOf(const std::shared_ptr<modules::Module>& m) {
        const auto grid = m->parent->getFast<modules::base::GridModule>();
        return {grid->rawGridX, grid->rawGridY};
    }
    /// The colour of a pixel of the logical screen in the last drawn frame.
    std::uint32_t pixel(int x, int y) const { return backend_.image()->getPixel32(x, y) & 0xFFFFFF; }

    std::shared_ptr<Main> main_;
    std::shared_ptr<scenes::GameScene> game_;
    platform::app::SoftwareRenderBackend backend_;
    std::vector<std::string> traces_;

private:
    fs::path previousDirectory_;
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
