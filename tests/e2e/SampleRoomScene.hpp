#pragma once
// The in-game scene on the sample world's built asset folder, without the boot: the global
// configuration, the tile and object tables (and, when asked, the artefacts) are read, and the
// main object runs the scene's frames drawn at zoom 1 by the software back end, as the headless
// host lays a screen out, but without attaching the engine (that would start the preloader and
// its boot). A test loads a room into the scene and plays it frame by frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SampleAssetsTest.hpp"
#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/Scenes.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/interactive/WeaponSlotModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineScreen.hpp"

class SampleRoomScene : public SampleAssetsTest {
protected:
    /// Call in SetUp, inside ASSERT_NO_FATAL_FAILURE; ends with one frame of the empty scene.
    void openRoomScene(bool withArtefacts) {
        ASSERT_NO_FATAL_FAILURE(openSampleAssets());
        Main::boot();
        platform::core::TraceLog::setOutput(
            [this](const platform::core::Value& v, const platform::core::TracePosition*) { traces_.push_back(v.toText()); });
        utils::ImageUtil::init();
        Boot::bootGlobalConfig();
        Boot::bootTiles();
        Boot::bootObjects();
        if (withArtefacts) Boot::bootArtefacts();

        main_ = std::make_shared<Main>();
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
        platform::engine::DrawList::current().clear();
        platform::core::TraceLog::setOutput({});
        SampleAssetsTest::TearDown();
        Main::boot();
    }

    void frame() { main_->frame(1.0 / 60); }
    /// The one module of the class in the room (a test failure when there is not exactly one).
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
};
