/*
 * Tests the pause screen as it is opened over a live game scene. The fixture builds the game
 * scene, then a fresh PauseMenu, and points Scenes::pause at that menu. Teardown releases them in
 * reverse order. Each test opens the screen with enter and drives it through clickAt, tap and the
 * shared controller. The checks cover the row rectangles, the outro row that Progress::memo
 * switches on, hover focus, the tab bar, and what the continue, new-game and exit rows do.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include "MenuFixture.hpp"
#include "SceneSupport.hpp"
#include "game/gui/NewGameConfirmation.hpp"
#include "game/scenes/PauseMenu.hpp"
#include "platform/display/SystemServices.hpp"

namespace {

using platform::engine::KeyCodes;

class PauseMenuTest : public menutest::MenuTest {
protected:
    // The base fixture is set up first, and the game scene is made before the menu that opens over
    // it.
    void SetUp() override {
        MenuTest::SetUp();
        game = scenetest::makeGameScene();
        menu = std::make_shared<scenes::PauseMenu>();
        Scenes::pause = menu;
    }
    // Runs in the reverse order of SetUp: the menu is released before the game scene is dropped,
    // and only then is the base fixture torn down.
    void TearDown() override {
        menu.reset();
        scenetest::dropGameScene();
        MenuTest::TearDown();
    }
    std::shared_ptr<scenes::GameScene> game;
    std::shared_ptr<scenes::PauseMenu> menu;
};

// Row n has its top at 44 + 15n, so the six 12-pixel rows cover y 44–55, 59–70, 74–85, 89–100,
// 104–115 and 119–130, each with a 3-pixel gap below it.
TEST_F(PauseMenuTest, RowsAreStackedFifteenPixelsApartAcrossTheScreen) {
    ASSERT_EQ(menu->buttons.size(), 6u);
    for (int n = 0; n < 6; ++n) {
        const auto& rect = *menu->buttons[n]->button->rect;
        EXPECT_EQ(rect.y, 44 + 15 * n);
        EXPECT_EQ(rect.x, 0);
        EXPECT_EQ(rect.width, 256);
        EXPECT_EQ(rect.height, 12);
    }
    EXPECT_EQ(menu->continueBtn, menu->buttons[1]);
    EXPECT_EQ(menu->outro, menu->buttons[3]);
}

// The outro row's state is worked out each time the screen is entered, which is why the test
// leaves to the game and enters again after changing the memo. Each entry also puts hover back on
// the continue row.
TEST_F(PauseMenuTest, OutroRowFollowsTheMemoEachTimeTheScreenOpens) {
    enter(menu);
    EXPECT_TRUE(menu->outro->get_isDisabled());
    EXPECT_FALSE(gui::GuiController::isActive(menu->outro->button.get()));
    EXPECT_TRUE(gui::GuiController::isActive(menu->buttons[4]->button.get()));
    EXPECT_EQ(controller->hover, menu->continueBtn->button.get());
    // Down from "intro" skips the outro row.
    controller->select(menu->buttons[2]->button.get());
    controller->mouseMode = false;
    // With mouse mode off, Down from row 2 lands on row 4 because the disabled outro row 3 is not
    // active.
    tap(KeyCodes::Down);
    EXPECT_EQ(controller->hover, menu->buttons[4]->button.get());

    // The memo entry only takes effect on the next entry to the screen.
    Progress::memo.push_back("enable_outro");
    enter(game);
    enter(menu);
    EXPECT_FALSE(menu->outro->get_isDisabled());
    EXPECT_TRUE(gui::GuiController::isActive(menu->outro->button.get()));
    EXPECT_EQ(controller->hover, menu->continueBtn->button.get());
}

TEST_F(PauseMenuTest, TheScreenCarriesTheTabBarWithItsTabMarkedAndTheBackButton) {
    enter(menu);
    menu->updateLists();
    EXPECT_EQ(menu->menuBar->get_scene(), menu.get());
    EXPECT_EQ(menu->menuBar->activeButton, 0);
    EXPECT_TRUE(menu->menuBar->pause->get_isDisabled());
    EXPECT_EQ(menu->menuBar->back->get_scene(), menu.get());
    EXPECT_TRUE(gui::GuiController::isActive(menu->menuBar->back->button.get()));
}

TEST_F(PauseMenuTest, ContinueReturnsToTheGameAndExitEndsWithCodeZero) {
    enter(menu);
    // y 60 falls inside row 1 (59–70), which is the continue row.
    clickAt(100, 60);
    EXPECT_EQ(engine_->get_scene(), game);

    int code = -1;
    // Replaces the exit handler so that the exit code is captured instead of ending the test run.
    // It is set back to nullptr right after the call.
    platform::display::SystemServices::setExitHandler([&code](int c) { code = c; });
    menu->onExitClick();
    platform::display::SystemServices::setExitHandler(nullptr);
    EXPECT_EQ(code, 0);
}

TEST_F(PauseMenuTest, NewGameRowOpensTheConfirmation) {
    enter(menu);
    ASSERT_FALSE(gui::NewGameConfirmation::shown);
    // y 46 falls inside row 0 (44–55), which is the new-game row.
    clickAt(100, 46);
    EXPECT_TRUE(gui::NewGameConfirmation::shown);
    ASSERT_NE(gui::NewGameConfirmation::i, nullptr);
    const auto& popup = gui::NewGameConfirmation::i->gui;
    EXPECT_TRUE(std::all_of(popup.begin(), popup.end(), [this](const auto& e) { return e->get_scene() == menu.get(); }))
        << "the popup opens over the pause screen";
    // The popup's state is static, so it is hidden and its instance cleared here to keep later
    // tests from seeing it.
    gui::NewGameConfirmation::hide();
    gui::NewGameConfirmation::i = nullptr;
}

TEST_F(PauseMenuTest, DisabledOutroRowIgnoresTheMouse) {
    enter(menu);
    // y 91 falls inside row 3 (89–100), the outro row. The memo has no "enable_outro" entry here,
    // so the row is disabled and the click leaves the scene unchanged.
    clickAt(100, 91);
    EXPECT_EQ(engine_->get_scene(), menu);
}

}  // namespace
