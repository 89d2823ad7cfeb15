/*
 * Tests the shared tab bar of the menu screens over the menu fixture. SetUp installs three blank
 * menu scenes as the pause, hints and achievements screens. show() enters a scene, injects the bar
 * and refreshes the scene's lists. Each test then drives the bar by LT/RT keys, mouse frames or
 * direct calls. It checks the marked tab, which tabs are disabled, the bar's scene and the
 * engine's current or pending scene. A derived fixture leaves every picture out of the atlas and
 * checks that the bar still works.
 */
#include <gtest/gtest.h>

#include "MenuFixture.hpp"
#include "SceneSupport.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MenuScene.hpp"
#include "game/scenes/PauseMenu.hpp"
#include "game/utils/ImageUtil.hpp"

namespace {

using platform::engine::KeyCodes;

class MenuBarTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Fetched after MenuTest::SetUp has cleared MenuBar::_inst, so each test works on a newly
        // made bar.
        bar = gui::MenuBar::instance();
        pause = std::make_shared<scenes::MenuScene>();
        hints = std::make_shared<scenes::MenuScene>();
        medals = std::make_shared<scenes::MenuScene>();
        // These slots are where the tabs lead: the tests show tab 0 opening pause, tab 2 hints and
        // tab 6 achievements.
        Scenes::pause = pause;
        Scenes::hints = hints;
        Scenes::achievements = medals;
    }
    void TearDown() override {
        Scenes::achievements = nullptr;
        MenuTest::TearDown();
    }
    /// Begins a screen carrying the bar the way the menu screens do.
    void show(const std::shared_ptr<platform::engine::EngineScene>& scene) {
        enter(scene);
        // The injection runs between GuiLinker::begin and end, the same bracketing the alt-back
        // test uses.
        gui::GuiLinker::begin();
        bar->inject(scene.get());
        gui::GuiLinker::end();
        // Without this the injected bar is not in the scene's lists, and the count() checks would
        // not see it.
        scene->updateLists();
    }
    // One flag per tab, in tab order; the marked tab is the disabled one, so the hints screen
    // gives true only at index 2.
    std::vector<bool> disabled() const {
        std::vector<bool> out;
        for (auto& tab : bar->buttonList) out.push_back(tab->get_isDisabled());
        return out;
    }

    std::shared_ptr<gui::MenuBar> bar;
    std::shared_ptr<platform::engine::EngineScene> pause, hints, medals;
};

TEST_F(MenuBarTest, TabsSitInTabOrderWithTheirHitboxes) {
    ASSERT_EQ(bar->buttonList.size(), 7u);
    // Tabs are 35 apart from 14. Each hitbox starts 9 left of its tab and is 34 wide and 22 high.
    // The hints tab at 84 therefore covers x 75..108 and y 7..28, which is where the mouse tests
    // aim.
    const int xs[] = {14, 49, 84, 119, 154, 189, 224};
    for (int i = 0; i < 7; ++i) {
        const auto& tab = bar->buttonList[i];
        EXPECT_EQ(tab->x, xs[i]);
        EXPECT_EQ(tab->y, 1);
        EXPECT_EQ(tab->button->rect->x, xs[i] - 9);
        EXPECT_EQ(tab->button->rect->y, 7);
        EXPECT_EQ(tab->button->rect->width, 16 + 18);
        EXPECT_EQ(tab->button->rect->height, 22);
        EXPECT_FALSE(tab->button->linkTo);
    }
    EXPECT_EQ(bar->get_y(), 9);
    EXPECT_EQ(bar->get_layer(), 1);
}

TEST_F(MenuBarTest, InjectMarksTheScreensTabAndScreensWithoutOneKeepIt) {
    show(hints);
    EXPECT_EQ(bar->activeButton, 2);
    EXPECT_EQ(disabled(), (std::vector<bool>{false, false, true, false, false, false, false}));
    EXPECT_FALSE(bar->hints->button->enabled);
    EXPECT_EQ(bar->get_scene(), hints.get());

    auto language = std::make_shared<scenes::MenuScene>();
    show(language);
    EXPECT_EQ(bar->activeButton, 2);
    EXPECT_FALSE(bar->hints->button->enabled);
    EXPECT_EQ(bar->get_scene(), language.get());
    // The bar moved to the language screen, so the hints screen no longer holds it.
    EXPECT_EQ(hints->count(), 0);
    // The tabs are reachable on the new screen.
    EXPECT_TRUE(gui::GuiController::isActive(bar->pause->button.get()));

    // Injected twice into one scene: still there once, the tabs handed over again.
    show(language);
    // Two injections into one scene leave one bar in its lists.
    EXPECT_EQ(language->count(), 1);
    EXPECT_TRUE(gui::GuiController::isActive(bar->pause->button.get()));
}

TEST_F(MenuBarTest, LtAndRtWrapAroundTheTabs) {
    show(pause);
    press(KeyCodes::A);   // LT on the first tab: the last one, the achievements screen
    EXPECT_EQ(engine_->get_scene(), medals);
    // Index 6 is the last of the seven tabs.
    EXPECT_EQ(bar->activeButton, 6);

    show(medals);
    press(KeyCodes::D);   // RT on the last tab: the first one
    EXPECT_EQ(engine_->get_scene(), pause);
    EXPECT_EQ(bar->activeButton, 0);
}

TEST_F(MenuBarTest, RtFromAScreenWithoutTabFollowsTheMarkedTab) {
    auto settings = std::make_shared<scenes::MenuScene>();
    show(pause);
    bar->switchTo(bar->settings);   // the settings screen marked its tab, then opened the language screen
    auto language = std::make_shared<scenes::MenuScene>();
    show(language);
    EXPECT_TRUE(bar->settings->get_isDisabled());
    // RT steps from the settings tab (index 1) to the next one, index 2, so the hints screen
    // opens.
    press(KeyCodes::D);
    EXPECT_EQ(engine_->get_scene(), hints);
}

TEST_F(MenuBarTest, NothingRunsWhileTheControllerIsHeld) {
    show(pause);
    // With the controller's update off, neither the LT nor the pause key has any effect.
    controller->doUpdate = false;
    press(KeyCodes::A);
    press(KeyCodes::P);
    EXPECT_EQ(engine_->get_scene(), pause);
    EXPECT_EQ(bar->activeButton, 0);
}

TEST_F(MenuBarTest, GlobalHotkeysRunWhileTheBarIsShown) {
    show(hints);
    Scenes::pause = pause;
    press(KeyCodes::P);
    EXPECT_EQ(engine_->get_scene(), pause);
}

TEST_F(MenuBarTest, MouseClickOnATabOpensItsScreenAndTheCurrentTabIgnoresClicks) {
    show(pause);
    // The current tab is disabled: a click on it does not leave the screen.
    clickAt(14, 12);
    EXPECT_EQ(engine_->get_scene(), pause);
    // The hints tab.
    mouseAt(84, 12);
    step();
    mouseDown();
    step();
    // Entry 1 of the idle state is the tab's text; its red channel shows the pressed colour while
    // the button is held.
    auto* normal = dynamic_cast<render::BlitText*>(bar->hints->states["idle"][1].get());
    ASSERT_NE(normal, nullptr);
    EXPECT_DOUBLE_EQ(normal->red, 0xF9 / 255.0);
    mouseUp();
    step();
    // The second frame applies the scene switch that the release asked for.
    step();
    EXPECT_DOUBLE_EQ(normal->red, 0x47 / 255.0);
    EXPECT_EQ(engine_->get_scene(), hints);
    EXPECT_EQ(bar->activeButton, 2);
}

TEST_F(MenuBarTest, ReleaseOutsideTurnsTheLabelBack) {
    show(pause);
    mouseAt(84, 12);
    step();
    mouseDown();
    step();
    // (120, 100) is below every hitbox (y 7..28), so the release lands off the tab and no switch
    // happens.
    mouseAt(120, 100);
    step();
    mouseUp();
    step();
    auto* normal = dynamic_cast<render::BlitText*>(bar->hints->states["idle"][1].get());
    ASSERT_NE(normal, nullptr);
    EXPECT_DOUBLE_EQ(normal->red, 0x47 / 255.0);
    EXPECT_EQ(engine_->get_scene(), pause);
}

TEST_F(MenuBarTest, BackButtonsMoveAndAltBackLeadsToItsTarget) {
    auto settings = std::make_shared<scenes::MenuScene>();
    auto language = std::make_shared<scenes::MenuScene>();
    enter(language);
    gui::GuiLinker::begin();
    bar->injectAltBack(language.get(), settings);
    gui::GuiLinker::end();
    language->updateLists();
    EXPECT_EQ(bar->altBack->get_scene(), language.get());
    bar->onAltBackClick();
    // onAltBackClick only asks for the switch; this frame applies it.
    step();
    EXPECT_EQ(engine_->get_scene(), settings);

    gui::GuiLinker::begin();
    bar->injectBack(settings.get());
    gui::GuiLinker::end();
    settings->updateLists();
    EXPECT_EQ(bar->back->get_scene(), settings.get());
    EXPECT_TRUE(gui::GuiController::isActive(bar->back->button.get()));
}

TEST_F(MenuBarTest, ClickingTheShownScreensTabReturnsToTheGame) {
    auto game = scenetest::makeGameScene();
    show(pause);
    // checkBack on the screen whose tab is marked returns false and queues the game scene. On
    // another screen it returns true.
    EXPECT_FALSE(gui::MenuBar::checkBack(pause));
    EXPECT_EQ(engine_->pendingScene(), game);
    EXPECT_TRUE(gui::MenuBar::checkBack(hints));
    scenetest::dropGameScene();
}

}  // namespace

/// A test atlas without any picture of the menu screens: the bar and the pause screen are still
/// made (hidden stand-ins on the white region), and the tabs still switch.
class MenuBarWithoutPicturesTest : public MenuBarTest {
protected:
    // Every picture is refused, so the atlas holds only the white pixel and the font.
    bool wantPicture(const std::string&) const override { return false; }
};

TEST_F(MenuBarWithoutPicturesTest, TheBarAndThePauseScreenAreMadeWithHiddenStandIns) {
    ASSERT_FALSE(utils::ImageUtil::hasImage("assets/gui/navigation/game.png"));
    ASSERT_EQ(bar->buttonList.size(), 7u);
    const auto stand = gui::PictureFallback::stamp("assets/gui/navigation/game.png", 3, 4);
    EXPECT_EQ(stand->alpha, 0);
    EXPECT_EQ(stand->x, 3);
    EXPECT_EQ(stand->y, 4);
    std::shared_ptr<scenes::PauseMenu> screen;
    ASSERT_NO_THROW(screen = std::make_shared<scenes::PauseMenu>());
    Scenes::pause = screen;
    enter(screen);
    // Entering the pause screen marks tab 0.
    EXPECT_EQ(bar->activeButton, 0);
    press(KeyCodes::D);   // RT: the settings tab has no screen here, so nothing opens
    press(KeyCodes::A);   // LT wraps round to the achievements tab
    EXPECT_EQ(engine_->get_scene(), medals);
}
