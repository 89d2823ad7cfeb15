// The pause screen of the sample world drawn by the software back end: the tab bar with the pause
// tab in its current-screen look, the six rows with "continue" focused (selection line and
// rainbow label), the others in their resting colour, and the back button.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "SampleWorldMenuScene.hpp"
#include "game/Boot.hpp"
#include "game/Progress.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/gui/shared/RainbowText.hpp"
#include "game/scenes/PauseMenu.hpp"

namespace {

class PauseMenuSceneTest : public SampleWorldMenuScene {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openMenuScreen());
        Progress::memo.clear();
    }
    void TearDown() override {
        Scenes::pause = nullptr;
        SampleWorldMenuScene::TearDown();
    }
};

TEST_F(PauseMenuSceneTest, DrawsTheRowsWithContinueFocusedUnderTheTabBar) {
    Boot::bootGraphics();
    Boot::bootFonts();
    auto menu = std::make_shared<scenes::PauseMenu>();
    Scenes::pause = menu;
    engine_->set_scene(menu);
    host_->run(3);
    host_->saveScreenshot("pause_menu.png");

    ASSERT_EQ(controller->hover, menu->continueBtn->button.get());
    constexpr std::uint32_t idle = 0xFF478445u, line = 0xFFFBC52Au;
    // Row 0 (y 44) rests in its label colour; row 1 (y 59) shows the selection line and no resting label.
    EXPECT_GT(pixelsIn(10, 44, 236, 10, idle), 0);
    EXPECT_GT(pixelsIn(10, 59, 236, 12, line), 0);
    EXPECT_EQ(pixelsIn(10, 59, 236, 10, idle), 0);
    const std::uint32_t rainbow = 0xFF000000u | static_cast<std::uint32_t>(gui::shared::RainbowText::PALETTE[0]);
    EXPECT_GT(pixelsIn(10, 59, 236, 10, rainbow), 0);
    // The pause tab (x 14) shows its current-screen picture, the settings tab (x 49) its idle one.
    constexpr std::uint32_t currentRim = 0xFFF9C021u;
    EXPECT_GT(pixelsIn(14, 9, 16, 16, currentRim), 0);
    EXPECT_EQ(pixelsIn(50, 9, 16, 16, currentRim), 0);
    EXPECT_GT(pixelsIn(50, 9, 16, 16, idle), 0);
}

}  // namespace
