/*
 * Tests the settings screen over the menu fixture. SetUp resets the sound, zoom, HUD and hint
 * settings. It also points Main at a fake window whose display fits zoom 4 at most and sets the
 * screen scale to 3. It then builds a game scene and the screen. Tests reach rows through tapOn,
 * which focuses a row in keyboard mode and taps a key over whole frames, or through direct handler
 * calls. They check the static settings that the rows change.
 */
#include <gtest/gtest.h>

#include "MenuFixture.hpp"
#include "SceneSupport.hpp"
#include "game/Main.hpp"
#include "game/MainTestSupport.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace {

using platform::engine::EngineGlobals;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;
using utils::SoundUtil;

/// A window on a display that fits the picture at zoom 4 at most.
class SmallDisplayWindow : public main_test::FakeWindow {
public:
    platform::display::Rect displayBounds() const override { return {0, 0, 1100, 700}; }
};

class OptionsMenuTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        SoundUtil::sfx = SoundUtil::music = 1.0;
        SoundUtil::sfxMuted = SoundUtil::musicMuted = false;
        scenes::OptionsMenu::zoomLevel = 0;
        scenes::OptionsMenu::minimalUI = true;
        scenes::OptionsMenu::showHintsFallback = true;
        Main::window = &window;
        // Scale 3 is the automatic zoom that the zoom test starts from.
        EngineGlobals::screen().scaleX = 3;
        game = scenetest::makeGameScene();
        menu = std::make_shared<scenes::OptionsMenu>();
        scenes::OptionsMenu::i = menu;
    }
    void TearDown() override {
        scenes::OptionsMenu::i = nullptr;
        // TearDown clears the hook along with the screen, so no hook set during a test carries
        // over.
        scenes::OptionsMenu::saveHook = nullptr;
        menu.reset();
        scenetest::dropGameScene();
        Main::window = nullptr;
        SoundUtil::sfx = SoundUtil::music = 1.0;
        SoundUtil::sfxMuted = SoundUtil::musicMuted = false;
        scenes::OptionsMenu::zoomLevel = 0;
        Main::boot();
        MenuTest::TearDown();
    }
    /// Holds the focus on the element and taps a direction key (keyboard mode).
    void tapOn(gui::components::ButtonComponent* element, int key) {
        controller->select(element);
        // Keyboard mode, so the direction key goes to the focused row.
        controller->mouseMode = false;
        waitRepeat();
        // Down and up happen in separate frames, as a real key tap would.
        EngineInput::keyDown(key);
        step();
        EngineInput::keyUp(key);
        step();
    }

    SmallDisplayWindow window;
    std::shared_ptr<scenes::GameScene> game;
    std::shared_ptr<scenes::OptionsMenu> menu;
};

TEST_F(OptionsMenuTest, OpensWithTheEffectsRowFocusedAndEveryElementReachable) {
    ASSERT_EQ(menu->buttons.size(), 14u);
    enter(menu);
    EXPECT_EQ(controller->hover, menu->sfxButton->button.get());
    for (auto& b : menu->buttons) EXPECT_TRUE(gui::GuiController::isActive(b.get()));
    EXPECT_EQ(menu->menuBar->activeButton, 1);
    // Horizontal links are off on these rows, so left and right change the row's value instead of
    // moving the focus.
    EXPECT_FALSE(menu->sfxButton->button->linkHorizontal);
    EXPECT_FALSE(menu->zoom->button->linkHorizontal);
}

TEST_F(OptionsMenuTest, LeftAndRightOnAVolumeRowStepByATenthAndClamp) {
    struct Case {
        double start;
        int key;
        double expected;
    };
    enter(menu);
    // 0.95 + 0.1 clamps to 1.0, 0.05 - 0.1 clamps to 0.0, and 0.5 + 0.1 gives 0.6.
    for (const Case& c : {Case{0.95, KeyCodes::Right, 1.0}, Case{0.05, KeyCodes::Left, 0.0},
                          Case{0.5, KeyCodes::Right, 0.6}}) {
        SoundUtil::sfx = c.start;
        // The bar and the setting are set together, so both start from the case's value.
        menu->sfxBar->setValue(c.start);
        tapOn(menu->sfxButton->button.get(), c.key);
        EXPECT_NEAR(SoundUtil::sfx, c.expected, 1e-9) << c.start;
        EXPECT_NEAR(menu->sfxBar->value, c.expected, 1e-9);
        EXPECT_FALSE(SoundUtil::sfxMuted);   // 0.0 is a volume, not the mute
    }
    // Music starts at 1.0 from SetUp, so one Left step gives 0.9.
    tapOn(menu->musicButton->button.get(), KeyCodes::Left);
    EXPECT_NEAR(SoundUtil::music, 0.9, 1e-9);
}

TEST_F(OptionsMenuTest, TheLabelMutesAndUnmutesKeepingTheVolumeAndABarMoveUnmutes) {
    SoundUtil::sfx = 0.4;
    enter(menu);
    menu->onVolumeClick();
    EXPECT_TRUE(SoundUtil::sfxMuted);
    // Muting empties the bar but keeps SoundUtil::sfx at 0.4, which unmuting shows again.
    EXPECT_EQ(menu->sfxBar->value, 0);
    menu->onVolumeClick();
    EXPECT_FALSE(SoundUtil::sfxMuted);
    EXPECT_NEAR(menu->sfxBar->value, 0.4, 1e-9);

    menu->onMusicClick();
    EXPECT_TRUE(SoundUtil::musicMuted);
    // Moving the bar ends the mute and stores the new volume.
    menu->onMusicChange(0.3);
    EXPECT_FALSE(SoundUtil::musicMuted);
    EXPECT_NEAR(SoundUtil::music, 0.3, 1e-9);
}

TEST_F(OptionsMenuTest, TogglesSetTheirSettingsAndShowThemWhenTheScreenOpens) {
    gui::shared::Hint::captionsEnabled = false;
    scenes::OptionsMenu::minimalUI = false;
    enter(menu);
    EXPECT_FALSE(menu->captions->get_toggled());
    EXPECT_FALSE(menu->minimalGui->get_toggled());
    // showHintsFallback is true from SetUp, so the hints toggle opens on.
    EXPECT_TRUE(menu->hints->get_toggled());

    menu->captions->button->click();
    menu->hints->button->click();
    menu->minimalGui->button->click();
    EXPECT_TRUE(gui::shared::Hint::captionsEnabled);
    // Each click flips its setting: captions on, hints off, minimal HUD on.
    EXPECT_FALSE(scenes::OptionsMenu::showHintsFallback);
    EXPECT_TRUE(scenes::OptionsMenu::minimalUI);
}

TEST_F(OptionsMenuTest, ZoomStepsFollowTheAutomaticAndFixedRules) {
    // Automatic zoom at scale 3, the display fits 4: the window grows, the setting stays automatic.
    menu->increaseZoom();
    EXPECT_EQ(scenes::OptionsMenu::zoomLevel, 0);
    // Decreasing from automatic scale 3 fixes the zoom at 2.
    menu->decreaseZoom();
    EXPECT_EQ(scenes::OptionsMenu::zoomLevel, 2);
    EXPECT_EQ(menu->getZoomLevel(), "2");
    // One below the maximum: increasing reaches it and turns automatic again.
    scenes::OptionsMenu::zoomLevel = 3;
    menu->increaseZoom();
    EXPECT_EQ(scenes::OptionsMenu::zoomLevel, 0);
    // Never below 1.
    scenes::OptionsMenu::zoomLevel = 1;
    menu->decreaseZoom();
    EXPECT_EQ(scenes::OptionsMenu::zoomLevel, 1);
    scenes::OptionsMenu::zoomLevel = 0;
    menu->updateZoom();
    EXPECT_EQ(menu->getZoomLevel(), "#ZOOM_AUTO");   // no locale tables: the key, no marker
}

TEST_F(OptionsMenuTest, LeftOnTheZoomRowClicksEvenWhenNothingChanges) {
    // At automatic scale 1, one step down cannot go below zoom 1, so the setting stays automatic.
    EngineGlobals::screen().scaleX = 1;
    enter(menu);
    tapOn(menu->zoom->button.get(), KeyCodes::Left);
    EXPECT_EQ(scenes::OptionsMenu::zoomLevel, 0);
}

TEST_F(OptionsMenuTest, LanguageRowOpensTheLanguageScreen) {
    auto language = std::make_shared<scenes::MenuScene>();
    Scenes::locales = language;
    menu->onLocaleClick();
    EXPECT_EQ(engine_->pendingScene(), language);
    // Cleared here because TearDown does not reset Scenes::locales.
    Scenes::locales = nullptr;
}

}  // namespace
