// The boot from start to the in-game scene, on the sample world built next to the program:
// the real program in its window (under an X server), and the main object in-process on the
// headless host, whose pictures show the preloader's bar growing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Boot.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/DiaryEntry.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/HintData.hpp"
#include "game/NativePreloader.hpp"
#include "game/Scenes.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "harness/ChildProgram.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kSteps = {"Controls",   "Integration", "Graphics",   "Fonts",     "Global config",
                                         "Tile data",  "Object data", "Gui",        "Hints",     "Diary",
                                         "Artefacts",  "Map config",  "Music",      "UI themes", "Map data",
                                         "Global map", "Scenes"};

// The twelve scenes, in the order the last step makes them (each traces its class name).
const std::vector<std::string> kScenes = {"GlobalScene",   "DiaryMenu",   "ArtefactsMenu",    "MapMenu",
                                          "OptionsMenu",   "HintsMenu",   "EndingScene",      "AchievementsMenu",
                                          "PauseMenu",     "LocaleMenu",  "ControlsMenu",     "GameScene"};

using e2e::buildFolder;
using e2e::readFile;
using e2e::sampleWorldBuilt;

/// The message of a trace line "file:line: message".
std::string messageOf(const std::string& line) {
    const auto first = line.find(':');
    if (first == std::string::npos) return line;
    const auto second = line.find(": ", first + 1);
    return second == std::string::npos ? line : line.substr(second + 2);
}

}  // namespace

// The program (the game with the test switches) in a folder of its own that links the built
// sample world: it opens its window, the boot worker runs the seventeen steps in order, and the
// boot ends with Boot.start.
TEST(BootProgram, TheWindowOpensAndTheBootRunsItsStepsThenStarts) {
    const fs::path here = buildFolder();
    if (!fs::exists(here / "pellmoor_with_test_switches") || !sampleWorldBuilt()) GTEST_SKIP() << "program or sample world not built";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (the test command runs under xvfb-run)";

    const e2e::WorkFolder work("BootProgram");
    const fs::path& folder = work.path();
    const harness::ChildProgram program(here / "pellmoor_with_test_switches", folder, "pellmoor");
    program.linkBeside({"manifest", "assets", "mobile"});
    const std::string out = (folder / "stdout.txt").string();
    // The store client takes the game language from the system locale. Without a saved game the
    // first start would switch to full screen.
    const harness::ProgramRun run = program.run({{"PELLMOOR_TEST_EXIT_AFTER_BOOT_FRAMES", "30"},
                                                 {"PELLMOOR_TEST_FAIL", ""},
                                                 {"PELLMOOR_STEAM_LANGUAGE", ""},
                                                 {"LC_ALL", ""},
                                                 {"LANG", "ru_RU.UTF-8"},
                                                 {"PELLMOOR_CRASH_HOST", ""}},
                                                {"-log", "-windowed"}, std::chrono::seconds(600));
    const int status = run.status;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string stdoutText = readFile(out);
    // A windowed start with the automatic zoom keeps the window at the size it opened at.
    EXPECT_NE(stdoutText.find("window: title=Pellmoor width=768 height=480 resizable=1 fullscreen=0"), std::string::npos)
        << stdoutText;

    ASSERT_TRUE(fs::exists(folder / "logs"));
    const std::string log = readFile(fs::directory_iterator(folder / "logs")->path());
    std::vector<std::string> processed;
    std::vector<std::string> marks;
    std::vector<std::string> scenesMade;
    std::string previous;
    std::string languageBeforeClient;
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t end = log.find("\r\n", at);
        if (end == std::string::npos) end = log.size();
        const std::string message = messageOf(log.substr(at, end - at));
        at = end + 2;
        if (message.rfind("Processing: ", 0) == 0) processed.push_back(message.substr(12));
        if (message == "Steam initialized") languageBeforeClient = previous;
        const bool inScenesStep = !processed.empty() && processed.back() == "Scenes" &&
                                  std::find(marks.begin(), marks.end(), "Done processing: Scenes; Running GarbageCollection...") == marks.end();
        if (inScenesStep && std::find(kScenes.begin(), kScenes.end(), message) != kScenes.end())
            scenesMade.push_back(message);
        previous = message;
        if (message == "Preloader: Threaded booting" || message == "Loading start" ||
            message == "Done processing: Scenes; Running GarbageCollection..." || message == "Resource loading: Done" ||
            message == "No savegame present.")
            marks.push_back(message);
    }
    EXPECT_EQ(processed, kSteps) << log;
    EXPECT_EQ(scenesMade, kScenes) << log;
    EXPECT_EQ(languageBeforeClient, "russian") << log;
    EXPECT_EQ(marks, (std::vector<std::string>{"Preloader: Threaded booting", "Loading start",
                                               "Done processing: Scenes; Running GarbageCollection...",
                                               "Resource loading: Done", "No savegame present."}))
        << log;
}

// The main object on the headless host, booting the sample world in-process: the pictures at
// two frames show the bar longer in the later one, and the boot ends on the in-game scene.
TEST(BootHeadless, ThePreloaderBarGrowsOnScreenUntilTheGameStarts) {
    if (!sampleWorldBuilt()) GTEST_SKIP() << "sample world not built";
    // An empty store of its own, whatever a run of the program left in the build folder.
    const e2e::WorkFolder store("BootHeadless");
    constexpr std::uint32_t kFrameBody = 0x3E4C66;   // the bar's frame, its body row
    constexpr std::uint32_t kFillBody = 0xE0A030;    // the bar's fill, its body row
    // Logical (17 + 100, 56 + 2) at zoom 3: the bar's body 100 pixels from its left end.
    const auto barPixel = [](const platform::display::PixelImage& shot) {
        return shot.getPixel32(3 * (17 + 100) + 1, 3 * (56 + 2) + 1) & 0xFFFFFF;
    };
    {
        e2e::BootedSampleWorld world(store.path(), e2e::BootedSampleWorld::Options{});
        Main* const main = &world.main();
        harness::HeadlessHost& host = world.host();
        std::uint32_t at60 = 0, at150 = 0;
        int startFrame = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(600);
        while (!main->bootReady && std::chrono::steady_clock::now() < deadline) {
            host.run(1);
            if (auto preloader = std::dynamic_pointer_cast<NativePreloader>(main->get_scene())) {
                if (preloader->barWidth() == 60 && !at60) at60 = barPixel(host.screenshot());
                if (preloader->barWidth() == 150 && !at150) at150 = barPixel(host.screenshot());
                // The worker runs on its own; give it time while the bar waits.
                if (preloader->barWidth() >= preloader->targetX) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (main->bootReady) startFrame = host.frame();
        }
        ASSERT_TRUE(main->bootReady) << "the boot did not end";
        EXPECT_EQ(at60, kFrameBody) << "at 60 pixels the bar's fill does not reach 100 pixels";
        EXPECT_EQ(at150, kFillBody) << "at 150 pixels it does";
        EXPECT_GE(startFrame, 222) << "the bar grows one pixel per frame";
        host.run(1);
        // No saved game: the intro plays, returning to the in-game scene.
        const auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main->get_scene());
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->backScene, scenes::GameScene::i);
        ASSERT_NE(Scenes::global, nullptr);
        EXPECT_TRUE(Main::globalConfig.isObject());
        EXPECT_NE(main->gui, nullptr);
        EXPECT_NE(main->logText().find("Resource loading: Done"), std::string::npos);

        // The content tables of the collection screens were read for real.
        ASSERT_EQ(Boot::hints.size(), 3u);
        EXPECT_EQ(Boot::hints[Boot::hintMain]->name, "keys");
        ASSERT_EQ(scenes::DiaryMenu::diary.size(), 4u);
        EXPECT_EQ(Boot::defaultDiary, "arrival");
        const auto tower = scenes::DiaryMenu::diaryNames.at("tower");
        ASSERT_EQ(tower->text.size(), 1u);
        // One line of the file, wrapped to the diary's width in its font.
        EXPECT_NE(tower->text[0].find('\n'), std::string::npos) << tower->text[0];
        EXPECT_EQ(Boot::artefacts.size(), Progress::artefacts.size());
        ASSERT_FALSE(scenes::AchievementsMenu::data.empty());
        EXPECT_EQ(scenes::AchievementsMenu::data[0]->id, "THE_GAME");
    }
}
