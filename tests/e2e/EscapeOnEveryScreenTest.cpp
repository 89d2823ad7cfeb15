// Escape on every screen of the running sample world (booted in-process on the headless host):
// on a menu screen the pause hotkey and the back button each switch the scene, and the one that
// switches last is shown; what does something else with Escape (a note, the station's board)
// takes it, and the game goes on unpaused; the new-game question closes with the switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/gui/NewGameConfirmation.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/interactive/InformationSign.hpp"
#include "game/modules/visuals/NoteDisplay.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;
using gui::NewGameConfirmation;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;
using ScenePtr = std::shared_ptr<platform::engine::EngineScene>;

namespace {

class EscapeOnEveryScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path here = e2e::buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "globalConfig.json"))
            GTEST_SKIP() << "sample world not built";
        saves_ = std::make_unique<e2e::WorkFolder>("EscapeOnEveryScreen");
        world_ = std::make_unique<e2e::BootedSampleWorld>(saves_->path(), e2e::BootedSampleWorld::Options{});
        main = &world_->main();
        host = &world_->host();
        ASSERT_TRUE(world_->startNewGame()) << "the boot did not end";
        game = scenes::GameScene::i;
        ASSERT_EQ(main->get_scene(), game);
        settle();
    }
    void TearDown() override {
        NewGameConfirmation::hide();
        // The popup holds pictures of this boot's atlas: a later boot makes its own.
        NewGameConfirmation::i = nullptr;
        world_.reset();
        saves_.reset();
    }

    /// Frames until no fade runs, then two more.
    void settle() {
        for (int i = 0; i < 600 && (game->fadingOverlayAlpha->active || game->finishing); ++i) host->run(1);
        host->run(2);
    }
    /// A key held for a few frames, as a person presses it, then frames after its release.
    void press(int key, int framesAfter = 3) {
        EngineInput::keyDown(key);
        host->run(3);
        EngineInput::keyUp(key);
        host->run(framesAfter);
    }
    /// Up to the new-game row of the screen shown (the first below the focused one), and its click.
    void askForNewGame() {
        press(KeyCodes::Up);
        press(KeyCodes::X);
        ASSERT_TRUE(NewGameConfirmation::shown);
    }
    /// The station's board, opened by the use key with the hero before it.
    void openStationBoard(std::shared_ptr<modules::interactive::InformationSign>& board) {
        game->loadMap(scenes::MapMenu::room("station"));
        host->run(2);
        game->player->grid->setPos(14, 7);
        settle();
        for (const auto& sign : game->getModules<modules::interactive::InformationSign>()) board = sign;
        ASSERT_NE(board, nullptr);
        press(KeyCodes::X, 90);
        ASSERT_TRUE(board->shown) << "the use key opens the board";
    }

    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    Main* main = nullptr;
    harness::HeadlessHost* host = nullptr;
    std::shared_ptr<scenes::GameScene> game;
};

TEST_F(EscapeOnEveryScreenTest, EscapeLeadsWhereTheLastSwitchOfItsFrameLeads) {
    const ScenePtr inGame = game;
    const ScenePtr settings = scenes::OptionsMenu::i;
    std::shared_ptr<modules::interactive::InformationSign> board;
    struct Case {
        const char* screen;
        std::function<void()> open;
        /// The screen on which Escape is pressed.
        std::function<ScenePtr()> under;
        ScenePtr shown;
        /// What else must hold once Escape is let go.
        std::function<bool()> after;
    };
    const auto noQuestion = [] { return !NewGameConfirmation::shown; };
    const Case cases[] = {
        // The pause hotkey returns from its own screen; the back button after it leads to the game.
        {"pause", [&] { press(KeyCodes::P); }, [] { return Scenes::pause; }, inGame, nullptr},
        // The settings screen's own back button comes before the tab bar, whose Escape pauses.
        {"settings", [&] { press(KeyCodes::O); }, [&] { return settings; }, Scenes::pause, nullptr},
        // The short back button comes after the tab bar and leads back to the settings.
        {"language", [&] { press(KeyCodes::O); scenes::OptionsMenu::i->onLocaleClick(); host->run(2); },
         [] { return Scenes::locales; }, settings, nullptr},
        {"controls", [&] { press(KeyCodes::O); scenes::OptionsMenu::i->onControlsClick(); host->run(2); },
         [] { return Scenes::controls; }, settings, nullptr},
        // The back button comes after the tab bar and leads to the game.
        {"hints", [&] { press(KeyCodes::H); }, [] { return Scenes::hints; }, inGame, nullptr},
        {"diary", [&] { press(KeyCodes::J); }, [] { return Scenes::diary; }, inGame, nullptr},
        {"items", [&] { press(KeyCodes::I); }, [] { return Scenes::artefacts; }, inGame, nullptr},
        {"map", [&] { press(KeyCodes::M); }, [] { return Scenes::map; }, inGame, nullptr},
        {"medals", [&] { press(KeyCodes::K); }, [] { return Scenes::achievements; }, inGame, nullptr},
        // A note and a board take the press that closes them.
        {"a note", [&] { game->noteDisplay->show("A note.", std::nullopt); host->run(2); },
         [&] { return inGame; }, inGame, [&] { return !game->noteDisplay->isOpen(); }},
        {"the station's board", [&] { openStationBoard(board); }, [&] { return inGame; }, inGame,
         [&] { return board && !board->shown; }},
        // The question closes first; the pause hotkey then opens the pause screen over the title
        // menu's question (the title menu stays marked shown) and returns from the pause screen's.
        {"the new-game question on the title menu",
         [&] {
             game->mainMenu->show();
             host->run(2);
             askForNewGame();
         },
         [&] { return inGame; }, Scenes::pause, noQuestion},
        {"the new-game question on the pause screen",
         [&] {
             press(KeyCodes::P);
             askForNewGame();
         },
         [] { return Scenes::pause; }, inGame, noQuestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_NE(c.shown, nullptr);
        ASSERT_NO_FATAL_FAILURE(c.open());
        ASSERT_EQ(main->get_scene(), c.under()) << "the screen is up";
        if (c.under() == inGame) {
            ASSERT_TRUE(c.after && !c.after()) << "the note, board or question is open";
        }

        press(KeyCodes::Escape);
        EXPECT_EQ(main->get_scene(), c.shown);
        // Escape is spent: the screen that came does not answer it too. The board slides away
        // within the second.
        host->run(60);
        EXPECT_EQ(main->get_scene(), c.shown) << "still shown a second on";
        if (c.after) {
            EXPECT_TRUE(c.after());
        }

        // Back into play, the title menu down.
        if (main->get_scene() != inGame) {
            main->set_scene(inGame);
            host->run(2);
        }
        if (game->mainMenu->shown) game->mainMenu->hide();
        settle();
        ASSERT_EQ(main->get_scene(), inGame);
    }
}

}  // namespace
