// The sample world's intro on the headless host: the world booted in-process, then the intro
// played as a new game plays it (returning to the in-game scene): its text pages, its motion
// scene and its map cutscene run to the end of the script without input, and the story goes
// on in the in-game scene with the completion callback run once; then the credits play their
// cards and list to the end. (The world boots once per process, so this is one test.)
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/scenes/introScenes/MapCutscene.hpp"
#include "game/scenes/introScenes/MotionScene.hpp"
#include "game/scenes/introScenes/TextCutscene.hpp"
#include "game/scenes/introScenes/credits/CreditList.hpp"
#include "game/scenes/introScenes/credits/MainCredits.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;

namespace {

class IntroCutsceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path here = e2e::buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "intro" / "script.txt"))
            GTEST_SKIP() << "sample world not built";
        saves_ = std::make_unique<e2e::WorkFolder>("IntroCutscene");
        world_ = std::make_unique<e2e::BootedSampleWorld>(
            saves_->path(), e2e::BootedSampleWorld::Options{.windowWidth = 256, .windowHeight = 160});
        main_ = &world_->main();
        host_ = &world_->host();
        ASSERT_TRUE(world_->finishBoot()) << "the boot did not end";
        host_->run(1);
    }
    void TearDown() override {
        world_.reset();
        saves_.reset();
    }

    /// Runs frames until the player is no longer the engine's scene (at most `limit`), noting
    /// the kinds of what it showed.
    int playOut(const std::shared_ptr<scenes::CutsceneMenu>& player, int limit) {
        int frames = 0;
        while (frames < limit) {
            host_->run(1);
            ++frames;
            if (main_->get_scene() == player) {
                if (player->mode == scenes::introScenes::CutsceneMode::MText) shown_.insert("page");
                if (std::dynamic_pointer_cast<scenes::introScenes::MotionScene>(player->program)) shown_.insert("motion");
                if (std::dynamic_pointer_cast<scenes::introScenes::MapCutscene>(player->program)) shown_.insert("map");
                if (std::dynamic_pointer_cast<scenes::introScenes::credits::MainCredits>(player->program))
                    shown_.insert("card");
                if (std::dynamic_pointer_cast<scenes::introScenes::credits::CreditList>(player->program))
                    shown_.insert("list");
            } else if (frames > 2) {
                break;
            }
        }
        return frames;
    }

    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    Main* main_ = nullptr;
    harness::HeadlessHost* host_ = nullptr;
    std::set<std::string> shown_;
};

TEST_F(IntroCutsceneTest, TheIntroAndTheCreditsPlayToTheirEndsAndReturnToTheGame) {
    // An empty save folder: the program plays the intro as a new game, then starts the entry room.
    auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main_->get_scene());
    ASSERT_NE(intro, nullptr) << "a first start plays the intro";
    EXPECT_EQ(intro->backScene, scenes::GameScene::i);
    int completions = 0;
    intro->doneCallback = [&completions, bootGame = intro->doneCallback] {
        ++completions;
        if (bootGame) bootGame();
    };
    // Pages, a motion scene and a map cutscene with their fades: well under a minute.
    const int frames = playOut(intro, 60 * 60);
    EXPECT_EQ(main_->get_scene(), scenes::GameScene::i);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(intro->scriptCaret, static_cast<int>(intro->script.size()));
    EXPECT_EQ(shown_, (std::set<std::string>{"page", "motion", "map"}));
    EXPECT_GT(frames, 60 * 15) << "every page and part took its time";
    host_->run(120);
    EXPECT_EQ(completions, 1);
    ASSERT_NE(scenes::GameScene::i->activeMap, nullptr) << "the intro's end starts the game";
    EXPECT_EQ(scenes::GameScene::i->activeMap->name, Main::globalConfig.get("entryPoint").toText());

    // The credits, opened from the in-game scene, play their cards and list and come back.
    shown_.clear();
    Scenes::credits();
    host_->run(1);
    const auto credits = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main_->get_scene());
    ASSERT_NE(credits, nullptr);
    playOut(credits, 60 * 90);
    EXPECT_EQ(main_->get_scene(), scenes::GameScene::i);
    EXPECT_EQ(shown_, (std::set<std::string>{"card", "list", "page"}));
}

}  // namespace
