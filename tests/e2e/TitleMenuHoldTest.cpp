// The title menu's hold on the hero, on the running sample world (booted in-process on the headless
// host): whichever way a room is entered or a checkpoint taken while the title menu is shown (the
// world map's warp chosen from the title, a script's warp, a death, a restart, a diary page), the
// hold is not written into the hero's checkpoint or the saved game, and after continue a death
// gives back a hero who walks and jumps. A saved game that already carries the hold resumes with
// the hero free once the title menu is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/render/ComplexAnimation.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/SaveState.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

const std::string kHold = "main_menu";

bool holds(std::span<const std::uint8_t> bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class TitleMenuHoldTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!e2e::sampleWorldBuilt()) GTEST_SKIP() << "sample world not built";
        saves_ = std::make_unique<e2e::WorkFolder>("TitleMenuHold");
        world_ = std::make_unique<e2e::BootedSampleWorld>(saves_->path(), e2e::BootedSampleWorld::Options{});
        host = &world_->host();
        ASSERT_TRUE(world_->startNewGame()) << "the boot did not end";
        game = scenes::GameScene::i;
        ASSERT_EQ(world_->main().get_scene(), game);
        settle();
    }
    void TearDown() override {
        EngineInput::keyUp(KeyCodes::Right);
        EngineInput::keyUp(KeyCodes::X);
        world_.reset();
        saves_.reset();
    }

    static std::shared_ptr<scenes::MapNode> room(const char* name) { return scenes::MapMenu::room(name); }
    void tap(int key) { world_->tap(key, 2); }
    /// Frames until no fade, reload, warp or slide is under way.
    void settle() {
        const auto& hero = game->player;
        for (int i = 0; i < 600 && (game->reloading || game->fadingOverlayAlpha->active || game->fadingOverlay->visible ||
                                    hero->lockedBy("warp") || hero->lockedBy("transit"));
             ++i)
            host->run(1);
        host->run(3);  // the checkpoint a room's load queues, and the save it writes
    }
    void showTitleMenu() {
        game->mainMenu->show();
        host->run(2);
        ASSERT_TRUE(game->mainMenu->shown);
        ASSERT_TRUE(game->player->lockedBy(kHold));
    }
    /// The jump key on the focused continue entry.
    void continueFromTheTitle() {
        ASSERT_EQ(gui::GuiController::i->hover, game->mainMenu->buttons[1].get()) << "continue has the focus";
        tap(KeyCodes::X);
        ASSERT_FALSE(game->mainMenu->shown);
        host->run(2);
    }
    /// Neither the hero's checkpoint nor the saved game's copy of it holds the title's hold.
    void expectTheHoldUnsaved(const char* when) {
        SCOPED_TRACE(when);
        const auto snapshot = game->singletoneReset->get_stream();
        ASSERT_NE(snapshot, nullptr) << "a checkpoint was taken";
        EXPECT_FALSE(holds(snapshot->data(), kHold)) << "the hero's checkpoint holds the title's hold";
        const auto stored = utils::CustomSharedObject::getLocal("data", "/", false, saves_->path().string());
        const auto reset = stored->data.get("reset");
        ASSERT_TRUE(reset.isBytes()) << "the saved game holds the hero's checkpoint";
        EXPECT_FALSE(holds(reset.asBytes()->data(), kHold)) << "data.sav holds the title's hold";
    }
    /// A death in play: the reload gives back a hero who jumps and walks (or pushes) right.
    void expectAFreeHeroAfterADeath() {
        const auto& hero = game->player;
        hero->kill();
        for (int i = 0; i < 300 && !game->reloading; ++i) host->run(1);
        ASSERT_TRUE(game->reloading) << "the death reached the reload";
        settle();
        EXPECT_FALSE(hero->lockedBy(kHold)) << "the title's hold came back with the checkpoint";
        ASSERT_TRUE(hero->get_controllable()) << "held by " << ::testing::PrintToString(hero->inputLockReasons);
        // The jump key, on a cell of the room with headroom and nothing to use.
        const bool inHall = game->activeMap == room("hall");
        ASSERT_TRUE(inHall || game->activeMap == room("start"));
        hero->grid->setPos(inHall ? 2 : 3, 7);
        host->run(2);
        EngineInput::keyDown(KeyCodes::X);
        bool jumped = false;
        for (int i = 0; i < 10 && !jumped; ++i) {
            host->run(1);
            jumped = hero->lockedBy("jump");
        }
        EngineInput::keyUp(KeyCodes::X);
        EXPECT_TRUE(jumped) << "the hero does not jump";
        for (int i = 0; i < 180 && (hero->movement->moving || !hero->get_controllable()); ++i) host->run(1);
        settle();
        ASSERT_TRUE(hero->get_controllable());
        const auto cell = e2e::BootedSampleWorld::heroCell();
        EngineInput::keyDown(KeyCodes::Right);
        bool walked = false;
        for (int i = 0; i < 60 && !walked; ++i) {
            host->run(1);
            walked = hero->movement->moving || e2e::BootedSampleWorld::heroCell() != cell;
        }
        EngineInput::keyUp(KeyCodes::Right);
        EXPECT_TRUE(walked) << "the hero does not walk";
        for (int i = 0; i < 180 && (hero->movement->moving || !hero->get_controllable()); ++i) host->run(1);
        settle();
    }

    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    harness::HeadlessHost* host = nullptr;
    std::shared_ptr<scenes::GameScene> game;
};

// One boot of the sample world per process: each test has a fixture of its own, which the test
// runner starts apart.
class TitleMenuHoldEnterTest : public TitleMenuHoldTest {};
class TitleMenuHoldResumeTest : public TitleMenuHoldTest {};

TEST_F(TitleMenuHoldEnterTest, NoWayIntoARoomUnderTheTitleSavesItsHoldWithTheHero) {
    // A game that has seen the start room and the hall, with the warp device's memo and the jump;
    // each row resumes it from its save, shows the title, and enters a room under it.
    Progress::hasJump = true;
    Progress::memo.push_back(scenes::MapMenu::WARP_MEMO);
    game->loadMap(room("start"));
    settle();
    game->transitRight();
    settle();
    ASSERT_EQ(game->activeMap, room("hall"));
    ASSERT_TRUE(room("start")->visited);

    // The ways into a room, or to a checkpoint, while the title is shown.
    const auto readADiaryPage = [] {
        scenes::DiaryMenu::reset();  // the page is new again, so it takes its checkpoint
        scenes::DiaryMenu::unlockDiaryExt("tower", false, true, false);
        ASSERT_TRUE(scenes::DiaryMenu::unlocked("tower"));
    };
    const auto reloaded = [this] {
        ASSERT_TRUE(game->reloading);
        settle();
        ASSERT_TRUE(game->mainMenu->shown);
    };
    struct Case {
        const char* what;
        std::function<void()> enter;
    };
    const Case cases[] = {
        {"the world map's warp chosen from the title",
         [&] {
             tap(KeyCodes::M);
             ASSERT_EQ(world_->main().get_scene(), scenes::MapMenu::i) << "the map opens from the title";
             ASSERT_EQ(scenes::MapMenu::i->selected, room("hall"));
             tap(KeyCodes::Left);
             ASSERT_EQ(scenes::MapMenu::i->selected, room("start"));
             tap(KeyCodes::X);
             host->run(1);
             ASSERT_EQ(world_->main().get_scene(), game);
             ASSERT_EQ(game->activeMap, room("start")) << "the warp took the hero to the start room";
         }},
        {"a script's warp behind the title",
         [&] {
             game->warp(room("start"));
             ASSERT_EQ(game->activeMap, room("start"));
         }},
        {"a death behind the title, then a diary page",
         [&] {
             game->die();
             reloaded();
             readADiaryPage();
         }},
        {"R behind the title, then a diary page",
         [&] {
             tap(KeyCodes::R);
             reloaded();
             readADiaryPage();
         }},
        {"a diary page behind the title", readADiaryPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveManager::load();
        host->run(2);
        settle();
        ASSERT_NO_FATAL_FAILURE(showTitleMenu());
        ASSERT_NO_FATAL_FAILURE(c.enter());
        settle();
        ASSERT_TRUE(game->mainMenu->shown) << "the title is shown again";
        EXPECT_TRUE(game->player->lockedBy(kHold)) << "the title holds the hero";
        ASSERT_NO_FATAL_FAILURE(expectTheHoldUnsaved("under the title"));
        ASSERT_NO_FATAL_FAILURE(continueFromTheTitle());
        ASSERT_NO_FATAL_FAILURE(expectAFreeHeroAfterADeath());
        ASSERT_NO_FATAL_FAILURE(expectTheHoldUnsaved("after continue and a death"));
        // The next row starts in the hall again.
        game->loadMap(room("hall"));
        settle();
    }
}

TEST_F(TitleMenuHoldResumeTest, ASaveThatHoldsTheTitlesHoldResumesWithTheHeroFree) {
    // Written as a game that saved the hold did: a reason of the same length stands in for it in
    // the hero's checkpoint, and its bytes are then turned into the hold's.
    const std::string standIn = "xain_menu";
    ASSERT_EQ(standIn.size(), kHold.size());
    Progress::hasJump = true;
    game->loadMap(room("hall"));
    settle();
    game->player->lock(standIn);
    game->checkpoint();
    game->player->unlock(standIn);
    host->run(2);
    std::vector<std::uint8_t> bytes(game->singletoneReset->get_stream()->data().begin(),
                                    game->singletoneReset->get_stream()->data().end());
    const auto at = std::search(bytes.begin(), bytes.end(), standIn.begin(), standIn.end());
    ASSERT_NE(at, bytes.end());
    std::copy(kHold.begin(), kHold.end(), at);
    game->singletoneReset->set_stream(std::make_shared<platform::core::ByteBuffer>(std::move(bytes)));
    SaveManager::save();
    const auto stored = utils::CustomSharedObject::getLocal("data", "/", false, saves_->path().string());
    ASSERT_TRUE(stored->data.get("reset").isBytes());
    ASSERT_TRUE(holds(stored->data.get("reset").asBytes()->data(), kHold)) << "the save holds the hold";

    // Resumed: free until the title shows, held while it does, and free after continue and a
    // death.
    SaveManager::load();
    EXPECT_FALSE(game->player->lockedBy(kHold)) << "loaded with the title's hold before the title shows";
    host->run(2);
    settle();
    ASSERT_NO_FATAL_FAILURE(showTitleMenu());
    ASSERT_NO_FATAL_FAILURE(expectTheHoldUnsaved("the resumed room's checkpoint"));
    ASSERT_NO_FATAL_FAILURE(continueFromTheTitle());
    EXPECT_FALSE(game->player->lockedBy(kHold));
    ASSERT_NO_FATAL_FAILURE(expectAFreeHeroAfterADeath());
}

}  // namespace
