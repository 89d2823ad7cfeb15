// The mouse on the menu screens of the running sample world (booted in-process on the headless
// host, the picture at zoom 3): a toggle's switch, as drawn, takes its row's click over its whole
// width; the zoom row's two arrows lower and raise the zoom; and over empty space a screen drops
// its focus and the hand pointer when it lets go of its focus, and keeps both otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/components/ButtonComponent.hpp"
#include "game/gui/components/ComposedButton.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "harness/HeadlessHost.hpp"
#include "harness/ScreenPixels.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;
using platform::engine::EngineGlobals;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

constexpr int kZoom = 3;

class SettingsMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path here = e2e::buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "globalConfig.json"))
            GTEST_SKIP() << "sample world not built";
        saves_ = std::make_unique<e2e::WorkFolder>("SettingsMouse");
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

    /// The pointer over a logical pixel of the picture (the window holds it at zoom 3).
    static void pointAt(int x, int y) { EngineInput::mouseMove(x * kZoom + 1, y * kZoom + 1); }
    /// A click of the left button at a logical pixel, a few frames in all.
    void clickAt(int x, int y) {
        pointAt(x, y);
        host->run(2);
        EngineInput::mouseDown(0);
        host->run(1);
        EngineInput::mouseUp(0);
        host->run(3);
    }
    /// Whether the last picture has a pixel of the colour in the logical column x, rows top to bottom.
    bool drawnAt(int x, int top, int bottom, std::uint32_t colour) const {
        return harness::pixelsOfColour(host->screenshot(), kZoom, {x, top, x + 1, bottom}, colour) > 0;
    }
    /// The runs of logical columns in [left, right) that show the colour between rows top and bottom.
    std::vector<std::pair<int, int>> drawnRuns(int left, int right, int top, int bottom, std::uint32_t colour) const {
        std::vector<std::pair<int, int>> runs;
        for (int x = left; x < right; ++x) {
            if (!drawnAt(x, top, bottom, colour)) continue;
            if (!runs.empty() && runs.back().second == x) runs.back().second = x + 1;
            else runs.emplace_back(x, x + 1);
        }
        return runs;
    }
    std::shared_ptr<scenes::OptionsMenu> openSettings() {
        auto options = scenes::OptionsMenu::i;
        world_->tap(KeyCodes::O, 5);
        EXPECT_EQ(main->get_scene(), options);
        return options;
    }

    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    Main* main = nullptr;
    harness::HeadlessHost* host = nullptr;
    std::shared_ptr<scenes::GameScene> game;
};

// One booted world a process: each check is a suite of its own.
class SettingsToggleMouseTest : public SettingsMouseTest {};
class SettingsZoomRowMouseTest : public SettingsMouseTest {};
class MenuPointerOverEmptySpaceTest : public SettingsMouseTest {};

TEST_F(SettingsToggleMouseTest, EveryColumnOfAToggleSwitchAsDrawnTakesTheRowsClick) {
    const auto options = openSettings();
    ASSERT_NE(options, nullptr);
    constexpr std::uint32_t slot = 0xFF10202Cu;   // the switch's dark slot
    struct Row {
        const char* name;
        std::shared_ptr<gui::components::ComposedToggleButton> toggle;
    };
    // Full screen is the same kind of row; the headless host has no full screen to switch to.
    for (const Row& row : {Row{"captions", options->captions}, Row{"hints", options->hints},
                           Row{"minimal HUD", options->minimalGui}}) {
        SCOPED_TRACE(row.name);
        const auto& hit = *row.toggle->button->hitbox();
        const int top = static_cast<int>(hit.y), bottom = top + 10;
        // The left column holds the toggles; the right column starts at x 120.
        const auto runs = drawnRuns(0, 120, top, bottom, slot);
        ASSERT_EQ(runs.size(), 1u) << "one switch drawn in the row";
        const auto [left, right] = runs.front();
        EXPECT_GE(left, hit.x);
        EXPECT_LE(right, hit.right()) << "the switch ends inside the row's click";
        for (int x = left; x < right; ++x) {
            const bool before = row.toggle->get_toggled();
            clickAt(x, top + 4);
            EXPECT_NE(row.toggle->get_toggled(), before) << "a click on the switch's column " << x;
        }
    }
}

TEST_F(SettingsZoomRowMouseTest, TheZoomRowsArrowsLieInTheHalvesThatLowerAndRaise) {
    const auto options = openSettings();
    ASSERT_NE(options, nullptr);
    const auto& hit = *options->zoom->button->hitbox();
    const int top = static_cast<int>(hit.y), bottom = top + 10;
    constexpr std::uint32_t arrow = 0xFFE8D9A8u;   // the arrows' light ink; the label is drawn in others
    const auto runs = drawnRuns(static_cast<int>(hit.x), static_cast<int>(hit.right()), top, bottom, arrow);
    ASSERT_EQ(runs.size(), 2u) << "an arrow at each end of the row";
    const int middle = static_cast<int>(hit.x + hit.width / 2);
    EXPECT_GE(runs.front().first, hit.x);
    EXPECT_LE(runs.front().second, middle) << "the lowering arrow lies in the half that lowers";
    EXPECT_GE(runs.back().first, middle) << "the raising arrow lies in the half that raises";
    EXPECT_LE(runs.back().second, hit.right());

    // A fixed zoom of 2: a click on the left arrow lowers it to 1. (The headless host's display
    // holds zoom 1 only, so a raise has nowhere to go here; the right arrow's half is checked above.)
    scenes::OptionsMenu::zoomLevel = 2;
    clickAt((runs.front().first + runs.front().second) / 2, top + 4);
    EXPECT_EQ(scenes::OptionsMenu::zoomLevel, 1) << "the left arrow lowers";
}

TEST_F(MenuPointerOverEmptySpaceTest, OverEmptySpaceAScreenThatLetsGoOfItsFocusDropsTheHandTheOthersKeepBoth) {
    struct Screen {
        const char* name;
        std::shared_ptr<platform::engine::EngineScene> scene;
        bool keepsFocus;
    };
    const std::vector<Screen> screens = {
        {"pause", Scenes::pause, true},          {"settings", scenes::OptionsMenu::i, true},
        {"controls", Scenes::controls, true},    {"language", Scenes::locales, true},
        {"hints", Scenes::hints, true},          {"diary", Scenes::diary, true},
        {"artefacts", Scenes::artefacts, true},  {"achievements", Scenes::achievements, false},
        {"game", game, false},
    };
    auto* controller = gui::GuiController::i;
    auto* engine = EngineGlobals::engine;
    ASSERT_NE(engine, nullptr);
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        ASSERT_NE(screen.scene, nullptr);
        main->set_scene(screen.scene);
        host->run(5);
        ASSERT_EQ(main->get_scene(), screen.scene);
        const auto& active = controller->activeOrdered();
        ASSERT_FALSE(active.empty());
        // The pointer onto the last element (the one on top), then onto a pixel no element covers.
        const auto& rect = *active.back().rect;
        pointAt(static_cast<int>(rect.x + rect.width / 2), static_cast<int>(rect.y + rect.height / 2));
        host->run(3);
        ASSERT_EQ(controller->hover, active.back().element);
        EXPECT_TRUE(engine->handCursor) << "the hand over an element";
        std::optional<std::pair<int, int>> empty;
        for (int y = 159; y >= 0 && !empty; --y)
            for (int x = 0; x < 256 && !empty; ++x) {
                bool covered = false;
                for (const auto& entry : active) covered = covered || entry.rect->contains(x, y);
                if (!covered) empty = {{x, y}};
            }
        ASSERT_TRUE(empty);
        pointAt(empty->first, empty->second);
        host->run(3);
        EXPECT_EQ(controller->hover != nullptr, screen.keepsFocus);
        EXPECT_EQ(engine->handCursor, screen.keepsFocus) << "the pointer at " << empty->first << "," << empty->second;
    }
}

}  // namespace
