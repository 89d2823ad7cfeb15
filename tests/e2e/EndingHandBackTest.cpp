// What an ending hands back to the title menu, on the running sample world (booted in-process on
// the headless host): a HUD notice that an ending froze finishes over the title menu, and a notice
// that had already finished never comes back; after the airship's ending the credits' last page
// shows once, speaks of neither ending's own story, and the title menu then stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GameGui.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/introScenes/ScriptCommand.hpp"
#include "game/scenes/introScenes/TextCutscene.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;
using scenes::CutsceneMenu;
using scenes::introScenes::CutsceneMode;
using scenes::introScenes::ScriptCommand;

namespace {

class EndingHandBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path here = e2e::buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "globalConfig.json"))
            GTEST_SKIP() << "sample world not built";
        saves_ = std::make_unique<e2e::WorkFolder>("EndingHandBack");
        world_ = std::make_unique<e2e::BootedSampleWorld>(saves_->path(), e2e::BootedSampleWorld::Options{});
        main = &world_->main();
        host = &world_->host();
        ASSERT_TRUE(world_->startNewGame()) << "the boot did not end";
        game = scenes::GameScene::i;
        ASSERT_EQ(main->get_scene(), game);
        for (int i = 0; i < 600 && (game->fadingOverlayAlpha->active || game->finishing); ++i) host->run(1);
    }
    void TearDown() override {
        game.reset();
        world_.reset();
        saves_.reset();
    }

    /// The banner's height above the top edge of the screen, where it waits and whence it comes.
    double bannerY() const { return game->gui->noticeEnt->get_graphic()->y; }
    bool bannerInScene() const { return game->gui->noticeEnt->get_scene() != nullptr; }

    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    Main* main = nullptr;
    harness::HeadlessHost* host = nullptr;
    std::shared_ptr<scenes::GameScene> game;
};

// One boot of the sample world per process: each test has a fixture of its own, which the test
// runner starts apart.
class NoticeAfterEndingTest : public EndingHandBackTest {};
class CreditsAfterAirshipEndingTest : public EndingHandBackTest {};

TEST_F(NoticeAfterEndingTest, ANoticeFrozenByAnEndingFinishesOverTheTitleMenuAndAFinishedOneNeverComesBack) {
    struct Case {
        const char* name;
        int framesBefore;  // of the notice, before the ending takes over
        bool frozen;       // still on screen when the ending took over
    };
    // A notice slides in for 1 s, stands for 4 s and slides out for 1 s.
    for (const Case& c : {Case{"not yet in view", 0, true}, Case{"sliding in", 20, true}, Case{"standing", 150, true},
                          Case{"finished", 60 * 7, false}}) {
        SCOPED_TRACE(c.name);
        game->gui->showNotice("Achievement unlocked");
        host->run(c.framesBefore);
        ASSERT_EQ(game->gui->noticeShown(), c.frozen);

        // An ending's cutscene takes over; the notice waits where it was.
        Scenes::outro(game);
        host->run(2);
        ASSERT_NE(std::dynamic_pointer_cast<scenes::CutsceneMenu>(main->get_scene()), nullptr);
        const double frozenAt = bannerY();
        host->run(180);
        EXPECT_EQ(bannerY(), frozenAt) << "frozen while the ending plays";

        // The ending hands back to the title menu over the room.
        Scenes::normalEndingFinish();
        host->run(2);
        ASSERT_EQ(main->get_scene(), game);
        EXPECT_TRUE(game->mainMenu->shown);
        EXPECT_EQ(game->gui->noticeShown(), c.frozen);
        if (c.frozen) {
            EXPECT_TRUE(bannerInScene());
            // It goes on from where it stopped, and is gone by the time a whole notice would be.
            const double movedFrom = bannerY();
            EXPECT_TRUE(movedFrom == frozenAt || c.framesBefore < 60) << movedFrom << " after " << frozenAt;
            int frames = 0;
            while (game->gui->noticeShown() && frames < 60 * 7) {
                host->run(1);
                ++frames;
            }
            EXPECT_FALSE(game->gui->noticeShown()) << "it finishes";
            EXPECT_GT(frames, 30) << "it was not taken away at once";
        }
        // Once finished, it never shows again.
        for (int i = 0; i < 60 * 7; ++i) {
            host->run(1);
            ASSERT_FALSE(game->gui->noticeShown()) << "shown again " << i << " frames later";
            ASSERT_FALSE(bannerInScene());
        }
        game->mainMenu->hide();
        host->run(2);
    }
}

/// The locale keys of the text pages of a cutscene script, in script order.
std::vector<std::string> pageKeys(const char* script) {
    const auto player = std::make_shared<CutsceneMenu>();
    player->loadScript(script);
    std::vector<std::string> keys;
    for (const auto& command : player->script)
        if (command->kind == ScriptCommand::Kind::Text) keys.push_back(command->name);
    return keys;
}

TEST_F(CreditsAfterAirshipEndingTest, TheCreditsLastPageShowsOnceAndSpeaksOfNeitherEndingThenTheTitleMenuStays) {
    // The credits follow both endings: their last page is none of an ending's own pages.
    const std::vector<std::string> credits = pageKeys(Scenes::CREDITS_SCRIPT);
    ASSERT_FALSE(credits.empty());
    for (const char* outro : {Scenes::OUTRO_SCRIPT, Scenes::SECRET_OUTRO_SCRIPT}) {
        const std::vector<std::string> own = pageKeys(outro);
        EXPECT_EQ(std::count(own.begin(), own.end(), credits.back()), 0) << credits.back() << " is a page of " << outro;
    }

    host->setDrawing(false);
    game->loadMap(scenes::MapMenu::room("8"));
    host->run(60);
    // The pages turn by themselves, or the player turns the last one with the jump key.
    for (const bool pressOnLastPage : {false, true}) {
        SCOPED_TRACE(pressOnLastPage ? "last page turned by the jump key" : "pages turn by themselves");
        game->finish(true);
        int pagesShown = 0, framesBack = 0;
        bool onPage = false, creditsSeen = false, pressed = false;
        for (int i = 0; i < 60 * 300 && framesBack < 60 * 8; ++i) {
            host->run(1);
            const auto scene = main->get_scene();
            const auto player = std::dynamic_pointer_cast<CutsceneMenu>(scene);
            const bool inCredits = player && player->scriptPath == Scenes::CREDITS_SCRIPT;
            creditsSeen = creditsSeen || inCredits;
            const bool page = inCredits && player->mode == CutsceneMode::MText;
            if (page && !onPage) ++pagesShown;
            onPage = page;
            if (page && pressOnLastPage && !pressed && player->text->dialog->alpha == 1.0) {
                platform::engine::EngineInput::keyDown(platform::engine::KeyCodes::X);
                host->run(1);
                platform::engine::EngineInput::keyUp(platform::engine::KeyCodes::X);
                pressed = true;
            }
            if (framesBack > 0 || (creditsSeen && scene == game)) {
                ++framesBack;
                ASSERT_EQ(scene, game) << "another scene " << framesBack << " frames after the credits ended";
            }
        }
        EXPECT_TRUE(creditsSeen);
        EXPECT_EQ(pressed, pressOnLastPage);
        ASSERT_GT(framesBack, 0) << "the game did not come back";
        EXPECT_EQ(pagesShown, 1);
        EXPECT_EQ(game->activeMap, scenes::MapMenu::room("8"));
        EXPECT_TRUE(game->mainMenu->shown);
        game->mainMenu->hide();
        host->run(2);
    }
}

}  // namespace
