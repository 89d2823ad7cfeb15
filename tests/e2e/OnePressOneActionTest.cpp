// One press does one thing, in the running sample world (booted in-process on the headless host):
// Escape that ends the intro does not also pause the game; X that closes the tower's note does
// not also use the chest beside it; Escape that closes the station's board does not also pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GameGui.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/interactive/InformationSign.hpp"
#include "game/modules/visuals/NoteDisplay.hpp"
#include "game/objects/TextDisplay.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

class OnePressOneActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path here = e2e::buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "globalConfig.json"))
            GTEST_SKIP() << "sample world not built";
        saves_ = std::make_unique<e2e::WorkFolder>("OnePressOneAction");
        world_ = std::make_unique<e2e::BootedSampleWorld>(saves_->path(), e2e::BootedSampleWorld::Options{});
        main = &world_->main();
        host = &world_->host();
    }
    void TearDown() override {
        world_.reset();
        saves_.reset();
    }

    /// Into play in a room, the hero on a cell, every fade over.
    void playIn(const std::string& room, int x, int y) {
        ASSERT_TRUE(world_->startNewGame()) << "the boot did not end";
        game = scenes::GameScene::i;
        ASSERT_EQ(main->get_scene(), game);
        game->loadMap(scenes::MapMenu::room(room));
        host->run(2);
        game->player->grid->setPos(x, y);
        for (int i = 0; i < 600 && (game->fadingOverlayAlpha->active || game->finishing); ++i) host->run(1);
        host->run(2);
    }
    /// A key held for a few frames, as a person presses it, then frames after its release.
    void press(int key, int framesAfter = 20) {
        EngineInput::keyDown(key);
        host->run(4);
        EngineInput::keyUp(key);
        host->run(framesAfter);
    }
    std::string banner() const { return game->textDisp->text; }

    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    Main* main = nullptr;
    harness::HeadlessHost* host = nullptr;
    std::shared_ptr<scenes::GameScene> game;
};

// One boot of the sample world per process: each test has a fixture of its own.
class TowerNoteTest : public OnePressOneActionTest {};
class StationBoardTest : public OnePressOneActionTest {};

TEST_F(OnePressOneActionTest, EscapeThatEndsTheIntroDoesNotAlsoPause) {
    ASSERT_TRUE(world_->finishBoot()) << "the boot did not end";
    host->run(30);
    auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main->get_scene());
    ASSERT_NE(intro, nullptr) << "a new game begins with the intro";
    press(KeyCodes::Escape);
    EXPECT_EQ(main->get_scene(), scenes::GameScene::i) << "in play, not on the pause screen";
    EXPECT_NE(main->get_scene(), Scenes::pause);
}

TEST_F(TowerNoteTest, XThatClosesTheNoteDoesNotAlsoUseTheChest) {
    ASSERT_NO_FATAL_FAILURE(playIn("tower", 8, 7));
    const auto& note = game->noteDisplay;
    // Walk left until the note beside the chest opens.
    EngineInput::keyDown(KeyCodes::Left);
    for (int i = 0; i < 300 && !note->isOpen(); ++i) host->run(1);
    EngineInput::keyUp(KeyCodes::Left);
    ASSERT_TRUE(note->isOpen());
    for (int i = 0; i < 120 && game->player->movement->moving; ++i) host->run(1);
    host->run(10);
    const std::string before = banner();

    press(KeyCodes::X, 60);
    EXPECT_FALSE(note->isOpen());
    EXPECT_EQ(banner(), before) << "the chest did not answer";
    EXPECT_EQ(main->get_scene(), game) << "nor did the diary notice the note left behind";
    EXPECT_TRUE(game->player->get_controllable());

    // The next X is the hero's again: once the notice has gone, at the chest without a key, the
    // chest answers.
    for (int i = 0; i < 900 && game->gui->noticeShown(); ++i) host->run(1);
    press(KeyCodes::X, 30);
    EXPECT_NE(banner().find("KEY IS NEEDED"), std::string::npos) << "X reaches the chest once the note is gone";
}

TEST_F(StationBoardTest, EscapeThatClosesTheBoardDoesNotAlsoPause) {
    ASSERT_NO_FATAL_FAILURE(playIn("station", 14, 7));
    std::shared_ptr<modules::interactive::InformationSign> board;
    for (const auto& sign : game->getModules<modules::interactive::InformationSign>()) board = sign;
    ASSERT_NE(board, nullptr);
    press(KeyCodes::X, 90);
    if (!board->shown) press(KeyCodes::C, 90);
    ASSERT_TRUE(board->shown) << "the use key opens the board";

    press(KeyCodes::Escape, 90);
    EXPECT_FALSE(board->shown) << "Escape closes the board";
    EXPECT_EQ(main->get_scene(), game) << "and the game goes on, not paused";
    EXPECT_TRUE(game->player->get_controllable());

    press(KeyCodes::Escape, 5);
    EXPECT_EQ(main->get_scene(), Scenes::pause) << "the next Escape pauses";
}

}  // namespace
