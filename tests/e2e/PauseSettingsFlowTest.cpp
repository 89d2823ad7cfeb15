// The pause screens in the running sample world (booted in-process on the headless host with a
// store of its own): the pause key opens the pause screen under the tab bar, RT goes on to the
// settings screen, a volume step and a language chosen on the language screen take effect at
// once (the automatic zoom row is relabelled too), the back key returns to the settings screen,
// LT to the pause screen, which writes the
// settings into the saved game, and the pause key returns to the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "game/Boot.hpp"
#include "game/Controls.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/NativePreloader.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/LocaleMenu.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/PauseMenu.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/locale/LocaleTables.hpp"

namespace fs = std::filesystem;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

fs::path buildFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

constexpr int kZoom = 3;

class PauseSettingsFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        here = buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "globalConfig.json"))
            GTEST_SKIP() << "sample world not built";
        previous = fs::current_path();
        fs::current_path(here);
        store = here / "e2e-work" / ("PauseSettings-" + std::to_string(::getpid()));
        fs::remove_all(store);
        fs::create_directories(store);
        platform::display::AssetAccess::setInstance(std::make_shared<DefaultAssetLibrary>(here.string(), false));
        Main::boot();
        SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, store.string());
        main = std::make_shared<Main>();
        host = std::make_unique<harness::HeadlessHost>(main, 256 * kZoom, 160 * kZoom);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!main->bootReady && std::chrono::steady_clock::now() < deadline) {
            host->run(1);
            platform::app::MainThread::drain();
            if (auto preloader = std::dynamic_pointer_cast<NativePreloader>(main->get_scene()))
                if (preloader->barWidth() >= preloader->targetX) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(main->bootReady) << "the boot did not end";
    }
    void TearDown() override {
        if (previous.empty()) return;
        if (scenes::GameScene::i) scenes::GameScene::i->removeAll();
        host.reset();
        main.reset();
        scenes::OptionsMenu::i = nullptr;
        Scenes::pause = nullptr;
        Scenes::locales = nullptr;
        Scenes::pause = nullptr;
        Scenes::map = nullptr;
        gui::MenuBar::_inst = nullptr;
        Scenes::global = nullptr;
        scenes::GameScene::i = nullptr;
        scenes::DiaryMenu::i = nullptr;
        scenes::MapMenu::i = nullptr;
        NativePreloader::instance = nullptr;
        SaveManager::so = nullptr;
        Progress::memo.clear();
        objects::MapLoader::tilesets->clear();
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::engine::DrawList::current().clear();
        platform::display::AssetAccess::setInstance(nullptr);
        Main::boot();
        fs::current_path(previous);
        if (!HasFailure()) fs::remove_all(store);
    }

    /// The key held for one frame, released in the next, then one frame for a scene switch.
    void tap(int key) {
        EngineInput::keyDown(key);
        host->run(1);
        EngineInput::keyUp(key);
        host->run(2);
    }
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

    fs::path here, previous, store;
    std::shared_ptr<Main> main;
    std::unique_ptr<harness::HeadlessHost> host;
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
