// The sample world's cellar played in-process on its built asset folder: the room built by the
// in-game scene from its map and the object configuration, then the hero walks in from the left,
// pushes the wooden crate onto the gate button, and the gate that closes the way on opens: its
// cell is free, the hero walks through it, and the drawn picture no longer shows its bars.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/crates/IronCrate.hpp"
#include "game/modules/crates/WoodenCrate.hpp"
#include "game/modules/interactive/Fence.hpp"
#include "game/modules/interactive/Gate.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/interactive/Laser.hpp"
#include "game/objects/GameMap.hpp"
#include "game/render/ComplexAnimation.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace fs = std::filesystem;

namespace {

using modules::interactive::Gate;
using modules::interactive::GateButton;
using modules::interactive::GateState;

class CellarGateTest : public ::testing::Test {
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
        GateButton::newMap();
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

TEST_F(CellarGateTest, PushingTheCrateOntoTheButtonOpensTheGate) {
    game_->loadMap(std::make_shared<scenes::MapNode>("cellar"));
    frame();

    // The room's objects from the map and the object configuration.
    const auto button = only<GateButton>();
    const auto gate = only<Gate>();
    const auto crate = only<modules::crates::WoodenCrate>();
    ASSERT_TRUE(button && gate && crate);
    EXPECT_EQ(cellOf(button), std::make_pair(4, 7));
    EXPECT_EQ(cellOf(gate), std::make_pair(9, 7));
    EXPECT_EQ(cellOf(crate), std::make_pair(2, 7));
    EXPECT_EQ(cellOf(only<modules::interactive::Laser>()), std::make_pair(1, 4));
    EXPECT_EQ(cellOf(only<modules::crates::IronCrate>()), std::make_pair(12, 7));
    EXPECT_EQ(cellOf(only<modules::interactive::Fence>()), std::make_pair(7, 4));
    EXPECT_EQ(only<modules::interactive::Laser>()->groundX, 14) << "the beam runs to the right wall";

    // The gate is shut by default and no button is pressed: the way is closed and its bars show.
    ASSERT_TRUE(gate->isShown);
    EXPECT_TRUE(game_->map->tile(9, 7).isType("box"));
    const int barX = 9 * 16 + 1, barY = 7 * 16 + 8;
    const std::uint32_t shutColour = pixel(barX, barY);
    EXPECT_EQ(shutColour, 0x8C98A8u) << "a bar of the shut gate";

    // The hero comes in by the left door and walks right, pushing the crate before him.
    const auto hero = game_->player;
    hero->mildReset();
    hero->grid->setPos(1, 7);
    bool pressed = false;
    for (int i = 0; i < 600 && !pressed; ++i) {
        if (!hero->movement->moving && hero->get_controllable()) hero->walkRight();
        frame();
        pressed = button->pressed;
    }
    ASSERT_TRUE(pressed) << "the crate never reached the button";
    EXPECT_EQ(cellOf(crate), std::make_pair(4, 7));
    EXPECT_TRUE(GateButton::get_state());

    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(gate->state, GateState::Hidden);
    EXPECT_FALSE(gate->isShown);
    EXPECT_FALSE(game_->map->tile(9, 7).isType("box"));
    EXPECT_NE(pixel(barX, barY), shutColour) << "the bars have sunk into the floor";

    // Over the crate and through the open gate.
    const auto heroCell = [&] { return std::make_pair(hero->grid->rawGridX, hero->grid->rawGridY); };
    for (int i = 0; i < 900 && heroCell().first < 10; ++i) {
        if (!hero->movement->moving && hero->get_controllable()) hero->walkRight();
        frame();
    }
    EXPECT_GE(heroCell().first, 10);
    EXPECT_FALSE(hero->lockedBy("death"));
}

}  // namespace
