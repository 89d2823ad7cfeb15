#pragma once
// The in-game scene on the sample world's built asset folder, set up as the boot leaves it for
// the rooms: the graphics, the global configuration, the locale and every table of the world map
// are read, a main object runs the scene with a focus controller, and one frame has passed. With
// `drawn`, the main object is the engine and draws every frame at zoom 1 into a software back end
// (the logical screen of 256 x 160 pixels). A test then loads rooms and plays them frame by frame.
// On a failure the trace lines of the test are printed.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <utility>

#include "SampleWorldTables.hpp"
#include "game/Boot.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/LocaleImpl.hpp"
#include "game/MainTestSupport.hpp"
#include "game/Progress.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/interactive/WeaponSlotModule.hpp"
#include "game/modules/levelBridges/WarpZone.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/Scripter.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

class SampleWorldGameScene : public main_test::MainFixture {
protected:
    static constexpr double DT = 1.0 / 60;

    /// Call in SetUp, inside ASSERT_NO_FATAL_FAILURE.
    void openGameScene(bool drawn) {
        MainFixture::SetUp();
        const std::filesystem::path folder = PM_ASSET_DIR;
        ASSERT_TRUE(std::filesystem::exists(folder / "manifest")) << "the asset folder is not built: " << folder;
        // The scratch directory is left again by the fixture's tear-down.
        std::filesystem::current_path(folder);
        platform::display::AssetAccess::setInstance(std::make_shared<DefaultAssetLibrary>(folder.string(), false));
        platform::engine::EngineGlobals::reset();
        Boot::bootGraphics();
        Boot::bootGlobalConfig();
        LocaleImpl::init();
        e2e::bootSampleWorldTables();
        make();
        if (drawn) {
            platform::engine::EngineGlobals::engine = main.get();
            platform::engine::EngineGlobals::windowWidth = 256;
            platform::engine::EngineGlobals::windowHeight = 160;
            platform::engine::EngineGlobals::screen().scale = 1;
            platform::engine::EngineGlobals::resize(256, 160);
            main->setRenderBackend(&backend);
        }
        main->gui = std::make_shared<gui::GuiController>();
        main->bootReady = true;
        game = scenes::GameScene::create();
        game->firstBoot = false;
        main->set_scene(game);
        main->frame(DT);
    }

    void TearDown() override {
        if (HasFailure())
            for (const auto& line : consoleLines()) std::cerr << "trace: " << line << "\n";
        utils::Scripter::instance = nullptr;
        if (game) {
            game->removeAll();
            game->updateLists();
            game->map->clear();
        }
        if (main) main->setRenderBackend(nullptr);
        platform::engine::EngineGlobals::engine = nullptr;
        game.reset();
        modules::levelBridges::WarpZone::warpLog.clear();
        modules::interactive::WeaponSlotModule::resetTaken();
        LocaleImpl::tongue = nullptr;
        e2e::clearSampleWorldTables();
        Progress::memo.clear();
        Progress::inventory = nullptr;
        objects::MapLoader::tilesets->clear();
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        Main::globalConfig = platform::core::Value();
        platform::engine::DrawList::current().clear();
        MainFixture::TearDown();
        platform::display::AssetAccess::setInstance(nullptr);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) main->frame(DT);
    }
    std::pair<int, int> heroCell() const { return {game->player->grid->rawGridX, game->player->grid->rawGridY}; }

    platform::app::SoftwareRenderBackend backend;
    std::shared_ptr<scenes::GameScene> game;
};
