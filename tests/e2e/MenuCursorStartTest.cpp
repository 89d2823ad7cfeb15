// Where the cursor starts, in the running sample world (booted in-process on the headless host):
// the settings screen opened by its key from play starts on the effects row although the mouse
// pointer rests over another row, and follows the pointer once the mouse moves; the language
// screen starts on its first row in any language.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/components/ButtonComponent.hpp"
#include "game/gui/components/ComposedButton.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/LocaleMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

constexpr int kZoom = 3;

class MenuCursorStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path here = e2e::buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "globalConfig.json"))
            GTEST_SKIP() << "sample world not built";
        saves_ = std::make_unique<e2e::WorkFolder>("MenuCursorStart");
        world_ = std::make_unique<e2e::BootedSampleWorld>(
            saves_->path(), e2e::BootedSampleWorld::Options{.windowWidth = 256 * kZoom, .windowHeight = 160 * kZoom});
        main = &world_->main();
        host = &world_->host();
        ASSERT_TRUE(world_->startNewGame()) << "the boot did not end";
        game = scenes::GameScene::i;
        for (int i = 0; i < 600 && (game->fadingOverlayAlpha->active || game->finishing); ++i) host->run(1);
    }
    void TearDown() override {
        world_.reset();
        saves_.reset();
    }
    /// The pointer over a logical pixel of the game's screen (the window holds it at zoom 3).
    static void pointAt(int x, int y) { EngineInput::mouseMove(x * kZoom + 1, y * kZoom + 1); }
    static gui::ISelectable* focus() { return gui::GuiController::i->hover; }

    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    Main* main = nullptr;
    harness::HeadlessHost* host = nullptr;
    std::shared_ptr<scenes::GameScene> game;
};

class LanguageCursorTest : public MenuCursorStartTest {};

TEST_F(MenuCursorStartTest, SettingsOpenedByItsKeyFromPlayStartOnTheEffectsRow) {
    const auto options = scenes::OptionsMenu::i;
    // The pointer rests where the key-bindings row will be (120..230, 77..87).
    pointAt(150, 80);
    host->run(5);
    world_->tap(KeyCodes::O, 3);
    ASSERT_EQ(main->get_scene(), options);
    host->run(5);
    EXPECT_EQ(focus(), options->sfxButton->button.get()) << "the screen's first row, not the one under the pointer";
    // Moving the mouse is pointing: the row under it takes the focus.
    pointAt(151, 80);
    host->run(2);
    EXPECT_EQ(focus(), options->buttons[4].get()) << "the key-bindings row under the moved pointer";
}

TEST_F(LanguageCursorTest, TheLanguageScreenStartsOnItsFirstRowInAnyLanguage) {
    const auto locales = std::dynamic_pointer_cast<scenes::LocaleMenu>(Scenes::locales);
    ASSERT_NE(locales, nullptr);
    ASSERT_GE(locales->buttons.size(), 2u);
    for (const char* language : {"en-US", "ru-RU"}) {
        SCOPED_TRACE(language);
        LocaleImpl::change(language);
        host->run(2);
        // The pointer rests over the second row (y 83..93).
        pointAt(128, 88);
        host->run(2);
        main->set_scene(Scenes::locales);
        host->run(5);
        ASSERT_EQ(main->get_scene(), Scenes::locales);
        EXPECT_EQ(focus(), locales->buttons.front()->button.get());
        main->set_scene(game);
        host->run(3);
    }
}

}  // namespace
