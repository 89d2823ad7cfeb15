// The new-game question of the running sample world (booted in-process on the headless host):
// it is drawn in front of the pause screen and of the title menu, Escape closes it and switches
// the scene as the pause hotkey does, the pause screen's back button and the tab keys close it,
// and a new game confirmed on the pause screen opened over the title menu goes into play without
// the title menu. Also: the hero stands behind the title menu's backdrop in a room without a
// player-start object, the GUI key leaves the title menu and its keys alone, and a restart or a
// death behind the title menu leaves the hero held until the menu goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Controls.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GameGui.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/gui/NewGameConfirmation.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/struct/PlayerWeapon.hpp"
#include "game/render/ComplexAnimation.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/PauseMenu.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;
using gui::NewGameConfirmation;
using platform::engine::KeyCodes;

namespace {

constexpr int kZoom = 3;
// The popup's panel: 156 x 72 at (50, 28); its rim is left out.
constexpr int kPanelLeft = 52, kPanelTop = 30, kPanelRight = 204, kPanelBottom = 98;

class NewGameQuestionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path here = e2e::buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "globalConfig.json"))
            GTEST_SKIP() << "sample world not built";
        saves_ = std::make_unique<e2e::WorkFolder>("NewGameQuestion");
        world_ = std::make_unique<e2e::BootedSampleWorld>(
            saves_->path(), e2e::BootedSampleWorld::Options{.windowWidth = 256 * kZoom, .windowHeight = 160 * kZoom});
        main = &world_->main();
        host = &world_->host();
        ASSERT_TRUE(world_->startNewGame()) << "the boot did not end";
        game = scenes::GameScene::i;
        ASSERT_EQ(main->get_scene(), game);
        for (int i = 0; i < 600 && (game->fadingOverlayAlpha->active || game->finishing); ++i) host->run(1);
    }
    void TearDown() override {
        NewGameConfirmation::hide();
        // The popup holds pictures of this boot's atlas: a later boot makes its own.
        NewGameConfirmation::i = nullptr;
        world_.reset();
        saves_.reset();
    }

    void tap(int key) { world_->tap(key, 2); }
    /// The title menu over the game, as after starting with a saved game.
    void showTitleMenu() {
        game->mainMenu->show();
        host->run(2);
        ASSERT_TRUE(game->mainMenu->shown);
    }
    /// Up to the new-game entry (the first of its screen) and its click.
    void askForNewGame() {
        tap(KeyCodes::Up);
        tap(KeyCodes::X);
        ASSERT_TRUE(NewGameConfirmation::shown);
    }

    /// The logical pixels of the popup's panel in the last picture.
    std::vector<std::uint32_t> panelPixels() const {
        const platform::display::PixelImage& shot = host->screenshot();
        std::vector<std::uint32_t> out;
        for (int y = kPanelTop; y < kPanelBottom; ++y)
            for (int x = kPanelLeft; x < kPanelRight; ++x) out.push_back(shot.getPixel32(x * kZoom + 1, y * kZoom + 1));
        return out;
    }

    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    Main* main = nullptr;
    harness::HeadlessHost* host = nullptr;
    std::shared_ptr<scenes::GameScene> game;
};

// One boot of the sample world per process: each test has a fixture of its own, which the test
// runner starts apart.
class NewGameFromPauseTest : public NewGameQuestionTest {};
class TitleMenuOverRoomTest : public NewGameQuestionTest {};
class PauseBackButtonTest : public NewGameQuestionTest {};
class TitleMenuGuiKeyTest : public NewGameQuestionTest {};
class TitleMenuRestartTest : public NewGameQuestionTest {};

TEST_F(NewGameQuestionTest, TheQuestionIsDrawnInFrontOfThePauseScreenAndOfTheTitleMenu) {
    struct Case {
        const char* screen;
        bool titleMenu;
    };
    for (const Case& c : {Case{"pause screen", false}, Case{"title menu", true}}) {
        SCOPED_TRACE(c.screen);
        if (c.titleMenu) {
            ASSERT_NO_FATAL_FAILURE(showTitleMenu());
        } else {
            tap(KeyCodes::P);
            ASSERT_EQ(main->get_scene(), Scenes::pause);
        }
        const std::vector<std::uint32_t> before = panelPixels();
        ASSERT_NO_FATAL_FAILURE(askForNewGame());
        host->run(2);
        host->saveScreenshot(std::string("new_game_question_over_") + (c.titleMenu ? "title" : "pause") + ".png");
        const std::vector<std::uint32_t> over = panelPixels();
        EXPECT_NE(over, before) << "the popup shows";

        // The same frame with everything of the screen but the popup hidden: inside the panel
        // nothing of the screen below may show.
        auto scene = main->get_scene();
        const auto& popup = NewGameConfirmation::i->gui;
        std::vector<std::shared_ptr<platform::engine::EngineEntity>> hidden;
        for (const auto& entity : scene->getAll())
            if (entity->visible && std::find(popup.begin(), popup.end(), entity) == popup.end()) {
                entity->visible = false;
                hidden.push_back(entity);
            }
        host->run(1);
        const std::vector<std::uint32_t> alone = panelPixels();
        for (const auto& entity : hidden) entity->visible = true;
        int differing = 0;
        for (std::size_t i = 0; i < over.size(); ++i) differing += over[i] != alone[i];
        EXPECT_EQ(differing, 0) << "pixels of the " << c.screen << " drawn over the popup's panel";

        // Escape is the pause hotkey's one action: the popup closes, then the scene switches.
        // Over the title menu's question the pause screen opens (the title menu stays marked
        // shown and comes back with the game); over the pause screen's question the game comes back.
        tap(KeyCodes::Escape);
        host->run(2);
        EXPECT_FALSE(NewGameConfirmation::shown);
        EXPECT_EQ(main->get_scene(), c.titleMenu ? Scenes::pause : std::shared_ptr<platform::engine::EngineScene>(game));
        if (c.titleMenu) {
            EXPECT_TRUE(game->mainMenu->shown);
            tap(KeyCodes::P);
            host->run(2);
            ASSERT_EQ(main->get_scene(), game);
            EXPECT_TRUE(game->mainMenu->shown) << "the title menu is back";
            game->mainMenu->hide();
        }
        host->run(2);
        ASSERT_EQ(main->get_scene(), game);
    }
}

TEST_F(PauseBackButtonTest, ThePauseScreensBackButtonAndTheTabKeysCloseTheQuestionAsTheyLeave) {
    // C (back, and fire in play) over the pause screen's question: the back button returns to the
    // game and the question is closed, not left marked shown; the hero does not fire. The tab
    // keys (LT A, RT D) go to their tabs' screens and close the question the same way.
    struct Case {
        const char* key;
        int code;
        std::shared_ptr<platform::engine::EngineScene> shown;
    };
    const Case cases[] = {
        {"C, the back button", KeyCodes::C, game},
        {"A, the tab to the left", KeyCodes::A, Scenes::achievements},
        {"D, the tab to the right", KeyCodes::D, scenes::OptionsMenu::i},
    };
    auto pause = std::dynamic_pointer_cast<scenes::PauseMenu>(Scenes::pause);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        tap(KeyCodes::P);
        ASSERT_EQ(main->get_scene(), Scenes::pause);
        ASSERT_NO_FATAL_FAILURE(askForNewGame());
        tap(c.code);
        host->run(2);
        EXPECT_EQ(main->get_scene(), c.shown);
        EXPECT_FALSE(NewGameConfirmation::shown);
        EXPECT_FALSE(game->player->lockedBy("fire"));
        // The pause screen opens again with its own rows, the question gone, and its new-game
        // row asks again.
        tap(KeyCodes::P);
        host->run(2);
        ASSERT_EQ(main->get_scene(), Scenes::pause);
        EXPECT_EQ(gui::GuiController::i->hover, pause->continueBtn->button.get());
        const auto all = Scenes::pause->getAll();
        for (const auto& entity : NewGameConfirmation::i->gui)
            EXPECT_EQ(std::count(all.begin(), all.end(), entity), 0) << "no part of the question on the pause screen";
        ASSERT_NO_FATAL_FAILURE(askForNewGame());
        tap(KeyCodes::X);  // no
        EXPECT_FALSE(NewGameConfirmation::shown);
        tap(KeyCodes::P);
        host->run(2);
        ASSERT_EQ(main->get_scene(), game);
    }
}

TEST_F(NewGameFromPauseTest, ANewGameConfirmedOnThePauseScreenOverTheTitleMenuGoesIntoPlay) {
    // The pause screen opened straight from the title menu, and opened while the title menu's
    // own question was up (the pause key closes that question first).
    for (const bool titleQuestionFirst : {false, true}) {
        SCOPED_TRACE(titleQuestionFirst ? "after the title menu's question" : "straight from the title menu");
        ASSERT_NO_FATAL_FAILURE(showTitleMenu());
        if (titleQuestionFirst) {
            ASSERT_NO_FATAL_FAILURE(askForNewGame());
        }
        tap(KeyCodes::P);
        ASSERT_EQ(main->get_scene(), Scenes::pause);
        ASSERT_FALSE(NewGameConfirmation::shown);
        ASSERT_NO_FATAL_FAILURE(askForNewGame());
        tap(KeyCodes::Left);
        tap(KeyCodes::X);  // yes
        auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main->get_scene());
        ASSERT_NE(intro, nullptr) << "the new game begins with the intro";
        intro->finish();
        host->run(5);
        ASSERT_EQ(main->get_scene(), game);
        EXPECT_FALSE(game->mainMenu->shown);
        const auto all = game->getAll();
        for (const auto& entity : game->mainMenu->gui)
            EXPECT_EQ(std::count(all.begin(), all.end(), entity), 0) << "no part of the title menu in the game";
        EXPECT_FALSE(game->player->lockedBy("main_menu"));
        for (int i = 0; i < 600 && game->fadingOverlayAlpha->active; ++i) host->run(1);
    }
}

TEST_F(TitleMenuOverRoomTest, InAResumedRoomTheHeroStandsBehindTheBackdropAndTheHudLeaves) {
    // As when a saved game resumes in this room: the hero, made on the engine's front layer, takes
    // his depth from the room.
    game->playerOwner->set_layer(0);
    game->loadMap(scenes::MapMenu::room("hall"));
    host->run(2);
    ASSERT_NO_FATAL_FAILURE(showTitleMenu());
    const int backdrop = game->mainMenu->gui[5]->get_layer();
    EXPECT_GT(game->playerOwner->get_layer(), backdrop) << "drawn behind the backdrop (higher layers first)";
    // The HUD's buttons, on a layer in front of the backdrop, leave while the menu is up.
    const auto& hud = *game->gui;
    EXPECT_EQ(hud.superbuttonEnt->get_scene(), nullptr);
    for (const auto& entity : hud.full) EXPECT_EQ(entity->get_scene(), nullptr);
    game->mainMenu->hide();
    host->run(1);
    EXPECT_TRUE(hud.superbuttonEnt->get_scene() || hud.full.front()->get_scene()) << "the HUD is back in play";
}

TEST_F(TitleMenuGuiKeyTest, TheGuiKeyLeavesTheTitleMenuWithItsFocusAndKeys) {
    // The HUD's key and the first pad's select button, also after a room restart (R) under the
    // menu: the HUD stays away, continue keeps the focus, and after two presses Down and X open
    // the entry below continue, the settings screen.
    using platform::engine::EngineInput;
    const auto& hud = *game->gui;
    struct Case {
        const char* what;
        bool restartFirst;
        bool pad;
    };
    for (const Case& c : {Case{"Space", false, false}, Case{"the pad's select", false, true},
                          Case{"Space after R", true, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(showTitleMenu());
        if (c.restartFirst) {
            tap(KeyCodes::R);
            for (int i = 0; i < 600 && (game->fadingOverlayAlpha->active || game->reloading); ++i) host->run(1);
            ASSERT_TRUE(game->mainMenu->shown);
        }
        const auto pressGuiKey = [&] {
            if (!c.pad) {
                tap(KeyCodes::Space);
                return;
            }
            EngineInput::joystick(0).setConnected(true);
            EngineInput::joystick(0).buttonDown(Controls::JOY_SELECT);
            host->run(1);
            EngineInput::joystick(0).buttonUp(Controls::JOY_SELECT);
            host->run(2);
        };
        pressGuiKey();
        EXPECT_NE(hud.guiMode, gui::GuiMode::GActive);
        for (const auto& entity : hud.full) EXPECT_EQ(entity->get_scene(), nullptr) << "no HUD over the title";
        EXPECT_EQ(gui::GuiController::i->hover, game->mainMenu->buttons[1].get()) << "continue keeps the focus";
        pressGuiKey();
        tap(KeyCodes::Down);
        EXPECT_EQ(gui::GuiController::i->hover, game->mainMenu->buttons[2].get()) << "the focus moved down";
        tap(KeyCodes::X);
        host->run(2);
        EXPECT_EQ(main->get_scene(), scenes::OptionsMenu::i) << "settings opened from the title menu";
        EngineInput::joystick(0).setConnected(false);
        // Back in the game the title menu comes back; continue takes it down for the next case.
        main->set_scene(game);
        host->run(2);
        ASSERT_EQ(main->get_scene(), game);
        ASSERT_TRUE(game->mainMenu->shown);
        game->mainMenu->hide();
        host->run(2);
    }
}

TEST_F(TitleMenuRestartTest, BehindTheTitleMenuTheHeroStaysHeldThroughARestartOrADeath) {
    // The hero can jump and carries the hook, so a jump or fire key that reached him would show.
    using platform::engine::EngineInput;
    const auto& hero = game->player;
    Progress::hasJump = true;
    hero->changeWeapon(modules::structs::PlayerWeapon::Hook, true);
    struct Case {
        const char* what;
        bool resume;    // the title over a room restored from the save, as a new start shows it
        bool question;  // the new-game question open over the title
        bool death;     // a death behind the menu instead of R
    };
    for (const Case& c : {Case{"R over a resumed room", true, false, false},
                          Case{"R over the room a new game began in", false, false, false},
                          Case{"a death behind the title", true, false, true},
                          Case{"R under the new-game question", true, true, false}}) {
        SCOPED_TRACE(c.what);
        if (c.resume) {
            SaveManager::load();
            host->run(2);
        }
        ASSERT_NO_FATAL_FAILURE(showTitleMenu());
        if (c.question) {
            ASSERT_NO_FATAL_FAILURE(askForNewGame());
        }
        if (c.death)
            game->die();
        else
            tap(KeyCodes::R);
        ASSERT_TRUE(game->reloading);
        for (int i = 0; i < 600 && (game->reloading || game->fadingOverlayAlpha->active || hero->lockedBy("warp")); ++i)
            host->run(1);
        ASSERT_FALSE(game->reloading);
        ASSERT_TRUE(game->mainMenu->shown);
        const auto* focus = c.question ? NewGameConfirmation::i->buttons[0].get() : game->mainMenu->buttons[1].get();
        EXPECT_EQ(gui::GuiController::i->hover, focus) << "the focus the menu put on its entry";

        // Right held all along, the fire key tapped three times, then the jump key held down.
        const auto cell = e2e::BootedSampleWorld::heroCell();
        const auto look = hero->anim->activeAnimName;
        const auto heldStill = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                host->run(1);
                ASSERT_EQ(e2e::BootedSampleWorld::heroCell(), cell) << "the hero moved behind the menu";
                ASSERT_FALSE(hero->movement->moving) << "the hero set off behind the menu";
                ASSERT_FALSE(hero->lockedBy("jump") || hero->lockedBy("fire")) << "the hero jumped or fired";
                ASSERT_EQ(hero->anim->activeAnimName, look) << "the hero's animation changed";
            }
        };
        EngineInput::keyDown(KeyCodes::Right);
        ASSERT_NO_FATAL_FAILURE(heldStill(60));
        for (int i = 0; i < 3; ++i) {
            EngineInput::keyDown(KeyCodes::C);
            ASSERT_NO_FATAL_FAILURE(heldStill(3));
            EngineInput::keyUp(KeyCodes::C);
            ASSERT_NO_FATAL_FAILURE(heldStill(5));
        }
        EngineInput::keyDown(KeyCodes::X);
        ASSERT_NO_FATAL_FAILURE(heldStill(20));
        EXPECT_EQ(gui::GuiController::i->hover, focus) << "the focus stayed on its entry";
        if (c.question) {
            // X on "no" closes the question; the title keeps the hero until continue.
            EngineInput::keyUp(KeyCodes::X);
            ASSERT_NO_FATAL_FAILURE(heldStill(2));
            ASSERT_FALSE(NewGameConfirmation::shown);
            ASSERT_TRUE(game->mainMenu->shown);
            EngineInput::keyDown(KeyCodes::Down);
            ASSERT_NO_FATAL_FAILURE(heldStill(1));
            EngineInput::keyUp(KeyCodes::Down);
            ASSERT_NO_FATAL_FAILURE(heldStill(2));
            ASSERT_EQ(gui::GuiController::i->hover, game->mainMenu->buttons[1].get());
            EngineInput::keyDown(KeyCodes::X);
            ASSERT_NO_FATAL_FAILURE(heldStill(2));
        }
        // Continue: the menu goes and the held key walks the hero in play.
        EngineInput::keyUp(KeyCodes::X);
        host->run(1);
        EXPECT_FALSE(game->mainMenu->shown) << "continue took the menu down";
        EXPECT_FALSE(hero->lockedBy("main_menu"));
        for (int i = 0; i < 120 && e2e::BootedSampleWorld::heroCell() == cell; ++i) host->run(1);
        EXPECT_EQ(e2e::BootedSampleWorld::heroCell().first, cell.first + 1) << "the hero walks right in play";
        EngineInput::keyUp(KeyCodes::Right);
        for (int i = 0; i < 120 && (hero->movement->moving || !hero->get_controllable()); ++i) host->run(1);
    }
}

}  // namespace
