// The achievements and hints screens of the sample world drawn by the software back end: the
// achievements screen opened at a fresh unlock (its portrait, name and description, the locked
// and secret icons in the row), and the hints screen at its main hint with the control legend.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "SampleWorldMenuScene.hpp"
#include "game/Boot.hpp"
#include "game/Controls.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/HintsMenu.hpp"

namespace {

class AchievementsHintsSceneTest : public SampleWorldMenuScene {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openMenuScreen());
        Boot::bootGraphics();
        Boot::bootFonts();
    }
    void TearDown() override {
        Scenes::achievements = nullptr;
        Scenes::hints = nullptr;
        scenes::HintsMenu::i = nullptr;
        scenes::AchievementsMenu::data.clear();
        scenes::AchievementsMenu::last = 0;
        Boot::hints.clear();
        Boot::hintMain = 0;
        Main::globalConfig = platform::core::Value();
        SampleWorldMenuScene::TearDown();
    }
};

TEST_F(AchievementsHintsSceneTest, TheAchievementsScreenOpensAtAFreshUnlock) {
    Boot::bootGlobalConfig();
    auto menu = scenes::AchievementsMenu::create();
    ASSERT_EQ(scenes::AchievementsMenu::data.size(), 5u);
    ASSERT_EQ(scenes::AchievementsMenu::data[1]->id, "PLEASE");
    scenes::AchievementsMenu::unlock("PLEASE");
    engine_->set_scene(menu);
    host_->run(3);
    host_->saveScreenshot("achievements_menu.png");

    ASSERT_EQ(menu->list->caret, 1);
    // The portrait at (15, 63) with its pale footprints; the name in green and the description
    // in orange to its right, the description under the name.
    EXPECT_GT(pixelsIn(15, 63, 64, 64, 0xFFF3E8C8u), 0);
    EXPECT_GT(pixelsIn(83, 66, 162, 10, 0xFF478445u), 0);
    EXPECT_GT(menu->description->y, menu->header->y + menu->header->height);
    EXPECT_GT(pixelsIn(84, static_cast<int>(menu->description->y), 162, 20, 0xFFF38B23u), 0);
    // The row: the locked icon two slots from the left edge of the strip's centre cell (crate
    // mushroom, one to the right) and the hints picture for the secret dizzy one (two to the right).
    EXPECT_GT(pixelsIn(156, 38, 16, 16, 0xFF2A3440u), 0);
    EXPECT_GT(pixelsIn(192, 38, 16, 16, 0xFF243A4Eu), 0);
    // The achievements tab (x 224) in its current-screen look.
    EXPECT_GT(pixelsIn(224, 9, 16, 16, 0xFFF9C021u), 0);
}

TEST_F(AchievementsHintsSceneTest, TheHintsScreenShowsItsMainHintUnderTheLegend) {
    Boot::bootHints();
    auto menu = scenes::HintsMenu::create();
    engine_->set_scene(menu);
    host_->run(3);
    host_->saveScreenshot("hints_menu.png");

    ASSERT_EQ(menu->hintCaret, Boot::hintMain);
    EXPECT_EQ(menu->hints[static_cast<std::size_t>(menu->hintCaret)]->name, "keys");
    EXPECT_EQ(controller->hover, menu->list->right->button.get());
    // The legend in blue on both sides, the name in the dark menu colour on its plate, the
    // description in blue below.
    EXPECT_GT(pixelsIn(29, 43, 120, 12, 0xFF1E8BD8u), 0);
    EXPECT_GT(pixelsIn(172, 43, 80, 12, 0xFF1E8BD8u), 0);
    EXPECT_GT(pixelsIn(91, 103, 74, 9, 0xFF1C374Eu), 0);
    EXPECT_GT(pixelsIn(0, 113, 256, 30, 0xFF1E8BD8u), 0);
}

}  // namespace
