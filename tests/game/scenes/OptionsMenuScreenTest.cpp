// The settings screen over the menu atlas: the rows it opens with, left and right on the volume
// and zoom rows, the mutes, the toggles and their settings, the zoom steps, the way on to the
// language screen, and a screen built over an atlas without its own pictures.
#include <gtest/gtest.h>

#include "MenuFixture.hpp"
#include "SceneSupport.hpp"
#include "game/gui/GameGui.hpp"
#include "game/Main.hpp"
#include "game/MainTestSupport.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/modules/interactive/Scroll.hpp"
#include "game/scenes/MenuScene.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineSound.hpp"

namespace {

using platform::engine::EngineGlobals;
using platform::engine::EngineInput;
using platform::engine::EngineSound;
using platform::engine::KeyCodes;
using scenes::OptionsMenu;
using scenes::SettingsRecord;
using utils::SoundUtil;

/// A window on a display that fits the picture at zoom 4 at most.
class SmallDisplayWindow : public main_test::FakeWindow {
public:
    platform::display::Rect displayBounds() const override { return {0, 0, 1100, 700}; }
};

void resetSettings() {
    SoundUtil::sfx = SoundUtil::music = 1.0;
    SoundUtil::sfxMuted = SoundUtil::musicMuted = false;
    EngineSound::setVolume("sfx", 1.0);
    EngineSound::setVolume("music", 1.0);
    OptionsMenu::zoomLevel = 0;
    OptionsMenu::minimalUI = true;
    modules::interactive::Scroll::showHints = true;
    gui::shared::Hint::captionsEnabled = true;
}

class OptionsMenuScreenTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        resetSettings();
        Main::window = &window;
        EngineGlobals::screen().scaleX = 3;
        game = scenetest::makeGameScene();
        menu = std::make_shared<OptionsMenu>();
        OptionsMenu::i = menu;
    }
    void TearDown() override {
        OptionsMenu::i = nullptr;
        Scenes::locales = nullptr;
        Scenes::controls = nullptr;
        menu.reset();
        scenetest::dropGameScene();
        Main::window = nullptr;
        resetSettings();
        Main::boot();
        MenuTest::TearDown();
    }
    /// Holds the focus on the element and taps a direction key (keyboard mode).
    void tapOn(gui::components::ButtonComponent* element, int key) {
        controller->select(element);
        controller->mouseMode = false;
        waitRepeat();
        EngineInput::keyDown(key);
        step();
        EngineInput::keyUp(key);
        step();
    }

    SmallDisplayWindow window;
    std::shared_ptr<scenes::GameScene> game;
    std::shared_ptr<OptionsMenu> menu;
};

TEST_F(OptionsMenuScreenTest, OpensWithTheEffectsRowFocusedEveryElementReachableAndItsTabMarked) {
    ASSERT_EQ(menu->buttons.size(), 14u);
    enter(menu);
    EXPECT_EQ(controller->hover, menu->sfxButton->button.get());
    for (auto& b : menu->buttons) EXPECT_TRUE(gui::GuiController::isActive(b.get()));
    EXPECT_EQ(menu->menuBar->activeButton, 1);
    EXPECT_EQ(menu->menuBar->get_scene(), menu.get());
    EXPECT_FALSE(menu->sfxButton->button->linkHorizontal);
    EXPECT_FALSE(menu->musicButton->button->linkHorizontal);
    EXPECT_FALSE(menu->zoom->button->linkHorizontal);
}

TEST_F(OptionsMenuScreenTest, LeftAndRightOnAVolumeRowStepByATenthClampAndSetTheTypeVolume) {
    struct Case {
        double start;
        int key;
        double expected;
    };
    enter(menu);
    for (const Case& c : {Case{0.95, KeyCodes::Right, 1.0}, Case{0.05, KeyCodes::Left, 0.0},
                          Case{0.5, KeyCodes::Right, 0.6}}) {
        SCOPED_TRACE(c.start);
        SoundUtil::sfx = c.start;
        menu->sfxBar->setValue(c.start);
        tapOn(menu->sfxButton->button.get(), c.key);
        EXPECT_NEAR(SoundUtil::sfx, c.expected, 1e-9);
        EXPECT_NEAR(menu->sfxBar->value, c.expected, 1e-9);
        EXPECT_NEAR(EngineSound::getVolume("sfx"), c.expected, 1e-9);
        EXPECT_FALSE(SoundUtil::sfxMuted);   // 0.0 is a volume, not the mute
    }
    tapOn(menu->musicButton->button.get(), KeyCodes::Left);
    EXPECT_NEAR(SoundUtil::music, 0.9, 1e-9);
    EXPECT_NEAR(EngineSound::getVolume("music"), 0.9, 1e-9);
    EXPECT_NEAR(SoundUtil::sfx, 0.6, 1e-9) << "the music row leaves the effects alone";
}

TEST_F(OptionsMenuScreenTest, TheLabelMutesAndUnmutesKeepingTheVolumeAndABarMoveUnmutes) {
    SoundUtil::sfx = 0.4;
    enter(menu);
    menu->onVolumeClick();
    EXPECT_TRUE(SoundUtil::sfxMuted);
    EXPECT_EQ(menu->sfxBar->value, 0);
    EXPECT_EQ(EngineSound::getVolume("sfx"), 0);
    menu->onVolumeClick();
    EXPECT_FALSE(SoundUtil::sfxMuted);
    EXPECT_NEAR(menu->sfxBar->value, 0.4, 1e-9);
    EXPECT_NEAR(EngineSound::getVolume("sfx"), 0.4, 1e-9);

    menu->onMusicClick();
    EXPECT_TRUE(SoundUtil::musicMuted);
    EXPECT_EQ(menu->musicBar->value, 0);
    menu->onMusicChange(0.3);
    EXPECT_FALSE(SoundUtil::musicMuted);
    EXPECT_NEAR(SoundUtil::music, 0.3, 1e-9);
    EXPECT_NEAR(EngineSound::getVolume("music"), 0.3, 1e-9);
}

TEST_F(OptionsMenuScreenTest, TogglesSetTheirSettingsAndShowThemWhenTheScreenOpens) {
    gui::shared::Hint::captionsEnabled = false;
    OptionsMenu::minimalUI = false;
    modules::interactive::Scroll::showHints = false;
    SoundUtil::musicMuted = true;
    enter(menu);
    EXPECT_FALSE(menu->captions->get_toggled());
    EXPECT_FALSE(menu->minimalGui->get_toggled());
    EXPECT_FALSE(menu->hints->get_toggled());
    EXPECT_EQ(menu->musicBar->value, 0) << "a muted sound shows an empty bar";

    ASSERT_NE(game->gui, nullptr);
    game->gui->updateUIState();
    ASSERT_NE(game->gui->fullBtn, game->gui->minimalBtn);
    ASSERT_EQ(game->gui->guiButtons[gui::GuiMode::GInactive], game->gui->fullBtn);
    menu->captions->button->click();
    menu->hints->button->click();
    menu->minimalGui->button->click();
    EXPECT_TRUE(gui::shared::Hint::captionsEnabled);
    EXPECT_TRUE(modules::interactive::Scroll::showHints);
    EXPECT_TRUE(OptionsMenu::minimalUI);
    EXPECT_EQ(game->gui->guiButtons[gui::GuiMode::GInactive], game->gui->minimalBtn) << "the HUD follows at once";
}

TEST_F(OptionsMenuScreenTest, LoadRefreshesTheWidgetsWithoutChangingASetting) {
    gui::shared::Hint::captionsEnabled = false;
    SoundUtil::sfx = 0.3;
    SoundUtil::musicMuted = true;
    platform::core::Value record = platform::core::Value::object();
    record.set("fullscreen", platform::core::Value(true));
    OptionsMenu::load(record);
    EXPECT_FALSE(menu->captions->get_toggled());
    EXPECT_TRUE(menu->fullscreen->get_toggled());
    EXPECT_NEAR(menu->sfxBar->value, 0.3, 1e-9);
    EXPECT_EQ(menu->musicBar->value, 0);
    EXPECT_FALSE(gui::shared::Hint::captionsEnabled) << "no toggle event ran";
    EXPECT_EQ(window.calls, std::vector<std::string>{}) << "the window mode is not touched";
}

TEST_F(OptionsMenuScreenTest, ZoomStepsFollowTheAutomaticAndFixedRules) {
    // Automatic zoom at scale 3, the display fits 4: the window grows, the setting stays automatic.
    menu->increaseZoom();
    EXPECT_EQ(OptionsMenu::zoomLevel, 0);
    // Decreasing from automatic scale 3 fixes the zoom at 2.
    menu->decreaseZoom();
    EXPECT_EQ(OptionsMenu::zoomLevel, 2);
    EXPECT_EQ(menu->getZoomLevel(), "2");
    // One below the maximum: increasing reaches it and turns automatic again.
    OptionsMenu::zoomLevel = 3;
    menu->increaseZoom();
    EXPECT_EQ(OptionsMenu::zoomLevel, 0);
    // At the maximum nothing happens.
    OptionsMenu::zoomLevel = 4;
    menu->increaseZoom();
    EXPECT_EQ(OptionsMenu::zoomLevel, 4);
    // Never below 1.
    OptionsMenu::zoomLevel = 1;
    menu->decreaseZoom();
    EXPECT_EQ(OptionsMenu::zoomLevel, 1);
    OptionsMenu::zoomLevel = 0;
    menu->updateZoom();
    EXPECT_EQ(menu->getZoomLevel(), "#ZOOM_AUTO");   // no locale tables: the key, no marker
    // A window made smaller by hand shows zoom 2: the step up grows it and stays automatic.
    EngineGlobals::screen().scaleX = 2;
    menu->increaseZoom();
    EXPECT_EQ(OptionsMenu::zoomLevel, 0);
}

// The zoom row's marker is read at every reading of its text: a language change (which re-reads
// the row) shows the zoom of that moment in the new language's words.
TEST_F(OptionsMenuScreenTest, TheZoomLabelIsReadAgainWithTheRowsText) {
    const auto keep = render::BlitText::localeLookup;
    std::string language = "en";
    render::BlitText::localeLookup = [&language](const std::string& key, const std::string&) -> std::optional<std::string> {
        if (key == "#SETTINGS_ZOOM") return language + " zoom <Z>";
        return std::nullopt;
    };
    auto idle = std::dynamic_pointer_cast<render::BlitText>(menu->zoom->states["idle"][0]);
    auto hover = std::dynamic_pointer_cast<render::BlitText>(menu->zoom->states["hover"][0]);
    ASSERT_TRUE(idle && hover);
    OptionsMenu::zoomLevel = 2;
    menu->updateZoom();
    EXPECT_EQ(idle->textRaw, "en zoom 2");
    EXPECT_EQ(hover->textRaw, "en zoom 2");
    OptionsMenu::zoomLevel = 3;
    language = "ru";
    idle->updateLocale();
    EXPECT_EQ(idle->textRaw, "ru zoom 3");
    OptionsMenu::zoomLevel = 0;
    idle->updateLocale();
    EXPECT_EQ(idle->textRaw, "ru zoom #ZOOM_AUTO");
    render::BlitText::localeLookup = keep;
}

TEST_F(OptionsMenuScreenTest, LeftOnTheZoomRowAtZoomOneChangesNothingButStillClicks) {
    EngineGlobals::screen().scaleX = 1;
    enter(menu);
    // Left on a row, the "click" effect forgotten just before the key.
    const auto clicksOn = [this](gui::components::ButtonComponent* row) {
        controller->select(row);
        controller->mouseMode = false;
        waitRepeat();
        step();
        SoundUtil::sfxCache.erase("click");  // without the pool, a click leaves its cached effect behind
        SoundUtil::sfxCache2.erase("click");
        EngineInput::keyDown(KeyCodes::Left);
        step();
        EngineInput::keyUp(KeyCodes::Left);
        step();
        EXPECT_EQ(controller->hover, row) << "left stays on the row";
        return SoundUtil::sfxCache2.count("click") == 1;
    };
    EXPECT_FALSE(clicksOn(menu->musicButton->button.get())) << "a volume step makes no click";
    EXPECT_TRUE(clicksOn(menu->zoom->button.get())) << "the zoom step clicks even though the zoom stayed";
    EXPECT_EQ(OptionsMenu::zoomLevel, 0);
}

// The window may close before the screen ends: what the program does when its window closes
// writes every setting changed here.
TEST_F(OptionsMenuScreenTest, EverySettingChangedHereIsInTheSaveFileWhenTheWindowClosesRightAfter) {
    using platform::core::Value;
    const main_test::ScratchDirectory folder("settings-close");
    Util::window = &window;
    const auto open = [&folder] { return utils::CustomSharedObject::getLocal("data", "/", false, folder.path().string()); };
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* key;
        Value saved;
    };
    const std::vector<Case> cases = {
        {"effects volume, left key", [this] { tapOn(menu->sfxButton->button.get(), KeyCodes::Left); }, "sfx", Value(0.9)},
        {"music volume, bar still held",
         [this] {
             controller->mouseMode = true;
             mouseAt(3 * 175, 3 * 63);
             menu->musicBar->press();
         },
         "music", Value(0.5)},
        {"effects muted by its label", [this] { menu->sfxButton->onClick(); }, "sfxMute", Value(true)},
        {"music muted by its label", [this] { menu->musicButton->onClick(); }, "musicMute", Value(true)},
        {"captions off", [this] { menu->captions->button->click(); }, "captionsEnabled", Value(false)},
        {"hints off", [this] { menu->hints->button->click(); }, "showHints", Value(false)},
        {"full HUD", [this] { menu->minimalGui->button->click(); }, "minimalUI", Value(false)},
        {"full screen on", [this] { menu->fullscreen->button->click(); }, "fullscreen", Value(true)},
        {"zoom one down", [this] { tapOn(menu->zoom->button.get(), KeyCodes::Left); }, "zoomLevel", Value(2)},
    };
    enter(menu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSettings();
        window.setFullscreen(false);
        EngineGlobals::screen().scaleX = 3;
        SaveManager::so = open();
        SaveManager::save();   // the save file before the change
        c.change();
        SettingsRecord::saveOnExit();   // the window closes
        const Value saved = open()->data.get("settings").get(c.key);
        if (c.saved.isFloat())
            EXPECT_NEAR(saved.toFloat(), c.saved.toFloat(), 1e-9);
        else
            EXPECT_EQ(saved, c.saved);
        if (menu->musicBar->pressed) menu->musicBar->click();
        Main::boot();
    }
    SaveManager::so = nullptr;
    Util::window = nullptr;
}

// Changes on this screen are written when it ends, once, not as they are made; the program's end
// then has nothing left to write.
TEST_F(OptionsMenuScreenTest, TheSettingsAreWrittenWhenTheScreenEnds) {
    using platform::core::Value;
    const main_test::ScratchDirectory folder("settings-end");
    const auto saved = [&folder] {
        return utils::CustomSharedObject::getLocal("data", "/", false, folder.path().string())->data.get("settings");
    };
    SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, folder.path().string());
    SaveManager::save();
    enter(menu);
    tapOn(menu->sfxButton->button.get(), KeyCodes::Left);
    menu->hints->button->click();
    main_test::runQueuedCalls();
    EXPECT_NEAR(saved().get("sfx").toFloat(), 1.0, 1e-9) << "nothing written while the screen is shown";
    EXPECT_EQ(saved().get("showHints"), Value(true));

    enter(std::make_shared<scenes::MenuScene>());
    main_test::runQueuedCalls();
    EXPECT_NEAR(saved().get("sfx").toFloat(), 0.9, 1e-9);
    EXPECT_EQ(saved().get("showHints"), Value(false));

    std::filesystem::remove(folder.path() / "data.sav");
    SettingsRecord::saveOnExit();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "data.sav")) << "nothing changed since the screen ended";
    SaveManager::so = nullptr;
}

TEST_F(OptionsMenuScreenTest, LanguageAndKeyBindingRowsOpenTheirScreens) {
    auto language = std::make_shared<scenes::MenuScene>();
    auto controls = std::make_shared<scenes::MenuScene>();
    Scenes::locales = language;
    Scenes::controls = controls;
    menu->onLocaleClick();
    EXPECT_EQ(engine_->pendingScene(), language);
    menu->onControlsClick();
    EXPECT_EQ(engine_->pendingScene(), controls);
}

/// An atlas with the tab bar, volume bar, link and back pictures but without the screen's own
/// background and toggle pictures.
class OptionsMenuWithoutItsPicturesTest : public OptionsMenuScreenTest {
protected:
    bool wantPicture(const std::string& id) const override {
        return id != "assets/gui/back.png" && id.find("assets/gui/options/toggle_") != 0;
    }
};

TEST_F(OptionsMenuWithoutItsPicturesTest, TheScreenIsStillBuiltWithHiddenStandIns) {
    ASSERT_FALSE(utils::ImageUtil::hasImage("assets/gui/options/toggle_on.png"));
    ASSERT_EQ(menu->buttons.size(), 14u);
    enter(menu);
    EXPECT_EQ(controller->hover, menu->sfxButton->button.get());
    menu->captions->button->click();
    EXPECT_FALSE(gui::shared::Hint::captionsEnabled);
}

}  // namespace
