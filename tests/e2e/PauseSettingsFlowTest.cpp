// The pause screens in the running sample world (booted in-process on the headless host with a
// store of its own): the pause key opens the pause screen under the tab bar, RT goes on to the
// settings screen, a volume step and a language chosen on the language screen take effect at
// once (the automatic zoom row is relabelled too), the back key returns to the settings screen,
// LT to the pause screen, which writes the
// settings into the saved game, and the pause key returns to the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Boot.hpp"
#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/LocaleMenu.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/PauseMenu.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/SoundUtil.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/locale/LocaleTables.hpp"

namespace fs = std::filesystem;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

constexpr int kZoom = 3;

class PauseSettingsFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path here = e2e::buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "globalConfig.json"))
            GTEST_SKIP() << "sample world not built";
        saves_ = std::make_unique<e2e::WorkFolder>("PauseSettings");
        store = saves_->path();
        world_ = std::make_unique<e2e::BootedSampleWorld>(
            store, e2e::BootedSampleWorld::Options{.windowWidth = 256 * kZoom, .windowHeight = 160 * kZoom});
        main = &world_->main();
        host = &world_->host();
        ASSERT_TRUE(world_->finishBoot()) << "the boot did not end";
    }
    void TearDown() override {
        world_.reset();
        saves_.reset();
    }

    /// The key held for one frame, released in the next, then one frame for a scene switch.
    void tap(int key) { world_->tap(key, 2); }
    /// The mouse pressed and let go on a point of the logical screen.
    void clickAt(int x, int y) {
        EngineInput::mouseMove(x * kZoom + 1, y * kZoom + 1);
        host->run(1);
        EngineInput::mouseDown(0);
        host->run(1);
        EngineInput::mouseUp(0);
        host->run(2);
    }
    /// The controller's axis repeat time passes, so the next direction key counts at once.
    void waitRepeat() { host->run(static_cast<int>(Controls::AXIS_TIMEOUT * 60) + 2); }

    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    fs::path store;
    Main* main = nullptr;
    harness::HeadlessHost* host = nullptr;
};

TEST_F(PauseSettingsFlowTest, PauseThenSettingsAndTheLanguageScreenAndBackSavingTheSettings) {
    host->run(1);
    if (auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main->get_scene())) {
        intro->finish();
        host->run(3);
    }
    const auto game = scenes::GameScene::i;
    ASSERT_EQ(main->get_scene(), game);
    // The room fades in; the game takes keys once it has.
    for (int i = 0; i < 600 && (game->fadingOverlayAlpha->active || game->finishing); ++i) host->run(1);
    const auto pause = std::dynamic_pointer_cast<scenes::PauseMenu>(Scenes::pause);
    const auto settings = scenes::OptionsMenu::i;
    const auto language = std::dynamic_pointer_cast<scenes::LocaleMenu>(Scenes::locales);
    ASSERT_TRUE(pause && settings && language) << "the boot made the pause, settings and language screens";
    const auto bar = gui::MenuBar::_inst;
    ASSERT_NE(bar, nullptr);

    // The pause key opens the pause screen under the tab bar, "continue" focused.
    tap(KeyCodes::P);
    ASSERT_EQ(main->get_scene(), Scenes::pause);
    EXPECT_EQ(bar->get_scene(), pause.get());
    EXPECT_EQ(bar->activeButton, 0);
    EXPECT_EQ(gui::GuiController::i->hover, pause->continueBtn->button.get());

    // RT: the settings screen, its tab marked, the effects row focused.
    tap(KeyCodes::D);
    ASSERT_EQ(main->get_scene(), settings);
    EXPECT_EQ(bar->get_scene(), settings.get());
    EXPECT_EQ(bar->activeButton, 1);
    ASSERT_EQ(gui::GuiController::i->hover, settings->sfxButton->button.get());
    host->saveScreenshot("settings_menu.png");

    // Left on the effects row: one tenth less, at once.
    waitRepeat();
    tap(KeyCodes::Left);
    EXPECT_NEAR(utils::SoundUtil::sfx, 0.9, 1e-9);
    EXPECT_NEAR(settings->sfxBar->value, 0.9, 1e-9);

    // The language row (x 120, y 93, 110 wide) opens the language screen; the settings tab stays marked.
    clickAt(175, 97);
    ASSERT_EQ(main->get_scene(), Scenes::locales);
    EXPECT_EQ(bar->get_scene(), language.get());
    EXPECT_EQ(bar->activeButton, 1);
    const std::vector<std::string> locales = LocaleImpl::tongue->locales();
    ASSERT_GE(locales.size(), 2u);
    const std::string before = LocaleImpl::tongue->locale();
    const std::string zoomAutoBefore = LocaleImpl::get("#ZOOM_AUTO");
    const std::size_t other = locales[0] == before ? 1 : 0;
    // Rows stand 15 pixels apart from y 68.
    clickAt(128, 68 + 15 * static_cast<int>(other) + 4);
    for (int i = 0; i < 120 && LocaleImpl::tongue->locale() == before; ++i) host->run(1);
    EXPECT_EQ(LocaleImpl::tongue->locale(), locales[other]);

    // The back key returns to the settings screen, whose automatic zoom row is in the new
    // language throughout; LT goes on to the pause screen.
    tap(KeyCodes::C);
    ASSERT_EQ(main->get_scene(), settings);
    ASSERT_EQ(scenes::OptionsMenu::zoomLevel, 0);
    const std::string autoZoom = platform::core::TextTools::replace(
        platform::core::TextTools::replace(LocaleImpl::get("#SETTINGS_ZOOM"), "<Z>", LocaleImpl::get("#ZOOM_AUTO")),
        "<AZ>", std::to_string(static_cast<int>(platform::engine::EngineGlobals::screen().scaleX)));
    ASSERT_NE(LocaleImpl::get("#ZOOM_AUTO"), zoomAutoBefore) << "the two languages name the automatic zoom apart";
    for (const char* state : {"idle", "hover"}) {
        const auto label = std::dynamic_pointer_cast<render::BlitText>(settings->zoom->states[state][0]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textRaw, autoZoom) << state;
    }
    host->run(1);
    host->saveScreenshot("settings_zoom_after_language_change.png");
    tap(KeyCodes::A);
    ASSERT_EQ(main->get_scene(), Scenes::pause);
    host->run(2);

    // Leaving the settings screen wrote the saved game with the settings as they are now.
    ASSERT_TRUE(fs::exists(store / "data.sav"));
    const auto saved = utils::CustomSharedObject::getLocal("data", "/", false, store.string());
    const auto record = saved->data.get("settings");
    EXPECT_NEAR(record.get("sfx").toFloat(), 0.9, 1e-9);
    EXPECT_EQ(record.get("locale").toText(), locales[other]);

    // The pause key on the pause screen returns to the game.
    tap(KeyCodes::P);
    EXPECT_EQ(main->get_scene(), game);
}

}  // namespace
