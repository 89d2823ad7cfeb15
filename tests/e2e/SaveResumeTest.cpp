// A saved game from start to resume on the sample world: the first start (in-process, on the
// headless host) on an empty folder plays the intro and then enters the entry room, play moves on
// to another room and checkpoints there; a second start of the program itself on those files
// resumes in that room with the hero and the progress as saved.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Boot.hpp"
#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/gui/NewGameConfirmation.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/SizedGraphic.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/InventoryManager.hpp"
#include "harness/ChildProgram.hpp"
#include "harness/HeadlessHost.hpp"
#include "harness/InputScript.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

using e2e::readFile;

class SaveResumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        here = e2e::buildFolder();
        if (!fs::exists(here / "manifest") || !fs::exists(here / "assets" / "globalConfig.json"))
            GTEST_SKIP() << "sample world not built";
        folder_ = std::make_unique<e2e::WorkFolder>("SaveResume");
        store = folder_->path();
    }
    void TearDown() override { folder_.reset(); }

    /// One run of the program in-process: boots the sample world with the store in `store`, runs
    /// `play` once the boot is done, then forgets the run's statics.
    void run(const std::function<void(Main&, harness::HeadlessHost&)>& play) {
        e2e::BootedSampleWorld world(store, e2e::BootedSampleWorld::Options{});
        if (world.finishBoot())
            play(world.main(), world.host());
        else
            ADD_FAILURE() << "the boot did not end";
    }

    std::unique_ptr<e2e::WorkFolder> folder_;
    fs::path here, store;
};

TEST_F(SaveResumeTest, ACheckpointedGameResumesAfterARestart) {
    std::string entry;
    run([&](Main& main, harness::HeadlessHost& host) {
        host.run(1);
        // An empty folder: no saved game, the intro plays and returns to the game.
        const auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main.get_scene());
        ASSERT_NE(intro, nullptr) << "the intro plays on a first start";
        EXPECT_NE(main.logText().find("No savegame present."), std::string::npos);
        intro->finish();
        host.run(3);
        const auto game = scenes::GameScene::i;
        ASSERT_EQ(main.get_scene(), game);
        ASSERT_NE(game->activeMap, nullptr);
        entry = Main::globalConfig.get("entryPoint").toText();
        EXPECT_EQ(game->activeMap->name, entry);
        EXPECT_FALSE(game->mainMenu->shown) << "a new game starts without the title menu";
        ASSERT_TRUE(fs::exists(store / "data.sav")) << "entering the room saved the game";

        // Play on into another room and take a checkpoint there once the hero stands still.
        const auto hall = scenes::MapMenu::index.get("hall").as<scenes::MapNode>();
        ASSERT_NE(hall, nullptr);
        game->loadMap(hall);
        host.run(120);
        Progress::memo.push_back("e2e_mark");
        Progress::inventory->coins = 7;
        scenes::DiaryMenu::unlockDiaryExt("tower", false, true, false);  // queues the checkpoint
        host.run(3);
        EXPECT_EQ(readFile(store / "data.sav"), readFile(store / "data.sav.bak"));
        // Changes after the checkpoint are not saved.
        Progress::memo.push_back("unsaved");
    });
    if (HasFailure()) return;

    // The second start is the program itself (built with the test switches), in a folder of its
    // own holding the saved files.
    const char* display = std::getenv("DISPLAY");
    if (!fs::exists(here / "pellmoor_with_test_switches") || !display || !*display)
        GTEST_SKIP() << "the program or an X display is missing (the test command runs under xvfb-run)";
    const fs::path folder = store / "program";
    fs::create_directories(folder);
    const harness::ChildProgram program(here / "pellmoor_with_test_switches", folder, "pellmoor");
    program.linkBeside({"manifest", "assets", "mobile"});
    for (const char* name : {"data.sav", "data.sav.bak"}) fs::copy_file(store / name, folder / name);
    const auto before = utils::CustomSharedObject::getLocal("data", "/", false, store.string());

    const harness::ProgramRun r = program.run(
        {{"PELLMOOR_TEST_EXIT_AFTER_BOOT_FRAMES", "30"}, {"PELLMOOR_TEST_FAIL", ""}, {"PELLMOOR_CRASH_HOST", ""}},
        {"-log", "-windowed"}, std::chrono::seconds(600));
    const int status = r.status;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(folder / "logs"));
    const std::string log = readFile(fs::directory_iterator(folder / "logs")->path());
    EXPECT_EQ(log.find("No savegame present."), std::string::npos) << log;
    EXPECT_NE(log.find("loadMap(hall)"), std::string::npos) << log;
    EXPECT_EQ(log.find("loadMap(" + entry + ")"), std::string::npos) << "the resumed game starts in the saved room";

    // Entering the resumed room saved again: the same room, and the game scene's own save (the
    // hero, then the progress block with the memo flags, the inventory and the diary) exactly as
    // it was saved before the restart. Compared are the entity records (from the count of
    // entities to the index table); the table's ids are not compared, since the hero takes the
    // id of the start marker of a room it enters without a cell.
    const auto after = utils::CustomSharedObject::getLocal("data", "/", false, folder.string());
    EXPECT_EQ(after->data.get("map"), platform::core::Value("hall"));
    const auto records = [](const utils::CustomSharedObject& so) {
        const auto stream = so.data.get("reset");
        if (!stream.isBytes()) return std::vector<std::uint8_t>();
        auto& bytes = *stream.asBytes();
        bytes.setPosition(0);
        const std::uint32_t table = bytes.readUnsignedInt();
        if (table > bytes.length()) return std::vector<std::uint8_t>();
        return std::vector<std::uint8_t>(bytes.data().begin() + 4, bytes.data().begin() + table);
    };
    const auto saved = records(*before);
    const std::string mark = "e2e_mark";
    EXPECT_NE(std::search(saved.begin(), saved.end(), mark.begin(), mark.end()), saved.end()) << "the memo flag was saved";
    EXPECT_EQ(records(*after), saved);
}

TEST_F(SaveResumeTest, TheTitleMenuContinuesOrStartsAfreshByKeys) {
    run([&](Main& main, harness::HeadlessHost& host) {
        host.run(1);
        const auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main.get_scene());
        ASSERT_NE(intro, nullptr);
        intro->finish();
        host.run(3);
        const auto game = scenes::GameScene::i;
        ASSERT_EQ(main.get_scene(), game);
        ASSERT_TRUE(fs::exists(store / "data.sav"));

        /// Keys tapped the way a player does: down in one frame, up two frames later.
        const auto tap = [&](const std::vector<std::string>& keys) {
            std::string text;
            int first = host.frame();
            for (const auto& key : keys) {
                text += std::to_string(first) + " keydown " + key + "\n" + std::to_string(first + 2) + " keyup " + key + "\n";
                first += 6;
            }
            host.setScript(harness::InputScript::parse(text));
            host.run(6 * static_cast<int>(keys.size()) + 2);
        };
        // The title menu over the room, as a resumed game or a finished ending shows it.
        const auto title = [&] {
            game->mainMenu->show();
            host.run(1);
            ASSERT_TRUE(game->mainMenu->shown);
            EXPECT_TRUE(game->player->lockedBy("main_menu"));
            ASSERT_NE(gui::GuiController::i, nullptr);
            EXPECT_EQ(gui::GuiController::i->hover, game->mainMenu->buttons[1].get()) << "continue has the focus";
        };

        // Continue: the jump key on the focused entry closes the menu and frees the hero.
        title();
        if (HasFailure()) return;
        tap({"X"});
        EXPECT_FALSE(game->mainMenu->shown);
        EXPECT_FALSE(game->player->lockedBy("main_menu"));
        EXPECT_EQ(main.get_scene(), game);

        // New game: up to the first entry; the popup starts on "no"; left to "yes" confirms,
        // which wipes the saved rooms and plays the intro.
        title();
        if (HasFailure()) return;
        tap({"UP", "X"});
        ASSERT_TRUE(gui::NewGameConfirmation::shown);
        EXPECT_EQ(gui::GuiController::i->hover, gui::NewGameConfirmation::i->buttons[0].get()) << "the popup starts on no";
        tap({"LEFT", "X"});
        EXPECT_FALSE(gui::NewGameConfirmation::shown);
        EXPECT_FALSE(game->mainMenu->shown);
        EXPECT_NE(std::dynamic_pointer_cast<scenes::CutsceneMenu>(main.get_scene()), nullptr) << "a new game plays the intro";
        const auto record = utils::CustomSharedObject::getLocal("data", "/", false, store.string());
        EXPECT_FALSE(record->data.has("map"));
        EXPECT_TRUE(record->data.has("settings"));
    });
    gui::NewGameConfirmation::i = nullptr;
    gui::NewGameConfirmation::shown = false;
}

// A save the program cannot use starts a new game with the intro, and nothing of it is lost: a
// backup left without its main file (the player removed "data.sav"), a backup beside an empty
// record and a record of another version are kept aside, each with a notice to the player. The
// record would resume in the room "hall" if it were used.
void writeSave(const fs::path& folder, int version, bool withMain) {
    const auto store = utils::CustomSharedObject::getLocal("data", "/", false, folder.string());
    using platform::core::Value;
    store->data.set("version", Value(version));
    store->data.set("settings", Value::object({{"sfx", Value(1.0)}, {"music", Value(1.0)}, {"captionsEnabled", Value(true)},
                                               {"showHints", Value(true)}, {"minimalUI", Value(true)}}));
    store->data.set("localStates", Value::object());
    store->data.set("globalStates", Value::object());
    store->data.set("map", Value("hall"));
    ASSERT_EQ(store->flush(), 0);
    if (!withMain) fs::remove(folder / "data.sav");
}

void expectNewGame(Main& main, harness::HeadlessHost& host, const fs::path& folder, const std::vector<std::string>& kept,
                   bool notice) {
    host.run(1);
    EXPECT_NE(std::dynamic_pointer_cast<scenes::CutsceneMenu>(main.get_scene()), nullptr) << "the intro plays";
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    const auto gui = scenes::GameScene::i->gui;
    EXPECT_EQ(gui->noticeShown(), notice);
    if (notice) {
        EXPECT_EQ(gui->noticeTextRaw, "Old save kept aside");
    }
}

TEST_F(SaveResumeTest, ARemovedMainFileStartsANewGameAndKeepsTheBackupAsideWithANotice) {
    writeSave(store, 54, false);
    run([&](Main& main, harness::HeadlessHost& host) {
        expectNewGame(main, host, store, {"data.sav.bak.unused-1"}, true);
    });
}

TEST_F(SaveResumeTest, AnEmptyRecordBesideAGoodBackupKeepsTheBackupAsideWithANotice) {
    writeSave(store, 54, true);
    platform::core::FileAccess::writeBytes((store / "data.sav").string(), std::vector<std::uint8_t>(4, 0));
    const std::string backup = readFile(store / "data.sav.bak");
    run([&](Main& main, harness::HeadlessHost& host) {
        expectNewGame(main, host, store, {"data.sav.bak.unused-1"}, true);
        EXPECT_EQ(readFile(store / "data.sav.bak.unused-1"), backup);
    });
}

// The two notices of the save store fit the logical screen whole in every locale of the sample
// world: the banner (its ends and the text between them) starts at or after the left edge and
// ends at or before the right one.
TEST_F(SaveResumeTest, TheSaveNoticesFitTheScreenInEveryLocale) {
    run([&](Main& main, harness::HeadlessHost& host) {
        host.run(1);
        if (const auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main.get_scene())) intro->finish();
        host.run(3);
        const auto gui = scenes::GameScene::i->gui;
        for (const char* locale : {"en-US", "ru-RU", "zh-CN"}) {
            LocaleImpl::change(locale);
            ASSERT_EQ(LocaleImpl::tongue->locale(), locale);
            for (const char* key : {"#SAVE_UNREADABLE", "#SAVE_FAILED"}) {
                gui->removeNotice();
                gui->noticeQueue.clear();
                gui->showNotice(LocaleImpl::get(key));
                const double left = gui->noticeEnt->get_x();
                const double width = gui->noticeText->width + 2.0 * gui->noticeLeft->width;
                EXPECT_GE(left, 0.0) << locale << " " << key << ": \"" << gui->noticeTextRaw << "\" is " << width
                                     << " px wide";
                EXPECT_LE(left + width, 256.0) << locale << " " << key;
            }
        }
        gui->removeNotice();
    });
}

TEST_F(SaveResumeTest, ARecordOfAnotherVersionIsKeptAsideAndThePlayerTold) {
    writeSave(store, 53, true);
    run([&](Main& main, harness::HeadlessHost& host) {
        expectNewGame(main, host, store, {"data.sav.unreadable-1", "data.sav.bak.unreadable-1"}, true);
    });
}

// The program under a file-size limit (`ulimit -f`) smaller than its save record: the save made
// on resuming fails as on a full disk. The player is told, both old files stay as they were, no
// unfinished file is left, and the game plays on.
TEST_F(SaveResumeTest, ASaveBeyondTheFileSizeLimitIsToldAndTheOldFilesStay) {
    const char* display = std::getenv("DISPLAY");
    if (!fs::exists(here / "pellmoor_with_test_switches") || !display || !*display)
        GTEST_SKIP() << "the program or an X display is missing (the test command runs under xvfb-run)";
    constexpr std::size_t limit = 64 * 1024;
    writeSave(store, 54, true);
    {
        // A field of the record that each save keeps makes the record larger than the limit.
        const auto padded = utils::CustomSharedObject::getLocal("data", "/", false, store.string());
        padded->data.set("padding", platform::core::Value(std::string(2 * limit, 'p')));
        ASSERT_EQ(padded->flush(), 0);
    }
    const std::string mainFile = readFile(store / "data.sav");
    const std::string backup = readFile(store / "data.sav.bak");

    harness::ChildProgram program(here / "pellmoor_with_test_switches", store, "pellmoor");
    program.linkBeside({"manifest", "assets", "mobile"});
    program.limitFileSize(limit);
    const harness::ProgramRun r = program.run(
        {{"PELLMOOR_TEST_EXIT_AFTER_BOOT_FRAMES", "30"}, {"PELLMOOR_TEST_FAIL", ""}, {"PELLMOOR_CRASH_HOST", ""}},
        {"-windowed"});
    EXPECT_EQ(r.exitCode, 0) << "the game plays on\n" << r.err;
    ASSERT_LT(r.out.size(), limit) << "the output the test reads stays within the limit";
    EXPECT_NE(r.out.find("loadMap(hall)"), std::string::npos) << "the saved game resumes\n" << r.out;
    EXPECT_NE(r.out.find("Saving failed: the game goes on"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("notice: Could not save the game\n"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(store / "data.sav"), mainFile);
    EXPECT_EQ(readFile(store / "data.sav.bak"), backup);
    for (const auto& entry : fs::directory_iterator(store))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// The tower's chest, locked, with the hero beside it and no key: its "key needed" prompt shows
// over the hero's cell when the note there saves the game. Resumed from that save, the prompt
// shows once and goes when the hero walks away; back at the chest's other side only that side's
// prompt shows.
TEST_F(SaveResumeTest, AChestPromptSavedWhileShownFollowsTheHeroAfterResuming) {
    using modules::visuals::InteractionVisualModule;
    run([&](Main& main, harness::HeadlessHost& host) {
        const auto tapX = [&] {
            EngineInput::keyDown(KeyCodes::X);
            host.run(2);
            EngineInput::keyUp(KeyCodes::X);
            host.run(10);
        };
        /// Holds the arrow key until the hero stands on the column.
        const auto walkTo = [&](int column) {
            const auto& hero = scenes::GameScene::i->player;
            const int key = hero->grid->rawGridX < column ? KeyCodes::Right : KeyCodes::Left;
            EngineInput::keyDown(key);
            for (int i = 0; i < 600 && hero->grid->rawGridX != column; ++i) host.run(1);
            EngineInput::keyUp(key);
            for (int i = 0; i < 60 && hero->movement->moving; ++i) host.run(1);
            host.run(10);
        };
        /// The cells of the prompts on screen: every prompt entity in the scene whose picture is
        /// visible, once for each time the scene holds it.
        const auto promptsShown = [] {
            const auto game = scenes::GameScene::i;
            std::vector<std::shared_ptr<InteractionVisualModule>> prompts;
            for (const auto& entity : game->getAll())
                if (const auto modular = std::dynamic_pointer_cast<objects::ModularEntity>(entity))
                    if (const auto prompt = modular->getFast<InteractionVisualModule>()) prompts.push_back(prompt);
            std::vector<std::pair<int, int>> cells;
            for (const auto& entity : game->getAll())
                for (const auto& prompt : prompts)
                    if (entity == prompt->renderEnt && prompt->icon && prompt->icon->visible)
                        cells.emplace_back(prompt->grid->rawGridX, prompt->grid->rawGridY);
            return cells;
        };
        using Cells = std::vector<std::pair<int, int>>;

        host.run(1);
        const auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main.get_scene());
        ASSERT_NE(intro, nullptr);
        intro->finish();
        host.run(3);
        const auto game = scenes::GameScene::i;
        game->loadMap(scenes::MapMenu::room("tower"));
        host.run(60);
        game->player->grid->setPos(4, 7);
        host.run(30);
        walkTo(6);  // past the chest onto the note; closing the note writes the diary page and saves
        host.run(30);
        tapX();
        host.run(30);
        ASSERT_TRUE(scenes::DiaryMenu::unlocked("tower"));
        EXPECT_EQ(promptsShown(), (Cells{{6, 7}}));

        // The hero walks on unsaved; the game is then resumed from the save, as a new start does.
        walkTo(9);
        SaveManager::load();
        host.run(30);
        ASSERT_EQ(game->activeMap, scenes::MapMenu::room("tower"));
        ASSERT_EQ(std::make_pair(game->player->grid->rawGridX, game->player->grid->rawGridY), std::make_pair(6, 7));
        EXPECT_EQ(promptsShown(), (Cells{{6, 7}}));
        walkTo(8);
        EXPECT_EQ(promptsShown(), Cells{}) << "a prompt stays after the hero left";
        walkTo(4);  // to the chest's other side
        EXPECT_EQ(promptsShown(), (Cells{{4, 7}}));
    });
}

}  // namespace
